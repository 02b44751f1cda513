// Cost of indexing: the worker on its thread indexing 10,000 measurement files through the file
// store on the bus, beside pugixml loading the same files; and a search of the index's 200,000
// nameplate rows, beside SQLite running the same statement by itself.
#include "plugins/indexer/Indexer.h"
#include "plugins/indexer/IndexerModule.h"
#include "plugins/indexer/VeyFileReader.h"
#include "plugins/indexer/WorkerObserver.h"

#include "datamanager/store/ZEMIDataHlpManager.h"

#include "common/settings/ZEMIAppValues.h"
#include "testing/BenchTimes.h"
#include "testing/BusRig.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/TempAppData.h"
#include "testing/Workers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <sqlite3.h>

#include <cstdio>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The first two entries of a file are the searched ones, the other 18 are filler. With 10,000
// files this gives 10,000 * 20 = 200,000 data rows.
constexpr int kFiles = 10000;
constexpr int kNameplateEntries = 20;
constexpr int kSweepPoints = 200;
// The companies the files are spread over: a search for one finds every tenth file.
constexpr int kCompanies = 10;
// 10,000 / 10 = 1,000 files per company. Both search cases fail unless they find exactly this
// many, so the count must keep dividing evenly.
constexpr int kFilesPerCompany = kFiles / kCompanies;

// The files and the application-data folder of the run, made once.
class Corpus
{
public:
    // The previous application-data folder is read in the initialiser, before the body puts the
    // temporary one in its place, so that the destructor can give it back.
    Corpus()
        : m_previousAppData(GetZmAppDataDir())
    {
        // This has to happen before an index is opened, because the index keeps its database in
        // the application-data folder.
        SetZmAppDataDir(m_appData.appDataDir());
        QDir().mkpath(m_appData.appDataDir());
        testing_kit::SampleMeasurementFile sample;
        // Company and SerialNumber are added empty and first, so that the loop below can fill them
        // in as nameplate[0] and nameplate[1].
        sample.addNameplateText(QStringLiteral("Company"), QString());
        sample.addNameplateText(QStringLiteral("SerialNumber"), QString());
        // Starts at 2 because two entries are there already, which brings the total to
        // kNameplateEntries.
        for (int entry = 2; entry < kNameplateEntries; ++entry)
            sample.addNameplateText(QStringLiteral("Field%1").arg(entry), QStringLiteral("Value of field %1").arg(entry));
        sample.addSweep(QStringLiteral("HV"), QStringLiteral("00000000-0000-0000-0000-000000000001")).points =
            testing_kit::SampleMeasurementFile::points(kSweepPoints);
        // One sample is written again and again with only two texts changed: number 13 gives
        // "Company 3", "T-00013" and file00013.zemi.
        for (int number = 0; number < kFiles; ++number) {
            sample.nameplate[0].text = QStringLiteral("Company %1").arg(number % kCompanies);
            sample.nameplate[1].text = QStringLiteral("T-%1").arg(number, 5, 10, QLatin1Char('0'));
            const QString file = m_files.filePath(QStringLiteral("file%1.zemi").arg(number, 5, 10, QLatin1Char('0')));
            // A failed write leaves the list short. The worker case then counts fewer rows than
            // kFiles and reports an error instead of a time.
            if (!sample.write(file)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                break;
            }
            files.append(file);
        }
    }
    ~Corpus() { SetZmAppDataDir(m_previousAppData); }

    QString databasePath() const { return QDir(m_appData.appDataDir()).filePath(QLatin1String(CIndexer::kDatabaseFileName)); }

    QStringList files;

private:
    testing_kit::TempAppData m_appData;
    QString m_previousAppData;
    QTemporaryDir m_files;
};

Corpus& corpus()
{
    // Made on first use and kept until the program ends, so the database that one case fills is
    // still there for the cases after it.
    static Corpus instance;
    return instance;
}

// The file store on a bus and an index reading through it, as the indexer runs them.
class IndexOnBus
{
public:
    // The store joins the bus and the reader is set before the index opens. The index member is
    // declared last and so destroyed first, while the reader it points to and the bus still exist.
    IndexOnBus()
    {
        m_bus.addHelper(CreateDataHelperManager(), 4);
        index.SetReader(&m_reader);
        index.Open();
    }

