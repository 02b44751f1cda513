/*
 * Puts a graph window on the message bus: handlers named in the subscription map unpack a
 * message's record and act on the CKGraph child that fills the control. Create comes first,
 * because without m_graph the graph work is skipped. A live point takes two steps: OnNewCurveData
 * stores it in its curve and queues the curve in m_pending, then the repaint timer's tick draws
 * the queued curves and empties the queue under m_pendingLock. m_curves holds the curves the
 * control works with, and the live-point handlers ignore a pointer that is not in it.
 */
#include "graph/control/KGraphControl.h"
#include "platform/ControlIds.h"

#include "common/bus/ZEMIBusGuard.h"
#include "common/messages/GraphControlMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/GraphWindowMessages.h"
#include "common/messages/LegendListMessages.h"
#include "common/text/ZEMINumbers.h"
#include "config/ZemiConfig.h"
#include "graph/axes/KAxis.h"
#include "graph/plugin/TypeTracker.h"
#include "graph/window/KGraph.h"
#include "platform/Timing.h"

#include <QtCore/QTimerEvent>
#include <QtGui/QPicture>

#include <algorithm>

namespace {

// Axis indices follow the order of the AddAxis calls in CreateAxesFromConfig: the left axis is
// added first and gets 0, the bottom one gets 1. Changing that order would swap the titles and the
// axes of curves passed to AddCurve.
constexpr int kCtrlValueAxis = 0;
constexpr int kCtrlFrequencyAxis = 1;

// Gives null both for a missing item and for an item without data, so handlers need one test only.
// The cast is unchecked: Record has to be the type that the message's sender put behind the
// pointer.
template <class Record>
Record* ctrlRecordOf(IZEMIDataItem* item)
{
    return item ? static_cast<Record*>(item->GetData()) : nullptr;
}

// The default is text too, so it goes through the same parsing as a configured value; "2e6"
// becomes 2000000.
double configNumber(const QString& name, const QString& defaultValue)
{
    return strToFloat(GetConfigStringNumSep(QStringLiteral("Graph"), name, defaultValue));
}

// The key is built from the position number, so position 3 would read "AxisPos3". Text that is not
// a whole number gives 0, as toInt does on failure, and not the default.
int configAxisType(int position, const QString& defaultValue)
{
    return GetConfigString(QStringLiteral("AxisType"), QStringLiteral("AxisPos%1").arg(position), defaultValue)
        .trimmed()
        .toInt();
}

// A unit name inside a printf-like format: its "%" must stay a literal "%".
QString escapePercent(const QString& name)
{
    // replace works in place, so the copy is needed to leave the caller's name unchanged. "Ratio
    // (%)" becomes "Ratio (%%)", which a printf-like format prints as "Ratio (%)" again.
    QString escaped = name;
    return escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

// A logarithmic scale needs a range above 0 to go with it; otherwise the axis keeps its scale.
bool canShowLogarithmic(double minimum, double maximum)
{
    // 20 to 2e6 passes; 0 to 100 fails because 0 has no logarithm, and 10 to 10 fails because the
    // range is empty.
    return minimum > 0 && maximum > minimum;
}

} // namespace

// Handlers come in three shapes: a text reply returns a string, a message gets the item, and a
// request gets the bare data pointer. A handler added to the class also needs its entry here for
// the bus to find it.
ZEMI_BEGIN_SUBMAP(CKGraphCtrl)
    ZEMI_ON_TEXTREPLY(message::kGraphAllocCurve, 0, OnAllocCurve)
    ZEMI_ON_MESSAGE(message::kGraphDeleteCurve, 0, OnDeleteCurve)
    ZEMI_ON_MESSAGE(message::kGraphClearCurve, 0, OnClearCurve)
    ZEMI_ON_MESSAGE(message::kGraphAddXYCurve, 0, OnAddXYCurve)
    ZEMI_ON_MESSAGE(message::kGraphColorCurve, 0, OnColorCurve)
    ZEMI_ON_MESSAGE(message::kGraphWidthCurve, 0, OnWidthCurve)
    ZEMI_ON_MESSAGE(message::kGraphAddRange, 0, OnAddRange)
    ZEMI_ON_MESSAGE(message::kGraphDelRange, 0, OnDelRange)
    ZEMI_ON_MESSAGE(message::kGraphEditRange, 0, OnEditRange)
    ZEMI_ON_MESSAGE(message::kGraphGetAxisData, 0, OnGetAxisData)
    ZEMI_ON_MESSAGE(message::kGraphSetAxisData, 0, OnSetAxisData)
    ZEMI_ON_MESSAGE(message::kZemiClosingFile, 0, OnClosingFile)
    ZEMI_ON_MESSAGE(message::kGraphModifyLabels, 0, OnModifyLabels)
    ZEMI_ON_MESSAGE(message::kGraphReportMetaFile, 0, OnReportMetaFile)
    ZEMI_ON_MESSAGE(message::kGraphShowDialogs, 0, OnShowDialogs)
    ZEMI_ON_MESSAGE(message::kGraphShowErrorCurve, 0, OnShowErrorCurve)
    ZEMI_ON_MESSAGE(message::kGraphSetCursorLabel, 0, OnSetCursorLabel)
    ZEMI_ON_MESSAGE(message::kGraphGetAxisLabel, 0, OnGetAxisLabel)
    ZEMI_ON_MESSAGE(message::kGraphSetAxisLabel, 0, OnSetAxisLabel)
    ZEMI_ON_MESSAGE(message::kGraphIndentBroadcast, 0, OnIndentBroadcast)
    ZEMI_ON_MESSAGE(message::kGraphNewCurve, 0, OnNewCurve)
    ZEMI_ON_MESSAGE(message::kGraphDelCurve, 0, OnDelCurve)
    ZEMI_ON_MESSAGE(message::kGraphNewCurveData, 0, OnNewCurveData)
    ZEMI_ON_MESSAGE(message::kGraphFreeCurveData, 0, OnFreeCurveData)
    ZEMI_ON_MESSAGE(message::kGraphMinMax, 0, OnMinMax)
    ZEMI_ON_MESSAGE(message::kGraphRepaint, 0, OnRepaint)
    ZEMI_ON_MESSAGE(message::kGraphRepaintCurve, 0, OnRepaintCurve)
    ZEMI_ON_MESSAGE(message::kGraphRepaintCurveId, 0, OnRepaintCurveId)
    ZEMI_ON_MESSAGE(message::kGraphSetGraphType, 0, OnSetGraphType)
    ZEMI_ON_REQUEST(message::kGraphReqCurveData, 0, OnReqCurveData)
    ZEMI_ON_REQUEST(message::kGraphReqDiffCurveData, 0, OnReqDiffCurveData)
ZEMI_END_SUBMAP()

CKGraphCtrl::CKGraphCtrl()
    : DataClientWindow<QWidget>(nullptr)
{
    // The graph window covers the control; nothing of the control itself is ever seen.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CKGraphCtrl::~CKGraphCtrl()
{
    // No tick may start once the teardown has begun, since a tick uses the graph and the pending
    // curves.
    m_repaintTimer.stop();
    // However the control goes (Destroy or its parent's end), the tracker must not keep it.
    CTypeTracker::Instance().RemoveGraph(this);
    // Called in this destructor's body, while the members are still alive; by the time a base
    // class destructor runs they are gone.
    OnDestroyDataClient();
}

// Works once per control: a second call, or one without a parent, returns false and changes
// nothing. A null rectangle keeps the present geometry.
bool CKGraphCtrl::Create(const QRect* rectangle, QWidget* parent, unsigned controlId, unsigned style)
{
    if (!parent || m_created)
        return false;
    setParent(parent);
    setObjectName(platform::controlName(controlId));
    if (rectangle)
        setGeometry(*rectangle);
    setFont(parent->font());
    m_created = true;

    // The graph is a Qt child of the control, so Qt deletes it together with the control.
    m_graph = new CKGraph(this);
    m_graph->setObjectName(platform::controlName(KGRAPHCTRL_GRAPH_ID));
    m_graph->setGeometry(rect());
    m_graph->CreateZoomWindow1(true);
    m_graph->CreateZoomWindow2(true);
    m_graph->Invalidate();

    CreateAxesFromConfig();
    // The timer starts after the graph and its axes exist, so the first tick finds them complete.
    m_repaintTimer.start(platform::scaledMilliseconds(KGRAPHCTRL_REPAINT_MS), this);
    // Registers under the type the new graph starts with; OnSetGraphType moves the entry later,
    // and the destructor removes it.
    CTypeTracker::Instance().AddGraph(m_graph->GetGraphType(), this);
    // setParent hides a widget, so visibility is set explicitly, and last, when the contents are
    // ready.
    setVisible((style & KGRAPH_STYLE_VISIBLE) != 0);
    return true;
}

void CKGraphCtrl::CreateAxesFromConfig()
{
    // All six settings are read between StartConfigRead and EndConfigRead, and the axes are made
    // afterwards. A further setting belongs inside the same bracket.
    StartConfigRead();
    const int valueType = configAxisType(AXIS_POS_LEFT, QStringLiteral("1"));
    const double valueMinimum = configNumber(QStringLiteral("YMin"), QStringLiteral("-100"));
    const double valueMaximum = configNumber(QStringLiteral("YMax"), QStringLiteral("1"));
    const int frequencyType = configAxisType(AXIS_POS_BOTTOM, QStringLiteral("0"));
    const double frequencyMinimum = configNumber(QStringLiteral("XMin"), QStringLiteral("10"));
    const double frequencyMaximum = configNumber(QStringLiteral("XMax"), QStringLiteral("2e6"));
    EndConfigRead();
    m_graph->AddAxis(AXIS_POS_LEFT, valueType, valueMinimum, valueMaximum, QString(), true);
    m_graph->AddAxis(AXIS_POS_BOTTOM, frequencyType, frequencyMinimum, frequencyMaximum, QString(), true);
}

void CKGraphCtrl::ShowCurveNames(bool show)
{
    if (m_graph)
        m_graph->SetShowLegend(show);
}

QWidget* CKGraphCtrl::GetHwnd()
{
    return m_created ? this : nullptr;
}

bool CKGraphCtrl::ShowSettingsDialog()
{
    return m_graph && m_graph->RunSettingsDialog();
}

// False means either that there is no graph or that the dialog did not report success; the graph
// is invalidated only after success.
bool CKGraphCtrl::ShowLabelsDialog()
{
    if (!m_graph || !m_graph->RunLabelsDialog())
        return false;
    m_graph->Invalidate();
    return true;
}

// Fills parallel vectors in which entry i of each describes axis i. The record is reset first, so
// one used before does not keep old entries in front of the new ones. Without a graph it is left
// untouched.
void CKGraphCtrl::GetAxisSettings(tagAXIS_SETTINGS* settings)
{
    if (!settings || !m_graph)
        return;
    const int count = m_graph->GetAxisCount();
    *settings = tagAXIS_SETTINGS{};
    settings->count = count;
    for (int index = 0; index < count; ++index) {
        CKAxis& axis = *m_graph->GetAxis(index);
        // The extent is updated before the automatic limits are read below, so that they are taken
        // after the update and not before it.
        m_graph->UpdateAxisExtent(axis, index);
        settings->positions.push_back(axis.GetPosition());
        settings->autoScale.push_back(axis.GetAutoScale());
        settings->logarithmic.push_back(axis.GetType() == AXIS_TYPE_LOG);
        // The record holds floats while the axis gives doubles: whole numbers above 16777216 may
        // come back rounded, whereas 2e6 is exact.
        settings->minimum.push_back(static_cast<float>(axis.GetMinimum()));
        settings->maximum.push_back(static_cast<float>(axis.GetMaximum()));
        settings->homeMinimum.push_back(static_cast<float>(axis.GetDefaultMinimum()));
        settings->homeMaximum.push_back(static_cast<float>(axis.GetDefaultMaximum()));
        settings->logAutoMinimum.push_back(static_cast<float>(axis.GetLogAutoMinimum()));
        settings->logAutoMaximum.push_back(static_cast<float>(axis.GetLogAutoMaximum()));
        settings->linearAutoMinimum.push_back(static_cast<float>(axis.GetLinAutoMinimum()));
        settings->linearAutoMaximum.push_back(static_cast<float>(axis.GetLinAutoMaximum()));
    }
}

// The counterpart of GetAxisSettings, but it takes over only the scale, the auto flag, the range
// and the home range. Positions and automatic limits in the record are ignored, so their vectors
// may be empty.
void CKGraphCtrl::SetAxisSettings(const tagAXIS_SETTINGS* settings)
{
    if (!settings || !m_graph)
        return;
    // A record longer than the graph sets the axes there are; short vectors end it as well.
    const size_t count = std::min({static_cast<size_t>(std::max(settings->count, 0)),
                                   static_cast<size_t>(m_graph->GetAxisCount()), settings->autoScale.size(),
                                   settings->logarithmic.size(), settings->minimum.size(), settings->maximum.size(),
                                   settings->homeMinimum.size(), settings->homeMaximum.size()});
    // A negative count was raised to 0 before the cast, as -1 would turn into a huge unsigned
    // number. With count 3, two axes and one vector of length 1, only axis 0 is set.
    for (size_t index = 0; index < count; ++index) {
        CKAxis& axis = *m_graph->GetAxis(static_cast<int>(index));
        const double minimum = settings->minimum[index];
        const double maximum = settings->maximum[index];
        axis.SetAutoScale(settings->autoScale[index]);
        // The test for a logarithmic scale uses the range from the record, not the axis's present
        // one, because that range is set right after it.
        if (!settings->logarithmic[index])
            axis.SetType(AXIS_TYPE_LIN);
        else if (canShowLogarithmic(minimum, maximum))
            axis.SetType(AXIS_TYPE_LOG);
        axis.SetRange(minimum, maximum);
        axis.SetDefaultMinimum(settings->homeMinimum[index]);
        axis.SetDefaultMaximum(settings->homeMaximum[index]);
    }
}

void CKGraphCtrl::SetSecondLabelFormat(const QString& format)
{
    m_secondLabelFormat = format;
    if (m_graph)
        m_graph->SetSecondLabelFormat(format);
}

void CKGraphCtrl::SetCursorLabelFormat(const QString& format)
{
    m_cursorLabelFormat = format;
    if (m_graph)
        m_graph->SetCursorLabelFormat(format);
}

void CKGraphCtrl::SetAxisTitles(const QString& xTitle, const QString& yTitle)
{
    if (!m_graph)
        return;
    // The parameters come as x, y but the indices run the other way: the y title belongs to axis 0
    // and the x title to axis 1.
    m_graph->SetAxisTitle(kCtrlValueAxis, yTitle);
    m_graph->SetAxisTitle(kCtrlFrequencyAxis, xTitle);
}

void CKGraphCtrl::GetAxisTitles(QString& xTitle, QString& yTitle)
{
    // Without a graph the caller's strings keep what they held.
    if (!m_graph)
        return;
    xTitle = m_graph->GetAxisTitle(kCtrlFrequencyAxis);
    yTitle = m_graph->GetAxisTitle(kCtrlValueAxis);
}

// Deletes the object itself, so it must have been made with new, and no pointer to it may be used
// after the call.
void CKGraphCtrl::Destroy()
{
    Uninitialize();
    delete this;
}

// Stores the pointer without taking ownership: the curve's owner must keep it alive until
// RemoveCurve or until the control is gone.
void CKGraphCtrl::AddCurve(CKCurve* curve)
{
    if (!curve || !m_graph)
        return;
    // The axis indices are written into the owner's curve before the graph gets it, replacing
    // whatever was set there.
    curve->SetVerticalAxis(kCtrlValueAxis);
    curve->SetHorizontalAxis(kCtrlFrequencyAxis);
    m_graph->AddCurve(curve);
    m_curves.push_back(curve);
}

// Takes the curve out of the control's list, the graph and the pending queue, but does not delete
// it. After that the owner may free it, as the next tick no longer finds the pointer. A curve not
// held here is ignored.
void CKGraphCtrl::RemoveCurve(CKCurve* curve)
{
    const auto found = std::find(m_curves.begin(), m_curves.end(), curve);
    if (found == m_curves.end())
        return;
    m_curves.erase(found);
    if (m_graph) {
        m_graph->RemoveCurveFromLists(curve);
        m_graph->Invalidate();
    }
    RemovePending(curve);
}

void CKGraphCtrl::InvalidateGraph()
{
    if (m_graph)
        m_graph->Invalidate();
}

int CKGraphCtrl::GetGraphType() const
{
    return m_graph ? m_graph->GetGraphType() : 0;
}

bool CKGraphCtrl::HoldsCurve(const CKCurve* curve) const
{
    // Compares addresses only and never looks into the curve, so a pointer to a curve already
    // removed is simply not found. Null gives false, which spares callers a separate test.
    return curve && std::find(m_curves.begin(), m_curves.end(), curve) != m_curves.end();
}

void CKGraphCtrl::RemovePending(const CKCurve* curve)
{
    m_pendingLock.Enter(false);
    // Removes every entry of the curve, since OnNewCurveData may have queued it several times.
    std::erase(m_pending, curve);
    m_pendingLock.Leave();
}

bool CKGraphCtrl::Broadcast(const char* name, void* data, int param) const
{
    return SendOnBus(name, param, data, nullptr);
}

bool CKGraphCtrl::IsShownType(int type) const
{
    // Only the low 16 bits count: 65537 matches graph type 1, and -1 matches 65535.
    return m_graph && static_cast<quint16>(type) == static_cast<quint16>(m_graph->GetGraphType());
}

// --- Painting --------------------------------------------------------------------------------

void CKGraphCtrl::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_repaintTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    OnRepaintTick();
}

void CKGraphCtrl::OnRepaintTick()
{
    // Without a graph there is nothing to draw, so the timer is stopped instead of ticking on
    // idly.
    if (!m_graph) {
        m_repaintTimer.stop();
        return;
    }
    // The lock is held until the queue is empty, so a curve cannot be taken out of the queue by
    // RemovePending while it is being drawn.
    m_pendingLock.Enter(false);
    while (!m_pending.empty()) {
        CKCurve* curve = m_pending.front();
        if (m_graph->NeedsFullRedraw(curve))
            m_graph->Invalidate();
        m_graph->DrawCurveIncremental(curve);
        ++m_tickDrawCount;
        // Drops all entries of the curve just drawn, so many points cost one draw. A queue of A,
        // B, A, A takes two draws: A, which leaves B, and then B.
        std::erase(m_pending, curve);
    }
    m_pendingLock.Leave();
}

void CKGraphCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize can arrive before Create has made the graph.
    if (m_graph)
        m_graph->setGeometry(rect());
}

