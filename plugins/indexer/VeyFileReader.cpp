#include "plugins/indexer/VeyFileReader.h"

#include "common/bus/ZEMIRunOnThread.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/DataMessages.h"
#include "common/text/ZEMIDateTime.h"

#include <QtCore/QCoreApplication>

#include <functional>

namespace {

// The file store answers on the program's main thread, where the data manager lives. The sends
// of one step of the reader go over there in one hand-over: the same messages in the same order,
// one thread switch instead of one per message. On the main thread they run at once.
void sendWhereTheStoreAnswers(const std::function<void()>& sends)
{
    if (!ZEMIRunOnThreadOf(QCoreApplication::instance(), sends))
        sends();
}

QString nameplateValue(const tagNAMEPLATEITEM_DATA& item)
{
    switch (item.type) {
    case tagNAMEPLATEITEM_DATA::Text:
        return item.value;
    case tagNAMEPLATEITEM_DATA::DateTime: {
        // A pattern without a year is a time of day; a date is laid out after the user's format.
        const QString pattern = item.value.contains(QLatin1Char('y')) ? QString() : QStringLiteral("hh:mm:ss");
        return ZEMIFormatDateTime(pattern, item.year, item.month, item.day, item.hour, item.minute, item.second);
    }
    default:
        return QString();
    }
}

} // namespace

CVeyFileReader::CVeyFileReader() = default;

CVeyFileReader::~CVeyFileReader()
{
    Close();
}

bool CVeyFileReader::Open(const QString& path)
{
    m_open.path = path;
    m_open.create = false;
    m_open.askWriteEnable = false;
    m_open.ok = false;
    m_open.failure = tagFILEREAD_FAILURE();
    // The list holds this file's items only, whatever an earlier reading left in it.
    m_nameplate.list.RemoveAll();
    sendWhereTheStoreAnswers([this] {
        ZEMISendMessage(message::kDataOpenFile, &m_open);
        if (!m_open.ok)
            return;
        m_transaction.fileId = m_open.fileId;
        m_transaction.transaction.clear();
        ZEMISendMessage(message::kDataBeginTransaction, &m_transaction);
        m_nameplate.transaction = m_transaction.transaction;
        ZEMISendMessage(message::kDataGetAllNameplateData, &m_nameplate);
    });
    m_isOpen = m_open.ok;
    return m_isOpen;
}

void CVeyFileReader::Close()
{
    if (!m_isOpen)
        return;
    sendWhereTheStoreAnswers([this] {
        ZEMISendMessage(message::kDataEndTransaction, &m_transaction);
        ZEMISendMessage(message::kDataCloseFile, &m_open);
    });
    m_isOpen = false;
}

bool CVeyFileReader::NextItem(QString& item)
{
    if (m_nameplate.list.IsEmpty())
        return false;
    const tagNAMEPLATEITEM_DATA* first = m_nameplate.list.GetHead();
    const QString entry = first->name.toLower();
    const QString value = nameplateValue(*first);
    m_nameplate.list.RemoveAt(m_nameplate.list.begin());
    m_currentEntry = entry + QLatin1Char('=') + value;
    item = m_currentEntry;
    ++m_itemCounter;
    return true;
}

int CVeyFileReader::NextEntry(QString& text)
{
    if (m_currentEntry == text)
        return -1;
    text = m_currentEntry;
    return static_cast<int>(text.size());
}
