#pragma once

// What the indexer's two long-lived threads share: the folder watcher and the indexing worker
// each run an observer's loop on a thread of their own, and are stopped, paused and resumed
// through it.

#include "platform/Event.h"

#include <QtCore/QByteArray>

#include <atomic>
#include <memory>
#include <thread>

class CBaseObserver;
class CIndexer;

// The thread an observer's loop runs on. It ends when the loop returns; the object joins it.
class CObserverThread
{
public:
    // Starts the observer's loop (ObserverThreadProc) on a new thread with that name.
    static std::shared_ptr<CObserverThread> Start(CBaseObserver* observer, const QByteArray& name);
    ~CObserverThread();
    CObserverThread(const CObserverThread&) = delete;
    CObserverThread& operator=(const CObserverThread&) = delete;

    // Waits without limit for the loop to return; with pumping, the calling thread's messages
    // flow meanwhile, so a loop waiting on a delivery to that thread can finish.
    void WaitForEnd(bool pumpMessages);
    bool HasEnded() const { return m_ended.isSet(); }
    // What ObserverThreadProc answered; valid once the loop has ended.
    int ExitCode() const { return m_exitCode.load(); }

private:
    CObserverThread() = default;

    std::thread m_thread;
    platform::Event m_ended{platform::Event::Reset::Manual};
    std::atomic<int> m_exitCode{0};
};

// The body of every observer thread: runs the observer's loop and answers 0; 1 without one.
int ObserverThreadProc(CBaseObserver* observer);

class CBaseObserver
{
public:
    explicit CBaseObserver(CIndexer* index);
    virtual ~CBaseObserver();
    CBaseObserver(const CBaseObserver&) = delete;
    CBaseObserver& operator=(const CBaseObserver&) = delete;

    // The thread's body.
    virtual void ThreadLoop() = 0;
    // Asks the loop to end; ends a pause.
    virtual void Stop();
    // Asks the loop to pause and waits until it does.
    virtual void Pause();
    // Lets a paused loop go on.
    virtual void Resume();
    virtual void SetThread(std::shared_ptr<CObserverThread> thread);
    virtual std::shared_ptr<CObserverThread> GetThread() const;

    // True when the processors were less than 5% busy since the last call that answered
    // false; false at the first call and when the system's counters cannot be read. No loop
    // waits for it.
    bool IsSystemIdle();

    bool IsPaused() const { return m_paused.load(); }
    bool IsStopRequested() const { return m_stopRequested.load(); }

protected:
    // The idle and the whole time of every processor, in clock ticks since boot.
    struct ProcessorTimes
    {
        quint64 idle = 0;
        quint64 total = 0;
    };
    static bool ReadProcessorTimes(ProcessorTimes& times);
    // Waits without limit until the loop acknowledges a pause request; the observer is then
    // paused.
    void WaitForPauseAcknowledged();

    quint64 m_lastIdleTime = 0;
    quint64 m_lastSystemTime = 0;
    platform::Event m_resumeEvent{platform::Event::Reset::Auto};
    platform::Event m_pauseAcknowledged{platform::Event::Reset::Auto};
    std::shared_ptr<CObserverThread> m_thread;
    // The index is the manager's and outlives every observer it is given to.
    CIndexer* m_index;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_pauseRequested{false};
    std::atomic<bool> m_paused{false};
};
