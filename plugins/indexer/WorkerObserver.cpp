#include "plugins/indexer/WorkerObserver.h"

#include "plugins/indexer/Indexer.h"
#include "plugins/indexer/IndexerModule.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/IndexerMessages.h"
#include "platform/Timing.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

// While paths wait, the loop passes at least this often; while paused it looks for the end of
// the pause this often.
constexpr int kPassWhileWaitingMs = 10;
constexpr int kPauseSliceMs = 100;

} // namespace

CWorkerObserver::CWorkerObserver(CIndexer* index)
    : CBaseObserver(index)
{
}

CWorkerObserver::~CWorkerObserver() = default;

// --- Queues ---------------------------------------------------------------------------------

void CWorkerObserver::QueueFile(const QString& path)
{
    std::lock_guard lock(m_queueLock);
    m_removeQueue.removeAll(path);
    RemoveFromScanList(path);
    if (m_addSet.contains(path))
        return;
    m_addQueue.append(path);
    m_addSet.insert(path);
    m_workEvent.set();
}

void CWorkerObserver::RemoveFile(const QString& path)
{
    std::lock_guard lock(m_queueLock);
    if (m_addSet.remove(path))
        m_addQueue.removeAll(path);
    m_removeQueue.append(path);
    m_workEvent.set();
}

void CWorkerObserver::RemoveFromScanList(const QString& path)
{
    if (m_scanCounts.remove(path))
        m_scanList.removeAll(path);
}

void CWorkerObserver::ScanDirectory(const QString& folder)
{
    const QDir directory(folder);
    std::lock_guard lock(m_queueLock);
    for (const QString& name : directory.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (IsMeasurementFile(name))
            AddToScanList(directory.filePath(name));
    }
}

void CWorkerObserver::AddToScanList(const QString& path)
{
    std::lock_guard lock(m_queueLock);
    m_scanList.append(path);
    ++m_scanCounts[path];
    // A scanned path is examined without waiting for other work to wake the loop.
    m_workEvent.set();
}

void CWorkerObserver::ClearQueues()
{
    std::lock_guard lock(m_queueLock);
    m_addQueue.clear();
    m_addSet.clear();
    m_removeQueue.clear();
}

void CWorkerObserver::LockScan()
{
    m_scanLock.lock();
}

void CWorkerObserver::UnlockScan()
{
    m_scanLock.unlock();
}

QStringList CWorkerObserver::GetQueuedFiles() const
{
    std::lock_guard lock(m_queueLock);
    return m_addQueue;
}

QStringList CWorkerObserver::GetRemovedFiles() const
{
    std::lock_guard lock(m_queueLock);
    return m_removeQueue;
}

QStringList CWorkerObserver::GetScanList() const
{
    std::lock_guard lock(m_queueLock);
    return m_scanList;
}

bool CWorkerObserver::PathsWait() const
{
    std::lock_guard lock(m_queueLock);
    return !m_addQueue.isEmpty() || !m_removeQueue.isEmpty() || !m_scanList.isEmpty();
}

// --- Stop, pause and resume -----------------------------------------------------------------

void CWorkerObserver::Stop()
{
    CBaseObserver::Stop();
    m_stopEvent.set();
    // The loop waits either for work or, while paused, for the resume: both wake it.
    m_workEvent.set();
    m_resumeEvent.set();
    if (m_thread)
        m_thread->WaitForEnd(true);
}

void CWorkerObserver::Pause()
{
    if (m_paused.load())
        return;
    m_pauseRequested.store(true);
    m_workEvent.set();
    WaitForPauseAcknowledged();
}

void CWorkerObserver::Resume()
{
    CBaseObserver::Resume();
    m_workEvent.set();
}

// --- The loop -------------------------------------------------------------------------------

void CWorkerObserver::ThreadLoop()
{
    if (m_stopRequested.load())
        return;
    do {
        // While paths wait, on the scan list too, the loop passes again without being woken: a
        // scanned path held back by the scan lock or the index lock moves on once they are free.
        m_workEvent.wait(PathsWait() ? platform::scaledMilliseconds(kPassWhileWaitingMs) : -1);
        if (m_stopEvent.tryWait())
            return;
        if (m_pauseRequested.exchange(false)) {
            m_pauseAcknowledged.set();
            WaitWhilePaused();
        }
        ProcessNextFile();
        MoveOneScannedPath();
    } while (!m_stopRequested.load());
}

void CWorkerObserver::WaitWhilePaused()
{
    while (!m_stopRequested.load() && !m_resumeEvent.wait(platform::scaledMilliseconds(kPauseSliceMs))) {
    }
}

void CWorkerObserver::ReportQueueLength()
{
    int length = 0;
    {
        std::lock_guard lock(m_queueLock);
        length = static_cast<int>(m_addQueue.size());
    }
    if (length == IndexerLastReportedLength())
        return;
    SetIndexerLastReportedLength(length);
    ZEMISendMessage(message::kIndexerProgressReport, &length);
}

bool CWorkerObserver::TakeNextPath(TakenPath& taken)
{
    std::lock_guard lock(m_queueLock);
    if (!m_addQueue.isEmpty()) {
        taken.path = m_addQueue.takeFirst();
        m_addSet.remove(taken.path);
        RemoveFromScanList(taken.path);
    } else if (!m_removeQueue.isEmpty()) {
        // Removals wait until nothing is left to add: a path reported removed and added again
        // is examined through the add queue.
        taken.path = m_removeQueue.takeFirst();
        taken.removed = true;
    } else {
        return false;
    }
    if (!m_addQueue.isEmpty() || !m_removeQueue.isEmpty())
        m_workEvent.set();
    return true;
}

void CWorkerObserver::ProcessNextFile()
{
    // The length before the head is taken: a queue draining from n reports n, n-1, ..., 1.
    ReportQueueLength();
    if (!m_index || !m_index->TryLock())
        return;
    TakenPath taken;
    if (TakeNextPath(taken)) {
        if (taken.removed)
            ApplyRemoval(taken.path);
        else
            RefreshFile(taken.path);
    }
    m_index->Unlock();
}

void CWorkerObserver::RefreshFile(const QString& path)
{
    // Only measurement files are read; a folder of such a name is none.
    if (!IsMeasurementFile(path) || QFileInfo(path).isDir())
        return;
    if (m_index->IsUpToDate(path) || m_index->IsOffline(path))
        return;
    // A file gone from a reachable folder loses its rows; one that is there is read again and
    // keeps its rows when it cannot be read.
    if (QFileInfo::exists(path))
        m_index->AddFile(path);
    else
        m_index->RemoveFile(path);
}

void CWorkerObserver::ApplyRemoval(const QString& path)
{
    if (!QFileInfo::exists(path))
        m_index->RemoveFile(path);
}

void CWorkerObserver::MoveOneScannedPath()
{
    if (!m_scanLock.try_lock())
        return;
    if (m_index && m_index->TryLock()) {
        QString path;
        {
            std::lock_guard lock(m_queueLock);
            if (!m_scanList.isEmpty()) {
                path = m_scanList.takeFirst();
                if (--m_scanCounts[path] <= 0)
                    m_scanCounts.remove(path);
            }
        }
        if (!path.isEmpty())
            QueueFile(path);
        m_index->Unlock();
    }
    m_scanLock.unlock();
}