    // Execute's answer is used as the number of rows that the statement gave.
    int indexedFiles() { return index.Execute(QStringLiteral("SELECT id FROM file")); }
    // Without its file row a path no longer counts as up to date, so the next pass has to read
    // every file again. The data rows have a table of their own and are deleted by a statement of
    // their own.
    void empty()
    {
        index.Execute(QStringLiteral("DELETE FROM file"));
        index.Execute(QStringLiteral("DELETE FROM data"));
    }

private:
    testing_kit::BusRig m_bus;
    CVeyFileReader m_reader;

public:
    CIndexer index;
};

// Sends the standard output, where the index logs every file it reads, to /dev/null while it
// lives: the lines are written as in the program, and the report stays readable.
class QuietStandardOutput
{
public:
    // Text buffered so far is flushed to the real output before descriptor 1 is redirected. When
    // /dev/null cannot be opened, the output stays as it was.
    QuietStandardOutput()
        : m_saved(::dup(STDOUT_FILENO))
    {
        std::cout.flush();
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::close(null);
        }
    }
    ~QuietStandardOutput()
    {
        // Flushed while descriptor 1 still leads to /dev/null; otherwise buffered log lines would
        // appear in the report once the output is restored.
        std::cout.flush();
        if (m_saved >= 0) {
            ::dup2(m_saved, STDOUT_FILENO);
            ::close(m_saved);
        }
    }
    QuietStandardOutput(const QuietStandardOutput&) = delete;
    QuietStandardOutput& operator=(const QuietStandardOutput&) = delete;

private:
    int m_saved;
};

// Each pass indexes the whole corpus from an empty index with a new worker. Emptying, queueing,
// stopping and counting are kept out of the time; starting the thread, indexing and the final
// pause are in it.
void WorkerIndexing(benchmark::State& state)
{
    // The corpus comes before the index on the bus, since making it sets the folder in which that
    // index opens its database.
    const Corpus& files = corpus();
    IndexOnBus bus;
    const QuietStandardOutput quiet;
    for (auto _ : state) {
        state.PauseTiming();
        bus.empty();
        CWorkerObserver worker(&bus.index);
        SetIndexerCurrentWorker(&worker);
        for (const QString& file : files.files)
            worker.QueueFile(file);
        state.ResumeTiming();

        worker.SetThread(CObserverThread::Start(&worker, "indexer worker"));
        // This thread pumps messages while it waits. The limit is in milliseconds: 3600 * 1000 is
        // one hour, so that a slow machine does not cut the run short.
        testing_kit::pumpUntil([&] { return worker.GetQueuedFiles().isEmpty(); }, 3600 * 1000);
        // The pause is acknowledged once the pass that took the last file has committed it.
        testing_kit::runOnWorker([&] { worker.Pause(); }, 3600 * 1000);

        state.PauseTiming();
        // The worker is local to the pass, so its thread must have ended and the module must have
        // dropped the pointer before the scope closes.
        worker.Stop();
        SetIndexerCurrentWorker(nullptr);
        const int indexed = bus.indexedFiles();
        // Timing resumes before the check because the next pass opens with PauseTiming, which
        // needs a running timer.
        state.ResumeTiming();
        if (indexed != kFiles) {
            state.SkipWithError("not every file was indexed");
            break;
        }
    }
    state.counters["files"] = kFiles;
}

// The baseline parses the same files from disk, one new document each. The paths are encoded
// before the loop, so that only loading and freeing the documents is timed.
void PugixmlLoadEveryFile(benchmark::State& state)
{
    std::vector<QByteArray> paths;
    for (const QString& file : corpus().files)
        paths.push_back(QFile::encodeName(file));
    for (auto _ : state) {
        for (const QByteArray& path : paths) {
            pugi::xml_document document;
            benchmark::DoNotOptimize(document.load_file(path.constData()));
        }
    }
    state.counters["files"] = static_cast<double>(paths.size());
}

// The full index of the corpus, made here by the index alone when no worker case made it.
void ensureFullIndex()
{
    // Called for its effect: the first call sets the application-data folder, which the index
    // opened on the next line depends on.
    corpus();
    IndexOnBus bus;
    const QuietStandardOutput quiet;
    // The worker case is registered first and leaves its rows behind, so usually nothing is left
    // to do. Any other count is thrown away and built anew, which also holds when a filter leaves
    // the worker case out.
    if (bus.indexedFiles() == kFiles)
        return;
    bus.empty();
    for (const QString& file : corpus().files)
        bus.index.AddFile(file);
}

