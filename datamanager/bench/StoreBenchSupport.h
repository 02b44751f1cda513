#pragma once

// Shared by the benchmarks that read the sample measurement file through the file store.

#include <QtCore/QString>

#include "testing/BenchTimes.h"

namespace store_bench {

constexpr int kSweeps = 20;
constexpr int kPointsPerSweep = 2000;

// The sample file of kSweeps sweeps × kPointsPerSweep points, written once into a temporary folder.
const QString& samplePath();
// A second path in the same folder to commit to.
const QString& copyPath();

// The store's read: opens the sample, walks every sweep's information, bands, properties and
// points in one transaction, commits to `commitTo` when it is not empty and closes the file.
// Needs a data manager with the file store registered. Answers the number of points read.
long readSample(const QString& commitTo = QString());

} // namespace store_bench
