/*
 * Runs an observer's loop on a named thread and lets other threads stop, pause and resume it. The
 * thread's body calls ThreadLoop, stores the exit code and then signals the end that WaitForEnd
 * waits for. Requests travel as atomic flags, while a pause is a handshake that blocks the caller
 * until the loop acknowledges it. Separately, the idle check compares successive readings of the
 * kernel's processor counters.
 */
#include "plugins/indexer/BaseObserver.h"

#include "common/bus/ZEMIWait.h"
#include "platform/Threads.h"
#include "platform/Timing.h"

#include <QtCore/QFile>
#include <QtCore/QList>

#include <chrono>

// --- CObserverThread ------------------------------------------------------------------------

std::shared_ptr<CObserverThread> CObserverThread::Start(CBaseObserver* observer, const QByteArray& name)
{
    // The constructor is private, so std::make_shared cannot be used here.
    std::shared_ptr<CObserverThread> thread(new CObserverThread());
    CObserverThread* self = thread.get();
    self->m_thread = std::thread([self, observer, name] {
        platform::setThreadName(platform::currentThreadId(), name);
        // Stored before the event is set, so whoever sees the end also sees the final code.
        self->m_exitCode.store(ObserverThreadProc(observer));
        self->m_ended.set();
    });
    return thread;
}

CObserverThread::~CObserverThread()
{
    // Destroying a std::thread that is still joinable would terminate the process.
    if (m_thread.joinable())
        m_thread.join();
}

void CObserverThread::WaitForEnd(bool pumpMessages)
{
    if (pumpMessages)
        ZEMIWaitForSingleEvent(&m_ended, -1);
    else
        m_ended.wait(-1);
    // The event fires shortly before the thread really exits, so the join waits for the rest; a
    // thread cannot join itself.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

int ObserverThreadProc(CBaseObserver* observer)
{
    if (!observer)
        return 1;
    observer->ThreadLoop();
    return 0;
}

// --- CBaseObserver --------------------------------------------------------------------------

CBaseObserver::CBaseObserver(CIndexer* index)
    : m_index(index)
{
}

CBaseObserver::~CBaseObserver() = default;

void CBaseObserver::Stop()
{
    m_stopRequested.store(true);
    m_paused.store(false);
}

void CBaseObserver::Pause()
{
    // The request must be visible before the wait, which has no timeout: calling this from the
    // loop's own thread would block forever.
    m_pauseRequested.store(true);
    WaitForPauseAcknowledged();
}

void CBaseObserver::WaitForPauseAcknowledged()
{
    m_pauseAcknowledged.wait(-1);
    m_paused.store(true);
}

void CBaseObserver::Resume()
{
    // A moment for a pause request that is still on its way to be acknowledged first.
    std::this_thread::sleep_for(std::chrono::milliseconds(platform::scaledMilliseconds(50)));
    m_resumeEvent.set();
    m_paused.store(false);
}

void CBaseObserver::SetThread(std::shared_ptr<CObserverThread> thread)
{
    m_thread = std::move(thread);
}

std::shared_ptr<CObserverThread> CBaseObserver::GetThread() const
{
    return m_thread;
}

bool CBaseObserver::ReadProcessorTimes(ProcessorTimes& times)
{
    // The first line of /proc/stat sums every processor: "cpu user nice system idle iowait irq
    // softirq steal ..." in clock ticks. Waiting for input or output counts as idle.
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> fields = stat.readLine().simplified().split(' ');
    // The label plus eight counters; later guest fields are already contained in user and nice.
    if (fields.size() < 9 || fields.at(0) != "cpu")
        return false;
    quint64 total = 0;
    for (int index = 1; index <= 8; ++index) {
        bool ok = false;
        total += fields.at(index).toULongLong(&ok);
        if (!ok)
            return false;
    }
    times.idle = fields.at(4).toULongLong() + fields.at(5).toULongLong();
    times.total = total;
    return true;
}

bool CBaseObserver::IsSystemIdle()
{
    ProcessorTimes now;
    if (!ReadProcessorTimes(now))
        return false;
    // A zero idle time means no baseline yet; the second test keeps the divisor above zero.
    if (m_lastIdleTime != 0 && now.total > m_lastSystemTime) {
        const double idle = static_cast<double>(now.idle - m_lastIdleTime);
        const double elapsed = static_cast<double>(now.total - m_lastSystemTime);
        // With 970 of 1000 ticks idle this gives 3.5, which counts as idle; 950 gives 5.5, which
        // does not.
        const double load = 100.0 - idle * 100.0 / elapsed + 0.5;
        if (load < 5.0) {
            // Drops the baseline, so the next call answers false and starts a new measurement.
            m_lastIdleTime = 0;
            return true;
        }
    }
    m_lastIdleTime = now.idle;
    m_lastSystemTime = now.total;
    return false;
}
