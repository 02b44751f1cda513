/*
 * Holds a graph's curves, axes, labels and range markers and passes added and removed curves, axes
 * and markers on to up to two zoom graphs. Curves are shared by pointer: m_curveMap holds those
 * this graph must release, while m_drawingList holds what is drawn. A difference graph collects
 * the given curves in m_sourceList and draws its own m_differenceCurve instead. The axis index is
 * the position in m_axes, m_ownedAxes and m_checkBoxes alike, so the three change together. On
 * destruction the axes and zoom windows go before the curves.
 */
#include "graph/window/KGraph.h"
#include "platform/ControlIds.h"
#include "platform/Fonts.h"

#include "common/bus/IZEMIComDataManager.h"
#include "common/bus/IZEMIDataItem.h"
#include "common/bus/ZEMIDataClient.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/GraphRecords.h"
#include "common/messages/GraphWindowMessages.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/Gettext.h"
#include "common/text/ZEMIGuid.h"
#include "config/ZemiConfig.h"
#include "graph/axes/KAxis.h"
#include "graph/labels/KLabelTracker.h"
#include "graph/zoom/ZoomDlg.h"
#include "platform/WindowMessage.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QRubberBand>

#include <algorithm>

namespace {

// Kept as the key for ZmTranslate, which ShowLogScaleMessage calls when the text is shown.
const char* const LOG_SCALE_MESSAGE = "When using log-scale, values must be greater than 0.";
constexpr int LABEL_TRACKER_HANDLE_SIZE = 7;
constexpr COLORREF LABEL_TRACKER_COLOUR = RGB(0, 255, 0);
// The style of a "Log" box: a child check box with a transparent background.
constexpr int GRAPH_FONT_HEIGHT = 13;

// Removes the first entry with this pointer and keeps the order of the rest. The curve itself is
// not touched, so null is allowed and simply not found.
bool removeCurveFrom(std::vector<CKCurve*>& list, const CKCurve* curve)
{
    const auto found = std::find(list.begin(), list.end(), curve);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

} // namespace

CKGraph::CKGraph(QWidget* parent)
    : QWidget(parent)
    , m_labelTracker(std::make_unique<CKLabelTracker>(m_labels, LABEL_TRACKER_HANDLE_SIZE, LABEL_TRACKER_COLOUR))
{
    // Qt no longer clears the background before a paint, so painting has to cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports mouse moves only while a button is held down.
    setMouseTracking(true);
    m_graphFont = QFont(QLatin1String(platform::kPictureFontFamily));
    m_graphFont.setPixelSize(GRAPH_FONT_HEIGHT);
    m_cursor.SetFont(QLatin1String(platform::kPictureFontFamily), GRAPH_FONT_HEIGHT);
    m_cursor.SetAnchor(QPoint(-200, -200));
    // A label drag ends in the event loop; the picture shows the label where it went.
    connect(m_labelTracker.get(), &CKLabelTracker::dragFinished, this, [this](bool) { Invalidate(); });
}

CKGraph::~CKGraph()
{
    m_cursorTimer.stop();
    // Has to come before ReleaseOwnCurves, which takes the curves out of this graph's lists only.
    // The zoom graphs hold the same pointers and must be gone before the curves are released.
    OnDestroy();
    ReleaseOwnCurves();
}

// Releases only what is in m_curveMap. A curve given to AddCurve is not there and remains its
// owner's business.
void CKGraph::ReleaseOwnCurves()
{
    // Taken out of the map first, so that an owner freeing one finds the graph consistent.
    std::map<QString, CKCurve*> curves;
    curves.swap(m_curveMap);
    for (auto& [identifier, curve] : curves) {
        removeCurveFrom(m_drawingList, curve);
        removeCurveFrom(m_sourceList, curve);
        curve->Release();
    }
}

bool CKGraph::IsMainGraph() const
{
    // A graph without a parent also counts as a main graph, since the cast of null gives null.
    return qobject_cast<CZoomDlg*>(parentWidget()) == nullptr;
}

// --- Curves ---------------------------------------------------------------------------------

QString CKGraph::AllocCurve(QString& identifier)
{
    identifier = ZEMIGenerateGUID();
    auto* curve = new CKCurve();
    // A curve names its axes by index, so the graph's axis 0 should be the vertical and axis 1 the
    // horizontal one.
    curve->SetHorizontalAxis(1);
    curve->SetVerticalAxis(0);
    curve->SetWidth(1);
    curve->SetColour(RGB(255, 0, 0));
    m_curveMap[identifier] = curve;
    AddCurveToLists(curve);
    return identifier;
}

// The index returned is that of the last entry in m_drawingList. In a difference graph that entry
// is the difference curve, not the curve just added.
int CKGraph::AddCurve(CKCurve* curve)
{
    AddCurveToLists(curve);
    return GetCurveCount() - 1;
}

void CKGraph::AddCurveToLists(CKCurve* curve)
{
    if (!curve)
        return;
    if (!m_differenceGraph) {
        m_drawingList.push_back(curve);
    } else {
        m_sourceList.push_back(curve);
        if (!m_differenceCurve) {
            // The first source curve serves as the pattern: its copy brings the settings, and the
            // lines below undo what must not be inherited. Later source curves only join
            // m_sourceList.
            m_differenceCurve = std::make_unique<CKCurve>(*curve);
            m_differenceCurve->SetVisible(true);
            m_differenceCurve->SetEnabled(true);
            // The difference is the graph's own: no owner frees it.
            m_differenceCurve->SetOwner(nullptr);
            m_drawingList.push_back(m_differenceCurve.get());
        }
    }
    // The zoom graphs receive the same pointer, not a copy, so points and colours set later show
    // there too. In return, a removal has to reach them before the curve is freed.
    ForEachZoomGraph([curve](CKGraph& zoom) { zoom.AddCurveToLists(curve); });
}

void CKGraph::RemoveCurveFromLists(CKCurve* curve)
{
    // In a difference graph the given curves are in m_sourceList; m_drawingList holds the graph's
    // own curve, which stays.
    if (m_differenceGraph)
        removeCurveFrom(m_sourceList, curve);
    else
        removeCurveFrom(m_drawingList, curve);
    // DeleteCurve releases the curve right after this, so no pointer to it may stay behind, here
    // or in a zoom graph.
    if (curve == m_differenceA)
        m_differenceA = nullptr;
    if (curve == m_differenceB)
        m_differenceB = nullptr;
    if (curve)
        m_warnings.Forget(*curve);
    ForEachZoomGraph([curve](CKGraph& zoom) { zoom.RemoveCurveFromLists(curve); });
}

bool CKGraph::DeleteCurve(const QString& identifier)
{
    const auto found = m_curveMap.find(identifier);
    if (found == m_curveMap.end())
        return false;
    CKCurve* curve = found->second;
    // The curve leaves the map, the lists and the zoom graphs before Release, which may free it.
    // The pointer was read first because erase invalidates the iterator.
    m_curveMap.erase(found);
    RemoveCurveFromLists(curve);
    curve->Release();
    return true;
}

// Looks in m_curveMap only; a curve that came in through AddCurve has no identifier here and is
// not found.
CKCurve* CKGraph::FindCurve(const QString& identifier) const
{
    const auto found = m_curveMap.find(identifier);
    return found == m_curveMap.end() ? nullptr : found->second;
}

// Like the other curve setters below, changes the object that the zoom graphs share, so nothing
// needs passing on. False means the identifier is unknown. None of them asks for a repaint.
bool CKGraph::SetCurveColour(const QString& identifier, COLORREF colour)
{
    CKCurve* curve = FindCurve(identifier);
    if (curve)
        curve->SetColour(colour);
    return curve != nullptr;
}

bool CKGraph::SetCurveWidth(const QString& identifier, int width)
{
    CKCurve* curve = FindCurve(identifier);
    if (curve)
        curve->SetWidth(width);
    return curve != nullptr;
}

bool CKGraph::AppendCurvePoint(const QString& identifier, double x, double y)
{
    CKCurve* curve = FindCurve(identifier);
    if (curve)
        curve->AddPoint(x, y);
    return curve != nullptr;
}

bool CKGraph::ClearCurvePoints(const QString& identifier)
{
    CKCurve* curve = FindCurve(identifier);
    if (curve)
        curve->ClearPoints();
    return curve != nullptr;
}

CKCurve* CKGraph::GetCurve(int index) const
{
    if (index < 0 || index >= GetCurveCount())
        return nullptr;
    return m_drawingList[static_cast<std::size_t>(index)];
}

int CKGraph::GetCurveCount() const
{
    return static_cast<int>(m_drawingList.size());
}

int CKGraph::GetCurveIndex(const CKCurve* curve) const
{
    const auto found = std::find(m_drawingList.begin(), m_drawingList.end(), curve);
    return found == m_drawingList.end() ? -1 : static_cast<int>(found - m_drawingList.begin());
}

int CKGraph::GetVisibleCurveCount() const
{
    return static_cast<int>(
        std::count_if(m_drawingList.begin(), m_drawingList.end(), [](const CKCurve* c) { return c->IsShown(); }));
}

std::vector<tagCURVE_DATA> CKGraph::GetDifferenceCurveData() const
{
    std::vector<tagCURVE_DATA> data;
    const CKGraph* difference = GetZoomGraph2();
    // The result is empty unless the second zoom window is open and visible and its graph has a
    // difference curve; otherwise it holds one entry, filled in place.
    if (m_zoomWindow2 && m_zoomWindow2->isVisible() && difference && difference->m_differenceCurve) {
        data.emplace_back();
        difference->m_differenceCurve->GetPoints(data.back());
    }
    return data;
}

// --- Axes -----------------------------------------------------------------------------------

QCheckBox* CKGraph::MakeLogBox(int type)
{
    auto* box = new QCheckBox(ZmTranslate("Log"), this);
    box->setObjectName(platform::controlName(GRAPH_CMD_AXIS_LOGLIN));
    box->setAttribute(Qt::WA_TranslucentBackground);
    box->setChecked(type == AXIS_TYPE_LOG);
    // The box does not switch itself: the graph decides, and only a scale the axis takes
    // changes the mark.
    connect(box, &QCheckBox::clicked, this, [this, box](bool checkedNow) { OnLogBoxClicked(box, checkedNow); });
    // A child created after its parent is already visible stays hidden until it is shown
    // explicitly.
    box->show();
    return box;
}

void CKGraph::OnLogBoxClicked(QCheckBox* box, bool checkedNow)
{
    {
        // Qt has already toggled the box when clicked arrives, so the mark is put back without
        // signals. OnAxisLogLin reads it as the current scale: on a linear axis a click gives a
        // marked box, this clears it, and the cleared box then asks for the logarithmic scale.
        const QSignalBlocker blocker(box);
        box->setChecked(!checkedNow);
    }
    for (std::size_t index = 0; index < m_checkBoxes.size(); ++index) {
        if (m_checkBoxes[index] == box) {
            OnAxisLogLin(static_cast<int>(index));
            return;
        }
    }
}

int CKGraph::AddAxis(int position, int type, double minimum, double maximum, const QString& title, bool autoScale)
{
    QCheckBox* box = MakeLogBox(type);
    auto axis = std::make_unique<CKAxis>(position, type, minimum, maximum, autoScale, title, box);
    axis->SetFont(QLatin1String(platform::kPictureFontFamily), GRAPH_FONT_HEIGHT);
    m_cursor.SetFont(QLatin1String(platform::kPictureFontFamily), GRAPH_FONT_HEIGHT);
    axis->SetType(type);
    // The plain pointer is taken before the move, which leaves axis empty.
    m_axes.push_back(axis.get());
    m_ownedAxes.push_back(std::move(axis));
    m_checkBoxes.emplace_back(box);
    const int index = GetAxisCount() - 1;

    // Applies to the difference graph when there is no first zoom graph. Otherwise both zoom
    // graphs get the type configured for this position, which may differ from the type of the main
    // graph's axis.
    int zoomType = AXIS_TYPE_LOG;
    if (CKGraph* zoom = GetZoomGraph1()) {
        const QString fallback = position == AXIS_POS_LEFT ? QStringLiteral("1") : QStringLiteral("0");
        zoomType = GetConfigString(QStringLiteral("ZoomAxisType"), QStringLiteral("AxisPos%1").arg(position),
                                   fallback)
                       .toInt();
        zoom->AddAxis(position, zoomType, minimum, maximum, title, false);
    }
    // Only the left axis of the difference graph scales itself; the autoScale given for this graph
    // is not passed on.
    if (CKGraph* difference = GetZoomGraph2())
        difference->AddAxis(position, zoomType, minimum, maximum, title, position == AXIS_POS_LEFT);
    Invalidate();
    return index;
}

void CKGraph::ShowLogScaleMessage()
{
    TransMessageBox(ZmTranslate(LOG_SCALE_MESSAGE), 0);
}

// Returns true only if the axis took the scale. An unknown index fails silently, while a range
// that a logarithmic scale cannot show brings up the message.
bool CKGraph::SetAxisType(int index, int type)
{
    switch (ChangeAxisType(m_axes, index, type)) {
    case AxisTypeChange::Taken:
        return true;
    case AxisTypeChange::NoAxis:
        return false;
    case AxisTypeChange::NeedsPositiveRange:
        break;
    }
    ShowLogScaleMessage();
    return false;
}

void CKGraph::OnAxisLogLin(int index)
{
    CKAxis* axis = AxisAtIndex(index);
    QCheckBox* box = GetAxisCheckBox(index);
    if (!axis || !box)
        return;
    // The box still shows the scale in force, so a marked box means a change to linear. If the
    // change is refused, the return below leaves the mark as it was.
    const int type = box->isChecked() ? AXIS_TYPE_LIN : AXIS_TYPE_LOG;
    if (!SetAxisType(index, type))
        return;
    box->setChecked(type == AXIS_TYPE_LOG);
    // A switch made in a zoom graph stays local; only the main graph reports it.
    if (IsMainGraph()) {
        tagAXISLOGLIN_DATA record;
        record.graphType = m_graphType;
        record.horizontal = axis->GetPosition() == AXIS_POS_BOTTOM ? 1 : 0;
        record.vertical = axis->GetPosition() == AXIS_POS_LEFT ? 1 : 0;
        const int state = box->isChecked() ? 1 : 0;
        // For a bottom axis turned logarithmic the record says horizontal 1 and
        // horizontalLogarithmic 1, with both vertical fields 0. A 0 in a logarithmic field
        // therefore means "linear" only if the field for its direction is 1.
        record.horizontalLogarithmic = record.horizontal ? state : 0;
        record.verticalLogarithmic = record.vertical ? state : 0;
        ZEMISendMessage(message::kGraphAxisLogLin, &record);
    }
    UpdateZoomWindows();
    Invalidate();
    // Paints before returning instead of waiting for the event loop.
    repaint();
}

// The leading :: in the call is needed, as the member's name hides the free function. The extent
// follows m_drawingList, so a difference graph scales to the difference and not to its source
// curves.
void CKGraph::UpdateAxisExtent(CKAxis& axis, int index)
{
    ::UpdateAxisExtent(axis, index, m_axes, m_drawingList);
}

CKAxis* CKGraph::AxisAtIndex(int index) const
{
    return AxisAt(m_axes, index);
}

CKAxis* CKGraph::GetAxis(int index) const
{
    return AxisAtIndex(index);
}

QString CKGraph::GetAxisTitle(int index) const
{
    const CKAxis* axis = AxisAtIndex(index);
    return axis ? axis->GetTitle() : QString();
}

int CKGraph::GetAxisPosition(int index) const
{
    const CKAxis* axis = AxisAtIndex(index);
    return axis ? axis->GetPosition() : -1;
}

QCheckBox* CKGraph::GetAxisCheckBox(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_checkBoxes.size()))
        return nullptr;
    return m_checkBoxes[static_cast<std::size_t>(index)];
}

