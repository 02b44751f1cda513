// Cost of reading a measurement file through the file store, and of reading and committing it,
// beside pugixml loading and saving the same file indented as the reference.
#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "datamanager/bench/StoreBenchSupport.h"

#include "testing/BusRig.h"

#include <QtCore/QFileInfo>

#include <benchmark/benchmark.h>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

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

void PugixmlLoad(benchmark::State& state)
{
    const QByteArray source = QFile::encodeName(samplePath());
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_file(source.constData()));
    }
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

// The same with the save made as durable as the store's commit: written beside the target, synced
// to disk, then renamed over it. A commit that may not be lost has to pay at least this much.
void PugixmlLoadAndDurableSave(benchmark::State& state)
{
    const QByteArray source = QFile::encodeName(samplePath());
    const QByteArray target = QFile::encodeName(copyPath());
    const QByteArray temporary = target + ".tmp";
    for (auto _ : state) {
        pugi::xml_document document;
        document.load_file(source.constData());
        document.save_file(temporary.constData(), "   ", pugi::format_indent);
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            state.SkipWithError("cannot sync the saved copy");
            break;
        }
        ::close(fd);
        ::rename(temporary.constData(), target.constData());
    }
}

BENCHMARK(StoreRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StoreReadAndCommit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PugixmlLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PugixmlLoadAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PugixmlLoadAndDurableSave)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return testing_kit::runBenchmarks(argc, argv, [](const testing_kit::TimesReporter& reporter) {
        const auto ratio = [&reporter](const char* label, const char* name, const char* referenceName,
                                       const char* goal) {
            const testing_kit::TimesReporter::Times* store = reporter.find(name);
            const testing_kit::TimesReporter::Times* reference = reporter.find(referenceName);
            if (store != nullptr && reference != nullptr)
                std::printf("%s: %.2f real, %.2f CPU%s\n", label, store->real / reference->real,
                            store->cpu / reference->cpu, goal);
        };
        ratio("read / pugixml load", "StoreRead", "PugixmlLoad", "");
        // The commit waits for the disk (fsync), the reference does not: the CPU ratio shows the rest.
        ratio("read and commit / pugixml load and save", "StoreReadAndCommit", "PugixmlLoadAndSave",
              " (goal: 2 or less)");
        ratio("read and commit / pugixml load and durable save", "StoreReadAndCommit", "PugixmlLoadAndDurableSave", "");
    });
}
