// Cost of the correlation analyzers' recomputation over the 20 sweeps x 2000 points file opened
// through the file store into the real legend: (a) a refresh that takes new phases (six
// acquisitions, the dB conversion, three pairs of band figures and the grid), beside (b) the six
// "GRAPH_AcquireRawData" alone; and (c) the refresh tick after one phase sweep changed. The
// DL/T 911 analyzer, and the configurable analyzer with the relative factor's default bands and
// with 20 bands.
#include "analyzer/dtl911/DTL911Analyzer.h"
#include "analyzer/settings/AnalyzerSettings.h"
#include "analyzer/xcorr/XCorrAnalyzer.h"

#include "datamanager/bench/StoreBenchSupport.h"
#include "datamanager/open/ZEMIOpenHlpManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/ZEMIAppValues.h"
#include "testing/AnalyzerStandIns.h"
#include "testing/BenchTimes.h"
#include "testing/BusRig.h"
#include "testing/BusStandIns.h"
#include "testing/RealLegend.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <type_traits>

namespace {

// The configurable analyzer's settings in a folder of their own for the life of the object:
// technique 1 with its default bands, or with that many bands spread over 1 kHz to 1 MHz.
class XCorrSettingsFile
{
public:
    // Must be constructed before the analyzer and outlive it, which is why the benchmarks below
    // declare it ahead of the call that builds the bench. A count of zero or less selects the
    // default bands.
    explicit XCorrSettingsFile(int bands)
    {
        // Remembered first, because the next line replaces the application data folder for the
        // whole process and the destructor has to put it back.
        m_previous = GetZmAppDataDir();
        SetZmAppDataDir(m_dir.path());
        tagXCORRSETTINGS settings;
        settings.nCurrentStatParam = kStatParamRxy;
        FreqBandArray& rxy = *settings.StatParams[kStatParamRxy].pBands;
        if (bands <= 0) {
            AddDefaultBands(rxy, kStatParamRxy);
        } else {
            // The bands adjoin, each 49 kHz wide: i = 0 gives 1000 to 50000, i = 1 gives 50000 to
            // 99000, and with 20 bands the last one, i = 19, runs from 932000 to 981000.
            for (int i = 0; i < bands; ++i) {
                FreqBandArray one;
                // A default band serves as the pattern, so whatever else a band holds keeps its
                // default and just the two limits change. The array is new in every pass because
                // its first element is moved out below.
                AddDefaultBands(one, kStatParamRxy);
                one.front()->dMinFreq = 1000.0 + i * 49000.0;
                one.front()->dMaxFreq = 1000.0 + (i + 1) * 49000.0;
                rxy.push_back(std::move(one.front()));
            }
        }
        SaveAnalyzerSettings(settings);
    }
    // The body runs before the members are destroyed, so the folder setting is already back at the
    // old path when QTemporaryDir removes the directory.
    ~XCorrSettingsFile() { SetZmAppDataDir(m_previous); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// The bus as the main dialog sets it up, with the file open, every sweep visible, and the
// analyzer's tab built on it.
template <class Analyzer>
class AnalyzerBench
{
public:
    // The order matters: helpers and windows join the bus before the file is opened, and the
    // sweeps become visible before the analyzer is started and builds its panel.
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
        // The keys are kept in the legend's order, so that the benchmarks can address a phase by
        // its position.
        for (const testing_kit::RealLegend::Sweep& sweep : legend.sweeps()) {
            tagIDFLAG_DATA visible{sweep.key, true};
            ZEMISendMessage(message::kGraphSetSweepVisible, &visible);
            sweeps.append(sweep.key);
        }
        host.resize(1280, 800);
        analyzer->Start();
        analyzer->CreatePanel(&host);
    }

    // The analyzer goes while the legend and the bus are still there, since taking down its panel
    // and subscriptions may still need them. Left to the members' own destruction, it would go
    // after legend.destroy().
    ~AnalyzerBench()
    {
        analyzer->DestroyPanel();
        analyzer->Stop();
        analyzer.reset();
        legend.destroy();
    }

    // Declared first and therefore destroyed last, after the windows that are attached to it.
    testing_kit::BusRig rig;
    testing_kit::MainWindowStandIn mainWindow;
    testing_kit::RealLegend legend;
    testing_kit::CurveBrokerStandIn broker;
    QWidget host;
    // Owned through its concrete type, so Release, which deletes the object itself, must not be
    // called on it.
    std::unique_ptr<Analyzer> analyzer = std::make_unique<Analyzer>();
    QStringList sweeps;
};

// Passing true empties the remembered phases, so every pass sees them as new and computes all
// pairs. With false, the passes after the first would find the same phases and return at once.
template <class Analyzer>
void RefreshWithNewPhases(benchmark::State& state)
{
    AnalyzerBench<Analyzer> bench;
    for (auto _ : state)
        bench.analyzer->RefreshSweeps(true);
    state.counters["sweeps"] = static_cast<double>(bench.sweeps.size());
    if constexpr (std::is_same_v<Analyzer, CXCorrAnalyzer>)
        state.counters["bands"] = static_cast<double>(bench.analyzer->GetBands().size());
}

// Sends the same acquisitions as a full refresh: pairs 1-2, 2-3 and 3-1, so each of the three
// phases is fetched twice. The result is the divisor of the ratios printed in main.
void SixAcquisitions(benchmark::State& state)
{
    AnalyzerBench<CDTL911Analyzer> bench;
    const QStringList phases = bench.sweeps.mid(0, 3);
    for (auto _ : state) {
        for (int pair = 0; pair < 3; ++pair) {
            for (const QString& id : {phases.value(pair), phases.value((pair + 1) % 3)}) {
                // A new record for each acquisition, so none can profit from the point storage of
                // the one before.
                tagRAWVALUES_DATA raw;
                raw.sweepId = id;
                raw.ascending = true;
                ZEMISendMessage(message::kGraphAcquireRawData, &raw);
                benchmark::DoNotOptimize(raw.points.data());
            }
        }
    }
}

// The changed sweep is the third phase, which belongs to pairs 2-3 and 3-1; a tick therefore
// recomputes two of the three pairs.
template <class Analyzer>
void TickAfterOnePhaseChanged(benchmark::State& state)
{
    AnalyzerBench<Analyzer> bench;
    QString third = bench.sweeps.value(2);
    for (auto _ : state) {
        state.PauseTiming();
        // Repeated in each pass because OnTimer empties the list of changed sweeps; without it,
        // later passes would time a tick with nothing to do. The notice itself is kept out of the
        // measured time.
        ZEMISendMessage(message::kGraphSweepValuesUpdated, &third);
        state.ResumeTiming();
        bench.analyzer->OnTimer();
    }
}

void XCorrRefreshWithNewPhases(benchmark::State& state)
{
    XCorrSettingsFile settings(0);
    RefreshWithNewPhases<CXCorrAnalyzer>(state);
}

void XCorrRefreshWithTwentyBands(benchmark::State& state)
{
    XCorrSettingsFile settings(20);
    RefreshWithNewPhases<CXCorrAnalyzer>(state);
}

void XCorrTickAfterOnePhaseChanged(benchmark::State& state)
{
    XCorrSettingsFile settings(0);
    TickAfterOnePhaseChanged<CXCorrAnalyzer>(state);
}

// The explicit name replaces the template's spelling, so that main can look the times up with a
// plain string.
BENCHMARK(RefreshWithNewPhases<CDTL911Analyzer>)
    ->Name("RefreshWithNewPhases")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(SixAcquisitions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TickAfterOnePhaseChanged<CDTL911Analyzer>)
    ->Name("TickAfterOnePhaseChanged")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(XCorrRefreshWithNewPhases)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(XCorrRefreshWithTwentyBands)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(XCorrTickAfterOnePhaseChanged)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return testing_kit::runWidgetBenchmarks(argc, argv, [](const testing_kit::TimesReporter& reporter) {
        const testing_kit::TimesReporter::Times* refresh = reporter.find("RefreshWithNewPhases");
        const testing_kit::TimesReporter::Times* acquire = reporter.find("SixAcquisitions");
        const testing_kit::TimesReporter::Times* tick = reporter.find("TickAfterOnePhaseChanged");
        // Times may be absent, for instance when a filter left a benchmark out; a ratio is printed
        // only if both of its parts were measured. A refresh of 12 ms beside acquisitions of 4 ms
        // prints 3.00.
        if (refresh && acquire) {
            std::printf("(a) refresh with new phases: %.3f ms\n", refresh->real);
            std::printf("(b) six acquisitions alone: %.3f ms\n", acquire->real);
            std::printf("(a)/(b): %.2f (goal: 4 or less)\n", refresh->real / acquire->real);
        }
        if (tick)
            std::printf("(c) tick after one phase changed: %.3f ms (goal: under 50 ms)\n", tick->real);
        const testing_kit::TimesReporter::Times* xcorr = reporter.find("XCorrRefreshWithNewPhases");
        const testing_kit::TimesReporter::Times* twenty = reporter.find("XCorrRefreshWithTwentyBands");
        const testing_kit::TimesReporter::Times* xcorrTick = reporter.find("XCorrTickAfterOnePhaseChanged");
        if (xcorr && acquire) {
            std::printf("configurable analyzer, technique 1 defaults:\n");
            std::printf("(a) refresh with new phases: %.3f ms\n", xcorr->real);
            std::printf("(a)/(b): %.2f (goal: 4 or less)\n", xcorr->real / acquire->real);
        }
        if (twenty && acquire)
            std::printf("(a) with 20 bands: %.3f ms, /(b): %.2f (goal: 6 or less)\n", twenty->real,
                        twenty->real / acquire->real);
        if (xcorrTick)
            std::printf("(c) tick after one phase changed: %.3f ms (goal: under 50 ms)\n", xcorrTick->real);
    });
}