void CKGraph::SetAxisTitle(int index, const QString& title)
{
    if (CKAxis* axis = AxisAtIndex(index))
        axis->SetTitle(title);
    // The index is valid there as well, because AddAxis and RemoveFirstAxis change the zoom graphs
    // in step with this one.
    ForEachZoomGraph([index, &title](CKGraph& zoom) { zoom.SetAxisTitle(index, title); });
    Invalidate();
}

// --- Settings -------------------------------------------------------------------------------

void CKGraph::SetCursorLabelFormat(const QString& format)
{
    m_cursorLabelFormat = format;
    ForEachZoomGraph([&format](CKGraph& zoom) { zoom.SetCursorLabelFormat(format); });
}

void CKGraph::SetSecondLabelFormat(const QString& format)
{
    m_secondLabelFormat = format;
    ForEachZoomGraph([&format](CKGraph& zoom) { zoom.SetSecondLabelFormat(format); });
}

// Concerns this graph alone; the zoom graphs keep their own setting.
void CKGraph::SetShowLegend(bool show)
{
    m_showLegend = show;
    Invalidate();
}

// --- Labels and range markers ---------------------------------------------------------------

void CKGraph::SetLabels(const CKLabelList& labels)
{
    // The list is emptied before the copy, so the argument must not be m_labels itself. The labels
    // are not passed on to the zoom graphs.
    m_labels.RemoveAll();
    m_labels.CopyFrom(labels);
    Invalidate();
}

