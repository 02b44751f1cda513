// Cost of handing an imported file to the legend and the file store: the standard sequence with
// 100,000 points beside 100,000 plain sends to a subscriber that does nothing, and one whole curve
// of 100,000 points beside filling the same vector of points. The analyser's importer: a document
// of 100,000 result points beside the bare parse of its bytes and 100,000 sends from a worker to a
// main-thread subscriber that does nothing, and an archive of ten such documents beside the ten
// documents imported in a row.
#include "import/ImportHandOver.h"
#include "import/OmicronImport.h"
#include "import/bench/BinaryImportBenchmark.h"
#include "import/bench/DobleImportBenchmark.h"
#include "import/bench/ImportBenchBus.h"
#include "import/bench/StandardImportBenchmark.h"
#include "import/bench/TextImportBenchmark.h"
#include "import/tests/OmicronSamples.h"

#include "datamanager/store/ZEMIDataHlpManager.h"

#include "common/bus/ZEMIDataClient.h"
#include "common/bus/ZEMISend.h"
#include "common/bus/ZEMIThreadedFunc.h"
#include "testing/BenchTimes.h"
#include "testing/BusRig.h"
#include "testing/RealLegend.h"
#include "testing/TempAppData.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstdio>

// Times the import path against plain yardsticks and prints the quotients. The sweep lists and the
// Omicron files are built before a case's timed loop, and a case that imports holds an ImportBus
// whose legend it empties with the clock paused, so an iteration neither pays for the clearing nor
// meets the files of the one before. When the cases have run, main's lambda looks their timings up
// by function name and divides one real time by another. It then passes the same timings to the
// print functions of the other importers.
ZEMI_BEGIN_SUBMAP(IdleSubscriber)
    ZEMI_ON_MESSAGE(kPingMessage, 0, OnPing)
ZEMI_END_SUBMAP()

namespace {

// PlainSends makes this many sends, and the standard and text ratios add its time as the cost of
// 100,000 sends, so kStandardPoints and kTextLines have to keep the same value. It must also stay
// divisible by four for the traces of the Omicron document to come out equal.
constexpr int kPoints = 100000;

// The three lists grow in step, so one index names the same point in each of them: index 2 holds
// 22, 0.5 and -0.25.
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

// The frequencies run from 20 to 100019, whole numbers that a float holds exactly, so no two
// points fall together. The reserve keeps push_back from reallocating, which leaves FillCurve
// timing one allocation, the writes and the release.
std::vector<tagCURVEPOINT_DATA> CurveOfPoints()
{
    std::vector<tagCURVEPOINT_DATA> points;
    points.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i)
        points.push_back(tagCURVEPOINT_DATA{20.0f + float(i), {0.5f, 0.5f, 0.5f, -0.25f, -0.25f, -0.25f}});
    return points;
}

// The sends leave from the thread that runs the case, so no thread start is in this time, unlike
// in OmicronBareParseAndSends.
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
        // The clock stands still while the legend is emptied, or closing the file would count as
        // part of the hand-over. Without the clearing, each iteration would add to a legend that
        // is already filled.
        state.PauseTiming();
        bus.forget();
        state.ResumeTiming();
    }
}

void FillCurve(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<tagCURVEPOINT_DATA> points = CurveOfPoints();
        // Keeps the compiler from dropping a vector that nobody reads, and the yardstick with it.
        benchmark::DoNotOptimize(points.data());
    }
}

// Only SendCurve is timed. The curve goes out under a sweep's key, so the file and the sweep are
// allocated first, and they are allocated anew each round because forget has closed the earlier
// file.
void WholeCurve(benchmark::State& state)
{
    ImportBus bus;
    CImportHandOver handOver;
    for (auto _ : state) {
        state.PauseTiming();
        const QString sweepKey = handOver.AllocateSweep(handOver.AllocateFile(QStringLiteral("Imported")),
                                                        QStringLiteral("Sweep"));
        // The vector is moved into SendCurve, so each round needs a new one. It is filled off the
        // clock because FillCurve measures the filling by itself.
        std::vector<tagCURVEPOINT_DATA> points = CurveOfPoints();
        state.ResumeTiming();
        handOver.SendCurve(sweepKey, std::move(points), true);
        state.PauseTiming();
        bus.forget();
        state.ResumeTiming();
    }
}

