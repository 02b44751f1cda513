// Cost of the standard importers on files of 100,000 points: the IEC 60076-18 reader beside
// pugixml's bare load of the same bytes, and the CIGRE TB342 reader beside reading the lines with
// memchr and every number field with std::from_chars; both references add 100,000 plain sends.
#include "import/IecImport.h"
#include "import/XfraImport.h"
#include "import/bench/ImportBenchBus.h"
#include "import/bench/ReferenceReads.h"
#include "import/bench/StandardImportBenchmark.h"

#include "common/text/ZEMINumbers.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Times the two standard importers from file to legend, their readers alone, and a bare read of
// the same bytes as a yardstick. Both input files are printed from one computed curve into a
// temporary folder before a case's loop starts. ImportEach drives the importer it is given through
// an ImportBus and checks off the clock that the points arrived. PrintStandardImportRatios divides
// an import's time by its yardstick plus the PlainSends case; the read-only cases enter no ratio
// and show how much of an import is reading.
constexpr int kStandardPoints = 100000;

struct StandardPointText
{
    double frequency;
    double dB;
    double degrees;
};

// The frequencies are evenly spaced on a logarithmic scale from 20 to just under 2,000,000: point
// 0 is 20, -20 dB and 90 degrees, and point 50000 has a frequency of about 6325. The dB values
// stay between -30 and -10 and the degrees between -90 and 90.
StandardPointText StandardBenchPoint(int i)
{
    return {20.0 * std::pow(1e5, double(i) / kStandardPoints), -20.0 + 10.0 * std::sin(i * 1e-3), 90.0 * std::cos(i * 1e-3)};
}

// WriteNumberG returns the end of what it wrote, so the length is the difference of the two
// pointers and no closing zero is needed.
QByteArray NumberTextG(double value)
{
    char text[kNumberGChars];
    return QByteArray(text, WriteNumberG(text, value) - text);
}

QByteArray NumberTextE(double value)
{
    // A finite double with six decimals in scientific notation takes at most 14 characters, so
    // to_chars has room enough and only its end pointer is used.
    char text[40];
    char* const end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 6).ptr;
    // The exponent letter becomes a capital: 20 is first 2.000000e+01, then 2.000000E+01. The cast
    // is there because toupper is undefined for a negative char.
    for (char* at = text; at != end; ++at)
        *at = char(std::toupper(static_cast<unsigned char>(*at)));
    return QByteArray(text, end - text);
}

QByteArray IecBenchFile()
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<IECFraFile Version=\"1.0\">\n"
                      "   <Transformer identifier=\"T1\">\n      <Date>2019-05-14</Date>\n"
                      "      <Manufacturer>Maker</Manufacturer>\n   </Transformer>\n"
                      "   <MeasurementSetup>\n      <Comments>c</Comments>\n   </MeasurementSetup>\n"
                      "   <MeasurementResult>\n";
    for (int i = 0; i < kStandardPoints; ++i) {
        const StandardPointText p = StandardBenchPoint(i);
        text += "      <Point frequency=\"" + NumberTextG(p.frequency) + "\" amplitude=\"" + NumberTextG(p.dB)
                + "\" phase=\"" + NumberTextG(p.degrees) + "\"/>\n";
    }
    return text + "   </MeasurementResult>\n</IECFraFile>\n";
}

QByteArray XfraBenchFile()
{
    // No field of these head lines starts with a number. LinesFromChars relies on that when it
    // expects exactly three numbers per point and nothing more.
    QByteArray text = "identifier: H1-X1\r\ndate: 2019-05-14\r\ntime: 10h23\r\ncomments: c\r\n\r\n"
                      "frequency (Hz)\tamplitude (dB)\tphase(degree)\r\n";
    for (int i = 0; i < kStandardPoints; ++i) {
        const StandardPointText p = StandardBenchPoint(i);
        text += NumberTextE(p.frequency) + '\t' + NumberTextE(p.dB) + '\t' + NumberTextE(p.degrees) + "\r\n";
    }
    return text;
}

struct StandardBenchFiles
{
    StandardBenchFiles()
    {
        WriteBenchFile(iec, IecBenchFile());
        WriteBenchFile(xfra, XfraBenchFile());
    }
    // Has to stay above the two paths: members are initialised in the order of declaration, and
    // the paths are formed from this folder. Its destructor deletes the files.
    QTemporaryDir folder;
    const QString iec = folder.filePath(QStringLiteral("Bench.xml"));
    const QString xfra = folder.filePath(QStringLiteral("Bench.xfra"));
};

