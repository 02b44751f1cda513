/*
 * Wraps a series of file-store messages in one transaction whose lifetime is that of the object:
 * the constructor opens it and keeps the key the store returns, the other methods put that key
 * into their records, and the destructor closes it. Records are passed by address and also carry
 * the store's answers back.
 */
#include "app/setup/newtest/NewTestTransaction.h"

#include "app/setup/nameplate/NameplateForm.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/LegendRecords.h"

CNewTestTransaction::CNewTestTransaction(std::shared_ptr<ZEMIBusGuard> bus, const QString& fileId)
    : m_bus(std::move(bus))
    , m_fileId(fileId)
{
    tagTRANSACTION_DATA transaction;
    transaction.fileId = m_fileId;
    send(message::kDataBeginTransaction, &transaction);
    m_transaction = transaction.transaction;
}

CNewTestTransaction::~CNewTestTransaction()
{
    // The closing message carries both the transaction key and the file id.
    tagTRANSACTION_DATA transaction;
    transaction.transaction = m_transaction;
    transaction.fileId = m_fileId;
    send(message::kDataEndTransaction, &transaction);
}

void CNewTestTransaction::send(const char* name, void* record) const
{
    SendToFileStore(m_bus, name, record);
}

void CNewTestTransaction::SetDeclarations(const QList<tagDECLARATION_DATA>& declarations)
{
    tagDECLARELIST_DATA declare;
    declare.transaction = m_transaction;
    // The given declarations take the place of those the file has, instead of being added to them.
    declare.replace = true;
    declare.declarations = declarations;
    send(message::kDataSetDeclareData, &declare);
}

void CNewTestTransaction::FindOrAddRecord()
{
    tagRECORD_DATA record;
    record.transaction = m_transaction;
    send(message::kDataZemiGetFirstRecord, &record);
    // The same record serves for the query and the addition, so the transaction key is already
    // set.
    if (!record.found)
        send(message::kDataZemiAddRecord, &record);
}

void CNewTestTransaction::AddUndatedRecord()
{
    tagRECORD_DATA record;
    record.transaction = m_transaction;
    record.date = QStringLiteral("-");
    record.time = QStringLiteral("-");
    send(message::kDataZemiAddRecord, &record);
}

// The sweep is added first because the later steps fill in what belongs to it. The result is the
// new ident, or an empty string if the store did not report the sweep as found.
QString CNewTestTransaction::AddSweep(const Sweep& sweep)
{
    tagSWEEPIDENT_DATA added;
    added.transaction = m_transaction;
    added.name = sweep.name;
    send(message::kDataZemiAddSweep, &added);

    tagNEXTCOLOR_DATA colour;
    send(message::kGraphGetNextColor, &colour);

    // Empty date and time make the store write the current ones.
    tagSWEEPINFO_DATA info;
    info.transaction = m_transaction;
    if (sweep.writeIdent)
        info.ident = added.ident;
    info.color = colour.color;
    info.writeColor = true;
    send(message::kDataZemiSetSweepInfo, &info);

    if (sweep.writeProperties) {
        tagSWEEPPROPERTIES_DATA properties;
        properties.transaction = m_transaction;
        properties.names = sweep.propertyNames;
        properties.values = sweep.propertyValues;
        send(message::kDataZemiSetSweepProperties, &properties);
    }
    if (sweep.bands != nullptr) {
        // This overwrites the name in the caller's band list, because the message takes its
        // transaction key from that field.
        sweep.bands->name = m_transaction;
        send(message::kDataZemiSetSweepBands, sweep.bands);
    }
    return added.found ? added.ident : QString();
}