constexpr int kOmicronEntries = 10;

// Two tests of two traces each, 25,000 result points per trace in descending frequency, so that
// the reader's sort has work to do.
QByteArray OmicronBenchDocument()
{
    QByteArray text = "<DsTransformersTests>\n<FormatVersion>1.3</FormatVersion>\n"
                      "<Tests><TestID>1</TestID><TestName>A</TestName></Tests>\n"
                      "<Tests><TestID>2</TestID><TestName>B</TestName></Tests>\n";
    // The integer division in 1 + trace / 2 puts traces 0 and 1 in test 1 and traces 2 and 3 in
    // test 2.
    for (int trace = 0; trace < 4; ++trace) {
        text += "<Traces><TraceID>" + QByteArray::number(trace) + "</TraceID><TestID>"
                + QByteArray::number(1 + trace / 2) + "</TestID><Name>T" + QByteArray::number(trace)
                + "</Name><ColorR>10</ColorR><ColorG>20</ColorG><ColorB>30</ColorB><Width>1</Width></Traces>\n";
    }
    // A result point takes exactly 110 bytes, as its trace number has one digit and its frequency
    // seven, from 2000000 down to 1900001. The reserve therefore holds all the points and the text
    // does not regrow inside the loop; other field values would need another figure.
    text.reserve(text.size() + kPoints * 110);
    for (int i = 0; i < kPoints; ++i) {
        // The points are dealt to the traces in turn, so trace 0 gets 2000000, 1999996, 1999992
        // and so on.
        const int trace = i % 4;
        text += "<ResultPoints><TraceID>" + QByteArray::number(trace) + "</TraceID><Freq>"
                + QByteArray::number(2000000 - i) + "</Freq><AbsDB>-3.5</AbsDB><ArgGrad>45</ArgGrad></ResultPoints>\n";
    }
    text += "<Transformers><Type>T</Type><HighV>110</HighV></Transformers>\n</DsTransformersTests>\n";
    return text;
}

// The benchmark document as a ".fra" file and ten of it in a ".tfra" archive.
class OmicronBenchFiles
{
public:
    // Both files are written here, ahead of a case's timed loop. A failure ends the process, since
    // the cases would have nothing to measure.
    OmicronBenchFiles()
        : m_bytes(OmicronBenchDocument())
    {
        QFile file(document());
        if (!file.open(QIODevice::WriteOnly) || file.write(m_bytes) != m_bytes.size())
            qFatal("cannot write the benchmark document");
        QList<QPair<QByteArray, QByteArray>> entries;
        // Copies of a QByteArray share their data, so the ten entries do not hold the document of
        // about 11 MB ten times.
        for (int i = 0; i < kOmicronEntries; ++i)
            entries.append({"test" + QByteArray::number(i) + ".fra", m_bytes});
        if (!WriteOmicronArchive(archive(), entries))
            qFatal("cannot write the benchmark archive");
    }

    QString document() const { return m_folder.filePath(QStringLiteral("bench.fra")); }
    QString archive() const { return m_folder.filePath(QStringLiteral("bench.tfra")); }
    const QByteArray& bytes() const { return m_bytes; }

private:
    // Its destructor deletes the folder with both files, so a case keeps this object alive until
    // its loop has ended.
    QTemporaryDir m_folder;
    QByteArray m_bytes;
};

// The three pointers are there for the signature that ZEMICreateThreadedFunc takes; they are
// unused, so the caller gives nullptr.
void PingFromWorker(void*, void*, void*)
{
    for (int i = 0; i < kPoints; ++i)
        ZEMISendMessage(kPingMessage, nullptr);
}

