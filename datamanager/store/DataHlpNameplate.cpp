// The file-wide parts of a measurement file: the nameplate and the property declarations.
#include "datamanager/store/ZEMIDataHlpManager.h"

#include "datamanager/store/DataHlpNodes.h"

#include "common/settings/PropertyDeclarations.h"
#include "common/text/ZEMIDateTime.h"
#include "platform/LogLine.h"

#include <QtCore/QDateTime>

using namespace ZemiXML;
using datahlp::payload;

namespace {

// Reader and writer both look the element up by this name; it sits directly under the root, beside
// "Declare".
const QString kNameplateName = QStringLiteral("Nameplate");
const QString kDeclareName = QStringLiteral("Declare");

// Turns one child element of the nameplate into an entry. The "type" attribute chooses how the
// text is read, without regard to case, and an element that has no such attribute counts as a
// string. The caller takes over the returned entry.
std::unique_ptr<tagNAMEPLATEITEM_DATA> readEntry(const XmlNode& element)
{
    auto entry = std::make_unique<tagNAMEPLATEITEM_DATA>();
    entry->name = datahlp::localName(element);
    const XmlNode type = GetAttribute(element, QStringLiteral("type"));
    const QString typeText = type ? GetChildText(type) : QStringLiteral("string");
    if (typeText.compare(QLatin1String("datetime"), Qt::CaseInsensitive) == 0) {
        entry->type = tagNAMEPLATEITEM_DATA::DateTime;
        // For a date entry, value holds the pattern and not the text of the element. The text is
        // split into the six numbers by that pattern, and writeEntry needs the same pattern to put
        // them together again.
        entry->value = GetAttributeText(element, QStringLiteral("format"));
        ZEMIExtractDateTime(GetChildText(element), entry->value, &entry->year, &entry->month, &entry->day,
                            &entry->hour, &entry->minute, &entry->second);
    } else if (typeText.compare(QLatin1String("string"), Qt::CaseInsensitive) == 0) {
        entry->value = GetChildText(element);
    }
    // Any other type gives a text entry without a value.
    return entry;
}

// Writes a stamp in the shape readEntry expects of a date entry: the pattern in "format",
// "datetime" in "type" and the formatted text as content. With the pattern "yyyy-MM-dd" only the
// date part of now shows up in the text, although all six numbers are passed.
void appendStamp(const XmlNode& nameplate, const QString& name, const QString& pattern, const QDateTime& now)
{
    const XmlNode element = AppendChild(nameplate, name);
    AppendAttribute(element, QStringLiteral("format"), pattern);
    AppendAttribute(element, QStringLiteral("type"), QStringLiteral("datetime"));
    const QDate date = now.date();
    const QTime time = now.time();
    SetChildText(element, ZEMIFormatDateTime(pattern, date.year(), date.month(), date.day(), time.hour(),
                                             time.minute(), time.second()));
}

void writeEntry(const XmlNode& nameplate, const tagNAMEPLATEITEM_DATA& entry)
{
    const XmlNode element = AppendChild(nameplate, entry.name);
    if (!element) {
        // Written as it stands it would leave a file that no longer parses.
        platform::writeLogLine("Nameplate entry \"" + entry.name.toUtf8()
                               + "\" not written: the name is not an XML name");
        return;
    }
    // The attribute is created empty here and gets its text in the branch that knows the type.
    const XmlNode type = AppendAttribute(element, QStringLiteral("type"));
    if (entry.type == tagNAMEPLATEITEM_DATA::Text) {
        SetChildText(type, QStringLiteral("string"));
        QString value = entry.value;
        // Works on a copy because the entry belongs to the sender. A line break is stored as a
        // single "\n", so "a\r\nb" is written as "a\nb"; a lone "\r" stays as it is.
        SetChildText(element, value.replace(QLatin1String("\r\n"), QLatin1String("\n")));
    } else if (entry.type == tagNAMEPLATEITEM_DATA::DateTime) {
        AppendAttribute(element, QStringLiteral("format"), entry.value);
        SetChildText(type, QStringLiteral("datetime"));
        SetChildText(element, ZEMIFormatDateTime(entry.value, entry.year, entry.month, entry.day, entry.hour,
                                                 entry.minute, entry.second));
    }
}

} // namespace