void CKGraph::AddRange(tagRANGEMARKER_DATA& record)
{
    AddRangeMarker(m_ranges, record);
    // The record carries the name given here, so the zoom graphs' markers share it.
    ForEachZoomGraph([&record](CKGraph& zoom) { zoom.AddRange(record); });
    Invalidate();
}

void CKGraph::DeleteRange(const tagRANGEMARKER_DATA& record)
{
    // Each zoom graph has a marker of its own, found by the name in the record, so the deletion is
    // repeated there.
    DeleteRangeMarker(m_ranges, record);
    ForEachZoomGraph([&record](CKGraph& zoom) { zoom.DeleteRange(record); });
    Invalidate();
}

void CKGraph::EditRange(const tagRANGEMARKER_DATA& record)
{
    EditRangeMarker(m_ranges, record);
    ForEachZoomGraph([&record](CKGraph& zoom) { zoom.EditRange(record); });
    Invalidate();
}

// --- Zoom graphs ----------------------------------------------------------------------------

CKGraph* CKGraph::GetZoomGraph1() const
{
    return m_zoomWindow1 ? m_zoomWindow1->GetGraph() : nullptr;
}

CKGraph* CKGraph::GetZoomGraph2() const
{
    return m_zoomWindow2 ? m_zoomWindow2->GetGraph() : nullptr;
}

