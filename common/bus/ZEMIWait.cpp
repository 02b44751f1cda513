#include "common/bus/ZEMIWait.h"

#include "platform/Event.h"
#include "platform/Threads.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include <optional>

namespace {

// The calling thread's message pump for the length of one wait. While it exists, setting the
// event wakes the pump out of a blocking processEvents() at once.
class MessagePump
{
public:
    MessagePump(platform::Event& event, long milliseconds)
        : m_event(event)
        , m_dispatcher(QAbstractEventDispatcher::instance())
        , m_timeout(milliseconds)
    {
        m_clock.start();
        if (m_dispatcher == nullptr)
            return;
        m_event.addWaker(m_dispatcher);
        if (m_timeout >= 0) {
            // Only there to wake the blocking pump when the time is up.
            m_deadline.emplace();
            m_deadline->setTimerType(Qt::PreciseTimer);
            m_deadline->setSingleShot(true);
            m_deadline->start(static_cast<int>(m_timeout));
        }
    }

    ~MessagePump()
    {
        if (m_dispatcher != nullptr)
            m_event.removeWaker(m_dispatcher);
    }

    bool timeIsUp() const { return m_timeout >= 0 && m_clock.elapsed() >= m_timeout; }

    long remaining() const
    {
        return m_timeout < 0 ? -1 : std::max<long>(0, m_timeout - m_clock.elapsed());
    }

    enum class Outcome { Signalled, Input, TimedOut };

    // Blocks until the event is signalled (consuming it), messages arrive (they are handled
    // before this returns) or the remaining time runs out.
    Outcome waitForEventOrInput()
    {
        if (m_event.tryWait())
            return Outcome::Signalled;
        if (m_dispatcher == nullptr)
            return m_event.wait(static_cast<int>(remaining())) ? Outcome::Signalled : Outcome::TimedOut;
        m_dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
        return timeIsUp() ? Outcome::TimedOut : Outcome::Input;
    }

private:
    platform::Event& m_event;
    QAbstractEventDispatcher* m_dispatcher;
    long m_timeout;
    QElapsedTimer m_clock;
    std::optional<QTimer> m_deadline;
};

} // namespace

bool ZEMIWaitForSingleEvent(platform::Event* event, long milliseconds)
{
    if (event == nullptr || milliseconds == 0)
        return false;
    MessagePump pump(*event, milliseconds);
    for (;;) {
        if (pump.timeIsUp())
            return false;
        switch (pump.waitForEventOrInput()) {
        case MessagePump::Outcome::Signalled:
            return true;
        case MessagePump::Outcome::TimedOut:
            return event->tryWait();
        case MessagePump::Outcome::Input:
            if (event->tryWait())
                return true;
            break;
        }
    }
}

bool ZEMISleepEx(long milliseconds)
{
    if (milliseconds == -1)
        return false;
    platform::Event never(platform::Event::Reset::Manual);
    ZEMIWaitForSingleEvent(&never, milliseconds);
    return true;
}

void SleepMsg(long milliseconds)
{
    if (milliseconds == -1)
        return;
    platform::Event never(platform::Event::Reset::Manual);
    SleepMsgEvent(&never, milliseconds);
}

int SleepMsgEvent(platform::Event* event, long milliseconds)
{
    if (event == nullptr)
        return 0;
    MessagePump pump(*event, milliseconds);
    for (;;) {
        if (pump.timeIsUp())
            return 0;
        switch (pump.waitForEventOrInput()) {
        case MessagePump::Outcome::Signalled:
            // A signal seen by the wait itself does not end the sleep.
            break;
        case MessagePump::Outcome::TimedOut:
            return 1;
        case MessagePump::Outcome::Input:
            if (event->tryWait())
                return 1;
            break;
        }
    }
}

bool ZEMISetThreadName(const QByteArray& name, quint32 threadId)
{
    platform::setThreadName(threadId != 0 ? threadId : platform::currentThreadId(), name);
    return true;
}
