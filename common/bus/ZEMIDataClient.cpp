/*
 * Connects a window to the named-message bus and runs the handlers its subscription table lists.
 * AttachDataManager leads to a "ZEMI_Initialize" item, which comes in through OnDataItemMessage
 * like all others and reaches OnInitializeMessage; that stores the guard, window and table and
 * subscribes the remaining names. OnDestroyDataClient goes the other way, sending
 * "ZEMI_UnInitialize" to the own window so that OnUnInitializeMessage removes the subscriptions.
 * Once joined, calls to the data manager are made within a ZEMIBusUse, and are skipped when the
 * guard is retired.
 */
#include "common/bus/ZEMIDataClient.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/ZemiMessages.h"

#include <cstring>

// Only the end row: a client without a table of its own matches no message.
constinit const ZEMI_SUBMAP_ENTRY CZEMIDataClient::_subscriptionEntries[] = {ZEMI_SUBMAP_ENTRY{}};
constinit const ZEMI_SUBMAP CZEMIDataClient::subscriptionMap{nullptr, CZEMIDataClient::_subscriptionEntries};

CZEMIDataClient::CZEMIDataClient() = default;

// The subscribed map, the reply text and the dispatch memo are not copied, so a copy finds its
// table through GetSubscriptionMap.
CZEMIDataClient::CZEMIDataClient(const CZEMIDataClient& other)
    : m_busGuard(other.m_busGuard)
    , m_bInitialized(other.m_bInitialized)
    , m_hClientWnd(other.m_hClientWnd)
{
}

CZEMIDataClient& CZEMIDataClient::operator=(const CZEMIDataClient& other)
{
    m_busGuard = other.m_busGuard;
    m_bInitialized = other.m_bInitialized;
    m_hClientWnd = other.m_hClientWnd;
    return *this;
}

CZEMIDataClient::~CZEMIDataClient() = default;

const ZEMI_SUBMAP* CZEMIDataClient::GetSubscriptionMap() const
{
    return &subscriptionMap;
}

void CZEMIDataClient::OnInitClient()
{
}

void CZEMIDataClient::OnUninitClient()
{
}

// Null selects the class's static table; a map returned here replaces it in the GetSubscriptionMap
// that ZEMI_DECLARE_SUBMAP writes.
const ZEMI_SUBMAP* CZEMIDataClient::GetDynamicMap() const
{
    return nullptr;
}

bool CZEMIDataClient::AttachDataManager(QObject* window)
{
    return ZEMISubscribe(window);
}

// Relies on a table that opens with the rows of ZEMI_BEGIN_SUBMAP, because subscribing starts at
// the second row.
void CZEMIDataClient::OnInitializeMessage(IZEMIDataItem* item)
{
    m_bInitialized = true;
    auto* dataManager = static_cast<IZEMIComDataManager*>(item->GetData());
    if (dataManager == nullptr)
        return;
    m_busGuard = dataManager->GetBusGuard();
    m_hClientWnd = item->GetTarget();
    m_subscribedMap = GetSubscriptionMap();
    ZEMIBusUse use(m_busGuard);
    if (!use)
        return;
    // The first entry is "ZEMI_Initialize", on whose list the window already stands.
    for (const ZEMI_SUBMAP_ENTRY* entry = m_subscribedMap->entries + 1; entry->kind != 0; ++entry)
        use->Subscribe(QString::fromLatin1(entry->name), m_hClientWnd, static_cast<int>(entry->priority));
    // Runs last, with the guard, window and subscriptions in place and the use still open, so the
    // hook can already send.
    OnInitClient();
}

void CZEMIDataClient::OnUnInitializeMessage(IZEMIDataItem*)
{
    if (!m_bInitialized || m_hClientWnd == nullptr || m_subscribedMap == nullptr)
        return;
    ZEMIBusUse use(m_busGuard);
    if (!use)
        return;
    // Starts at the first row, unlike the subscribing loop, because the window must leave the list
    // of "ZEMI_Initialize" too.
    for (const ZEMI_SUBMAP_ENTRY* entry = m_subscribedMap->entries; entry->kind != 0; ++entry)
        use->UnSubscribe(QString::fromLatin1(entry->name), m_hClientWnd);
    m_bInitialized = false;
    m_hClientWnd = nullptr;
}

namespace {

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// The names of the message constants are ASCII: compared letter by letter with ASCII case
// folding, which for ASCII says what Qt's folding says at a fraction of its cost. A character
// outside ASCII on either side leaves the answer to Qt's full comparison.
bool SameMessageName(QStringView name, QLatin1StringView entry)
{
    // Both names must have the same length, which FindEntryNamed checks first; the loop indexes
    // entry by the length of name.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t left = name[i].unicode();
        const char16_t right = static_cast<uchar>(entry[i].toLatin1());
        if (left >= 0x80 || right >= 0x80)
            return name.compare(entry, Qt::CaseInsensitive) == 0;
        if (AsciiLower(left) != AsciiLower(right))
            return false;
    }
    return true;
}

