#pragma once

// Hears the file store's document messages at priority 1, before the store takes them, and
// writes them into the legend recorder's journal, so that one journal holds every legend and
// DATA_ message of an import in the order sent.

#include "common/bus/ZEMIDataClient.h"
#include "common/messages/DataFileRecords.h"
#include "testing/RealLegend.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

namespace testing_kit {

class DataMessageRecorder : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(DataMessageRecorder)

public:
    // Entries go into that recorder's journal: the file id of a file or transaction request, the
    // transaction id of an end or of a nameplate (with its item count as the points).
    explicit DataMessageRecorder(LegendRecorder& journal);

    // Every "DATA_CreateFile" record as it was sent.
    QList<tagFILE_DATA> createdFiles;

private:
    void hear(const char* name, const QString& key, int count = 0);
    void OnCreateFile(IZEMIDataItem* item);
    void OnOpenFile(IZEMIDataItem* item);
    void OnCloseFile(IZEMIDataItem* item);
    void OnCommitFile(IZEMIDataItem* item);
    void OnBeginTransaction(IZEMIDataItem* item);
    void OnEndTransaction(IZEMIDataItem* item);
    void OnSetAllNameplateData(IZEMIDataItem* item);

    QPointer<LegendRecorder> m_journal;
};

} // namespace testing_kit
