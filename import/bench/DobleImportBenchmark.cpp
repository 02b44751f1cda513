/*
 * Generates an sfraData document and an FRA Data text, writes them to temporary folders and times
 * the Doble readers on them beside bare passes over the same bytes. The generators use no random
 * input, so a reader and its floor work on equal content although each case writes a file of its
 * own. After the run, PrintDobleImportRatios finds the times by the display names given at
 * registration and divides each reader's time by its floor plus the plain sends.
 */
#include "import/bench/DobleImportBenchmark.h"

#include "import/DobleImport.h"
#include "import/bench/ImportBenchBus.h"

#include "testing/ScriptedPrompt.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <tinyxml2.h>

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>

namespace {

// Equals kTextSweeps * kTextRows, so one "PlainSends" time can serve both ratios; changing one
// count alone would make the printed number of sends wrong.
constexpr int kSfraPoints = 100000;
constexpr int kTextSweeps = 4;
constexpr int kTextRows = 25000;

QByteArray SfraBytes()
{
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<sfraData version=\"3\">\n"
                       "   <transformerNameplate version=\"1\"><manufacturer>Maker</manufacturer></transformerNameplate>\n"
                       "   <testSetup version=\"3\"><traceName>H1-X1</traceName></testSetup>\n   <data>\n";
    // Frequencies run from 20 to 1999980.0002. Six significant digits turn the last into
    // "1.99998e+06", so the reader also meets exponent form; the step of about 20 still keeps
    // neighbouring points distinct after rounding.
    for (int i = 0; i < kSfraPoints; ++i)
        bytes += "      <d>" + QByteArray::number(20.0 + i * 19.9998, 'g', 6) + ",-"
                 + QByteArray::number(i % 60 + 0.123, 'g', 6) + "," + QByteArray::number(i % 180 - 90.5, 'g', 6)
                 + "</d>\n";
    return bytes + "   </data>\n</sfraData>\n";
}

QByteArray TextBytes()
{
    QByteArray bytes = "[FRA Data v3.0]\r\ntemp,NaN,RH,NaN\r\n";
    for (int s = 0; s < kTextSweeps; ++s) {
        const QByteArray name = "S" + QByteArray::number(s);
        bytes += (s ? "," : "") + name + " freq," + name + " RMS," + name + " Peaks," + name + " Phase";
    }
    bytes += "\r\n";
    // Every sweep repeats the row's frequency and shifts only the magnitude: row 0 holds -0 for S0
    // and -0.75 for S3, both at 20.
    for (int row = 0; row < kTextRows; ++row) {
        for (int s = 0; s < kTextSweeps; ++s) {
            bytes += (s ? "," : "") + QByteArray::number(20.0 + row * 79.9992, 'g', 7) + ",-"
                     + QByteArray::number(row % 60 + 0.25 * s, 'g', 6) + ",0,"
                     + QByteArray::number(row % 180 - 90.5, 'g', 6);
        }
        bytes += "\r\n";
    }
    return bytes;
}

// A file of the bytes in a folder of its own for the life of the benchmark case.
class BenchFile
{
public:
    BenchFile(const QString& name, const QByteArray& bytes)
        : m_path(m_folder.filePath(name))
    {
        // The file object is local, so the bytes are flushed and closed before a case opens the
        // path for reading.
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    const QString& path() const { return m_path; }

private:
    // Must stay declared before m_path: members are initialised in declaration order, and the path
    // is built from this folder.
    QTemporaryDir m_folder;
    QString m_path;
};

void DobleSfra(benchmark::State& state)
{
    ImportBus bus;
    const BenchFile file(QStringLiteral("bench.sfra"), SfraBytes());
    for (auto _ : state) {
        if (!CDobleImport::ReadSfraFile(file.path()))
            state.SkipWithError("the document was not read");
        // The clock stands still during forget(), so clearing up after an import does not count as
        // reading.
        state.PauseTiming();
        bus.forget();
        state.ResumeTiming();
    }
}

void SfraBareParse(benchmark::State& state)
{
    const BenchFile file(QStringLiteral("bench.sfra"), SfraBytes());
    for (auto _ : state) {
        QFile input(file.path());
        input.open(QIODevice::ReadOnly);
        const QByteArray bytes = input.readAll();
        // Built anew in each pass, so the floor includes creating and destroying the document
        // tree.
        tinyxml2::XMLDocument document;
        document.Parse(bytes.constData(), std::size_t(bytes.size()));
        benchmark::DoNotOptimize(document.RootElement());
    }
}

void DobleText(benchmark::State& state)
{
    ImportBus bus;
    const testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    const BenchFile file(QStringLiteral("bench.csv"), TextBytes());
    for (auto _ : state) {
        // The conversion is declined: the file is read into the legend.
        prompt->answer(7);
        if (CDobleImport::ReadFraDataText(file.path()) != CDobleImport::ReadResult::Read)
            state.SkipWithError("the text was not read");
        state.PauseTiming();
        bus.forget();
        state.ResumeTiming();
    }
}

void TextFromChars(benchmark::State& state)
{
    const BenchFile file(QStringLiteral("bench.csv"), TextBytes());
    for (auto _ : state) {
        QFile input(file.path());
        input.open(QIODevice::ReadOnly);
        double sum = 0;
        while (!input.atEnd()) {
            const QByteArray line = input.readLine();
            const char* at = line.constData();
            const char* const end = at + line.size();
            while (at < end) {
                float value = 0;
                // On a field without a number, such as "S0 freq", next stays at the field's start
                // and 0 is added; the scan below then moves on to the comma.
                const auto [next, error] = std::from_chars(at, end, value);
                sum += error == std::errc() ? value : 0;
                at = next;
                while (at < end && *at != ',')
                    ++at;
                ++at;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

// The display names here must match the strings in PrintDobleImportRatios, or the ratio is
// silently left out.
BENCHMARK(DobleSfra)->Name("Doble sfra")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SfraBareParse)->Name("Doble sfra: bare parse")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DobleText)->Name("FRA Data text")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TextFromChars)->Name("FRA Data text: from_chars")->Unit(benchmark::kMillisecond)->UseRealTime();

void PrintDobleImportRatios(const testing_kit::TimesReporter& reporter)
{
    const auto* sends = reporter.find("PlainSends");
    const auto print = [&](const char* name, const char* floor, int points, const char* goal) {
        const auto* read = reporter.find(name);
        const auto* reference = reporter.find(floor);
        // A filtered run may lack a case, and then the line is skipped. With 300 for the reader,
        // 60 for the floor and 40 for the sends, it prints 3.00.
        if (sends && read && reference)
            std::printf("%s, %d points / (%s + %d plain sends): %.2f (goal: %s or less)\n", name, points, floor,
                        points, read->real / (reference->real + sends->real), goal);
    };
    print("Doble sfra", "Doble sfra: bare parse", kSfraPoints, "3");
    print("FRA Data text", "FRA Data text: from_chars", kTextSweeps * kTextRows, "5");
}