// The xfra flag alone chooses the file, so it has to match the importer that is passed in.
void ImportEach(benchmark::State& state, IBaseImport& importer, bool xfra)
{
    StandardBenchFiles files;
    ImportBus bus;
    for (auto _ : state) {
        if (!importer.Import(xfra ? files.xfra : files.iec, 0))
            state.SkipWithError("the file was not imported");
        state.PauseTiming();
        // Looks at the first sweep of the first file only, as each input holds one curve. On an
        // empty list value(0) gives a default value, so a legend without files does not make the
        // lookup run past the end.
        if (bus.legend.pointsOf(bus.legend.sweepIds(bus.legend.fileIds().value(0)).value(0)).size() != kStandardPoints)
            state.SkipWithError("the legend did not take every point");
        bus.forget();
        state.ResumeTiming();
    }
}

void IecImport(benchmark::State& state)
{
    CIecImport importer;
    ImportEach(state, importer, false);
}

void XfraImport(benchmark::State& state)
{
    CXfraImport importer;
    ImportEach(state, importer, true);
}

// The reading alone, without the hand-over: what the importer adds to the standard sequence.
template <bool (*Read)(const QString&, tagIMPORTNAMEPLATE_DATA&, ImportSweepLists&)>
void ReadOnly(benchmark::State& state, bool xfra)
{
    StandardBenchFiles files;
    for (auto _ : state) {
        // Both targets are new in each iteration, so a read starts from empty lists and their
        // growth and release are timed with it.
        tagIMPORTNAMEPLATE_DATA nameplate;
        ImportSweepLists sweep;
        if (!Read(xfra ? files.xfra : files.iec, nameplate, sweep) || sweep.frequencies.size() != kStandardPoints)
            state.SkipWithError("the file was not read whole");
    }
}

void IecRead(benchmark::State& state)
{
    ReadOnly<&CIecImport::ReadIecDocument>(state, false);
}

void XfraRead(benchmark::State& state)
{
    ReadOnly<&CXfraImport::ReadXfraFile>(state, true);
}

// load_file opens and reads the file before it parses, so file access is part of the yardstick as
// it is part of the import.
void PugiLoad(benchmark::State& state)
{
    StandardBenchFiles files;
    const std::string path = files.iec.toStdString();
    for (auto _ : state) {
        pugi::xml_document document;
        if (!document.load_file(path.c_str()))
            state.SkipWithError("pugixml did not load");
        benchmark::DoNotOptimize(document.first_child());
    }
}

void LinesFromChars(benchmark::State& state)
{
    StandardBenchFiles files;
    // Kept outside the loop so that the buffer is allocated once and later iterations time the
    // reading alone.
    std::vector<char> bytes;
    for (auto _ : state) {
        if (!ReadBenchBytes(files.xfra, bytes)) {
            state.SkipWithError("no file");
            // Leaves the loop at once, as there are no bytes to add up.
            break;
        }
        int numbers = 0;
        const double sum = SumFieldNumbers(bytes, '\t', NextLineFeed, numbers);
        benchmark::DoNotOptimize(sum);
        // Three fields for each of the 100,000 points make 300,000; another count would mean that
        // the yardstick did different work from the import.
        if (numbers != 3 * kStandardPoints)
            state.SkipWithError("not every number was read");
    }
}

} // namespace

// The references first: the cases that make legend files leave the heap in a state in which later
// cases run slower.
BENCHMARK(PugiLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LinesFromChars)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(IecRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(XfraRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(IecImport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(XfraImport)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both ratios need PlainSends, which is registered in ImportBenchmark.cpp, so a run that filters
// it out prints neither. If the import takes 30 ms, pugixml 10 ms and the sends 5 ms, the IEC
// ratio is 30 / (10 + 5) = 2.00.
void PrintStandardImportRatios(const testing_kit::TimesReporter& reporter)
{
    const auto* sends = reporter.find("PlainSends");
    const auto* iec = reporter.find("IecImport");
    const auto* pugi = reporter.find("PugiLoad");
    const auto* xfra = reporter.find("XfraImport");
    const auto* lines = reporter.find("LinesFromChars");
    if (sends && iec && pugi)
        std::printf("IEC: importing %d points / pugixml's load and %d plain sends: %.2f (goal: 3 or less)\n",
                    kStandardPoints, kStandardPoints, iec->real / (pugi->real + sends->real));
    if (sends && xfra && lines)
        std::printf("CIGRE: importing %d points / memchr lines, from_chars numbers and %d plain sends: %.2f (goal: 5 or less)\n",
                    kStandardPoints, kStandardPoints, xfra->real / (lines->real + sends->real));
}
