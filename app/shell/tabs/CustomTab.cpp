/*
 * Shows the graphs of a view one below the other, each under a row with its type and description,
 * and carries axis ranges between graphs and presets. SetView calls CreateGraph for each graph of
 * the view, which makes the control through a library loaded on first need, adds an entry to
 * m_graphs and lays the page out anew. m_graphs and m_lineNames share their index, so name i
 * belongs to graph i. Once an entry is stored, its control is used only while its window is set.
 * RemoveGraphs empties the page for further graphs, while DestroyPage ends and hides it.
 */
#include "app/shell/tabs/CustomTab.h"

#include "app/shell/views/ViewFiles.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/GraphControlMessages.h"
#include "common/messages/GraphRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/Gettext.h"
#include "common/text/ZEMIGuid.h"
#include "common/ui/KGraphCtrl.h"

ZEMI_BEGIN_SUBMAP(CCustomTab)
ZEMI_END_SUBMAP()

namespace {

// The graph control's window style: a visible child.
constexpr unsigned kCustomTabGraphStyle = KGRAPH_STYLE_CHILD | KGRAPH_STYLE_VISIBLE;
constexpr int kCustomTabBorder = 5;
constexpr int kCustomTabCaptionHeight = 15;
constexpr int kCustomTabTypeCaptionWidth = 60;

QString customTabText(const char* key)
{
    return CGettext::Get()->Translate(key);
}

// The axes as a preset holds them; the graph keeps single precision.
void setPresetAxis(tagAXIS_SETTINGS& axes, int axis, double minimum, double maximum, double homeMinimum,
             double homeMaximum, bool logarithmic, bool autoScale)
{
    axes.minimum[axis] = static_cast<float>(minimum);
    axes.maximum[axis] = static_cast<float>(maximum);
    axes.homeMinimum[axis] = static_cast<float>(homeMinimum);
    axes.homeMaximum[axis] = static_cast<float>(homeMaximum);
    axes.logarithmic[axis] = logarithmic;
    axes.autoScale[axis] = autoScale;
}

// An auto-scaled axis's range as the graph found it, on the preset's scale.
template <class Range>
void capturePresetAutoRange(const tagAXIS_SETTINGS& axes, int axis, Range& range)
{
    // A fixed range stays as the preset has it; for an auto-scaled one only minimum and maximum
    // are replaced, not the home range.
    if (!range.autoScale)
        return;
    range.minimum = range.logarithmic ? axes.logAutoMinimum[axis] : axes.linearAutoMinimum[axis];
    range.maximum = range.logarithmic ? axes.logAutoMaximum[axis] : axes.linearAutoMaximum[axis];
}

bool holdsValueAndFrequencyAxes(const tagAXIS_SETTINGS& axes)
{
    // The preset methods use indexes 0 and 1 in these lists without further checks, so each list
    // must have its two entries, whatever `count` says.
    const size_t two = 2;
    return axes.count == 2 && axes.minimum.size() == two && axes.maximum.size() == two
        && axes.homeMinimum.size() == two && axes.homeMaximum.size() == two && axes.logarithmic.size() == two
        && axes.autoScale.size() == two && axes.logAutoMinimum.size() == two && axes.logAutoMaximum.size() == two
        && axes.linearAutoMinimum.size() == two && axes.linearAutoMaximum.size() == two;
}

} // namespace

CCustomTab::CCustomTab(QWidget* parent)
    : DataClientWindow<CBaseViewTab>(kCustomTabTemplate, parent)
    , m_ident(ZEMIGenerateGUID())
    , m_layout(this)
{
    // Only names the library; loadGraphLibrary loads it when the first graph is made.
    m_graphLibrary.setFileName(GetKGraphLibraryPath());
    m_layout.CreateRoot(lyt::VERTICAL, kCustomTabBorder);
}

CCustomTab::~CCustomTab()
{
    OnDestroyDataClient();
    endAllGraphs();
    // The graph library stays loaded: the models window and the filter bar come from it too.
}

bool CCustomTab::SetView(const tagVIEW_SETTINGS* view)
{
    if (view == nullptr)
        return false;
    // The path is taken even when a graph fails, so that the next load finds this tab again
    // rather than adding a second one for the same file.
    m_viewPath = view->file;
    // Graphs are added to those already on the page. If the second of three fails, the first stays
    // and the third is not tried.
    for (const auto& graph : view->graphs) {
        if (!CreateGraph(graph.get(), graph->type))
            return false;
    }
    return true;
}

bool CCustomTab::loadGraphLibrary()
{
    return m_graphLibrary.isLoaded() || m_graphLibrary.load();
}

QLabel* CCustomTab::makeCaption(const QString& text, unsigned id, int width, Qt::Alignment alignment)
{
    auto* caption = new QLabel(text, this);
    caption->setObjectName(QStringLiteral("ctl%1").arg(id));
    caption->setAlignment(alignment);
    caption->setFont(font());
    caption->setGeometry(0, 0, width, kCustomTabCaptionHeight);
    // Qt does not by itself show a child added to a parent that is already visible.
    caption->show();
    return caption;
}

