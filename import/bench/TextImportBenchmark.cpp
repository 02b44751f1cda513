// Cost of the text importers on files of 100,000 data lines: the North China EPRI and Framit
// readers beside reading the lines with memchr, every field with std::from_chars and as many plain
// sends as the import makes; the ShangDong EPRI reader (one whole curve of 100,000 points) beside
// the same bare read.
#include "import/FramitImport.h"
#include "import/NorthChinaImport.h"
#include "import/ShangDongImport.h"
#include "import/bench/ImportBenchBus.h"
#include "import/bench/ReferenceReads.h"
#include "import/bench/TextImportBenchmark.h"
#include "import/tests/TextImportSamples.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Times three text importers against a bare read of the same files. TextBenchFiles writes the
// inputs, and a pointer to one of its path members tells ImportTextFile or TextLinesFromChars
// which to use. After an import the points in the legend are counted off the clock; for Framit the
// expected count comes from running its reader and its thinning beforehand. PrintTextImportRatios
// adds to a bare read the share of the PlainSends time that matches the sends of the import.
constexpr int kTextLines = 100000;

QByteArray NorthChinaBenchFile()
{
    QByteArrayList lines;
    lines.reserve(kTextLines);
    for (int i = 0; i < kTextLines; ++i)
        lines.append(QByteArray::number(i) + ',' + QByteArray::number(20.0 + i) + ',' + QByteArray::number(-20.0 + std::sin(i * 1e-3)) +
                     ',' + QByteArray::number(90.0 * std::cos(i * 1e-3)));
    return NorthChinaSample(lines);
}

// Three curves over frequencies from 0.02 kHz up, 20,000 lines per decade.
QByteArray FramitBenchFile()
{
    QByteArrayList lines;
    lines.reserve(kTextLines);
    for (int i = 0; i < kTextLines; ++i)
        lines.append(QByteArray::number(0.02 * std::pow(10.0, i / 20000.0), 'g', 10) + ',' + QByteArray::number(-20.0 + std::sin(i * 1e-3)) +
                     ",-6,-3");
    return FramitSample("Frequency (kHz),H1,H2,H3", lines);
}

QByteArray ShangDongBenchFile()
{
    QByteArrayList lines = {"Title", "0"};
    // Two lines for each pair and the two lines ahead of them, 200,002 in all.
    lines.reserve(2 * kTextLines + 2);
    for (int i = 0; i < kTextLines; ++i) {
        // A pair takes two lines, the frequency and then its value, so the first pair is 20
        // followed by -20.
        lines.append(QByteArray::number(20.0 + i));
        lines.append(QByteArray::number(-20.0 + std::sin(i * 1e-3)));
    }
    // A lone carriage return is passed as the line end. NextLineBreak stops at it, while
    // NextLineFeed would run past it, which is why the bare read here uses the former.
    return ShangDongSample(lines, "\r");
}

struct TextBenchFiles
{
    TextBenchFiles()
    {
        WriteBenchFile(northChina, NorthChinaBenchFile());
        WriteBenchFile(framit, FramitBenchFile());
        WriteBenchFile(shangDong, ShangDongBenchFile());
    }
    // Declared first because the paths below are built from it, and the constructor body then
    // writes to those paths.
    QTemporaryDir folder;
    const QString northChina = folder.filePath(QStringLiteral("Bench.nce"));
    const QString framit = folder.filePath(QStringLiteral("Bench.txt"));
    const QString shangDong = folder.filePath(QStringLiteral("Bench.twd"));
};

// The points of every sweep the legend holds.
std::size_t TextBenchLegendPoints(const testing_kit::RealLegend& legend)
{
    std::size_t points = 0;
    for (const QString& file : legend.fileIds()) {
        for (const QString& sweep : legend.sweepIds(file))
            points += legend.pointsOf(sweep).size();
    }
    return points;
}

// The points the Framit import sends for the benchmark's file: every curve thinned alike.
std::size_t FramitBenchSends(const QString& path)
{
    QList<CFramitImport::Curve> curves;
    float first = 0;
    // Reading also sets `first`, which the thinning of each curve needs, so the two calls cannot
    // change places. A file that cannot be read counts as 0 sends.
    if (!CFramitImport::ReadFramitFile(path, curves, first))
        return 0;
    std::size_t sends = 0;
    for (const auto& curve : curves)
        sends += std::size_t(CFramitImport::ThinnedPoints(curve, first).size());
    return sends;
}

