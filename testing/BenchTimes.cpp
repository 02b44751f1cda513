#include "BenchTimes.h"

#include <QtCore/QCoreApplication>

namespace testing_kit {

void TimesReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        if (run.run_type == Run::RT_Iteration)
            times[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
    ConsoleReporter::ReportRuns(runs);
}

const TimesReporter::Times* TimesReporter::find(const std::string& name) const
{
    const auto it = times.find(name);
    return it == times.end() ? nullptr : &it->second;
}

int runBenchmarks(int argc, char** argv, const std::function<void(const TimesReporter&)>& summary)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    summary(reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace testing_kit