void CKGraphCtrl::paintEvent(QPaintEvent*)
{
    // The graph window covers the whole control: there is no background to erase.
}

// --- Curves of the graph's own ---------------------------------------------------------------

QString CKGraphCtrl::OnAllocCurve(IZEMIDataItem*)
{
    if (!m_graph)
        return QString();
    QString identifier;
    m_graph->AllocCurve(identifier);
    // The graph makes the curve and knows it by its identifier; the pointer is looked up so that
    // the control's own list, used by OnReqCurveData and HoldsCurve, has it as well.
    if (CKCurve* curve = m_graph->FindCurve(identifier))
        m_curves.push_back(curve);
    return identifier;
}

void CKGraphCtrl::OnDeleteCurve(IZEMIDataItem* item)
{
    const QString* identifier = ctrlRecordOf<QString>(item);
    if (!identifier || !m_graph)
        return;
    CKCurve* curve = m_graph->FindCurve(*identifier);
    if (!curve)
        return;
    // Both lists let go of the pointer before the graph deletes the curve; in the other order a
    // tick could still draw it.
    std::erase(m_curves, curve);
    RemovePending(curve);
    m_graph->DeleteCurve(*identifier);
    m_graph->Invalidate();
}

void CKGraphCtrl::OnClearCurve(IZEMIDataItem* item)
{
    if (const QString* identifier = ctrlRecordOf<QString>(item); identifier && m_graph)
        m_graph->ClearCurvePoints(*identifier);
}

