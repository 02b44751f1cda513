/*
 * Wraps a file-store transaction in an object and walks the test records through it. The
 * constructor asks the store for an id, which each later message carries, and an empty id marks
 * the transaction as over. Cursors live in the store, so a search leaves them where it stopped.
 */
#include "datamanager/open/OpenHlpTransaction.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/DataMessages.h"

COpenHlpTransaction::COpenHlpTransaction(const QString& fileId)
{
    tagTRANSACTION_DATA transaction;
    transaction.fileId = fileId;
    ZEMISendMessage(message::kDataBeginTransaction, &transaction);
    m_id = transaction.transaction;
}

COpenHlpTransaction::~COpenHlpTransaction()
{
    End();
}

void COpenHlpTransaction::End()
{
    // Handlers call End before CommitStoreFile, and the destructor then calls it again; the
    // cleared id makes that second call stop here.
    if (m_id.isEmpty())
        return;
    ZEMISendMessage(message::kDataEndTransaction, &m_id);
    m_id.clear();
}

bool COpenHlpTransaction::FirstRecord()
{
    tagRECORD_DATA record;
    record.transaction = m_id;
    ZEMISendMessage(message::kDataZemiGetFirstRecord, &record);
    return record.found;
}

bool COpenHlpTransaction::FindSweep(tagSWEEPIDENT_DATA& sweep)
{
    return FindInRecords(message::kDataZemiFindSweep, sweep);
}

bool COpenHlpTransaction::HasSweepNamed(const QString& name)
{
    tagSWEEPIDENT_DATA sweep;
    sweep.name = name;
    return FindInRecords(message::kDataZemiFindSweepName, sweep);
}

bool COpenHlpTransaction::FindInRecords(const char* message, tagSWEEPIDENT_DATA& sweep)
{
    sweep.transaction = m_id;
    tagRECORD_DATA record;
    record.transaction = m_id;
    // Restarts at the first record, so an earlier cursor position does not narrow the search.
    for (ZEMISendMessage(message::kDataZemiGetFirstRecord, &record); record.found;
         ZEMISendMessage(message::kDataZemiGetNextRecord, &record)) {
        ZEMISendMessage(message, &sweep);
        if (sweep.found)
            return true;
    }
    return false;
}

bool CommitStoreFile(const QString& fileId)
{
    tagFILE_DATA file;
    file.fileId = fileId;
    ZEMISendMessage(message::kDataCommitFile, &file);
    return file.ok;
}
