#pragma once

// Shared by the benchmark programs that print ratios of their cases' times at the end.

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testing_kit {

// Reports as usual and keeps each case's real and CPU time per iteration, for ratios printed at
// the end: the median of its repetitions when it is repeated (--benchmark_repetitions=N, best with
// --benchmark_enable_random_interleaving=true on a busy machine). A case that failed keeps none.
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

private:
    std::set<std::string> m_medians;
};

// The main program of such a benchmark: runs the cases under an application object, then prints
// the summary from their times.
int runBenchmarks(int argc, char** argv, const std::function<void(const TimesReporter&)>& summary);
// The same for cases that make widgets: under a QApplication, on the offscreen platform unless
// another is named.
int runWidgetBenchmarks(int argc, char** argv, const std::function<void(const TimesReporter&)>& summary);

} // namespace testing_kit
