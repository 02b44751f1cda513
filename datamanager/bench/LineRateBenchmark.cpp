// Lines per second through the data manager's hidden window: the parse of each data line, its
// delivery on the bus to the legend and the recording helper, and the recording's append, beside
// the serial line's own rate as the floor.
#include "datamanager/bench/LineRateSupport.h"

#include "testing/BenchTimes.h"

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// 20 Hz to 2 MHz at 200 points per decade.
constexpr double kStartHz = 20;
constexpr double kStopHz = 2e6;
constexpr int kPointsPerDecade = 200;

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    line_rate::DataLineRig rig(line_rate::sweepLines(kStartHz, kStopHz, kPointsPerDecade));
    if (rig.error != nullptr) {
        std::fprintf(stderr, "set-up failed: %s\n", rig.error);
        return 1;
    }
    benchmark::RegisterBenchmark("LineRate", [&rig](benchmark::State& state) { line_rate::measureLineRate(state, rig); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    testing_kit::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const testing_kit::TimesReporter::Times* sweep = reporter.find("LineRate")) {
        const double secondsPerSweep = sweep->real / benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond);
        const double floor = line_rate::serialFloor(rig.lines);
        const double rate = double(rig.lines.size()) / secondsPerSweep;
        std::printf("floor: %.1f lines/s (3840 bytes/s / (%.1f + 1) bytes); rate: %.0f lines/s; ratio: %.0f (goal: %.0f "
                    "or more)\n",
                    floor, line_rate::meanLength(rig.lines), rate, rate / floor, line_rate::kGoalRatio);
    }
    // Lines from a worker at 10,000 per second for 5 s, recording on, the main thread's timer
    // watched.
    const line_rate::DataLineRig::Lateness late = rig.postFromWorker(10000, 5);
    std::printf("worker posting %ld lines at 10000/s: main-thread 10 ms timer late by at most %.0f ms, 99th "
                "percentile %.0f ms (goal: never over 100 ms); every point in the legend's sweep: %s\n",
                late.posted, late.maxMs, late.p99Ms, late.everyPointInSweep ? "yes" : "no");
    benchmark::Shutdown();
    return 0;
}