void CKGraphCtrl::OnAddXYCurve(IZEMIDataItem* item)
{
    if (const auto* record = ctrlRecordOf<tagXYCURVE_DATA>(item); record && m_graph)
        m_graph->AppendCurvePoint(record->identifier, record->x, record->y);
}

void CKGraphCtrl::OnColorCurve(IZEMIDataItem* item)
{
    if (const auto* record = ctrlRecordOf<tagCOLORCURVE_DATA>(item); record && m_graph)
        m_graph->SetCurveColour(record->identifier, record->colour);
}

void CKGraphCtrl::OnWidthCurve(IZEMIDataItem* item)
{
    if (const auto* record = ctrlRecordOf<tagWIDTHCURVE_DATA>(item); record && m_graph)
        m_graph->SetCurveWidth(record->identifier, record->width);
}

// --- Range markers, axes, labels -------------------------------------------------------------

void CKGraphCtrl::OnAddRange(IZEMIDataItem* item)
{
    if (auto* record = ctrlRecordOf<tagRANGEMARKER_DATA>(item); record && m_graph)
        m_graph->AddRange(*record);
}

void CKGraphCtrl::OnDelRange(IZEMIDataItem* item)
{
    if (const auto* record = ctrlRecordOf<tagRANGEMARKER_DATA>(item); record && m_graph)
        m_graph->DeleteRange(*record);
}

