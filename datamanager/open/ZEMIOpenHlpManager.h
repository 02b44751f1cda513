#pragma once

#include "datamanager/router/ZEMIBaseHelperManager.h"

#include "common/messages/SweepEditRecords.h"

#include <QtCore/QString>

class CSweepDataList;
class CTxtParser;

// The open helper (helper manager 0): opens files into the system by their kind, loads
// measurement files on a worker into the legend, rescues recordings left by an interrupted
// measurement, converts and shows older tests and instrument output files, and keeps the files
// in step with the sweep edits made elsewhere.
class CZEMIOpenHlpManager : public CZEMIBaseHelperManager
{
    ZEMI_DECLARE_SUBMAP(CZEMIOpenHlpManager)

public:
    CZEMIOpenHlpManager();
    ~CZEMIOpenHlpManager() override;

    // Opening files.
    void OnOpenFile(IZEMIDataItem* item);
    bool OpenFile(const QString& path, bool showWaitDialog);
    bool LoadFileThreaded(const QString& path, bool showWaitDialog);
    static void LoadFileThreadProc(void* parameters, void* owner, void* result);
    void SendFullCurve(const CSweepDataList& list, const QString& sweepKey);

    // Rescue of a recording.
    void OnRescueTempFile(IZEMIDataItem* item);

    // Sweep edits and sweep queries.
    void OnCloseFile(IZEMIDataItem* item);
    void OnCopySweep(IZEMIDataItem* item);
    void OnGetNameplate(IZEMIDataItem* item);
    void OnGetSweepProperties(IZEMIDataItem* item);
    void OnGetSweepBands(IZEMIDataItem* item);
    void OnGetUniqueSweepName(IZEMIDataItem* item);
    void OnSaveNewSweep(IZEMIDataItem* item);
    void OnSaveRemovedSweep(IZEMIDataItem* item);
    void OnSaveRenamedSweep(IZEMIDataItem* item);
    void OnSaveSweepColor(IZEMIDataItem* item);
    void OnSaveSweepWidth(IZEMIDataItem* item);
    void OnSetSweepProperties(IZEMIDataItem* item);
    void OnSetSweepBands(IZEMIDataItem* item);

    // Older tests and instrument output files.
    QString ConvertOldFile(const QString& path);
    bool ConvertSweepFile(const QString& path, const QString& transaction);
    bool ConvertSectionedOutput(const QString& path, const QString& transaction);
    bool ConvertCaptureFile(const QString& path, const QString& transaction);
    bool ViewOldFile(const QString& path);
    bool ViewOutputFile(const QString& path, const QString& fileId);
    bool ViewSectionedOutput(const QString& path, const QString& fileId);
    bool ViewCaptureFile(const QString& path, const QString& fileId);
    void ReadOldNameplate(tagNAMEPLATETEXT_DATA& request);
    void ReadFileNameplate(tagNAMEPLATETEXT_DATA& request);
    void AddOldNameplateEntry(tagNAMEPLATETEXT_DATA& request, CTxtParser& reader, const QString& entryName,
                              const QString& key);

private:
    // The path of the file being opened, copied from each request.
    QString m_openPath;
};

// The operating system's message for an error number.
QString GetSystemErrorText(int code);

extern "C" IZEMIHelperManager* CreateOpenHelperManager();
