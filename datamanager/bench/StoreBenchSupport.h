#pragma once

// Shared by the benchmarks that read the sample measurement file through the file store.

#include <QtCore/QString>

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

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

// Reports as usual and keeps each case's real and CPU time per iteration, for ratios printed at
// the end.
class TimesReporter : public benchmark::ConsoleReporter
{
public:
    struct Times
    {
        double real = 0;
        double cpu = 0;
    };
    std::map<std::string, Times> times;

    void ReportRuns(const std::vector<Run>& runs) override;
    // Null when the case did not run.
    const Times* find(const std::string& name) const;
};

// The main program of a store benchmark: runs the cases under an application object, then prints
// the summary from their times.
int runBenchmarks(int argc, char** argv, const std::function<void(const TimesReporter&)>& summary);

} // namespace store_bench
