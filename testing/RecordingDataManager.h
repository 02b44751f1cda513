#pragma once

// A data manager that lets a test record each broadcast before it goes out. Broadcasts are sent
// from more than one thread (a file's open walks it on a worker while the main thread goes on
// sending), so each record is taken under one lock, on the sending thread.

#include "datamanager/router/ZEMIComDataManager.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QString>

namespace testing_kit {

class RecordingDataManager : public CZEMIComDataManager
{
public:
    bool SendMessageW(const QString& name, int param, void* data, QObject* sender, int kind) override
    {
        {
            const QMutexLocker lock(&m_recordLock);
            Record(name, param, data);
        }
        return CZEMIComDataManager::SendMessageW(name, param, data, sender, kind);
    }

protected:
    // One broadcast as it is sent; called under the lock.
    virtual void Record(const QString& name, int param, void* data) = 0;

private:
    QMutex m_recordLock;
};

} // namespace testing_kit