void OmicronBareParseAndSends(benchmark::State& state)
{
    const OmicronBenchFiles files;
    testing_kit::BusRig rig;
    IdleSubscriber subscriber;
    rig.attach(subscriber);
    for (auto _ : state) {
        // The tree is built inside the loop so that its teardown is timed too. Parse works on its
        // own copy of the text, which leaves the bytes intact for the next iteration.
        tinyxml2::XMLDocument document;
        document.Parse(files.bytes().constData(), size_t(files.bytes().size()));
        benchmark::DoNotOptimize(document.RootElement());
        ZEMICreateThreadedFunc(&PingFromWorker, nullptr, nullptr, nullptr);
    }
}

void OmicronDocumentImport(benchmark::State& state)
{
    const OmicronBenchFiles files;
    ImportBus bus;
    COmicronImport importer;
    for (auto _ : state) {
        // The second argument is the format: 0 for the single document here, 1 for the archive in
        // OmicronArchiveImport.
        if (!importer.Import(files.document(), 0))
            state.SkipWithError("the benchmark document was refused");
        state.PauseTiming();
        bus.forget();
        state.ResumeTiming();
    }
}

// Ten imports of the document in a row, the legend holding the files of the earlier ones as it
// does during an archive's import.
void OmicronTenDocuments(benchmark::State& state)
{
    const OmicronBenchFiles files;
    ImportBus bus;
    COmicronImport importer;
    for (auto _ : state) {
        for (int i = 0; i < kOmicronEntries; ++i) {
            if (!importer.Import(files.document(), 0))
                state.SkipWithError("the benchmark document was refused");
        }
        state.PauseTiming();
        bus.forget();
        state.ResumeTiming();
    }
}

void OmicronArchiveImport(benchmark::State& state)
{
    const OmicronBenchFiles files;
    ImportBus bus;
    COmicronImport importer;
    for (auto _ : state) {
        if (!importer.Import(files.archive(), 1))
            state.SkipWithError("the benchmark archive was refused");
        state.PauseTiming();
        bus.forget();
        state.ResumeTiming();
    }
}

} // namespace

// The ratios find the cases by these function names, so renaming one means changing the strings as
// well, for PlainSends also in the other benchmark files. Real time is used because the CPU time
// of the main thread would leave out the worker's sends.
BENCHMARK(PlainSends)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StandardHandOver)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FillCurve)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WholeCurve)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OmicronBareParseAndSends)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OmicronDocumentImport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OmicronTenDocuments)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OmicronArchiveImport)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The legend is a window, so the program is a widget application.
    return testing_kit::runWidgetBenchmarks(argc, argv, [](const testing_kit::TimesReporter& reporter) {
        // A case that did not run, for instance because a filter left it out, gives a null
        // pointer, so a ratio is printed only when both of its cases are there.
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
        PrintBinaryImportRatios(reporter);
        PrintTextImportRatios(reporter);
        const auto* bare = reporter.find("OmicronBareParseAndSends");
        const auto* document = reporter.find("OmicronDocumentImport");
        const auto* tenDocuments = reporter.find("OmicronTenDocuments");
        const auto* archive = reporter.find("OmicronArchiveImport");
        if (bare && document)
            std::printf("Omicron document of %d points / bare parse and %d sends from a worker: %.2f (goal: 1.5 or "
                        "less)\n",
                        kPoints, kPoints, document->real / bare->real);
        // Both sides import ten documents, so the quotient shows what the archive adds: 1.5 would
        // mean half as much time again.
        if (tenDocuments && archive)
            std::printf("Omicron archive of %d documents / %d single documents in a row: %.2f (goal: 1.5 or less)\n",
                        kOmicronEntries, kOmicronEntries, archive->real / tenDocuments->real);
    });
}