void CKGraphCtrl::OnEditRange(IZEMIDataItem* item)
{
    if (const auto* record = ctrlRecordOf<tagRANGEMARKER_DATA>(item); record && m_graph)
        m_graph->EditRange(*record);
}

void CKGraphCtrl::OnGetAxisData(IZEMIDataItem* item)
{
    GetAxisSettings(ctrlRecordOf<tagAXIS_SETTINGS>(item));
}

void CKGraphCtrl::OnSetAxisData(IZEMIDataItem* item)
{
    SetAxisSettings(ctrlRecordOf<tagAXIS_SETTINGS>(item));
}

void CKGraphCtrl::OnClosingFile(IZEMIDataItem*)
{
    if (!m_graph)
        return;
    // Keeps the control's list in step with the graph's: a curve for which the graph has no index
    // any more is dropped.
    std::erase_if(m_curves, [this](CKCurve* curve) { return m_graph->GetCurveIndex(curve) < 0; });
}

void CKGraphCtrl::OnModifyLabels(IZEMIDataItem*)
{
    ShowLabelsDialog();
}

void CKGraphCtrl::OnReportMetaFile(IZEMIDataItem* item)
{
    if (auto* record = ctrlRecordOf<tagREPORTMETAFILE_DATA>(item); record && m_graph)
        record->picture = m_graph->CreateMetafile(record->width, record->height);
}