bool CCustomTab::CreateGraph(const tagGRAPH_TYPE* graph, int type)
{
    if (graph == nullptr || !loadGraphLibrary())
        return false;
    // The placeholder is filled in here, so type 3 gives "Type: 3" in the untranslated text; the
    // two formats below go to the control with theirs still in place.
    const QString typeText = customTabText("Type: %d").replace(QLatin1String("%d"), QString::number(type));
    const QString cursorFormat = customTabText("Frequency (Hz): %s\nDegree (°): %s");
    const QString secondFormat
        = customTabText("From:\nFrequency (Hz): %g\nDegree (°): %g\n\nTo:\nFrequency (Hz): %g\nDegree (°): %g");

    // The export is found by name and called through a cast, so CreateKGraphObjectFunc must match
    // its real signature; a missing export gives null.
    auto create = reinterpret_cast<CreateKGraphObjectFunc>(m_graphLibrary.resolve("CreateKGraphObject"));
    if (create == nullptr)
        return false;
    const QRect rectangle(0, 0, 200, 200);
    IKGraphCtrl* control = create(&rectangle, this, m_nextGraphId, kCustomTabGraphStyle);
    if (control == nullptr)
        return false;
    // The library hands out the control even when its window could not be made.
    if (control->GetHwnd() == nullptr) {
        control->Destroy();
        return false;
    }

    // Nothing below returns early, so an entry joins m_graphs with both its control and its window
    // set.
    Graph entry;
    entry.control = control;
    entry.window = control->GetHwnd();
    entry.type = type;
    entry.typeCaption = makeCaption(typeText, m_nextTypeCaptionId, kCustomTabTypeCaptionWidth, Qt::AlignLeft | Qt::AlignVCenter);
    entry.descriptionCaption = makeCaption(graph->description, m_nextDescriptionId, 0, Qt::AlignCenter);

    control->SetCursorLabelFormat(cursorFormat);
    control->SetSecondLabelFormat(secondFormat);
    ZEMISubscribe(entry.window);
    int graphType = type;
    {
        ZEMIBusUse dm(ZEMIGetBusGuard());
        if (dm)
            dm->SendSingleMessage(entry.window, 1, QString::fromLatin1(message::kGraphSetGraphType), 1, &graphType,
                                  nullptr, ZEMI_KIND_MESSAGE, QString());
    }

    m_graphs.push_back(entry);
    // The counters move only on success and by the same step: the third graph's ids lie 6 above
    // the first's, and a failed try uses none up.
    m_nextTypeCaptionId += 3;
    m_nextDescriptionId += 3;
    m_nextGraphId += 3;
    layOut();
    return true;
}

void CCustomTab::layOut()
{
    // The tree is built anew from m_graphs each time. Two graphs give the root four children: row,
    // graph, row, graph. An entry whose window is gone adds none.
    CPane root = m_layout.CreateRoot(lyt::VERTICAL, kCustomTabBorder);
    for (const Graph& graph : m_graphs) {
        if (!graph.window)
            continue;
        // From its least size the graph takes an equal share of the height.
        graph.window->setGeometry(1, 1, 1, 1);
        CPane row = m_layout.pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, kCustomTabBorder);
        if (graph.typeCaption)
            row << m_layout.item(graph.typeCaption, lyt::NORESIZE);
        if (graph.descriptionCaption)
            row << m_layout.item(graph.descriptionCaption, lyt::FIXED_HEIGHT, 0, kCustomTabCaptionHeight, 0);
        root << row << m_layout.item(graph.window, lyt::GREEDY, 1, 1, 0, 0);
    }
    m_layout.UpdateLayout();
}

void CCustomTab::resizeEvent(QResizeEvent* event)
{
    DataClientWindow<CBaseViewTab>::resizeEvent(event);
    m_layout.UpdateLayout();
}

void CCustomTab::endGraph(Graph& graph)
{
    if (graph.window && graph.control)
        graph.control->Destroy();
    // The captions are children of the page, but the page lives on after RemoveGraphs, so they are
    // deleted here; deleting null does nothing.
    delete graph.typeCaption.data();
    delete graph.descriptionCaption.data();
    graph = Graph();
}

void CCustomTab::endAllGraphs()
{
    for (Graph& graph : m_graphs)
        endGraph(graph);
    m_graphs.clear();
}

void CCustomTab::resetIds()
{
    // The numbers start over, so the old captions must be gone first: otherwise two could carry
    // the same object name.
    m_nextTypeCaptionId = kCustomTabFirstTypeCaptionId;
    m_nextDescriptionId = kCustomTabFirstDescriptionId;
    m_nextGraphId = kCustomTabFirstGraphId;
}

void CCustomTab::RemoveGraphs()
{
    endAllGraphs();
    m_lineNames.clear();
    // The old tree still refers to the captions and windows just destroyed; a fresh root replaces
    // it before the next resize lays the page out.
    m_layout.CreateRoot(lyt::VERTICAL, kCustomTabBorder);
    resetIds();
}

