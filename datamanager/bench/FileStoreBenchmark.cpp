// Cost of reading a measurement file through the file store, and of reading and committing it,
// beside pugixml loading and saving the same file indented as the reference.
#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "datamanager/bench/StoreBenchSupport.h"

#include "testing/BusRig.h"

#include <QtCore/QFileInfo>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace store_bench;

// A data manager with the file store registered as the main dialog registers it.
class Store
{
public:
    Store() { m_bus.addHelper(CreateDataHelperManager(), 4); }

private:
    testing_kit::BusRig m_bus;
};

void StoreRead(benchmark::State& state)
{
    Store store;
    long points = 0;
    for (auto _ : state)
        points = readSample();
    state.counters["points"] = static_cast<double>(points);
    state.counters["MB"] = static_cast<double>(QFileInfo(samplePath()).size()) / 1e6;
}

void StoreReadAndCommit(benchmark::State& state)
{
    Store store;
    long points = 0;
    for (auto _ : state)
        points = readSample(copyPath());
    state.counters["points"] = static_cast<double>(points);
}

void PugixmlLoadAndSave(benchmark::State& state)
{
    const QByteArray source = QFile::encodeName(samplePath());
    const QByteArray target = QFile::encodeName(copyPath());
    for (auto _ : state) {
        pugi::xml_document document;
        document.load_file(source.constData());
        document.save_file(target.constData(), "   ", pugi::format_indent);
    }
}

BENCHMARK(StoreRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StoreReadAndCommit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PugixmlLoadAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return store_bench::runBenchmarks(argc, argv, [](const store_bench::TimesReporter& reporter) {
        const store_bench::TimesReporter::Times* store = reporter.find("StoreReadAndCommit");
        const store_bench::TimesReporter::Times* reference = reporter.find("PugixmlLoadAndSave");
        // The commit waits for the disk (fsync), the reference does not: the CPU ratio shows the rest.
        if (store != nullptr && reference != nullptr)
            std::printf("read and commit / pugixml load and save: %.2f real, %.2f CPU (goal: 2 or less)\n",
                        store->real / reference->real, store->cpu / reference->cpu);
    });
}
