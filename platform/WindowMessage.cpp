/*
 * Carries numbered messages over Qt's events in two ways. Posting allocates an event that Qt
 * queues and later deletes; sending keeps one on the stack and reads its result once the handler
 * has returned. A receiver calls match to recognise a number and get at the parameters.
 */
#include "platform/WindowMessage.h"

#include "platform/ThreadHandOver.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

namespace platform {

WindowMessage::WindowMessage(unsigned message, quintptr wParam, qintptr lParam, QVariant payload)
    : QEvent(typeOf(message))
    , m_message(message)
    , m_wParam(wParam)
    , m_lParam(lParam)
    , m_payload(std::move(payload))
{
}

QEvent::Type WindowMessage::typeOf(unsigned message)
{
    Q_ASSERT(QEvent::User + message <= QEvent::MaxUser);
    return static_cast<QEvent::Type>(QEvent::User + message);
}

WindowMessage* WindowMessage::match(QEvent* event, unsigned message)
{
    // The event may come from another thread: accepted before anything of it is read.
    acceptHandOver();
    if (event == nullptr || event->type() != typeOf(message))
        return nullptr;
    // The cast rests on the type number alone, so no other event class may use the same one.
    return static_cast<WindowMessage*>(event);
}

bool postWindowMessage(QObject* target, unsigned message, quintptr wParam, qintptr lParam,
                       QVariant payload)
{
    if (target == nullptr)
        return false;
    auto* event = new WindowMessage(message, wParam, lParam, std::move(payload));
    // Must come before postEvent: from then on Qt owns the event, and the receiver may already
    // have deleted it.
    announceHandOver();
    QCoreApplication::postEvent(target, event);
    return true;
}

qintptr sendWindowMessage(QObject* target, unsigned message, quintptr wParam, qintptr lParam)
{
    if (target == nullptr)
        return 0;
    Q_ASSERT(belongsToCallingThread(target));
    WindowMessage event(message, wParam, lParam);
    QCoreApplication::sendEvent(target, &event);
    return event.result();
}

bool belongsToCallingThread(const QObject* object)
{
    return object != nullptr && object->thread() == QThread::currentThread();
}

} // namespace platform
