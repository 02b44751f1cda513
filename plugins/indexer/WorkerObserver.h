#pragma once

// The indexing worker: the one thread that writes file data into the index. The folder watcher,
// the manager and the index hand it paths; it takes them one at a time, asks the index whether
// the file changed since it was indexed, and has the index read the changed ones again. It
// reports how many files wait ("INDEXER_ProgressReport") and can be paused and resumed.

#include "plugins/indexer/BaseObserver.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <mutex>

class CWorkerObserver : public CBaseObserver
{
public:
    explicit CWorkerObserver(CIndexer* index);
    ~CWorkerObserver() override;

    void ThreadLoop() override;
    // Asks the loop to end and waits for its thread while the caller's messages flow.
    void Stop() override;
    // Returns at once when paused already; otherwise wakes the loop and waits until it pauses.
    void Pause() override;
    void Resume() override;

    // Puts the path at the end of the add queue unless it waits there already; it leaves the
    // remove queue and the scan list.
    virtual void QueueFile(const QString& path);
    // Takes the path out of the add queue and puts it on the remove queue.
    virtual void RemoveFile(const QString& path);

    // Puts every measurement file of the folder on the scan list.
    void ScanDirectory(const QString& folder);
    void AddToScanList(const QString& path);
    // Empties the add and the remove queue; the scan list stays.
    void ClearQueues();
    // The scan lock: while it is held, the loop moves nothing from the scan list.
    void LockScan();
    void UnlockScan();

    // The queues as they stand, oldest first.
    QStringList GetQueuedFiles() const;
    QStringList GetRemovedFiles() const;
    QStringList GetScanList() const;

private:
    // One pass's file: the head of the add queue, or when that is empty the head of the remove
    // queue.
    struct TakenPath
    {
        QString path;
        bool removed = false;
    };

    void ProcessNextFile();
    void ReportQueueLength();
    bool TakeNextPath(TakenPath& taken);
    // Brings the index up to date for one path; the index lock is held.
    void RefreshFile(const QString& path);
    void ApplyRemoval(const QString& path);
    void MoveOneScannedPath();
    // True while the add queue, the remove queue or the scan list holds paths.
    bool PathsWait() const;
    void WaitWhilePaused();

    void RemoveFromScanList(const QString& path);

    QStringList m_addQueue;
    // The add queue's paths, for the look-up whether a path waits there already.
    QSet<QString> m_addSet;
    QStringList m_removeQueue;
    platform::Event m_workEvent{platform::Event::Reset::Auto};
    // Guards the queues and the scan list; held only for list operations.
    mutable std::recursive_mutex m_queueLock;
    platform::Event m_stopEvent{platform::Event::Reset::Auto};
    QStringList m_scanList;
    // How often each path stands on the scan list, so that a path not on it costs no search.
    QHash<QString, int> m_scanCounts;
    std::recursive_mutex m_scanLock;
};
