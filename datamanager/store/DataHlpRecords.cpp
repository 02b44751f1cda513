// Test records and custom data of the file store.
#include "datamanager/store/ZEMIDataHlpManager.h"

#include "datamanager/store/DataHlpNodes.h"
#include "platform/LogLine.h"

using namespace ZemiXML;
using datahlp::resetPayload;

namespace {

const QString kRecordName = QStringLiteral("TestRecord");

// Date and time of a record, each only when its element is there.
void readRecordStamp(const XmlNode& record, tagRECORD_DATA& data)
{
    // Without the element the field keeps what the sender put there; it is not cleared.
    if (const XmlNode date = GetFirstChild(record, QStringLiteral("Date")))
        data.date = GetChildText(date);
    if (const XmlNode time = GetFirstChild(record, QStringLiteral("Time")))
        data.time = GetChildText(time);
}

} // namespace

// Starts a walk over the records: the first one becomes the transaction's current record, from
// which OnGetNextRecord goes on.
void CZEMIDataHlpManager::OnGetFirstRecord(IZEMIDataItem* item)
{
    auto* data = resetPayload(item, &tagRECORD_DATA::found);
    if (data == nullptr || !IsTransaction(data->transaction))
        return;
    // The current sweep belongs to the record that was current until now. Were it kept, sweep and
    // custom data calls would still reach into the old record.
    SetSweepCursor(data->transaction, {});
    const XmlNode root = GetFirstChild(TransactionDocument(data->transaction), datahlp::kRootName);
    const XmlNode record = GetFirstChild(GetFirstChild(root, QStringLiteral("Zemi")), kRecordName);
    if (!record)
        return;
    SetRecordCursor(data->transaction, record);
    readRecordStamp(record, *data);
    data->found = true;
}

// Moves on from the current record, whichever call made it current, so after OnAddRecord there is
// nothing further to find.
void CZEMIDataHlpManager::OnGetNextRecord(IZEMIDataItem* item)
{
    auto* data = resetPayload(item, &tagRECORD_DATA::found);
    if (data == nullptr || !IsTransaction(data->transaction))
        return;
    SetSweepCursor(data->transaction, {});
    const XmlNode previous = RecordCursor(data->transaction);
    if (!previous)
        return;
    // Asking for the same element name passes over other elements that lie between two records.
    const XmlNode record = GetNextSibling(previous, GetNodeName(previous));
    // The cursor is set before the test on purpose of the walk's end: past the last record it
    // becomes null, and a further call then stops at the check above. Custom data calls fall back
    // to the document element from then on.
    SetRecordCursor(data->transaction, record);
    if (!record)
        return;
    readRecordStamp(record, *data);
    data->found = true;
}

// Appends a record behind the existing ones and makes it current, so that sweeps added next go
// into it. The stamps go only into the document; the date and time in the sender's data stay as
// they were sent.
void CZEMIDataHlpManager::OnAddRecord(IZEMIDataItem* item)
{
    auto* data = resetPayload(item, &tagRECORD_DATA::found);
    if (data == nullptr || !IsTransaction(data->transaction))
        return;
    SetSweepCursor(data->transaction, {});
    const XmlNode root = datahlp::getOrAppendChild(TransactionDocument(data->transaction), datahlp::kRootName);
    // A root or "Zemi" element that could not be made shows up here as a null record, so one check
    // covers all three steps.
    const XmlNode record = AppendChild(datahlp::getOrAppendChild(root, QStringLiteral("Zemi")), kRecordName);
    if (!record)
        return;
    // Any text but "-" only asks for the current date or time.
    if (data->date != QLatin1String("-"))
        SetChildText(AppendChild(record, QStringLiteral("Date")), datahlp::currentDateText());
    if (data->time != QLatin1String("-"))
        SetChildText(AppendChild(record, QStringLiteral("Time")), datahlp::currentTimeText());
    SetRecordCursor(data->transaction, record);
    data->found = true;
}

// Chooses the element whose children are the custom data: the current sweep, else the current
// record, else the document element. A sweep counts only while a record is current. The same key
// can thus hold different values at the three levels, and moving a cursor changes which one is
// meant.
XmlNode CZEMIDataHlpManager::CustomDataFocus(const QString& transaction) const
{
    if (const XmlNode record = RecordCursor(transaction)) {
        const XmlNode sweep = SweepCursor(transaction);
        return sweep ? sweep : record;
    }
    return datahlp::documentElement(TransactionDocument(transaction));
}

void CZEMIDataHlpManager::OnGetCustomData(IZEMIDataItem* item)
{
    auto* data = resetPayload(item, &tagCUSTOM_DATA::done);
    if (data == nullptr || !IsTransaction(data->transaction))
        return;
    const XmlNode entry = GetFirstChild(CustomDataFocus(data->transaction), data->key);
    if (!entry.isElement())
        return;
    data->value = GetChildText(entry);
    // Only the first attribute is answered. For an element without attributes, the sender's two
    // attribute fields stay untouched.
    if (const pugi::xml_attribute attribute = entry.node().first_attribute()) {
        data->attributeName = QString::fromUtf8(attribute.name());
        data->attributeValue = QString::fromUtf8(attribute.value());
    }
    data->done = true;
}

void CZEMIDataHlpManager::OnSetCustomData(IZEMIDataItem* item)
{
    auto* data = resetPayload(item, &tagCUSTOM_DATA::done);
    if (data == nullptr || !IsTransaction(data->transaction))
        return;
    const XmlNode focus = CustomDataFocus(data->transaction);
    if (!focus)
        return;
    // An empty value removes the key, and replace removes it before the new entry is written. A
    // value without replace adds one more entry of the same key: if "Note" holds "a" and "b" is
    // set that way, both are stored and OnGetCustomData still answers "a", the first.
    if (data->value.isEmpty() || data->replace) {
        // The key may be "Sweep" or "TestRecord", whose elements cursors can point at. The cursors
        // have to let go while the nodes still exist, hence this pass before the removal.
        for (XmlNode entry = GetFirstChild(focus, data->key); entry; entry = GetNextSibling(entry, data->key))
            ForgetCursorsWithin(entry);
        RemoveChild(focus, data->key);
    }
    if (!data->value.isEmpty()) {
        const XmlNode entry = AppendChild(focus, data->key);
        if (!entry) {
            // The key would become an element name the file could not be read back with.
            platform::writeLogLine("Custom data \"" + data->key.toUtf8()
                                   + "\" not written: the key is not an XML name");
            return;
        }
        SetChildText(entry, data->value);
        // The attribute needs both its name and its value; with one of them empty, the entry is
        // written without it.
        if (!data->attributeName.isEmpty() && !data->attributeValue.isEmpty())
            AppendAttribute(entry, data->attributeName, data->attributeValue);
    }
    // Also reached when an empty value was sent for a key that had no entry: asking for the
    // removal of nothing counts as done.
    data->done = true;
}