// `points` is what the legend must hold after an import. Zero asks for the Framit count, so an
// importer of another format has to pass its own number. That count is worked out before the loop
// and stays out of the timing.
void ImportTextFile(benchmark::State& state, IBaseImport& importer, const QString TextBenchFiles::*file, std::size_t points)
{
    TextBenchFiles files;
    ImportBus bus;
    if (points == 0)
        points = FramitBenchSends(files.*file);
    for (auto _ : state) {
        if (!importer.Import(files.*file, 0))
            state.SkipWithError("the file was not imported");
        state.PauseTiming();
        // The sum covers all files and sweeps, so one check serves both the several curves of
        // Framit and the single curve of ShangDong.
        if (TextBenchLegendPoints(bus.legend) != points)
            state.SkipWithError("the legend did not take every point");
        bus.forget();
        state.ResumeTiming();
    }
}

void NorthChinaImport(benchmark::State& state)
{
    CNorthChinaImport importer;
    ImportTextFile(state, importer, &TextBenchFiles::northChina, kTextLines);
}

void FramitImport(benchmark::State& state)
{
    CFramitImport importer;
    // Three curves and their thinning keep the count from following from the number of lines, so 0
    // leaves it to ImportTextFile.
    ImportTextFile(state, importer, &TextBenchFiles::framit, 0);
}

void ShangDongImport(benchmark::State& state)
{
    CShangDongImport importer;
    ImportTextFile(state, importer, &TextBenchFiles::shangDong, kTextLines);
}

// The bare read: the file's bytes, its lines found with memchr (CR, LF or FF ends one) and every
// field between the separators converted with std::from_chars.
void TextLinesFromChars(benchmark::State& state, const QString TextBenchFiles::*file)
{
    TextBenchFiles files;
    std::vector<char> bytes;
    for (auto _ : state) {
        if (!ReadBenchBytes(files.*file, bytes)) {
            state.SkipWithError("no file");
            break;
        }
        int numbers = 0;
        // The comma serves all three files: the ShangDong lines hold none, so each of them is read
        // as one field.
        const double sum = SumFieldNumbers(bytes, ',', NextLineBreak, numbers);
        benchmark::DoNotOptimize(sum);
        // One number per data line is a floor that the three files share; North China and Framit
        // carry four on a line, and ShangDong two to a pair.
        if (numbers < kTextLines)
            state.SkipWithError("not every number was read");
    }
}

void NorthChinaLines(benchmark::State& state)
{
    TextLinesFromChars(state, &TextBenchFiles::northChina);
}

void FramitLines(benchmark::State& state)
{
    TextLinesFromChars(state, &TextBenchFiles::framit);
}

void ShangDongLines(benchmark::State& state)
{
    TextLinesFromChars(state, &TextBenchFiles::shangDong);
}

// The sends of one Framit import, kept once PrintTextImportRatios has worked them out; zero until
// then.
std::size_t g_framitSends = 0;

} // namespace

BENCHMARK(NorthChinaLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FramitLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ShangDongLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(NorthChinaImport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FramitImport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ShangDongImport)->Unit(benchmark::kMillisecond)->UseRealTime();

void PrintTextImportRatios(const testing_kit::TimesReporter& reporter)
{
    const auto* sends = reporter.find("PlainSends");
    // Gives -1 when one of the three cases did not run; a real ratio cannot be negative, hence the
    // tests for >= 0 below. With an import of 40 ms, a read of 6 ms, sends of 4 ms and a share of
    // 0.5 it gives 40 / (6 + 2) = 5.
    const auto ratio = [&](const char* import, const char* lines, double sendShare) {
        const auto* imported = reporter.find(import);
        const auto* read = reporter.find(lines);
        return imported && read && sends ? imported->real / (read->real + sendShare * sends->real) : -1.0;
    };
    if (const double northChina = ratio("NorthChinaImport", "NorthChinaLines", 1.0); northChina >= 0)
        std::printf("North China: importing %d lines / memchr lines, from_chars fields and %d plain sends: %.2f (goal: 5 or less)\n",
                    kTextLines, kTextLines, northChina);
    // The files are written once more because those of the cases went away with their temporary
    // folders.
    if (g_framitSends == 0) {
        const TextBenchFiles files;
        g_framitSends = FramitBenchSends(files.framit);
    }
    // The division by kTextLines holds because PlainSends makes just as many sends. The share may
    // exceed 1: 150,000 sends over the three curves would count as 1.5 times that case.
    if (const double framit = ratio("FramitImport", "FramitLines", double(g_framitSends) / kTextLines); framit >= 0)
        std::printf("Framit: importing %d lines / memchr lines, from_chars fields and %zu plain sends: %.2f (goal: 5 or less)\n",
                    kTextLines, g_framitSends, framit);
    // A share of 0 leaves the sends out, since the points travel as one whole curve. PlainSends
    // must still have run, because the lambda asks for it in any case.
    if (const double shangDong = ratio("ShangDongImport", "ShangDongLines", 0.0); shangDong >= 0)
        std::printf("ShangDong: importing %d pairs as one whole curve / memchr lines and from_chars numbers: %.2f (goal: 3 or less)\n",
                    kTextLines, shangDong);
}
