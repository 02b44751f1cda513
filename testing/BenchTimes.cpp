/*
 * Runs the registered benchmarks under a Qt application and hands their times to a summary
 * callback. The reporter fills its map while the cases run, so the summary is called after the
 * last of them and looks cases up by name.
 */
#include "testing/BenchTimes.h"

#include <QtWidgets/QApplication>

#include <QtCore/QCoreApplication>

namespace testing_kit {

void TimesReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        // A case that failed has no time to compare: it is left out, so no ratio is printed.
        if (run.error_occurred)
            continue;
        // The bare function name carries no aggregate suffix, so a median lands on the same key as
        // its repetitions.
        const std::string& name = run.run_name.function_name;
        // With repetitions the median stands for the case; it is reported after them all.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (median)
            m_medians.insert(name);
        // Repetitions of 10, 11 and 15 overwrite each other and leave 15, then the median replaces
        // it with 11. Once the name is in m_medians, later iterations cannot overwrite that.
        if (median || (run.run_type == Run::RT_Iteration && !m_medians.contains(name)))
            times[name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
    ConsoleReporter::ReportRuns(runs);
}

const TimesReporter::Times* TimesReporter::find(const std::string& name) const
{
    const auto it = times.find(name);
    return it == times.end() ? nullptr : &it->second;
}

namespace {

int runUnderApplication(int argc, char** argv, const std::function<void(const TimesReporter&)>& summary)
{
    // Initialize removes the flags it knows from argv, so whatever is left counts as unrecognized
    // and ends the program with 1 before a case runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    summary(reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace

int runBenchmarks(int argc, char** argv, const std::function<void(const TimesReporter&)>& summary)
{
    QCoreApplication app(argc, argv);
    return runUnderApplication(argc, argv, summary);
}

int runWidgetBenchmarks(int argc, char** argv, const std::function<void(const TimesReporter&)>& summary)
{
    // Qt reads the variable while constructing the QApplication, so it must be set before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runUnderApplication(argc, argv, summary);
}

} // namespace testing_kit
