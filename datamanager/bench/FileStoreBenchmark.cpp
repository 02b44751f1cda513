// Cost of reading a measurement file through the file store, and of reading and committing it,
// beside pugixml loading and saving the same file indented as the reference.
#include "../ZEMIComDataManager.h"
#include "../ZEMIDataHlpManager.h"

#include "common/ZEMISend.h"
#include "testing/SampleMeasurementFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

constexpr int kSweeps = 20;
constexpr int kPointsPerSweep = 2000;

// The sample file and a second path to commit to, made once for every case.
struct Files
{
    QTemporaryDir dir;
    QString source;
    QString target;

    Files()
    {
        source = dir.filePath(QStringLiteral("sample.zemi"));
        target = dir.filePath(QStringLiteral("copy.zemi"));
        testing_kit::SampleMeasurementFile sample;
        for (int i = 0; i < kSweeps; ++i) {
            testing_kit::SampleSweep& sweep = sample.addSweep(
                QStringLiteral("Sweep %1").arg(i), QStringLiteral("%1-0000-0000-0000-000000000000").arg(i, 8, 10, QLatin1Char('0')));
            sweep.properties = {{QStringLiteral("Phase"), QStringLiteral("A")}, {QStringLiteral("Tap"), QString::number(i)}};
            sweep.date = QStringLiteral("2021-03-05");
            sweep.time = QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0'));
            sweep.color = 0x563412;
            sweep.width = 2;
            sweep.bands = {testing_kit::SampleBand()};
            sweep.points = testing_kit::SampleMeasurementFile::points(kPointsPerSweep);
        }
        sample.write(source);
    }
};

Files& files()
{
    static Files instance;
    return instance;
}

// A data manager with the file store registered as the main dialog registers it.
class Store
{
public:
    Store()
        : m_manager(new CZEMIComDataManager())
    {
        m_manager->AddHelperManager(CreateDataHelperManager(), 4);
        m_manager->InitHelperManager(4);
    }
    ~Store()
    {
        m_manager->GetHelperManager(4)->Delete();
        m_manager->Delete();
    }

private:
    CZEMIComDataManager* m_manager;
};

// Opens the file and walks every sweep's information, bands, properties and points in one
// transaction; commits to the second path when asked. Answers the number of points read.
long readFile(bool commitCopy)
{
    tagFILE_DATA file;
    file.path = files().source;
    file.fileId = QStringLiteral("bench");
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
    ZEMISendMessage("DATA_ZEMIGetFirstSweep", &sweep);
    while (sweep.found) {
        tagSWEEPINFO_DATA info;
        info.transaction = transaction.transaction;
        info.systemInfo = true;
        ZEMISendMessage("DATA_ZEMIGetSweepInfo", &info);
        CSweepBandList bands;
        bands.name = transaction.transaction;
        ZEMISendMessage("DATA_ZEMIGetSweepBands", &bands);
        tagSWEEPPROPERTIES_DATA properties;
        properties.transaction = transaction.transaction;
        ZEMISendMessage("DATA_ZEMIGetSweepProperties", &properties);
        CSweepDataList data;
        data.name = transaction.transaction;
        ZEMISendMessage("DATA_ZEMIGetSweepData", &data);
        points += data.GetCount();
        ZEMISendMessage("DATA_ZEMIGetNextSweep", &sweep);
    }
    ZEMISendMessage("DATA_EndTransaction", &transaction);

    if (commitCopy) {
        tagFILE_DATA copy;
        copy.path = files().target;
        copy.fileId = file.fileId;
        ZEMISendMessage("DATA_CommitFile", &copy);
    }
    ZEMISendMessage("DATA_CloseFile", &file);
    return points;
}

void StoreRead(benchmark::State& state)
{
    Store store;
    long points = 0;
    for (auto _ : state)
        points = readFile(false);
    state.counters["points"] = static_cast<double>(points);
    state.counters["MB"] = static_cast<double>(QFileInfo(files().source).size()) / 1e6;
}

void StoreReadAndCommit(benchmark::State& state)
{
    Store store;
    long points = 0;
    for (auto _ : state)
        points = readFile(true);
    state.counters["points"] = static_cast<double>(points);
}

void PugixmlLoadAndSave(benchmark::State& state)
{
    const QByteArray source = QFile::encodeName(files().source);
    const QByteArray target = QFile::encodeName(files().target);
    for (auto _ : state) {
        pugi::xml_document document;
        document.load_file(source.constData());
        document.save_file(target.constData(), "   ", pugi::format_indent);
    }
}

BENCHMARK(StoreRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StoreReadAndCommit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PugixmlLoadAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reports as usual and keeps each case's time for the ratio printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Real and CPU time of each case.
    std::map<std::string, std::pair<double, double>> times;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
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
    const auto store = reporter.times.find("StoreReadAndCommit");
    const auto reference = reporter.times.find("PugixmlLoadAndSave");
    // The commit waits for the disk (fsync), the reference does not: the CPU ratio shows the rest.
    if (store != reporter.times.end() && reference != reporter.times.end())
        std::printf("read and commit / pugixml load and save: %.2f real, %.2f CPU (goal: 2 or less)\n",
                    store->second.first / reference->second.first, store->second.second / reference->second.second);
    benchmark::Shutdown();
    return 0;
}