void CKGraphCtrl::OnShowDialogs(IZEMIDataItem* item)
{
    const int* show = ctrlRecordOf<int>(item);
    // Values other than 0 and 1 are ignored.
    if (show && m_graph && (*show == 0 || *show == 1))
        m_graph->ShowDialogs(*show);
}

void CKGraphCtrl::OnShowErrorCurve(IZEMIDataItem* item)
{
    if (const int* show = ctrlRecordOf<int>(item); show && m_graph)
        m_graph->ShowErrorCurve(*show);
}

void CKGraphCtrl::OnSetCursorLabel(IZEMIDataItem* item)
{
    const auto* record = ctrlRecordOf<tagCURSORLABEL_DATA>(item);
    if (!record || !IsShownType(record->type))
        return;
    // Unit names such as "Ratio (%)" must come out as they are, not read as conversions.
    m_graph->SetCursorLabelFormat(escapePercent(record->x) + QStringLiteral(": %s\n") + escapePercent(record->y)
                                  + QStringLiteral(": %s"));
}

void CKGraphCtrl::OnGetAxisLabel(IZEMIDataItem* item)
{
    auto* record = ctrlRecordOf<tagAXISLABEL_DATA>(item);
    if (!record || !IsShownType(record->type))
        return;
    GetAxisTitles(record->x, record->y);
}

