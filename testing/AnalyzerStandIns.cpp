/*
 * Serves the curve messages with curves made by the graph library and logs the report parameters
 * sent over the bus. A curve enters m_counts when created, its count follows the add-reference and
 * release messages, and it leaves the hash before it is destroyed. Answers go back through the
 * record the item carries.
 */
#include "testing/AnalyzerStandIns.h"

#include "common/messages/AnalyzerMessages.h"
#include "common/messages/BrokerMessages.h"
#include "common/messages/GraphRecords.h"
#include "common/ui/GraphHandles.h"
#include "common/ui/KGraphCtrl.h"

namespace testing_kit {

namespace {

using CreateCurveFunc = IGraphCurve* (*)(int type);
using DestroyCurveFunc = void (*)(IGraphCurve* curve);

} // namespace

ZEMI_BEGIN_SUBMAP(CurveBrokerStandIn)
    ZEMI_ON_MESSAGE(message::kCurveCreate, 0, OnCreate)
    ZEMI_ON_MESSAGE(message::kCurveAddRef, 0, OnAddRef)
    ZEMI_ON_MESSAGE(message::kCurveRelease, 0, OnRelease)
ZEMI_END_SUBMAP()

CurveBrokerStandIn::CurveBrokerStandIn()
    : m_library(GetKGraphLibraryPath())
{
}

CurveBrokerStandIn::~CurveBrokerStandIn()
{
    auto destroy = reinterpret_cast<DestroyCurveFunc>(m_library.resolve("DestroyGraphCurve"));
    // The keys are copied and the hash emptied first, so a release message arriving while a curve
    // is destroyed finds no entry and cannot destroy it twice.
    const QList<IGraphCurve*> curves = m_counts.keys();
    m_counts.clear();
    for (IGraphCurve* curve : curves) {
        if (destroy)
            destroy(curve);
    }
}

void CurveBrokerStandIn::OnCreate(IZEMIDataItem* item)
{
    auto* record = static_cast<tagCURVENAME_DATA*>(item->GetData());
    auto create = reinterpret_cast<CreateCurveFunc>(m_library.resolve("CreateGraphCurve"));
    // On either failure the record stays as the sender filled it and created() does not move.
    if (record == nullptr || create == nullptr)
        return;
    IGraphCurve* curve = create(0);
    if (curve == nullptr)
        return;
    ++m_created;
    // The creator's handle takes the first reference itself.
    m_counts.insert(curve, 0);
    record->object = curve;
    record->name = curve->GetId();
}

void CurveBrokerStandIn::OnAddRef(IZEMIDataItem* item)
{
    auto* record = static_cast<tagCURVEREF_DATA*>(item->GetData());
    if (record == nullptr || !m_counts.contains(record->object))
        return;
    record->count = ++m_counts[record->object];
}

void CurveBrokerStandIn::OnRelease(IZEMIDataItem* item)
{
    auto* record = static_cast<tagCURVEREF_DATA*>(item->GetData());
    // An unknown curve must stop here: operator[] would insert it at 0, the decrement would give
    // -1, and a curve not held here would be destroyed.
    if (record == nullptr || !m_counts.contains(record->object))
        return;
    // Creation leaves 0, two add-references give 2, and two releases pass 1 and reach 0, which
    // destroys the curve. A release straight after creation gives -1 and destroys it too.
    record->count = --m_counts[record->object];
    if (record->count > 0)
        return;
    m_counts.remove(record->object);
    if (auto destroy = reinterpret_cast<DestroyCurveFunc>(m_library.resolve("DestroyGraphCurve")))
        destroy(record->object);
}

ZEMI_BEGIN_SUBMAP(ReportRecorder)
    ZEMI_ON_MESSAGE(message::kReportAddParameter, 0, OnAddParameter)
    ZEMI_ON_MESSAGE(message::kReportAddParameterColor, 0, OnAddParameterColor)
ZEMI_END_SUBMAP()

void ReportRecorder::OnAddParameter(IZEMIDataItem* item)
{
    if (const auto* record = static_cast<const tagREPORTPARAMETER_DATA*>(item->GetData()))
        parameters.append({record->name, record->value, -1});
}

void ReportRecorder::OnAddParameterColor(IZEMIDataItem* item)
{
    // Coloured and plain parameters share one list, which keeps their order of arrival.
    if (const auto* record = static_cast<const tagREPORTPARAMETERCOLOR_DATA*>(item->GetData()))
        parameters.append({record->name, record->value, static_cast<qint64>(record->colour)});
}

} // namespace testing_kit
