// Cost of the DL/T 911 analyzer's recomputation over the 20 sweeps x 2000 points file opened
// through the file store into the real legend: (a) a refresh that takes new phases (six
// acquisitions, the dB conversion, three pairs of band figures and the grid), beside (b) the six
// "GRAPH_AcquireRawData" alone; and (c) the refresh tick after one phase sweep changed.
#include "analyzer/dtl911/DTL911Analyzer.h"

#include "datamanager/bench/StoreBenchSupport.h"
#include "datamanager/open/ZEMIOpenHlpManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/ZemiMessages.h"
#include "testing/AnalyzerStandIns.h"
#include "testing/BenchTimes.h"
#include "testing/BusRig.h"
#include "testing/BusStandIns.h"
#include "testing/RealLegend.h"

#include <QtWidgets/QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// The bus as the main dialog sets it up, with the file open, every sweep visible, and the
// analyzer's tab built on it.
class AnalyzerBench
{
public:
    AnalyzerBench()
    {
        rig.addHelper(CreateDataHelperManager(), 4);
        rig.addHelper(CreateOpenHelperManager(), 0);
        rig.attach(mainWindow);
        rig.attach(legend);
        legend.create();
        rig.attach(broker);
        tagOPENFILE_DATA request{false, store_bench::samplePath()};
        ZEMISendMessage(message::kZemiOpenFile, &request);
        for (const testing_kit::RealLegend::Sweep& sweep : legend.sweeps()) {
            tagIDFLAG_DATA visible{sweep.key, true};
            ZEMISendMessage(message::kGraphSetSweepVisible, &visible);
            sweeps.append(sweep.key);
        }
        host.resize(1280, 800);
        analyzer->Start();
        analyzer->CreatePanel(&host);
    }

    ~AnalyzerBench()
    {
        analyzer->DestroyPanel();
        analyzer->Stop();
        analyzer.reset();
        legend.destroy();
    }

    testing_kit::BusRig rig;
    testing_kit::MainWindowStandIn mainWindow;
    testing_kit::RealLegend legend;
    testing_kit::CurveBrokerStandIn broker;
    QWidget host;
    std::unique_ptr<CDTL911Analyzer> analyzer = std::make_unique<CDTL911Analyzer>();
    QStringList sweeps;
};

void RefreshWithNewPhases(benchmark::State& state)
{
    AnalyzerBench bench;
    for (auto _ : state)
        bench.analyzer->RefreshSweeps(true);
    state.counters["sweeps"] = static_cast<double>(bench.sweeps.size());
}

void SixAcquisitions(benchmark::State& state)
{
    AnalyzerBench bench;
    const QStringList phases = bench.sweeps.mid(0, 3);
    for (auto _ : state) {
        for (int pair = 0; pair < 3; ++pair) {
            for (const QString& id : {phases.value(pair), phases.value((pair + 1) % 3)}) {
                tagRAWVALUES_DATA raw;
                raw.sweepId = id;
                raw.ascending = true;
                ZEMISendMessage(message::kGraphAcquireRawData, &raw);
                benchmark::DoNotOptimize(raw.points.data());
            }
        }
    }
}

void TickAfterOnePhaseChanged(benchmark::State& state)
{
    AnalyzerBench bench;
    QString third = bench.sweeps.value(2);
    for (auto _ : state) {
        state.PauseTiming();
        ZEMISendMessage(message::kGraphSweepValuesUpdated, &third);
        state.ResumeTiming();
        bench.analyzer->OnTimer();
    }
}

BENCHMARK(RefreshWithNewPhases)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SixAcquisitions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TickAfterOnePhaseChanged)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return testing_kit::runWidgetBenchmarks(argc, argv, [](const testing_kit::TimesReporter& reporter) {
        const testing_kit::TimesReporter::Times* refresh = reporter.find("RefreshWithNewPhases");
        const testing_kit::TimesReporter::Times* acquire = reporter.find("SixAcquisitions");
        const testing_kit::TimesReporter::Times* tick = reporter.find("TickAfterOnePhaseChanged");
        if (refresh && acquire) {
            std::printf("(a) refresh with new phases: %.3f ms\n", refresh->real);
            std::printf("(b) six acquisitions alone: %.3f ms\n", acquire->real);
            std::printf("(a)/(b): %.2f (goal: 4 or less)\n", refresh->real / acquire->real);
        }
        if (tick)
            std::printf("(c) tick after one phase changed: %.3f ms (goal: under 50 ms)\n", tick->real);
    });
}
