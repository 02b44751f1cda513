#pragma once

// What the indexer's parts share across the module: the worker that indexing runs now and the
// queue length it last reported, and the test that tells a measurement file by its name.

#include <QtCore/QString>

class CWorkerObserver;

// The worker of the running indexing, null while indexing is stopped. Whoever starts indexing
// sets it and clears it before the worker goes.
CWorkerObserver* IndexerCurrentWorker();
void SetIndexerCurrentWorker(CWorkerObserver* worker);

// The add queue's length as last reported ("INDEXER_ProgressReport"); 0 when the module loads.
int IndexerLastReportedLength();
void SetIndexerLastReportedLength(int length);

// True for a path whose extension is ".vey" or ".zemi", in any letter case.
bool IsMeasurementFile(const QString& path);
