/*
 * Carries one delivery and settles, through one atomic state, whether the receiver takes it or the
 * sender withdraws it. SetReceived and Cancel both try to move the state away from Pending, and
 * only one of them can succeed. SetDone wakes a sender waiting on the done event, which then reads
 * the result. Each event is optional and has to be attached before the item is posted.
 */
#include "datamanager/router/ZEMIDataItem.h"

#include "platform/Event.h"

CZEMIDataItem::CZEMIDataItem(int refCount, int param, QObject* target, QObject* sender, const QString& name,
                             void* data)
    : m_target(target)
    , m_sender(sender)
    , m_param(param)
    , m_refCount(refCount)
    , m_name(name)
    , m_data(data)
{
}

CZEMIDataItem::~CZEMIDataItem() = default;

void CZEMIDataItem::Release()
{
    // fetch_sub returns the count before the decrement: from 1 it gives 1 - 1 = 0 and the item
    // deletes itself, so a caller must not touch it after giving up its reference.
    if (m_refCount.fetch_sub(1) - 1 < 1)
        delete this;
}

void CZEMIDataItem::SetReceived()
{
    // After a Cancel the exchange fails and the state stays Cancelled, yet the event is still set.
    int expected = Pending;
    m_state.compare_exchange_strong(expected, Received);
    if (m_receivedEvent)
        m_receivedEvent->set();
}

void CZEMIDataItem::SetHandled()
{
    if (m_handledEvent)
        m_handledEvent->set();
}

void CZEMIDataItem::SetDone()
{
    if (m_doneEvent)
        m_doneEvent->set();
}

long CZEMIDataItem::SetResult(long result)
{
    m_result = result;
    return result;
}

long CZEMIDataItem::GetResult()
{
    return m_result;
}

bool CZEMIDataItem::SetPosted(bool posted)
{
    m_posted = posted;
    return posted;
}

bool CZEMIDataItem::IsPosted()
{
    return m_posted;
}

int CZEMIDataItem::GetParam()
{
    return m_param;
}

int CZEMIDataItem::SetParam(int param)
{
    m_param = param;
    return param;
}

QObject* CZEMIDataItem::GetSender()
{
    // Null once the sender has been destroyed, because a QPointer holds it.
    return m_sender;
}

QObject* CZEMIDataItem::SetSender(QObject* sender)
{
    m_sender = sender;
    return sender;
}

QObject* CZEMIDataItem::GetTarget()
{
    return m_target;
}

QObject* CZEMIDataItem::SetTarget(QObject* target)
{
    m_target = target;
    return target;
}

QString CZEMIDataItem::GetName()
{
    return m_name;
}

void CZEMIDataItem::SetName(const QString& name)
{
    m_name = name;
}

QString CZEMIDataItem::GetCommand()
{
    return m_command;
}

void CZEMIDataItem::SetCommand(const QString& command)
{
    m_command = command;
}

void* CZEMIDataItem::GetData()
{
    return m_data;
}

void* CZEMIDataItem::SetData(void* data)
{
    m_data = data;
    return data;
}

int CZEMIDataItem::GetRefCount()
{
    return m_refCount;
}

bool CZEMIDataItem::IsCancelled()
{
    return m_state.load() == Cancelled;
}

void CZEMIDataItem::SetReceivedEvent(std::shared_ptr<platform::Event> event)
{
    m_receivedEvent = std::move(event);
}

void CZEMIDataItem::SetHandledEvent(std::shared_ptr<platform::Event> event)
{
    m_handledEvent = std::move(event);
}

void CZEMIDataItem::SetDoneEvent(std::shared_ptr<platform::Event> event)
{
    m_doneEvent = std::move(event);
}

bool CZEMIDataItem::Cancel()
{
    // Succeeds only from Pending, so a second call returns false too.
    int expected = Pending;
    return m_state.compare_exchange_strong(expected, Cancelled);
}
