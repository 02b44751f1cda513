/*
 * Turns each file-store message it hears into one journal entry with the message name, a key, a
 * count and the current thread. The handlers differ just in which field of their record serves as
 * key; they all end in hear(), which does the writing. A message without a record is still
 * journalled, with an empty key, so the sequence has no gaps.
 */
#include "testing/DataMessageRecorder.h"

#include "common/messages/DataMessages.h"

#include <QtCore/QThread>

namespace testing_kit {

// A further message needs an entry here, with the same priority 1, and a handler that calls
// hear().
ZEMI_BEGIN_SUBMAP(DataMessageRecorder)
    ZEMI_ON_MESSAGE(message::kDataCreateFile, 1, OnCreateFile)
    ZEMI_ON_MESSAGE(message::kDataOpenFile, 1, OnOpenFile)
    ZEMI_ON_MESSAGE(message::kDataCloseFile, 1, OnCloseFile)
    ZEMI_ON_MESSAGE(message::kDataCommitFile, 1, OnCommitFile)
    ZEMI_ON_MESSAGE(message::kDataBeginTransaction, 1, OnBeginTransaction)
    ZEMI_ON_MESSAGE(message::kDataEndTransaction, 1, OnEndTransaction)
    ZEMI_ON_MESSAGE(message::kDataSetAllNameplateData, 1, OnSetAllNameplateData)
ZEMI_END_SUBMAP()

namespace {

// The cast is unchecked, so Record has to match what the message carries. A missing item and an
// item without data both come out as null.
template <class Record>
const Record* RecordOf(IZEMIDataItem* item)
{
    return item ? static_cast<const Record*>(item->GetData()) : nullptr;
}

QString FileIdOf(IZEMIDataItem* item)
{
    const auto* file = RecordOf<tagFILE_DATA>(item);
    return file ? file->fileId : QString();
}

} // namespace

DataMessageRecorder::DataMessageRecorder(LegendRecorder& journal)
    : m_journal(&journal)
{
}

void DataMessageRecorder::hear(const char* name, const QString& key, int count)
{
    // The recorder does not own the journal's holder. The QPointer turns null when that object is
    // destroyed, and later messages are then dropped.
    if (m_journal)
        m_journal->journal.append(LegendRecorder::Heard{QString::fromLatin1(name), key, count, QThread::currentThread()});
}

void DataMessageRecorder::OnCreateFile(IZEMIDataItem* item)
{
    // Stores a copy, independent of the journal. Without a record nothing is added, though the
    // message is journalled, so the list can be shorter than the number of create entries.
    if (const auto* file = RecordOf<tagFILE_DATA>(item))
        createdFiles.append(*file);
    hear(message::kDataCreateFile, FileIdOf(item));
}

void DataMessageRecorder::OnOpenFile(IZEMIDataItem* item)
{
    hear(message::kDataOpenFile, FileIdOf(item));
}

void DataMessageRecorder::OnCloseFile(IZEMIDataItem* item)
{
    hear(message::kDataCloseFile, FileIdOf(item));
}

void DataMessageRecorder::OnCommitFile(IZEMIDataItem* item)
{
    hear(message::kDataCommitFile, FileIdOf(item));
}

void DataMessageRecorder::OnBeginTransaction(IZEMIDataItem* item)
{
    const auto* transaction = RecordOf<tagTRANSACTION_DATA>(item);
    hear(message::kDataBeginTransaction, transaction ? transaction->fileId : QString());
}

void DataMessageRecorder::OnEndTransaction(IZEMIDataItem* item)
{
    // The record may be the id text alone, which is where the record's first field lies.
    const auto* transaction = RecordOf<QString>(item);
    hear(message::kDataEndTransaction, transaction ? *transaction : QString());
}

void DataMessageRecorder::OnSetAllNameplateData(IZEMIDataItem* item)
{
    // A nameplate list of 3 items is journalled with count 3. A missing record gives 0, as an
    // empty list does, but also an empty key.
    const auto* nameplate = RecordOf<tagNAMEPLATELIST_DATA>(item);
    hear(message::kDataSetAllNameplateData, nameplate ? nameplate->transaction : QString(),
         nameplate ? nameplate->list.GetCount() : 0);
}

} // namespace testing_kit