void CKGraph::ForEachZoomGraph(const std::function<void(CKGraph&)>& action) const
{
    if (CKGraph* zoom = GetZoomGraph1())
        action(*zoom);
    if (CKGraph* difference = GetZoomGraph2())
        action(*difference);
}

// --- Commands and lifecycle -----------------------------------------------------------------

void CKGraph::OnCommand(int id)
{
    switch (id) {
    case GRAPH_CMD_AXIS_LOGLIN:
        // sender() gives the emitting object only within a slot called by a signal. Otherwise the
        // cast yields null and the command does nothing.
        if (auto* box = qobject_cast<QCheckBox*>(sender()))
            OnLogBoxClicked(box, box->isChecked());
        break;
    case GRAPH_CMD_MODIFY_LABELS:
        ZEMISendSingleMessage(parent(), message::kGraphModifyLabels, nullptr);
        ZEMISendMessage(message::kGraphRepaint, nullptr);
        break;
    case GRAPH_CMD_EDIT_RANGES:
        TransMessageBox(ZmTranslate("Edit range markers!"), 0);
        ZEMISendMessage(message::kGraphRepaint, nullptr);
        break;
    default:
        break;
    }
}

bool CKGraph::event(QEvent* event)
{
    if (platform::WindowMessage* message = platform::WindowMessage::match(event, WM_DATAITEM)) {
        // Only the data manager's greeting is taken; the item stays with its sender.
        auto* item = reinterpret_cast<IZEMIDataItem*>(message->wParam());
        if (item && item->GetName() == QLatin1String(message::kZemiInitialize)) {
            // GetData is untyped, so the cast relies on an item of this name carrying a data
            // manager. Without one the guard is reset to null.
            auto* dataManager = static_cast<IZEMIComDataManager*>(item->GetData());
            m_busGuard = dataManager ? dataManager->GetBusGuard() : nullptr;
        }
        message->setResult(0);
        // Every data item message counts as handled, whatever its name, and does not reach
        // QWidget.
        return true;
    }
    return QWidget::event(event);
}

