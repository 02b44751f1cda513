// The router: subscriptions by exact message name with priorities, and the deliveries.
#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/router/ZEMIDataItem.h"

#include "common/bus/ZEMIDataClient.h"
#include "common/bus/ZEMISend.h"
#include "common/bus/ZEMIWait.h"
#include "common/messages/BusRecords.h"
#include "common/messages/ZemiMessages.h"
#include "platform/Event.h"
#include "platform/Timing.h"
#include "platform/WindowMessage.h"

#include <memory>

static_assert(sizeof(long) >= sizeof(void*), "a text reply's result carries an address");

namespace {

const QString kInitialize = QString::fromLatin1(message::kZemiInitialize);

// A cross-thread sender waits this long for the receiver to take the item, then this long more.
constexpr int kFirstReceiveWaitMs = 1000;
constexpr int kSecondReceiveWaitMs = 60000;
// Most handlers answer within this; looking without blocking for that long saves the sender's
// two thread switches, which cost more than the dispatch itself.
constexpr std::chrono::microseconds kAnswerSpin{50};

long deliveredKind(int kind)
{
    return kind == -1 ? ZEMI_KIND_MESSAGE : kind;
}

} // namespace

void CZEMIComDataManager::SortWndList(QList<Subscriber>& subscribers)
{
    QList<Subscriber> sorted;
    sorted.reserve(subscribers.size());
    for (int priority : {1, 0}) {
        for (const Subscriber& subscriber : std::as_const(subscribers)) {
            // Windows that are gone drop out with any priority other than 0 and 1.
            if (subscriber.priority == priority && subscriber.window)
                sorted.append(subscriber);
        }
    }
    subscribers = std::move(sorted);
}

void CZEMIComDataManager::Subscribe(const QString& name, QObject* window, int priority)
{
    if (window == nullptr)
        return;
    CThreadSafeScope lock(m_lock);
    SubscribeToInitList(window);
    QList<Subscriber>& subscribers = m_registry[name];
    const bool present = std::any_of(subscribers.cbegin(), subscribers.cend(),
                                     [window](const Subscriber& s) { return s.window == window; });
    if (!present)
        subscribers.append(Subscriber{window, priority});
    SortWndList(subscribers);
}

void CZEMIComDataManager::Subscribe(QObject* window)
{
    Subscribe(kInitialize, window, 1);
}

void CZEMIComDataManager::SubscribeToInitList(QObject* window)
{
    CThreadSafeScope lock(m_lock);
    QList<Subscriber>& initList = m_registry[kInitialize];
    for (const Subscriber& subscriber : std::as_const(initList)) {
        if (subscriber.window == window)
            return;
    }
    initList.append(Subscriber{window, 1});
    // The lock stays held: the window subscribes its map from inside this delivery.
    SendSingleMessage(window, 1, kInitialize, -1, static_cast<IZEMIComDataManager*>(this), window, -1, QString());
}

void CZEMIComDataManager::UnSubscribe(const QString& name, QObject* window)
{
    CThreadSafeScope lock(m_lock);
    auto it = m_registry.find(name);
    if (it == m_registry.end())
        return;
    QList<Subscriber>& subscribers = it.value();
    const auto position = std::find_if(subscribers.begin(), subscribers.end(),
                                       [window](const Subscriber& s) { return s.window == window; });
    if (position != subscribers.end())
        subscribers.erase(position);
    SortWndList(subscribers);
    if (subscribers.isEmpty())
        m_registry.erase(it);
}

void CZEMIComDataManager::GetSubscribers(const QString& name, QList<QObject*>& windows)
{
    windows.clear();
    for (const QPointer<QObject>& window : CopySubscribers(name))
        windows.append(window.data());
}

CZEMIComDataManager::WindowList CZEMIComDataManager::CopySubscribers(const QString& name)
{
    CThreadSafeScope lock(m_lock);
    WindowList windows;
    const auto it = m_registry.constFind(name);
    if (it != m_registry.cend()) {
        windows.reserve(it->size());
        for (const Subscriber& subscriber : *it) {
            if (subscriber.window)
                windows.append(subscriber.window);
        }
    }
    return windows;
}

long CZEMIComDataManager::SendSingleMessage(QObject* window, int refCount, const QString& name, int param,
                                            void* data, QObject* sender, int kind, const QString& command)
{
    auto* item = new CZEMIDataItem(refCount, param, window, sender, name, data);
    item->SetCommand(command);
    if (window == nullptr) {
        item->Release();
        return 0;
    }
    if (!platform::belongsToCallingThread(window)) {
        return SendAcrossThreads(item, window, deliveredKind(kind));
    }
    const long result = static_cast<long>(platform::sendWindowMessage(
        window, WM_DATAITEM, reinterpret_cast<quintptr>(static_cast<IZEMIDataItem*>(item)), deliveredKind(kind)));
    item->Release();
    return result;
}

