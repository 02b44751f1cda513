/*
 * Holds the current worker and the last reported queue length in atomics, so that threads can read
 * and set them without a lock, and tells measurement files by their extension.
 */
#include "plugins/indexer/IndexerModule.h"

#include "common/files/ZEMIPaths.h"

#include <atomic>

namespace {

// Not owned: storing another pointer or null deletes nothing.
std::atomic<CWorkerObserver*> currentWorker{nullptr};
std::atomic<int> lastReportedLength{0};

} // namespace

CWorkerObserver* IndexerCurrentWorker()
{
    return currentWorker.load();
}

void SetIndexerCurrentWorker(CWorkerObserver* worker)
{
    currentWorker.store(worker);
}

int IndexerLastReportedLength()
{
    return lastReportedLength.load();
}

void SetIndexerLastReportedLength(int length)
{
    lastReportedLength.store(length);
}

bool IsMeasurementFile(const QString& path)
{
    const QString extension = ZEMIExtractFileExt(path);
    return extension.compare(QLatin1String(".vey"), Qt::CaseInsensitive) == 0
        || extension.compare(QLatin1String(".zemi"), Qt::CaseInsensitive) == 0;
}