// Adds the entries to the sender's list without emptying it first. The Date and Time stamps are
// ordinary children here, so they are part of the answer.
void CZEMIDataHlpManager::OnGetAllNameplateData(IZEMIDataItem* item)
{
    auto* data = payload<tagNAMEPLATELIST_DATA>(item);
    if (data == nullptr)
        return;
    const XmlNode root = GetFirstChild(TransactionDocument(data->transaction), datahlp::kRootName);
    const XmlNode nameplate = GetFirstChild(root, kNameplateName);
    for (XmlNode child = GetFirstChild(nameplate); child; child = GetNextSibling(child)) {
        // Comments and text between the elements are children as well and give no entry.
        if (child.isElement())
            data->list.AddTail(readEntry(child));
    }
}

// Writes the nameplate anew from the list: existing entries that the list does not name are not
// carried over. The two stamps come first, then the entries in list order.
void CZEMIDataHlpManager::OnSetAllNameplateData(IZEMIDataItem* item)
{
    const auto* data = payload<tagNAMEPLATELIST_DATA>(item);
    if (data == nullptr)
        return;
    const XmlNode root = datahlp::getOrAppendChild(TransactionDocument(data->transaction), datahlp::kRootName);
    if (!root)
        return;
    // A nameplate that is already there is emptied and used again, which keeps its place among the
    // children of the root; only a missing one is appended.
    XmlNode nameplate = GetFirstChild(root, kNameplateName);
    if (nameplate)
        ResetNode(nameplate);
    else
        nameplate = AppendChild(root, kNameplateName);
    AppendAttribute(nameplate, QStringLiteral("version"), QStringLiteral("1"));

    // One reading of the clock serves both stamps. With two readings, a call around midnight could
    // pair the old date with a time of the new day.
    const QDateTime now = QDateTime::currentDateTime();
    appendStamp(nameplate, QStringLiteral("Date"), QStringLiteral("yyyy-MM-dd"), now);
    appendStamp(nameplate, QStringLiteral("Time"), QStringLiteral("hh:mm:ss"), now);
    for (const auto& entry : data->list) {
        // The stamps above already stand for these two names. A list that came from
        // OnGetAllNameplateData contains them, and sending it back would otherwise store each of
        // them twice.
        if (entry->name != QLatin1String("Date") && entry->name != QLatin1String("Time"))
            writeEntry(nameplate, *entry);
    }
}

void CZEMIDataHlpManager::OnGetDeclareData(IZEMIDataItem* item)
{
    auto* data = payload<tagDECLARELIST_DATA>(item);
    if (data == nullptr)
        return;
    const XmlNode root = GetFirstChild(TransactionDocument(data->transaction), datahlp::kRootName);
    const XmlNode declare = GetFirstChild(root, kDeclareName);
    if (!declare)
        return;
    // The declarations are collected in a list of their own and then appended, so those the sender
    // already holds stay in front of the ones from the file.
    QList<tagDECLARATION_DATA> declarations;
    ZEMIExtractPropertiesDeclarationsMS(declarations, declare);
    data->declarations.append(declarations);
}

void CZEMIDataHlpManager::OnSetDeclareData(IZEMIDataItem* item)
{
    const auto* data = payload<tagDECLARELIST_DATA>(item);
    if (data == nullptr)
        return;
    const XmlNode root = datahlp::getOrAppendChild(TransactionDocument(data->transaction), datahlp::kRootName);
    // The root is not tested on its own, since the check on the declaration node below ends the
    // call in either case.
    const XmlNode declare = datahlp::getOrAppendChild(root, kDeclareName);
    if (!declare)
        return;
    ZEMIInsertPropertiesDeclarationsMS(data->declarations, data->replace, declare);
}