void CKGraphCtrl::OnSetAxisLabel(IZEMIDataItem* item)
{
    const auto* record = ctrlRecordOf<tagAXISLABEL_DATA>(item);
    if (!record || !IsShownType(record->type))
        return;
    SetAxisTitles(record->x, record->y);
}

void CKGraphCtrl::OnIndentBroadcast(IZEMIDataItem*)
{
    // The report lives on this function's stack, so a receiver has to read it during the call and
    // may not keep its address.
    tagGRAPHREPORT_DATA report{GetGraphType(), this};
    Broadcast(message::kGraphGraphReport, &report, -1);
}

// --- Curves of their owners, live points ------------------------------------------------------

void CKGraphCtrl::OnNewCurve(IZEMIDataItem* item)
{
    auto* record = ctrlRecordOf<tagADDCURVE_DATA>(item);
    if (!record || !record->curve)
        return;
    // The curve is added first, so the control already holds it when other receivers hear of it.
    AddCurve(record->curve);
    Broadcast(message::kGraphAddCurvePtr, record);
}

void CKGraphCtrl::OnDelCurve(IZEMIDataItem* item)
{
    if (const auto* record = ctrlRecordOf<tagDELCURVE_DATA>(item))
        RemoveCurve(record->curve);
}

void CKGraphCtrl::OnNewCurveData(IZEMIDataItem* item)
{
    const auto* record = ctrlRecordOf<tagNEWCURVEDATA_DATA>(item);
    if (!record || !HoldsCurve(record->curve))
        return;
    // The point is stored before the curve is queued, so a tick that finds the curve also finds
    // the point. Duplicates in the queue are fine here, as the tick removes them together.
    record->curve->AddPoint(record->x, record->y);
    m_pendingLock.Enter(false);
    m_pending.push_back(record->curve);
    m_pendingLock.Leave();
}

