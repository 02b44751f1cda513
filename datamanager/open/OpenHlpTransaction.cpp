#include "datamanager/open/OpenHlpTransaction.h"

#include "common/bus/ZEMISend.h"

COpenHlpTransaction::COpenHlpTransaction(const QString& fileId)
{
    tagTRANSACTION_DATA transaction;
    transaction.fileId = fileId;
    ZEMISendMessage("DATA_BeginTransaction", &transaction);
    m_id = transaction.transaction;
}

COpenHlpTransaction::~COpenHlpTransaction()
{
    End();
}

void COpenHlpTransaction::End()
{
    if (m_id.isEmpty())
        return;
    ZEMISendMessage("DATA_EndTransaction", &m_id);
    m_id.clear();
}

bool COpenHlpTransaction::FirstRecord()
{
    tagRECORD_DATA record;
    record.transaction = m_id;
    ZEMISendMessage("DATA_ZEMIGetFirstRecord", &record);
    return record.found;
}

bool COpenHlpTransaction::FindSweep(tagSWEEPIDENT_DATA& sweep)
{
    return FindInRecords("DATA_ZEMIFindSweep", sweep);
}

bool COpenHlpTransaction::HasSweepNamed(const QString& name)
{
    tagSWEEPIDENT_DATA sweep;
    sweep.name = name;
    return FindInRecords("DATA_ZEMIFindSweepName", sweep);
}

bool COpenHlpTransaction::FindInRecords(const char* message, tagSWEEPIDENT_DATA& sweep)
{
    sweep.transaction = m_id;
    tagRECORD_DATA record;
    record.transaction = m_id;
    for (ZEMISendMessage("DATA_ZEMIGetFirstRecord", &record); record.found;
         ZEMISendMessage("DATA_ZEMIGetNextRecord", &record)) {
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
    ZEMISendMessage("DATA_CommitFile", &file);
    return file.ok;
}
