#pragma once

#include "common/bus/ZEMIBusGuard.h"
#include "common/bus/IZEMIComDataManager.h"
#include "common/bus/IZEMIDataItem.h"
#include "common/messages/BusRecords.h"
#include "common/messages/ZemiMessages.h"
#include "platform/WindowMessage.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVarLengthArray>

#include <string>

// The window message that carries a data item to a subscriber: wParam the item, lParam the
// delivery kind.
constexpr unsigned WM_DATAITEM = 0x13A7;

class CZEMIDataClient;

// Calls one member handler of a client class; the reply text receives a text-reply answer.
using ZEMI_HANDLER = void (*)(CZEMIDataClient& client, IZEMIDataItem* item, QString& reply);

// One row of a class's subscription table. The table ends with a row of kind 0.
struct ZEMI_SUBMAP_ENTRY
{
    const char* name = "";
    const char16_t* command = u"";
    quint32 priority = 0;
    quint32 kind = 0;
    ZEMI_HANDLER handler = nullptr;
    // The length of the name, counted when the table is compiled: a delivery compares it with
    // the item's name before any character, without measuring every name of the table again.
    qsizetype nameLength = 0;
};

struct ZEMI_SUBMAP
{
    const ZEMI_SUBMAP* baseMap;
    const ZEMI_SUBMAP_ENTRY* entries;
};

// Base of every window that takes part in the named-message bus. The window itself is a
// QObject (see DataClientWindow below); this part holds its link to the data manager, its
// subscription map and the dispatch of delivered items to the map's handlers.
class CZEMIDataClient
{
public:
    CZEMIDataClient();
    CZEMIDataClient(const CZEMIDataClient& other);
    CZEMIDataClient& operator=(const CZEMIDataClient& other);

    virtual const ZEMI_SUBMAP* GetSubscriptionMap() const;
    virtual void OnInitClient();
    virtual void OnUninitClient();
    virtual const ZEMI_SUBMAP* GetDynamicMap() const;
    virtual ~CZEMIDataClient();

    // Joins the bus: the data manager delivers "ZEMI_Initialize" to the window before this
    // returns, and the map's entries are subscribed. The window must belong to the calling
    // thread. False when no data manager is published.
    bool AttachDataManager(QObject* window);

    void OnInitializeMessage(IZEMIDataItem* item);
    void OnUnInitializeMessage(IZEMIDataItem* item);

    // Answers the item's sender, when it names one, with an error reply (kind 2).
    void ReturnErrorMessage(IZEMIDataItem* item, int code);

    // Runs the handlers that match a delivered item; the result becomes the message's result.
    long OnDataItemMessage(IZEMIDataItem* item, long kind);

    // Leaves the bus when the window goes: OnUninitClient, then "ZEMI_UnInitialize" to the own
    // window, which removes every subscription. A class that overrides OnUninitClient calls
    // this first thing in its destructor; the window base calls it again as a safety net,
    // when only the base's hooks are left.
    void OnDestroyDataClient();

    // The data manager the window joined; null before that, after leaving and once the data
    // manager is gone. A caller that goes on to call into it holds a ZEMIBusUse of GetBusGuard().
    IZEMIComDataManager* GetDataManager() const { return m_busGuard ? m_busGuard->Peek() : nullptr; }
    const std::shared_ptr<ZEMIBusGuard>& GetBusGuard() const { return m_busGuard; }
    QObject* GetClientWindow() const { return m_hClientWnd; }

    // Sends a named message (a broadcast, kind -1) or a text request through the joined data
    // manager, within a use of its guard; false or "" when the client is off the bus.
    bool SendOnBus(const char* name, int param, void* data, QObject* sender) const;
    QString AskOnBus(const char* name, void* data, QObject* sender) const;
    bool IsInitialized() const { return m_bInitialized; }

    static const ZEMI_SUBMAP subscriptionMap;
    static const ZEMI_SUBMAP_ENTRY _subscriptionEntries[];

protected:
    // The joined data manager's guard: a client may outlive the data manager (a window closed
    // after it at shutdown, a plug-in unloaded late), so it never keeps the bare address.
    std::shared_ptr<ZEMIBusGuard> m_busGuard;
    bool m_bInitialized = false;
    QPointer<QObject> m_hClientWnd;

private:
    // The map subscribed at initialisation; it stays valid for the dispatch while the window is
    // being destroyed, when the derived class's GetSubscriptionMap can no longer be reached.
    const ZEMI_SUBMAP* m_subscribedMap = nullptr;
    // Text of the last text-reply handler; the item's result points to it.
    QString m_replyText;
    // The entries the last dispatched name and kind matched: messages come in runs of one name
    // (a sweep's points), and looking through the whole table for each cost more than the
    // handler did.
    struct DispatchMemo
    {
        const ZEMI_SUBMAP* map = nullptr;
        quint32 kind = 0;
        QString name;
        QVarLengthArray<const ZEMI_SUBMAP_ENTRY*, 4> entries;
    };
    DispatchMemo m_lastDispatch;
};

