#include "graph/legendctrl/KLegendCtrl.h"
#include "platform/ControlIds.h"

#include "common/bus/ZEMIBusGuard.h"
#include "common/bus/ZEMIRunOnThread.h"
#include "common/bus/ZEMIThreadedFunc.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/LegendRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/Gettext.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/ui/KGraphCtrl.h"
#include "common/ui/ZEMIWaitDialog.h"
#include "graph/legend/LegendItems.h"
#include "platform/Timing.h"
#include "platform/Fonts.h"
#include "platform/xml/ZemiXml.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtCore/QTimerEvent>

#include <algorithm>
#include <memory>

// --- The palette ----------------------------------------------------------------------------

std::optional<COLORREF> CSweepPalette::Parse(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^#([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const auto component = [&match](int index) { return match.captured(index).toUInt(nullptr, 16); };
    return RGB(component(1), component(2), component(3));
}

void CSweepPalette::Load(const QString& appDataDir)
{
    m_colours.clear();
    m_cursor = 0;
    ZemiXML::XmlDocument document = ZemiXML::CreateDocument();
    if (appDataDir.isEmpty() || !ZemiXML::LoadDocument(document, appDataDir + QStringLiteral("/AppData.xml")))
        return;
    const ZemiXML::XmlNode colours = ZemiXML::SelectSingleNode(document, QStringLiteral("ZemicoreAppData/SweepColor"));
    for (ZemiXML::XmlNode colour = ZemiXML::GetFirstChild(colours, QStringLiteral("Color")); colour;
         colour = ZemiXML::GetNextSibling(colour, QStringLiteral("Color"))) {
        if (const std::optional<COLORREF> parsed = Parse(ZemiXML::GetChildText(colour)))
            m_colours.append(*parsed);
    }
}

COLORREF CSweepPalette::Next()
{
    if (m_colours.isEmpty())
        return RGB(255, 0, 0);
    const COLORREF colour = m_colours.at(m_cursor);
    m_cursor = (m_cursor + 1) % m_colours.size();
    return colour;
}

// --- The control ----------------------------------------------------------------------------

CKLegendCtrl::CKLegendCtrl()
{
    m_palette.Load(GetZmAppDataDir());
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CKLegendCtrl::~CKLegendCtrl()
{
    OnDestroyDataClient();
}

bool CKLegendCtrl::Create(const QRect& rect, QWidget* parent, unsigned controlId, unsigned style)
{
    setParent(parent);
    setGeometry(rect);
    setObjectName(platform::controlName(controlId));
    if (parent != nullptr)
        setFont(parent->font());

    m_legend = new CKLegend(this);
    m_legend->setObjectName(platform::controlName(CKLegend::kControlId));
    m_legend->setGeometry(0, 0, 50, 50);
    m_buttons = new CKLegendButtons(this);
    m_buttons->setObjectName(platform::controlName(CKLegendButtons::kControlId));
    m_buttons->setGeometry(0, 0, 50, 50);

    QFont legendFont{QLatin1String(platform::kPictureFontFamily)};
    legendFont.setPixelSize(16);
    legendFont.setWeight(QFont::Normal);
    legendFont.setStyleStrategy(QFont::PreferAntialias);
    m_legend->SetLegendFont(legendFont);
    m_legend->LoadImages();
    m_buttons->LoadImages();

    m_created = true;
    setVisible((style & KGRAPH_STYLE_VISIBLE) != 0);
    return true;
}

void CKLegendCtrl::Destroy()
{
    delete this;
}

void CKLegendCtrl::OnInitClient()
{
    if (m_legend)
        m_legend->SetDataManager(GetDataManager());
    m_updateTimer.start(platform::scaledMilliseconds(kUpdateTimerMs), this);
}

void CKLegendCtrl::OnUninitClient()
{
    m_updateTimer.stop();
    if (m_legend)
        m_legend->SetDataManager(nullptr);
}

void CKLegendCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int listHeight = std::max(0, height() - kButtonBarHeight);
    if (m_legend)
        m_legend->setGeometry(0, 0, width(), listHeight);
    if (m_buttons)
        m_buttons->setGeometry(0, listHeight, width(), kButtonBarHeight);
}

void CKLegendCtrl::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_updateTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // A sweep closed since its points came is no news to the analyzers.
    while (!m_updatedSweeps.isEmpty()) {
        QString sweepId = m_updatedSweeps.takeFirst();
        if (FindSweep(sweepId) != nullptr)
            Broadcast(message::kGraphSweepValuesUpdated, &sweepId);
    }
}

