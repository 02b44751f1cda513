/*
 * Runs a thread that waits in a busy or an idle state and, while idle, posts a tick to the dialog
 * after each quiet period. The requesting side signals an event and waits for its acknowledgement,
 * while Run picks the request up and hands over to RunBusy or RunIdle. Those two signal the
 * request that ends them a second time, so that Run can act on it. Signal also rings one shared
 * bell, on which WaitForAny sleeps.
 */
#include "app/shell/state/StateThread.h"

#include "app/shell/state/CritSection.h"
#include "common/bus/ZEMIWait.h"
#include "platform/LogLine.h"
#include "platform/Timing.h"
#include "platform/WindowMessage.h"

#include <QtCore/QCoreApplication>

#include <chrono>

CStateThread::CStateThread(CStateManager& stateManager)
    : m_stateManager(stateManager)
{
}

CStateThread::~CStateThread()
{
    Stop();
}

bool CStateThread::Start(QObject* dialog)
{
    if (dialog == nullptr || IsRunning())
        return false;
    m_dialog = dialog;
    m_threadState = kBusy;
    m_thread = std::thread([this] { Run(); });
    m_events[Started].wait(-1);
    return true;
}

void CStateThread::Stop()
{
    if (!IsRunning())
        return;
    Signal(Quit);
    m_thread.join();
    // Whatever the thread posted last will never be answered.
    QCoreApplication::removePostedEvents(m_dialog, platform::WindowMessage::typeOf(WM_CONNECTION_ALIVE));
    // The events outlive the thread: a TickDone left over from this run would answer the first
    // tick of the next one too early.
    for (platform::Event& event : m_events)
        event.reset();
    // Back to busy, so that EnterIdleState after a new Start is not skipped as already done.
    m_threadState = kBusy;
}

void CStateThread::EnterBusyState()
{
    if (!IsRunning() || m_threadState == kBusy)
        return;
    Request(BusyRequested, BusyAcknowledged);
    m_threadState = kBusy;
}

void CStateThread::EnterIdleState()
{
    if (!IsRunning() || m_threadState == kIdle)
        return;
    Request(IdleRequested, IdleAcknowledged);
    m_threadState = kIdle;
}

void CStateThread::LeaveBusyState()
{
    if (!IsRunning() || m_threadState == kIdle)
        return;
    Request(LeaveRequested, LeaveAcknowledged);
    // m_threadState is still busy here, so this call does send its idle request.
    EnterIdleState();
}

void CStateThread::Request(EventId request, EventId acknowledgement)
{
    Signal(request);
    // Pumping: the dialog goes on answering ticks posted before the request.
    ZEMIWaitForSingleEvent(&m_events[acknowledgement], -1);
}

void CStateThread::Signal(EventId id)
{
    // The event is set before the count rises: a waiter that just missed the event finds the count
    // changed and looks again.
    m_events[id].set();
    {
        std::lock_guard lock(m_bellMutex);
        ++m_bellCount;
    }
    m_bell.notify_all();
}

int CStateThread::WaitForAny(std::initializer_list<EventId> ids, int milliseconds)
{
    using Clock = std::chrono::steady_clock;
    // One deadline holds for all rounds, so rings for other events do not lengthen the wait.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        std::uint64_t seen;
        {
            std::lock_guard lock(m_bellMutex);
            seen = m_bellCount;
        }
        for (EventId id : ids) {
            if (m_events[id].tryWait())
                return id;
        }
        // A signal after the look above has rung the bell since `seen`.
        std::unique_lock lock(m_bellMutex);
        const auto rung = [this, seen] { return m_bellCount != seen; };
        if (milliseconds < 0)
            m_bell.wait(lock, rung);
        else if (!m_bell.wait_until(lock, deadline, rung))
            return kTimedOut;
    }
}

void CStateThread::Run()
{
    Signal(Started);
    for (;;) {
        switch (WaitForAny({Quit, BusyRequested, LeaveRequested, IdleRequested}, -1)) {
        case Quit:
            return;
        case BusyRequested:
            RunBusy();
            break;
        case LeaveRequested:
            platform::writeLogLine("Leaving BUSY state");
            m_stateManager.ClearBusy();
            Signal(LeaveAcknowledged);
            break;
        case IdleRequested:
            RunIdle();
            break;
        default:
            break;
        }
    }
}

void CStateThread::RunBusy()
{
    m_stateManager.SetBusy();
    platform::writeLogLine("Entered BUSY state (HALT communication)");
    Signal(BusyAcknowledged);
    // Busy lasts until leave (or quit) is asked; the main loop sees that request next.
    const int ended = WaitForAny({Quit, LeaveRequested}, -1);
    // The wait consumed the event; set again, it reaches Run, which clears the flag on a leave and
    // ends on a quit.
    Signal(static_cast<EventId>(ended));
}

void CStateThread::RunIdle()
{
    Signal(IdleAcknowledged);
    m_stateManager.ClearBusy();
    platform::writeLogLine("Entered IDLE state (starting connection alive tests)");
    for (;;) {
        const int request = WaitForAny({Quit, BusyRequested, LeaveRequested},
                                       platform::scaledMilliseconds(kTickPeriodMs));
        if (request != kTimedOut) {
            Signal(static_cast<EventId>(request));
            return;
        }
        if (!Tick())
            return;
    }
}

bool CStateThread::Tick()
{
    // A tick that could not be posted has no answer to wait for; the next try follows after
    // another period.
    if (!platform::postWindowMessage(m_dialog, WM_CONNECTION_ALIVE, 0, 0))
        return true;
    ++m_ticksPosted;
    // A busy or leave request stays set until the tick is answered, so the requesting thread must
    // keep pumping or both would wait forever. If TickDone and Quit are both set, TickDone wins
    // and RunIdle finds Quit in its next wait.
    if (WaitForAny({TickDone, Quit}, -1) == Quit) {
        Signal(Quit);
        return false;
    }
    return true;
}