// Returns the first match at or after start, or null at the end row. Passing the row after a match
// continues the search. The length test alone tells "ZEMI_Initialize" (15) from
// "ZEMI_UnInitialize" (17).
const ZEMI_SUBMAP_ENTRY* FindEntryNamed(const ZEMI_SUBMAP_ENTRY* start, QStringView name, quint32 kind)
{
    const qsizetype length = name.size();
    for (const ZEMI_SUBMAP_ENTRY* entry = start; entry->kind != 0; ++entry) {
        // Names are compared without regard to case, one code unit against one character, so
        // only names of the same length can match; the length ends most comparisons of a long
        // table cheaply.
        if (entry->kind != kind || entry->nameLength != length)
            continue;
        if (SameMessageName(name, QLatin1StringView(entry->name, length)))
            return entry;
    }
    return nullptr;
}

} // namespace

// An item without a sender gets no error reply.
void CZEMIDataClient::ReturnErrorMessage(IZEMIDataItem* item, int code)
{
    QObject* sender = item->GetSender();
    if (sender == nullptr)
        return;
    if (ZEMIBusUse use{m_busGuard})
        use->SendError(item->GetName(), code, sender);
}

// Returns 0 when no handler ran, the address of the reply text for a text reply, and 1 otherwise.
// Even a cancelled or unmatched item goes through all the progress signals, so that no sender is
// left waiting.
long CZEMIDataClient::OnDataItemMessage(IZEMIDataItem* item, long kind)
{
    if (item == nullptr)
        return 0;
    item->SetReceived();

    long result = 0;
    if (!item->IsCancelled()) {
        // The "ZEMI_Initialize" item itself arrives before any map is stored, so its handler is
        // found through the virtual call.
        const ZEMI_SUBMAP* map = m_subscribedMap != nullptr ? m_subscribedMap : GetSubscriptionMap();
        const quint32 wanted = static_cast<quint32>(kind);
        const QString name = item->GetName();
        DispatchMemo& memo = m_lastDispatch;
        // The command is not part of the key, so rows of one name with different commands share a
        // memo and are told apart below. A name without a match is remembered too, as an empty
        // list. The name test is case-sensitive; a different spelling only costs a new search.
        if (memo.map != map || memo.kind != wanted || memo.name != name) {
            memo.entries.clear();
            for (const ZEMI_SUBMAP_ENTRY* entry = FindEntryNamed(map->entries, name, wanted); entry != nullptr;
                 entry = FindEntryNamed(entry + 1, name, wanted))
                memo.entries.append(entry);
            memo.map = map;
            memo.kind = wanted;
            memo.name = name;
        }
        // A handler may dispatch another message to this client, which replaces the memo.
        const QVarLengthArray<const ZEMI_SUBMAP_ENTRY*, 4> entries = memo.entries;
        // Every matching row runs, in table order. Several text replies write the same string, so
        // the last one remains.
        for (const ZEMI_SUBMAP_ENTRY* entry : entries) {
            if (wanted == ZEMI_KIND_COMMAND
                && QStringView(entry->command).compare(item->GetCommand(), Qt::CaseInsensitive) != 0)
                continue;
            entry->handler(*this, item, m_replyText);
            result = wanted == ZEMI_KIND_TEXTREPLY ? reinterpret_cast<long>(&m_replyText) : 1;
        }
    }

    item->SetHandled();
    // Stored before SetDone, so a sender woken by that event finds the result.
    item->SetResult(result);
    // A posted item is released here. A sent one is left to its sender and not touched after
    // SetDone.
    if (item->IsPosted()) {
        item->SetDone();
        item->Release();
    } else {
        item->SetDone();
    }
    return result;
}

void CZEMIDataClient::OnDestroyDataClient()
{
    if (!m_bInitialized || m_hClientWnd == nullptr)
        return;
    // Called while the window is still subscribed and the guard still held, so the hook can use
    // the bus.
    OnUninitClient();
    // A data manager that is gone has forgotten the window already: nothing to send.
    if (ZEMIBusUse use{m_busGuard})
        use->SendSingleMessage(m_hClientWnd, 1, QString::fromLatin1(message::kZemiUnInitialize), 0, nullptr,
                               nullptr, -1, QString());
    // Repeats what OnUnInitializeMessage clears, for the case that the message was not sent or not
    // handled. The cleared state makes a second call return at once.
    m_bInitialized = false;
    m_hClientWnd = nullptr;
    m_busGuard.reset();
}

bool CZEMIDataClient::SendOnBus(const char* name, int param, void* data, QObject* sender) const
{
    // A named local, so the data manager stands until the send has returned.
    const ZEMIBusUse use(m_busGuard);
    return use && use->SendMessageW(QString::fromLatin1(name), param, data, sender, -1);
}

QString CZEMIDataClient::AskOnBus(const char* name, void* data, QObject* sender) const
{
    const ZEMIBusUse use(m_busGuard);
    return use ? use->SendMsg(QString::fromLatin1(name), data, sender) : QString();
}