QList<QObject*> CKLegendCtrl::GetGraphs(int graphType) const
{
    QList<QObject*> graphs;
    for (const QPointer<QObject>& graph : m_graphs.value(graphType & 0xFFFF))
        if (graph)
            graphs.append(graph);
    return graphs;
}

int CKLegendCtrl::RecalcPercent(int done, int total)
{
    // Integers, so that the last measured sweep shows 100 and no sweep at all is finished work.
    return total <= 0 ? 100 : done * 100 / total;
}

CFileLegendItem* CKLegendCtrl::FindFile(const QString& id) const
{
    return m_legend && !id.isEmpty() ? m_legend->FindFile(id) : nullptr;
}

CMeasLegendItem* CKLegendCtrl::FindSweep(const QString& id) const
{
    return m_legend && !id.isEmpty() ? m_legend->FindSweep(id) : nullptr;
}

CFileLegendItem* CKLegendCtrl::FileOfSweep(const QString& id) const
{
    return m_legend && !id.isEmpty() ? m_legend->FindFileBySweep(id) : nullptr;
}

bool CKLegendCtrl::Broadcast(const char* name, void* data, int param)
{
    return SendOnBus(name, param, data, this);
}

void CKLegendCtrl::Redraw()
{
    if (m_legend)
        m_legend->update();
}

void CKLegendCtrl::QueueUpdated(const QString& sweepId)
{
    // Points come sweep by sweep: the newest notice is most often the one already queued.
    if (!m_updatedSweeps.isEmpty() && m_updatedSweeps.constLast() == sweepId)
        return;
    if (!m_updatedSweeps.contains(sweepId))
        m_updatedSweeps.append(sweepId);
}

void CKLegendCtrl::ForgetClosedSweeps()
{
    // The tick would drop them too, but until it runs every queued notice is compared with each
    // sweep that gets points: files opened and closed in one go must not leave theirs behind.
    m_updatedSweeps.removeIf([this](const QString& sweepId) { return FindSweep(sweepId) == nullptr; });
}

CMeasLegendItem* CKLegendCtrl::SweepAt(int fileIndex, int sweepIndex) const
{
    return m_legend ? m_legend->GetSweep(fileIndex, sweepIndex) : nullptr;
}

void CKLegendCtrl::RecordSelectedPosition()
{
    CFileLegendItem* file = m_legend ? m_legend->GetSelectedFile() : nullptr;
    if (file == nullptr)
        return;
    m_measuringFileIndex = m_legend->FileIndex(file);
    CMeasLegendItem* sweep = m_legend->GetSelectedSweep();
    m_measuringSweepIndex = sweep != nullptr ? file->GetSweepIndex(sweep) : -1;
}

// --- Points and their calculation ----------------------------------------------------------

const ZEMI_CALC_FUNC& CKLegendCtrl::CalcFunction()
{
    // Asked once: when no models window answers, the function stays empty and the points are
    // stored without a calculation.
    if (!m_calcFunctionKnown) {
        Broadcast(message::kGraphAcquireCalcFunc, nullptr);
        m_calcFunctionKnown = true;
    }
    return m_calcFunction;
}

CKLegendCtrl::SweepCalculation::SweepCalculation(const ZEMI_CALC_FUNC& function, const QString& sweepId, bool live)
    : m_function(function)
{
    m_point.live = live;
    m_point.sweepId = sweepId;
}

void CKLegendCtrl::SweepCalculation::operator()(const tagSTOREDPOINT& point)
{
    if (!m_function)
        return;
    m_point.frequency = point.frequency;
    m_point.values = point.values;
    m_function(m_point);
}

void CKLegendCtrl::SweepCalculation::operator()(const std::vector<tagSTOREDPOINT>& points)
{
    if (!m_function)
        return;
    for (const tagSTOREDPOINT& point : points)
        (*this)(point);
}

void CKLegendCtrl::StorePoint(CMeasLegendItem& sweep, const tagSTOREDPOINT& point, bool live)
{
    SweepCalculation(CalcFunction(), sweep.GetId(), live)(point);
    sweep.AddPoint(point);
}

// --- Recalculation ------------------------------------------------------------------------
//
// The workers never touch the entries: each sweep's points are copied on the main thread (which
// pumps messages while it waits for the worker), its model curves are emptied there too, and the
// worker calculates the copy. A sweep closed meanwhile is simply not found; live points that
// arrive meanwhile are calculated on the main thread as usual.

QStringList CKLegendCtrl::SweepIdsInOrder() const
{
    QStringList ids;
    for (int fileIndex = 0; m_legend && fileIndex < m_legend->FileCount(); ++fileIndex) {
        const CFileLegendItem* file = m_legend->GetFile(fileIndex);
        for (int sweepIndex = 0; sweepIndex < file->GetSweepCount(); ++sweepIndex)
            ids.append(file->GetSweep(sweepIndex)->GetId());
    }
    return ids;
}

