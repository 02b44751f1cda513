#pragma once

// Bus clients that stand in for parts of the program a test does not run: the legend, and the
// main window's side of a measurement.

#include "common/MeasurementRecords.h"
#include "common/ZEMIDataClient.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QStringList>

namespace testing_kit {

// The legend: knows which file holds which sweep, names the sweep being measured and records
// the points and ends of data it is sent.
class LegendStandIn : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(LegendStandIn)

public:
    // The sweep key and the id of the file that holds it.
    QHash<QString, QString> fileIdOfSweep;
    QString measuredSweep;

    QList<tagMEASVALUES_DATA> points;
    // The parameter of each "ZEMI_EndCurveData".
    QList<int> endsOfData;
    QStringList measured;

    // Sends "ZEMI_StartMeasure" for the sweep of the file and makes it the measured one.
    void startMeasure(const QString& fileName, const QString& sweep);

private:
    void OnGetFileIdFromSweepId(IZEMIDataItem* item);
    void OnGetMeasureSweep(IZEMIDataItem* item);
    void OnNewCurveData(IZEMIDataItem* item);
    void OnEndCurveData(IZEMIDataItem* item);
    void OnMeasMeasured(IZEMIDataItem* item);
};

// Records "ZEMI_StopMeasure", "ZEMI_Disconnect" and "ZEMI_RescueTempFile" (with its file id).
class MeasureControlRecorder : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(MeasureControlRecorder)

public:
    QStringList heard;

private:
    void OnStopMeasure(IZEMIDataItem* item);
    void OnDisconnect(IZEMIDataItem* item);
    void OnRescueTempFile(IZEMIDataItem* item);
};

} // namespace testing_kit
