// Cost of opening a measurement file the whole road, "ZEMI_OpenFile" to the legend (a worker
// loading it through the file store and handing every sweep over), beside the store's own read
// of the same file on one thread. Also counts the sends that cross from the worker to the main
// thread, each of which waits for the main thread to take it.
#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "datamanager/open/ZEMIOpenHlpManager.h"
#include "datamanager/bench/StoreBenchSupport.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/ZemiMessages.h"
#include "platform/WindowMessage.h"
#include "testing/BusRig.h"
#include "testing/RealLegend.h"

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>

namespace {

using namespace store_bench;

// The data manager, counting the deliveries to a window of another thread than the sender's.
class CountingDataManager : public CZEMIComDataManager
{
public:
    std::atomic<long> crossThreadSends{0};

    long SendSingleMessage(QObject* window, int refCount, const QString& name, int param, void* data,
                           QObject* sender, int kind, const QString& command) override
    {
        if (window != nullptr && !platform::belongsToCallingThread(window))
            ++crossThreadSends;
        return CZEMIComDataManager::SendSingleMessage(window, refCount, name, param, data, sender, kind, command);
    }
};

// The bus as the main dialog sets it up: the file store, the open helper and the legend.
class Bus
{
public:
    Bus()
        : manager(new CountingDataManager())
        , rig(manager)
    {
        rig.addHelper(CreateDataHelperManager(), 4);
        rig.addHelper(CreateOpenHelperManager(), 0);
        rig.attach(legend);
        legend.create();
    }
    ~Bus() { legend.destroy(); }

    CountingDataManager* manager;
    testing_kit::RealLegend legend;
    // Torn down first: the legend leaves the bus before the data manager goes.
    testing_kit::BusRig rig;
};

void StoreRead(benchmark::State& state)
{
    Bus bus;
    long points = 0;
    for (auto _ : state)
        points = readSample();
    state.counters["points"] = static_cast<double>(points);
}

long g_crossThreadSendsPerOpen = 0;

void OpenFileThroughTheBus(benchmark::State& state)
{
    Bus bus;
    long opened = 0;
    long crossThreadSends = 0;
    for (auto _ : state) {
        const long before = bus.manager->crossThreadSends;
        tagOPENFILE_DATA request{false, samplePath()};
        ZEMISendMessage(message::kZemiOpenFile, &request);
        crossThreadSends += bus.manager->crossThreadSends - before;
        opened += request.path.isEmpty() ? 0 : 1;

        state.PauseTiming();
        const QStringList files = bus.legend.fileIds();
        QString fileKey = files.isEmpty() ? QString() : files.last();
        ZEMISendMessage(message::kZemiCloseFile, &fileKey);
        bus.legend.journal.clear();
        bus.legend.measured.clear();
        state.ResumeTiming();
    }
    g_crossThreadSendsPerOpen = crossThreadSends / static_cast<long>(state.iterations());
    state.counters["opened"] = benchmark::Counter(static_cast<double>(opened), benchmark::Counter::kAvgIterations);
    state.counters["cross-thread sends"] = static_cast<double>(g_crossThreadSendsPerOpen);
}

BENCHMARK(StoreRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenFileThroughTheBus)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The legend is a window, so the program is a widget application.
    return testing_kit::runWidgetBenchmarks(argc, argv, [](const testing_kit::TimesReporter& reporter) {
        const testing_kit::TimesReporter::Times* open = reporter.find("OpenFileThroughTheBus");
        const testing_kit::TimesReporter::Times* read = reporter.find("StoreRead");
        if (open == nullptr || read == nullptr)
            return;
        std::printf("open through the bus / store read: %.2f (goal: 3 or less)\n", open->real / read->real);
        // The open waits on two threads; on a loaded machine the waits stretch the real time, so
        // the processor time of the main thread's side is shown beside it.
        std::printf("the same in processor time: %.2f\n", open->cpu / read->cpu);
        std::printf("cross-thread sends per open: %ld (%.1f per sweep)\n", g_crossThreadSendsPerOpen,
                    static_cast<double>(g_crossThreadSendsPerOpen) / store_bench::kSweeps);
    });
}
