#pragma once

#include "platform/Event.h"

#include <QtCore/QtGlobal>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <thread>

class CStateManager;
class QObject;

// The window message by which the connection-state thread asks the main dialog to test the
// link (no parameters).
inline constexpr unsigned WM_CONNECTION_ALIVE = 0x0A1B;

// The connection-state thread: it switches between busy (tests halted while a command uses the
// link) and idle (the dialog tests the link after every period of quiet) on request, and only
// times the tests. A test is a WM_CONNECTION_ALIVE posted to the dialog; the thread then waits
// until the dialog reports it handled (TickHandled) or quit is asked, so a dialog that no longer
// pumps can still end the thread.
//
// Requests are synchronous: the requesting thread waits, pumping its messages, until the state
// thread acknowledges. Stop (and the destructor) asks the thread to quit and joins it; a tick
// still queued for the dialog is dropped.
class CStateThread
{
public:
    // The eight events of the protocol, all auto-reset and not signalled at first, and the
    // tick's own answer.
    enum EventId {
        IdleAcknowledged,
        BusyAcknowledged,
        LeaveAcknowledged,
        IdleRequested,
        BusyRequested,
        LeaveRequested,
        Quit,
        Started,
        TickDone,
        EventCount
    };

    // Thread states as the requesting side sees them.
    static constexpr int kBusy = 1;
    static constexpr int kIdle = 0;
    // The quiet that passes between two tests, before time scaling.
    static constexpr int kTickPeriodMs = 1000;

    explicit CStateThread(CStateManager& stateManager);
    ~CStateThread();
    CStateThread(const CStateThread&) = delete;
    CStateThread& operator=(const CStateThread&) = delete;

    // Starts the thread with the dialog that receives the ticks (it must outlive the thread, as
    // the owner of this object does) and waits for it to report started. False for a null
    // dialog or a thread already running.
    bool Start(QObject* dialog);
    // Asks the thread to quit, joins it and drops a tick still queued for the dialog.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    // The requesting side (the dialog's thread); each does nothing without a running thread.
    void EnterBusyState();
    void EnterIdleState();
    void LeaveBusyState();
    int GetThreadState() const { return m_threadState; }

    // The dialog has run the test of a tick.
    void TickHandled() { Signal(TickDone); }
    // Ticks posted to the dialog since the start.
    int TicksPosted() const { return m_ticksPosted.load(); }

private:
    static constexpr int kTimedOut = -1;

    void Run();
    void RunBusy();
    void RunIdle();
    // Posts one tick and waits for its answer; false when quit was asked meanwhile.
    bool Tick();
    // Sets the event and wakes the waiting thread.
    void Signal(EventId id);
    // Waits for the first of the events, in the order given (earlier wins when several are set),
    // consuming it; kTimedOut after `milliseconds` (-1: no limit).
    int WaitForAny(std::initializer_list<EventId> ids, int milliseconds);
    // The requesting side: signal the request, wait (pumping) for its acknowledgement.
    void Request(EventId request, EventId acknowledgement);

    CStateManager& m_stateManager;
    std::array<platform::Event, EventCount> m_events;
    // Rung after every signal, so that a wait for several events wakes on any of them.
    std::mutex m_bellMutex;
    std::condition_variable m_bell;
    std::uint64_t m_bellCount = 0;

    QObject* m_dialog = nullptr;
    int m_threadState = kBusy;
    std::atomic<int> m_ticksPosted{0};
    std::thread m_thread;
};
