#pragma once

#include "datamanager/router/ZEMIBaseHelperManager.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

class CZEMIWaitDialog;

// The firmware helper (helper manager 3): loads new firmware into the instrument's boot loader
// over the connected link, line by line as S-records, and then has the main window connect anew.
class CZEMIFWUploadManager : public CZEMIBaseHelperManager
{
    ZEMI_DECLARE_SUBMAP(CZEMIFWUploadManager)

public:
    CZEMIFWUploadManager();
    ~CZEMIFWUploadManager() override;

    // "ZEMI_UploadFW" with the firmware file's path; returns when the upload has ended.
    void OnUploadFW(IZEMIDataItem* item);
    // The worker of one upload; the second argument is the helper.
    static void UploadThreadProc(void* unused, void* helper, void* reserved);

private:
    // From the restart of the instrument to the reconnection; a failure is reported and ends it.
    void Upload(IZEMICom* link, const QStringList& lines, CZEMIWaitDialog& wait);

    QString m_firmwarePath;
    // The handler pumps messages while the worker runs, so a request can arrive meanwhile.
    bool m_uploading = false;
};

extern "C" IZEMIHelperManager* CreateFWUploadHelperManager();
