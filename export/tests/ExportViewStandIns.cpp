/*
 * Answers questions about a view's graphs and its custom tab from data that a test sets up. The
 * message maps route each request to a handler that fills the sender's record in place. Axis
 * titles come from one method, whether a graph is asked directly or over the bus.
 */
#include "export/tests/ExportViewStandIns.h"

#include "common/messages/GraphControlMessages.h"
#include "common/messages/ZemiMessages.h"

#include <algorithm>

namespace export_view_stand_ins {

tagCURVE_DATA Curve(const QString& name, const QString& unit, std::vector<double> x, std::vector<double> y)
{
    tagCURVE_DATA entry;
    entry.name = name;
    entry.thirdText = unit;
    // The shorter axis decides: three x and two y values give 2. The count is taken before the
    // vectors are moved away.
    entry.count = int(std::min(x.size(), y.size()));
    entry.x = std::move(x);
    entry.y = std::move(y);
    return entry;
}

ZEMI_BEGIN_SUBMAP(GraphStandIn)
    ZEMI_ON_MESSAGE(message::kGraphGetAxisLabel, 0, OnGetAxisLabel)
    ZEMI_ON_REQUEST(message::kGraphReqCurveData, 0, OnReqCurveData)
ZEMI_END_SUBMAP()

GraphStandIn::GraphStandIn(quint16 type, QString valueLabel, std::vector<tagCURVE_DATA> curves)
    : m_type(type)
    , m_valueLabel(std::move(valueLabel))
    , m_curves(std::move(curves))
{
}

void GraphStandIn::GetAxisTitles(QString& x, QString& y)
{
    x = QStringLiteral("Frequency (Hz)");
    y = m_valueLabel;
}

void GraphStandIn::OnGetAxisLabel(IZEMIDataItem* item)
{
    auto* record = static_cast<tagAXISLABEL_DATA*>(item->GetData());
    // A record for another graph type stays untouched, which leaves it to the graph of that type.
    if (record != nullptr && record->type == m_type)
        GetAxisTitles(record->x, record->y);
}

void GraphStandIn::OnReqCurveData(void* data)
{
    ++curveRequests;
    auto* record = static_cast<tagCURVEDATA_LIST*>(data);
    record->items = m_curves;
    record->count = int(m_curves.size());
}

TabStandIn::TabStandIn(std::vector<Slot> graphSlots, int count)
    : m_slots(std::move(graphSlots))
    , m_count(count < 0 ? int(m_slots.size()) : count)
{
}

ZEMI_BEGIN_SUBMAP(CustomTabAnswer)
    ZEMI_ON_MESSAGE(message::kZemiGetCustomTab, 0, OnGetCustomTab)
ZEMI_END_SUBMAP()

void CustomTabAnswer::OnGetCustomTab(IZEMIDataItem* item)
{
    ++asked;
    static_cast<tagGETCUSTOMTAB_DATA*>(item->GetData())->tab = tab;
}

} // namespace export_view_stand_ins