std::optional<CKLegendCtrl::SweepCopy> CKLegendCtrl::TakeSweepForRecalc(const QPointer<CKLegendCtrl>& control,
                                                                       const QString& sweepId)
{
    // The entries belong to the main thread: the copy is taken there, and the worker waits for it.
    // The guard is read there too, so a control destroyed meanwhile is seen as gone.
    std::optional<SweepCopy> copy;
    ZEMIRunOnThreadOf(QCoreApplication::instance(), [&control, &sweepId, &copy] {
        CKLegendCtrl* self = control.data();
        CMeasLegendItem* sweep = self != nullptr ? self->FindSweep(sweepId) : nullptr;
        if (sweep == nullptr)
            return;
        sweep->ClearModelCurves();
        copy = SweepCopy{sweep->GetId(), sweep->IsMeasured(), sweep->GetPoints()};
    });
    return copy;
}

void CKLegendCtrl::RecalcSweepOnWorker(const QPointer<CKLegendCtrl>& control, const QString& sweepId,
                                       const ZEMI_CALC_FUNC& function, int& done)
{
    const std::optional<SweepCopy> copy = TakeSweepForRecalc(control, sweepId);
    if (!copy)
        return;
    SweepCalculation calculate(function, copy->sweepId, false);
    calculate(copy->points);
    if (copy->measured)
        ++done;
}

namespace {

// What a recalculation worker is given: the control behind its guard, the sweeps in order, the
// number of measured ones, and the calculation function as it was when the work began.
struct RecalcJob
{
    QPointer<CKLegendCtrl> control;
    QStringList sweepIds;
    int total = 0;
    ZEMI_CALC_FUNC function;
};

// The translated text with its number filled in by hand: a translation is never a printf format.
QString RecalcMessage(int percent)
{
    QString text = ZmTranslate("Recalculating models... %d%% done");
    text.replace(QStringLiteral("%d"), QString::number(percent));
    text.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return text;
}

} // namespace

void CKLegendCtrl::RecalcModelsWorker(void* job, void*, void*)
{
    const auto& work = *static_cast<const RecalcJob*>(job);
    CZEMIWaitDialog wait;
    wait.StartModal();
    wait.SetMessage(RecalcMessage(0));
    int done = 0;
    for (const QString& sweepId : work.sweepIds) {
        RecalcSweepOnWorker(work.control, sweepId, work.function, done);
        wait.SetMessage(RecalcMessage(RecalcPercent(done, work.total)));
    }
    wait.StopModal();
}

void CKLegendCtrl::RecalcSweepWorker(void* job, void*, void*)
{
    const auto& work = *static_cast<const RecalcJob*>(job);
    int done = 0;
    RecalcSweepOnWorker(work.control, work.sweepIds.value(0), work.function, done);
}

void CKLegendCtrl::OnRecalcModels(IZEMIDataItem*)
{
    RecalcJob job;
    job.control = this;
    job.sweepIds = SweepIdsInOrder();
    for (const QString& id : job.sweepIds)
        if (const CMeasLegendItem* sweep = FindSweep(id); sweep && sweep->IsMeasured())
            ++job.total;
    job.function = CalcFunction();
    // Nothing of this object is touched after the wait: it may be gone by then.
    ZEMICreateThreadedFunc(&RecalcModelsWorker, &job, nullptr, nullptr);
}

void CKLegendCtrl::OnRecalcSweep(IZEMIDataItem* item)
{
    const QString* sweepId = Payload<QString>(item);
    if (sweepId == nullptr)
        return;
    RecalcJob job;
    job.control = this;
    job.sweepIds = QStringList{*sweepId};
    job.function = CalcFunction();
    ZEMICreateThreadedFunc(&RecalcSweepWorker, &job, nullptr, nullptr);
}

void CKLegendCtrl::OnAnnounceCalcFunc(IZEMIDataItem* item)
{
    const auto* announced = Payload<tagCALCFUNC_DATA>(item);
    if (announced == nullptr || !announced->function)
        return;
    m_calcFunction = announced->function;
    m_calcFunctionKnown = true;
}

// --- The factory ----------------------------------------------------------------------------

extern "C" Q_DECL_EXPORT IKLegendCtrl* CreateKLegendObject(const QRect* rectangle, QWidget* parent,
                                                          unsigned controlId, unsigned style)
{
    auto* control = new CKLegendCtrl();
    control->Create(rectangle ? *rectangle : QRect(), parent, controlId, style);
    return control;
}
