// Cost of opening a measurement file the whole road, "ZEMI_OpenFile" to the legend (a worker
// loading it through the file store and handing every sweep over), beside the store's own read
// of the same file on one thread. Also counts the sends that cross from the worker to the main
// thread, each of which waits for the main thread to take it.
#include "../ZEMIComDataManager.h"
#include "../ZEMIDataHlpManager.h"
#include "../ZEMIOpenHlpManager.h"

#include "common/ZEMISend.h"
#include "platform/WindowMessage.h"
#include "testing/BusStandIns.h"
#include "testing/SampleMeasurementFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <map>

namespace {

constexpr int kSweeps = 20;
constexpr int kPointsPerSweep = 2000;

struct SampleFile
{
    QTemporaryDir dir;
    QString path;

    SampleFile()
    {
        path = dir.filePath(QStringLiteral("sample.zemi"));
        testing_kit::SampleMeasurementFile sample;
        for (int i = 0; i < kSweeps; ++i) {
            testing_kit::SampleSweep& sweep = sample.addSweep(QStringLiteral("Sweep %1").arg(i));
            sweep.properties = {{QStringLiteral("Phase"), QStringLiteral("A")},
                                {QStringLiteral("Tap"), QString::number(i)}};
            sweep.date = QStringLiteral("2021-03-05");
            sweep.time = QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0'));
            sweep.color = 0x563412;
            sweep.width = 2;
            sweep.bands = {testing_kit::SampleBand()};
            sweep.points = testing_kit::SampleMeasurementFile::points(kPointsPerSweep);
        }
        sample.write(path);
    }
};

const QString& samplePath()
{
    static SampleFile file;
    return file.path;
}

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
    {
        manager->AddHelperManager(CreateDataHelperManager(), 4);
        manager->InitHelperManager(4);
        manager->AddHelperManager(CreateOpenHelperManager(), 0);
        manager->InitHelperManager(0);
        legend.AttachDataManager(&legend);
    }
    ~Bus()
    {
        manager->GetHelperManager(0)->Delete();
        manager->GetHelperManager(4)->Delete();
        manager->Delete();
    }

    CountingDataManager* manager;
    testing_kit::LegendStandIn legend;
};

// The store's read of every sweep's information, properties and points, with the open and the
// close of the document. Answers the number of points read.
long storeRead()
{
    tagFILE_DATA file;
    file.path = samplePath();
    ZEMISendMessage("DATA_OpenFile", &file);
    tagTRANSACTION_DATA transaction;
    transaction.fileId = file.fileId;
    ZEMISendMessage("DATA_BeginTransaction", &transaction);
    tagRECORD_DATA record;
    record.transaction = transaction.transaction;
    ZEMISendMessage("DATA_ZEMIGetFirstRecord", &record);

    long points = 0;
    tagSWEEPIDENT_DATA sweep;
    sweep.transaction = transaction.transaction;
    for (ZEMISendMessage("DATA_ZEMIGetFirstSweep", &sweep); sweep.found;
         ZEMISendMessage("DATA_ZEMIGetNextSweep", &sweep)) {
        tagSWEEPINFO_DATA info;
        info.transaction = transaction.transaction;
        ZEMISendMessage("DATA_ZEMIGetSweepInfo", &info);
        tagSWEEPPROPERTIES_DATA properties;
        properties.transaction = transaction.transaction;
        ZEMISendMessage("DATA_ZEMIGetSweepProperties", &properties);
        CSweepDataList data;
        data.name = transaction.transaction;
        ZEMISendMessage("DATA_ZEMIGetSweepData", &data);
        points += data.GetCount();
    }
    ZEMISendMessage("DATA_EndTransaction", &transaction);
    ZEMISendMessage("DATA_CloseFile", &file);
    return points;
}

void StoreRead(benchmark::State& state)
{
    Bus bus;
    long points = 0;
    for (auto _ : state)
        points = storeRead();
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
        ZEMISendMessage("ZEMI_OpenFile", &request);
        crossThreadSends += bus.manager->crossThreadSends - before;
        opened += request.path.isEmpty() ? 0 : 1;

        state.PauseTiming();
        QString fileKey = bus.legend.files.isEmpty() ? QString() : bus.legend.files.last().key;
        ZEMISendMessage("ZEMI_CloseFile", &fileKey);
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

// Reports as usual and keeps each case's real time for the ratio printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> times;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto open = reporter.times.find("OpenFileThroughTheBus");
    const auto read = reporter.times.find("StoreRead");
    if (open != reporter.times.end() && read != reporter.times.end()) {
        std::printf("open through the bus / store read: %.2f (goal: 3 or less)\n", open->second / read->second);
        std::printf("cross-thread sends per open: %ld (%.1f per sweep)\n", g_crossThreadSendsPerOpen,
                    static_cast<double>(g_crossThreadSendsPerOpen) / kSweeps);
    }
    benchmark::Shutdown();
    return 0;
}