void CKGraphCtrl::OnFreeCurveData(IZEMIDataItem* item)
{
    const auto* record = ctrlRecordOf<tagFREECURVE_DATA>(item);
    if (!record || !HoldsCurve(record->curve) || !m_graph)
        return;
    // Clearing the points and queueing the curve happen under one hold of the lock, so the tick
    // empties the queue either before both or after both.
    m_pendingLock.Enter(false);
    record->curve->ClearPoints();
    const bool fullRedraw = m_graph->NeedsFullRedraw(record->curve);
    // A full redraw covers the emptied curve, so it need not be queued. Otherwise param 0 queues
    // it for the next tick, and a different param clears the points without asking for a draw. The
    // item cannot be null here, since a record came out of it.
    if (fullRedraw)
        m_graph->Invalidate();
    else if (item->GetParam() == 0)
        m_pending.push_back(record->curve);
    m_pendingLock.Leave();
}

void CKGraphCtrl::OnMinMax(IZEMIDataItem* item)
{
    const auto* record = ctrlRecordOf<tagMINMAX_DATA>(item);
    if (!record || !m_graph)
        return;
    CKAxis* axis = m_graph->GetAxis(record->axis);
    // The home range follows only when the axis accepts the new range, so a refused range leaves
    // both as they were.
    if (axis && axis->SetRange(record->minimum, record->maximum)) {
        axis->SetDefaultMinimum(record->minimum);
        axis->SetDefaultMaximum(record->maximum);
    }
}

void CKGraphCtrl::OnRepaint(IZEMIDataItem*)
{
    if (!m_graph)
        return;
    m_graph->Invalidate();
    // repaint draws at once instead of waiting for the event loop, so the sender of the message
    // sees the result when the call returns.
    m_graph->repaint();
}

void CKGraphCtrl::OnRepaintCurve(IZEMIDataItem* item)
{
    // The message's data is the curve itself, not a record that points to one.
    QueueRepaint(ctrlRecordOf<CKCurve>(item));
}

void CKGraphCtrl::QueueRepaint(CKCurve* curve)
{
    if (!HoldsCurve(curve))
        return;
    m_pendingLock.Enter(false);
    // Searches first, unlike OnNewCurveData, so repeated requests before a tick leave a single
    // entry.
    if (std::find(m_pending.begin(), m_pending.end(), curve) == m_pending.end())
        m_pending.push_back(curve);
    m_pendingLock.Leave();
}

void CKGraphCtrl::OnRepaintCurveId(IZEMIDataItem* item)
{
    const QString* identifier = ctrlRecordOf<QString>(item);
    if (!identifier || !m_graph)
        return;
    // Sent over the bus rather than queued directly, so other graph controls holding the same
    // curve can queue it too; those without it drop the message in QueueRepaint.
    if (CKCurve* curve = m_graph->FindCurve(*identifier))
        Broadcast(message::kGraphRepaintCurve, curve);
}

void CKGraphCtrl::OnSetGraphType(IZEMIDataItem* item)
{
    const int* type = ctrlRecordOf<int>(item);
    if (!type || !m_graph)
        return;
    // The graph and the tracker both record the type, so they have to change together.
    m_graph->SetGraphType(*type);
    CTypeTracker::Instance().MoveGraph(*type, this);
}

void CKGraphCtrl::OnReqCurveData(void* data)
{
    auto* record = static_cast<tagCURVEDATA_LIST*>(data);
    if (!record)
        return;
    // The caller's old items go first, and count is set from the list at the end because hidden
    // curves are left out: five curves with two hidden give 3.
    record->items.clear();
    for (const CKCurve* curve : m_curves) {
        if (!curve->IsShown())
            continue;
        tagCURVE_DATA one;
        one.secondText = curve->GetSecondText();
        curve->GetPoints(one);
        record->items.push_back(std::move(one));
    }
    record->count = static_cast<int>(record->items.size());
}

void CKGraphCtrl::OnReqDiffCurveData(void* data)
{
    auto* record = static_cast<tagCURVEDATA_LIST*>(data);
    if (!record)
        return;
    // Without a graph the answer is an empty list with count 0, not a record left as it came.
    record->items = m_graph ? m_graph->GetDifferenceCurveData() : std::vector<tagCURVE_DATA>{};
    record->count = static_cast<int>(record->items.size());
}