long CZEMIComDataManager::SendAcrossThreads(CZEMIDataItem* item, QObject* window, long kind)
{
    // The sender waits for the end of the dispatch alone, so that a send wakes it once. Whether
    // the receiver took the item counts only when the waits run out: an item taken by then is
    // waited for to its end.
    auto done = std::make_shared<platform::Event>(platform::Event::Reset::Auto);
    item->SetDoneEvent(done);
    platform::postWindowMessage(window, WM_DATAITEM, reinterpret_cast<quintptr>(static_cast<IZEMIDataItem*>(item)),
                                kind);

    const bool finished = done->waitSpinning(kAnswerSpin)
                       || ZEMIWaitForSingleEvent(done.get(), platform::scaledMilliseconds(kFirstReceiveWaitMs))
                       || ZEMIWaitForSingleEvent(done.get(), platform::scaledMilliseconds(kSecondReceiveWaitMs));
    if (!finished && item->Cancel()) {
        // Given up: the sender's record is about to go, so the receiver will run no handler and
        // releases the item, which keeps the event alive until then.
        item->SetPosted(true);
        return 0;
    }
    // Taken, possibly just as the sender was giving up.
    if (!finished)
        ZEMIWaitForSingleEvent(done.get(), -1);
    const long result = item->GetResult();
    item->Release();
    return result;
}

void CZEMIComDataManager::PostSingleMessage(QObject* window, int refCount, const QString& name, int param,
                                           void* data, QObject* sender, int kind)
{
    auto* item = new CZEMIDataItem(refCount, param, window, sender, name, data);
    item->SetPosted(true);
    if (!platform::postWindowMessage(window, WM_DATAITEM,
                                     reinterpret_cast<quintptr>(static_cast<IZEMIDataItem*>(item)), deliveredKind(kind)))
        item->Release();
}

bool CZEMIComDataManager::SendMessageW(const QString& name, int param, void* data, QObject* sender, int kind)
{
    for (const QPointer<QObject>& window : CopySubscribers(name))
        SendSingleMessage(window, 1, name, param, data, sender, kind, QString());
    return true;
}

bool CZEMIComDataManager::SendCmdMessage(const QString& name, const QString& command, void* data, QObject* sender)
{
    for (const QPointer<QObject>& window : CopySubscribers(name)) {
        if (ZEMIGetDataManager() == nullptr)
            break;
        SendSingleMessage(window, 1, name, 0, data, sender, ZEMI_KIND_COMMAND, command);
    }
    return true;
}

bool CZEMIComDataManager::SendSingleCmdMessage(QObject* window, const QString& name, const QString& command,
                                               void* data, QObject* sender)
{
    SendSingleMessage(window, 1, name, 0, data, sender, ZEMI_KIND_COMMAND, command);
    return true;
}

bool CZEMIComDataManager::PostMessageW(const QString& name, int param, void* data, QObject* sender, int kind)
{
    for (const QPointer<QObject>& window : CopySubscribers(name))
        PostSingleMessage(window, 1, name, param, data, sender, kind);
    return true;
}

bool CZEMIComDataManager::SendIdentMessage(const QString& name)
{
    int position = 0;
    for (const QPointer<QObject>& window : CopySubscribers(name)) {
        SendSingleMessage(window, 1, name, -1, &position, nullptr, -1, QString());
        ++position;
    }
    return true;
}

void CZEMIComDataManager::SendError(const QString& name, int code, QObject* window)
{
    tagERROR_DATA error{name, code};
    if (window != nullptr)
        SendSingleMessage(window, 1, name, 0, &error, nullptr, ZEMI_KIND_ERROR, QString());
    else
        SendMessageW(name, 0, &error, nullptr, ZEMI_KIND_ERROR);
}

void CZEMIComDataManager::RequestData(const QString& name, void* data)
{
    SendMessageW(name, 0, data, nullptr, ZEMI_KIND_REQUEST);
}

void CZEMIComDataManager::RequestSingleData(QObject* window, const QString& name, void* data)
{
    SendSingleMessage(window, 1, name, 0, data, nullptr, ZEMI_KIND_REQUEST, QString());
}

namespace {

// A positive text-reply result is the address of the receiver's reply text, read after its
// dispatch has finished.
void appendReply(QString& joined, long result)
{
    if (result > 0)
        joined += *reinterpret_cast<const QString*>(result);
}

} // namespace

QString CZEMIComDataManager::SendMsg(const QString& name, void* data, QObject* sender)
{
    QString joined;
    for (const QPointer<QObject>& window : CopySubscribers(name))
        appendReply(joined, SendSingleMessage(window, 1, name, -1, data, sender, ZEMI_KIND_TEXTREPLY, QString()));
    return joined;
}

QString CZEMIComDataManager::SendSingleMsg(QObject* window, const QString& name, void* data, QObject* sender)
{
    // Delivered without the registry lock, as every other delivery: a receiver on another
    // thread may subscribe or send from its handler.
    QString reply;
    appendReply(reply, SendSingleMessage(window, 1, name, -1, data, sender, ZEMI_KIND_TEXTREPLY, QString()));
    return reply;
}