void CCustomTab::OnTabActivate(bool active)
{
    if (!active)
        return;
    for (const char* name : {message::kZemiShowLegend, message::kZemiShowModels, message::kZemiShowActions}) {
        // Declared inside the loop, so each message carries 1 whatever a receiver wrote into the
        // one before.
        int shown = 1;
        ZEMIBusUse dm(GetBusGuard());
        if (dm)
            dm->SendMessageW(QString::fromLatin1(name), 0, &shown, nullptr, ZEMI_KIND_MESSAGE);
    }
}

QString CCustomTab::GetClassName()
{
    return QStringLiteral("CCustomTab");
}

bool CCustomTab::IsClass(const QString& className)
{
    return className.compare(GetClassName(), Qt::CaseInsensitive) == 0;
}

void CCustomTab::sendToGraphs(const char* name, bool show)
{
    for (const Graph& graph : m_graphs) {
        if (!graph.window)
            continue;
        int value = show ? 1 : 0;
        ZEMIBusUse dm(GetBusGuard());
        if (dm)
            dm->SendSingleMessage(graph.window, 1, QString::fromLatin1(name), 0, &value, nullptr, ZEMI_KIND_MESSAGE,
                                  QString());
    }
}

void CCustomTab::ShowDialogs(bool show)
{
    sendToGraphs(message::kGraphShowDialogs, show);
}

void CCustomTab::ShowErrorCurve(bool show)
{
    sendToGraphs(message::kGraphShowErrorCurve, show);
}

void CCustomTab::ApplyPreset(tagTABSETTINGS* preset)
{
    // Cleared before the null test, so a null preset takes the names away and leaves the axes
    // alone.
    m_lineNames.clear();
    if (preset == nullptr)
        return;
    // The shorter list decides: with three graphs and two lines, the third graph keeps its axes
    // and gets no name.
    for (size_t index = 0; index < m_graphs.size() && index < preset->lines.size(); ++index) {
        const Graph& graph = m_graphs[index];
        if (!graph.window)
            return;
        tagAXIS_SETTINGS axes;
        // The current settings are read first because the two calls below fill in only part of
        // them; the auto ranges go back unchanged.
        graph.control->GetAxisSettings(&axes);
        // Ends the loop instead of skipping the graph: after a skip, the next name would land at
        // this graph's index.
        if (!holdsValueAndFrequencyAxes(axes))
            return;
        const tagGRAPHSETTINGS& line = preset->lines[index];
        // Axis 1 takes one range for all graphs from the preset itself, axis 0 a range of its own
        // from each line.
        setPresetAxis(axes, 1, preset->minimum, preset->maximum, preset->homeMinimum, preset->homeMaximum,
                preset->logarithmic, preset->autoScale);
        setPresetAxis(axes, 0, line.minimum, line.maximum, line.homeMinimum, line.homeMaximum, line.logarithmic,
                line.autoScale);
        m_lineNames.push_back(line.name);
        graph.control->SetAxisSettings(&axes);
    }
}

void CCustomTab::CapturePreset(tagTABSETTINGS* preset)
{
    if (preset == nullptr)
        return;
    // Names exist only for graphs that ApplyPreset reached, so the others are not captured.
    for (size_t index = 0; index < m_graphs.size() && index < preset->lines.size() && index < m_lineNames.size();
         ++index) {
        const Graph& graph = m_graphs[index];
        if (!graph.window)
            return;
        tagAXIS_SETTINGS axes;
        graph.control->GetAxisSettings(&axes);
        if (!holdsValueAndFrequencyAxes(axes))
            return;
        tagGRAPHSETTINGS& line = preset->lines[index];
        // The preset's name and its axis 1 range are common to all graphs: each pass writes them
        // again, and the last graph captured decides.
        preset->name = m_lineNames[index];
        line.name = m_lineNames[index];
        capturePresetAutoRange(axes, 1, *preset);
        capturePresetAutoRange(axes, 0, line);
    }
}

int CCustomTab::GetGraphType(int index)
{
    // The sign is tested before the cast, since -1 would become a huge size_t. Outside the list
    // the type is 0.
    return index >= 0 && static_cast<size_t>(index) < m_graphs.size() ? m_graphs[static_cast<size_t>(index)].type : 0;
}

int CCustomTab::GetGraphCount()
{
    // Entries whose window is gone count too, so GetGraph can return null for an index below this
    // number.
    return static_cast<int>(m_graphs.size());
}

IKGraphCtrl* CCustomTab::GetGraph(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_graphs.size())
        return nullptr;
    const Graph& graph = m_graphs[static_cast<size_t>(index)];
    return graph.window ? graph.control : nullptr;
}

bool CCustomTab::DestroyPage()
{
    // The list is empty afterwards, so the destructor finds no graph to end a second time.
    endAllGraphs();
    OnDestroyDataClient();
    hide();
    return true;
}

QString CCustomTab::GetLineName(int index)
{
    // Stays empty until ApplyPreset has stored a name for that graph.
    return index >= 0 && static_cast<size_t>(index) < m_lineNames.size() ? m_lineNames[static_cast<size_t>(index)]
                                                                         : QString();
}
