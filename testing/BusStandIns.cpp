#include "BusStandIns.h"

#include "common/ZEMISend.h"
#include "datamanager/ZEMISaveMeasDataHlpManager.h"

namespace testing_kit {

ZEMI_BEGIN_SUBMAP(LegendStandIn)
    ZEMI_ON_MESSAGE("ZEMI_GetFileIdFromSweepId", 0, OnGetFileIdFromSweepId)
    ZEMI_ON_MESSAGE("GRAPH_GetMeasureSweep", 0, OnGetMeasureSweep)
    ZEMI_ON_MESSAGE("ZEMI_NewCurveData", 0, OnNewCurveData)
    ZEMI_ON_MESSAGE("ZEMI_EndCurveData", 0, OnEndCurveData)
    ZEMI_ON_MESSAGE("ZEMI_MeasMeasured", 0, OnMeasMeasured)
ZEMI_END_SUBMAP()

void LegendStandIn::startMeasure(const QString& fileName, const QString& sweep)
{
    measuredSweep = sweep;
    tagSTARTMEASURE_DATA start{fileName, sweep};
    ZEMISendMessage("ZEMI_StartMeasure", &start);
}

void LegendStandIn::OnGetFileIdFromSweepId(IZEMIDataItem* item)
{
    auto* text = static_cast<QString*>(item->GetData());
    *text = fileIdOfSweep.value(*text);
}

void LegendStandIn::OnGetMeasureSweep(IZEMIDataItem* item)
{
    *static_cast<QString*>(item->GetData()) = measuredSweep;
}

void LegendStandIn::OnNewCurveData(IZEMIDataItem* item)
{
    points.append(*static_cast<const tagMEASVALUES_DATA*>(item->GetData()));
}

void LegendStandIn::OnEndCurveData(IZEMIDataItem* item)
{
    endsOfData.append(item->GetParam());
}

void LegendStandIn::OnMeasMeasured(IZEMIDataItem* item)
{
    measured.append(*static_cast<const QString*>(item->GetData()));
}

ZEMI_BEGIN_SUBMAP(MeasureControlRecorder)
    ZEMI_ON_MESSAGE("ZEMI_StopMeasure", 0, OnStopMeasure)
    ZEMI_ON_MESSAGE("ZEMI_Disconnect", 0, OnDisconnect)
    ZEMI_ON_MESSAGE("ZEMI_RescueTempFile", 0, OnRescueTempFile)
ZEMI_END_SUBMAP()

void MeasureControlRecorder::OnStopMeasure(IZEMIDataItem*)
{
    heard.append(QStringLiteral("ZEMI_StopMeasure"));
}

void MeasureControlRecorder::OnDisconnect(IZEMIDataItem*)
{
    heard.append(QStringLiteral("ZEMI_Disconnect"));
}

void MeasureControlRecorder::OnRescueTempFile(IZEMIDataItem* item)
{
    heard.append(QStringLiteral("ZEMI_RescueTempFile ") + *static_cast<const QString*>(item->GetData()));
}

} // namespace testing_kit
