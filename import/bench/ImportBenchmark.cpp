// Cost of handing an imported file to the legend and the file store: the standard sequence with
// 100,000 points beside 100,000 plain sends to a subscriber that does nothing, and one whole curve
// of 100,000 points beside filling the same vector of points.
#include "import/ImportHandOver.h"
#include "import/bench/DobleImportBenchmark.h"
#include "import/bench/ImportBenchBus.h"
#include "import/bench/StandardImportBenchmark.h"

#include "datamanager/store/ZEMIDataHlpManager.h"

#include "common/bus/ZEMIDataClient.h"
#include "common/bus/ZEMISend.h"
#include "testing/BenchTimes.h"
#include "testing/BusRig.h"
#include "testing/RealLegend.h"
#include "testing/TempAppData.h"

#include <benchmark/benchmark.h>

#include <cstdio>

ZEMI_BEGIN_SUBMAP(IdleSubscriber)
    ZEMI_ON_MESSAGE(kPingMessage, 0, OnPing)
ZEMI_END_SUBMAP()

namespace {

constexpr int kPoints = 100000;

ImportSweepLists SweepOfPoints()
{
    ImportSweepLists sweep;
    for (int i = 0; i < kPoints; ++i) {
        sweep.frequencies.append(20.0 + i);
        sweep.magnitudes.append(0.5);
        sweep.phases.append(-0.25);
    }
    return sweep;
}

std::vector<tagCURVEPOINT_DATA> CurveOfPoints()
{
    std::vector<tagCURVEPOINT_DATA> points;
    points.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i)
        points.push_back(tagCURVEPOINT_DATA{20.0f + float(i), {0.5f, 0.5f, 0.5f, -0.25f, -0.25f, -0.25f}});
    return points;
}

void PlainSends(benchmark::State& state)
{
    testing_kit::BusRig rig;
    IdleSubscriber subscriber;
    rig.attach(subscriber);
    for (auto _ : state) {
        for (int i = 0; i < kPoints; ++i)
            ZEMISendMessage(kPingMessage, nullptr);
    }
}

void StandardHandOver(benchmark::State& state)
{
    ImportBus bus;
    tagIMPORTNAMEPLATE_DATA nameplate;
    nameplate.identifier = QStringLiteral("Sweep");
    const ImportSweepLists sweep = SweepOfPoints();
    for (auto _ : state) {
        HandOverWithNameplate(QStringLiteral("/bench/Imported.xml"), nameplate, sweep);
        state.PauseTiming();
        bus.forget();
        state.ResumeTiming();
    }
}

void FillCurve(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<tagCURVEPOINT_DATA> points = CurveOfPoints();
        benchmark::DoNotOptimize(points.data());
    }
}

void WholeCurve(benchmark::State& state)
{
    ImportBus bus;
    CImportHandOver handOver;
    for (auto _ : state) {
        state.PauseTiming();
        const QString sweepKey = handOver.AllocateSweep(handOver.AllocateFile(QStringLiteral("Imported")),
                                                        QStringLiteral("Sweep"));
        std::vector<tagCURVEPOINT_DATA> points = CurveOfPoints();
        state.ResumeTiming();
        handOver.SendCurve(sweepKey, std::move(points), true);
        state.PauseTiming();
        bus.forget();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(PlainSends)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StandardHandOver)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FillCurve)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WholeCurve)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The legend is a window, so the program is a widget application.
    return testing_kit::runWidgetBenchmarks(argc, argv, [](const testing_kit::TimesReporter& reporter) {
        const auto* sends = reporter.find("PlainSends");
        const auto* handOver = reporter.find("StandardHandOver");
        const auto* fill = reporter.find("FillCurve");
        const auto* curve = reporter.find("WholeCurve");
        if (sends && handOver)
            std::printf("hand-over of %d points / %d plain sends: %.2f (goal: 3 or less)\n", kPoints, kPoints,
                        handOver->real / sends->real);
        if (fill && curve)
            std::printf("whole curve of %d points / filling the vector: %.2f (goal: 2 or less)\n", kPoints,
                        curve->real / fill->real);
        PrintDobleImportRatios(reporter);
        PrintStandardImportRatios(reporter);
    });
}