// Entry names are stored in lower case, so the name is given that way here.
const QString kSearchEntry = QStringLiteral("company");
// Matches the beginning of "Company 3" in any letter case. Companies run from 0 to 9, so no
// "Company 30" matches as well, and files 3, 13, up to 9993 make the expected 1,000.
const QString kSearchValue = QStringLiteral("company 3");

void IndexSearch(benchmark::State& state)
{
    ensureFullIndex();
    // A search reads only the database, so this index gets no reader and needs no bus.
    CIndexer index;
    index.Open();
    std::vector<tagFINDRESULT_DATA> results;
    for (auto _ : state) {
        // Emptied in each pass, so that the size checked after the loop is that of a single
        // search.
        results.clear();
        index.Search(kSearchEntry, kSearchValue, results);
    }
    if (results.size() != kFilesPerCompany)
        state.SkipWithError("the search did not find every file of the company");
    state.counters["found"] = static_cast<double>(results.size());
    state.counters["rows"] = index.Execute(QStringLiteral("SELECT id FROM data"));
}

void SqliteSearch(benchmark::State& state)
{
    ensureFullIndex();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(corpus().databasePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        state.SkipWithError("cannot open the index");
        // SQLite can hand out a connection even when opening fails, and it has to be closed too;
        // closing a null one does nothing.
        sqlite3_close(db);
        return;
    }
    const QByteArray entry = kSearchEntry.toUtf8();
    // The percent sign turns the value into a pattern for texts that begin with it: "company 3%".
    // The value holds no wildcard of its own, so nothing has to be escaped.
    const QByteArray pattern = (kSearchValue + QLatin1Char('%')).toUtf8();
    long found = 0;
    for (auto _ : state) {
        found = 0;
        sqlite3_stmt* statement = nullptr;
        // Prepared and finalised in every pass, so the baseline includes the cost of compiling the
        // statement.
        sqlite3_prepare_v2(db, CIndexer::kSearchQuery, -1, &statement, nullptr);
        // SQLITE_STATIC means SQLite keeps the pointer without copying the bytes; both arrays
        // outlive the statement. Parameters count from 1.
        sqlite3_bind_text(statement, 1, entry.constData(), static_cast<int>(entry.size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, pattern.constData(), static_cast<int>(pattern.size()), SQLITE_STATIC);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // Both columns are fetched, so the baseline also pays for reading the file name and
            // the value of each hit.
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 1));
            ++found;
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    if (found != kFilesPerCompany)
        state.SkipWithError("the query did not find every file of the company");
    state.counters["found"] = static_cast<double>(found);
}

// Much of the work runs on other threads than the one that runs the case. Process CPU time counts
// them all, where the default would count only the case's own thread.
BENCHMARK(WorkerIndexing)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(PugixmlLoadEveryFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(IndexSearch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SqliteSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The comparisons are printed after the run. A case that a filter left out is not found, and the
// lines that need it are skipped.
int main(int argc, char** argv)
{
    return testing_kit::runBenchmarks(argc, argv, [](const testing_kit::TimesReporter& reporter) {
        const testing_kit::TimesReporter::Times* worker = reporter.find("WorkerIndexing");
        const testing_kit::TimesReporter::Times* pugixml = reporter.find("PugixmlLoadEveryFile");
        const testing_kit::TimesReporter::Times* search = reporter.find("IndexSearch");
        const testing_kit::TimesReporter::Times* sqlite = reporter.find("SqliteSearch");
        if (worker != nullptr && pugixml != nullptr)
            std::printf("worker indexing / pugixml load: %.2f real, %.2f CPU (goal: 8 or less)\n",
                        worker->real / pugixml->real, worker->cpu / pugixml->cpu);
        if (search != nullptr)
            std::printf("search of %d files among %d nameplate rows: %.1f ms (goal: under 50 ms)\n", kFilesPerCompany,
                        kFiles * kNameplateEntries, search->real);
        if (search != nullptr && sqlite != nullptr)
            std::printf("search / SQLite's own query: %.2f real (goal: 2 or less)\n", search->real / sqlite->real);
    });
}