// A window of the bus: a Qt window class (QObject for hidden windows, QWidget or QDialog for
// visible ones) joined with the data-client part. It hands WM_DATAITEM to the dispatch and
// leaves the bus when destroyed.
template <class Window>
class DataClientWindow : public Window, public CZEMIDataClient
{
public:
    using Window::Window;
    ~DataClientWindow() override { OnDestroyDataClient(); }

protected:
    bool event(QEvent* event) override
    {
        if (platform::WindowMessage* message = platform::WindowMessage::match(event, WM_DATAITEM)) {
            message->setResult(OnDataItemMessage(reinterpret_cast<IZEMIDataItem*>(message->wParam()),
                                                 static_cast<long>(message->lParam())));
            return true;
        }
        return Window::event(event);
    }
};

// --- Subscription tables -------------------------------------------------------------------
//
//   class CFoo : public DataClientWindow<QObject> {
//       ZEMI_DECLARE_SUBMAP(CFoo)
//       void OnOpenFile(IZEMIDataItem* item);
//   };
//   ZEMI_BEGIN_SUBMAP(CFoo)
//       ZEMI_ON_MESSAGE(message::kDataOpenFile, 0, OnOpenFile)
//   ZEMI_END_SUBMAP(CFoo)
//
// Handler forms by kind: message and command void(IZEMIDataItem*); error reply
// void(const QString& name, int code); request void(void* record); text reply
// QString(IZEMIDataItem*).

namespace zemi_detail {

template <auto Member>
struct Handler;

template <class C, void (C::*Member)(IZEMIDataItem*)>
struct Handler<Member>
{
    static void call(CZEMIDataClient& client, IZEMIDataItem* item, QString&)
    {
        (static_cast<C&>(client).*Member)(item);
    }
};

template <class C, QString (C::*Member)(IZEMIDataItem*)>
struct Handler<Member>
{
    static void call(CZEMIDataClient& client, IZEMIDataItem* item, QString& reply)
    {
        reply = (static_cast<C&>(client).*Member)(item);
    }
};

template <class C, void (C::*Member)(const QString&, int)>
struct Handler<Member>
{
    static void call(CZEMIDataClient& client, IZEMIDataItem* item, QString&)
    {
        const auto* error = static_cast<const tagERROR_DATA*>(item->GetData());
        (static_cast<C&>(client).*Member)(error ? error->name : QString(), error ? error->code : 0);
    }
};

template <class C, void (C::*Member)(void*)>
struct Handler<Member>
{
    static void call(CZEMIDataClient& client, IZEMIDataItem* item, QString&)
    {
        (static_cast<C&>(client).*Member)(item->GetData());
    }
};

} // namespace zemi_detail

#define ZEMI_DECLARE_SUBMAP(theClass)                                                          \
public:                                                                                         \
    using ThisDataClient = theClass;                                                            \
    static const ZEMI_SUBMAP subscriptionMap;                                                   \
    static const ZEMI_SUBMAP_ENTRY _subscriptionEntries[];                                      \
    const ZEMI_SUBMAP* GetSubscriptionMap() const override                                      \
    {                                                                                           \
        if (const ZEMI_SUBMAP* dynamicMap = GetDynamicMap())                                    \
            return dynamicMap;                                                                  \
        return &subscriptionMap;                                                                \
    }                                                                                           \
                                                                                                \
private:

#define ZEMI_SUBMAP_ROW(name, command, priority, kind, handler)                                 \
    ZEMI_SUBMAP_ENTRY{name, u"" command, priority, kind,                                        \
                      &zemi_detail::Handler<&ThisDataClient::handler>::call,                    \
                      static_cast<qsizetype>(std::char_traits<char>::length(name))},

#define ZEMI_BEGIN_SUBMAP(theClass)                                                            \
    constinit const ZEMI_SUBMAP theClass::subscriptionMap{&CZEMIDataClient::subscriptionMap,   \
                                                          theClass::_subscriptionEntries};      \
    constinit const ZEMI_SUBMAP_ENTRY theClass::_subscriptionEntries[] = {                      \
        ZEMI_SUBMAP_ROW(message::kZemiInitialize, "", 1, ZEMI_KIND_MESSAGE, OnInitializeMessage) \
        ZEMI_SUBMAP_ROW(message::kZemiUnInitialize, "", 1, ZEMI_KIND_MESSAGE, OnUnInitializeMessage)

#define ZEMI_ON_MESSAGE(name, priority, handler)                                                \
    ZEMI_SUBMAP_ROW(name, "", priority, ZEMI_KIND_MESSAGE, handler)
#define ZEMI_ON_ERROR(name, priority, handler)                                                  \
    ZEMI_SUBMAP_ROW(name, "", priority, ZEMI_KIND_ERROR, handler)
#define ZEMI_ON_REQUEST(name, priority, handler)                                                \
    ZEMI_SUBMAP_ROW(name, "", priority, ZEMI_KIND_REQUEST, handler)
#define ZEMI_ON_TEXTREPLY(name, priority, handler)                                              \
    ZEMI_SUBMAP_ROW(name, "", priority, ZEMI_KIND_TEXTREPLY, handler)
#define ZEMI_ON_COMMAND(name, command, priority, handler)                                       \
    ZEMI_SUBMAP_ROW(name, command, priority, ZEMI_KIND_COMMAND, handler)

#define ZEMI_END_SUBMAP()                                                                       \
    ZEMI_SUBMAP_ENTRY{}                                                                         \
    }                                                                                           \
    ;
