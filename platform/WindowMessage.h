#pragma once

#include <QtCore/QEvent>
#include <QtCore/QVariant>

class QObject;

namespace platform {

// A window message in the operating system's form (its number and two parameters) carried as a
// QEvent whose type is QEvent::User + the number. The receiver may store a result, which a
// same-thread send returns. A message may own a payload (a received text line, say) that dies
// with the event, so nothing leaks when the receiver is gone before the event is delivered.
class WindowMessage : public QEvent
{
public:
    WindowMessage(unsigned message, quintptr wParam, qintptr lParam, QVariant payload = {});

    static QEvent::Type typeOf(unsigned message);
    // The message when `event` carries the given number, else null.
    static WindowMessage* match(QEvent* event, unsigned message);

    unsigned message() const { return m_message; }
    quintptr wParam() const { return m_wParam; }
    qintptr lParam() const { return m_lParam; }
    const QVariant& payload() const { return m_payload; }

    qintptr result() const { return m_result; }
    void setResult(qintptr result) { m_result = result; }

private:
    unsigned m_message;
    quintptr m_wParam;
    qintptr m_lParam;
    QVariant m_payload;
    qintptr m_result = 0;
};

// Queues the message for the target's thread; false when there is no target.
bool postWindowMessage(QObject* target, unsigned message, quintptr wParam, qintptr lParam,
                       QVariant payload = {});

// Delivers the message at once; the target must belong to the calling thread. Returns the
// result that the receiver stored (0 when it did not handle the message or there is no target).
qintptr sendWindowMessage(QObject* target, unsigned message, quintptr wParam, qintptr lParam);

// True when the object lives in the calling thread.
bool belongsToCallingThread(const QObject* object);

} // namespace platform
