#pragma once

#include "datamanager/router/ZEMIBaseHelperManager.h"

#include <QtCore/QFile>
#include <QtCore/QString>

struct tagMEASVALUES_DATA;

// The recording helper (helper manager 1): keeps every point of the running sweep in a file
// beside the measurement file, so that a crash loses at most the point in hand.
class CZEMISaveMeasDataHlpManager : public CZEMIBaseHelperManager
{
    ZEMI_DECLARE_SUBMAP(CZEMISaveMeasDataHlpManager)

public:
    CZEMISaveMeasDataHlpManager();
    ~CZEMISaveMeasDataHlpManager() override;

    void OnStartMeasure(IZEMIDataItem* item);
    void OnRawCommunicationData(IZEMIDataItem* item);
    void OnEndCurveData(IZEMIDataItem* item);
    void OnNewCurveData(IZEMIDataItem* item);
    void OnSystemInfo(IZEMIDataItem* item);

    // The check of a value field; a failure is reported on the standard output.
    bool ValidateValue(const QString& text);
    bool WritePoint(const tagMEASVALUES_DATA* data);
    // Records the recording file in the measurement file and saves that.
    bool StoreTempFileName(const tagMEASVALUES_DATA* data);
    // The key of the sweep being measured, as the legend answers it.
    QString GetMeasureSweep();

private:
    void Send(const char* name, void* data);

    QString m_tempFilePath;
    QFile m_tempFile;
    bool m_firstPointPending = false;
    QString m_measuredFileId;
    bool m_recording = false;
};

extern "C" IZEMIHelperManager* CreateSaveMeasDataHelperManager();