// May run more than once, and the destructor calls it in any case: each step leaves an empty
// container or a null pointer, on which a repeat does nothing. The axes go before the zoom windows
// because RemoveFirstAxis passes each removal on to the zoom graphs.
void CKGraph::OnDestroy()
{
    m_cursorTimer.stop();
    while (!m_ownedAxes.empty())
        RemoveFirstAxis();
    // The windows of the dialog items are only let go here, whereas the zoom windows are deleted.
    for (tagDIALOG_ITEM& item : m_dialogItems)
        item.window.clear();
    m_dialogItems.clear();
    delete m_zoomWindow1.data();
    delete m_zoomWindow2.data();
    m_zoomWindow1.clear();
    m_zoomWindow2.clear();
    delete m_rubberBand.data();
}

void CKGraph::RemoveFirstAxis()
{
    if (m_ownedAxes.empty())
        return;
    // The axis goes last: its box is destroyed first, and the zoom graphs drop theirs.
    std::unique_ptr<CKAxis> axis = std::move(m_ownedAxes.front());
    m_ownedAxes.erase(m_ownedAxes.begin());
    // All three lists lose their first entry together, which moves every later axis down by one
    // index. The curves keep the indices they were given.
    m_axes.erase(m_axes.begin());
    // The guarded pointer turns null if the box is destroyed in the meantime, and the delete below
    // then does nothing.
    QPointer<QCheckBox> box = m_checkBoxes.front();
    m_checkBoxes.erase(m_checkBoxes.begin());
    ForEachZoomGraph([](CKGraph& zoom) { zoom.RemoveFirstAxis(); });
    delete box.data();
}
