// Cost of the standard writers on a gathered test of 100,000 points: the IEC 60076-18 document
// beside pugixml building the same tree and saving it, and the CIGRE TB342 text beside snprintf
// of the same lines into one buffer written to a file.
#include "export/IecFraFileExport.h"
#include "export/XfraExport.h"
#include "export/bench/StandardWritersBenchmark.h"

#include "common/text/ZEMINumbers.h"
#include "testing/BenchTimes.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWrittenPoints = 100000;

// Makes the points by formula, so that every case writes the same numbers without a file or a bus.
// The magnitude in values[2] stays between 0.1 and 0.9, which keeps its logarithm finite (-20 dB
// to about -0.9 dB); the phase in values[5] runs from -1.5 to 0.5 radians.
CSweepDataList WrittenPoints()
{
    CSweepDataList points;
    points.Reserve(kWrittenPoints);
    for (int i = 0; i < kWrittenPoints; ++i) {
        // A logarithmic grid: point 0 lies at 20 Hz, point 50,000 at about 6325 Hz, and the last
        // one just below 2 MHz, because the exponent never reaches 1.
        const double f = 20.0 * std::pow(1e5, double(i) / kWrittenPoints);
        points.AddTail({QString(), f, {0.9, 0.8, 0.5 + 0.4 * std::sin(i * 1e-3), 0.1, 0.2, -0.5 + std::cos(i * 1e-3)}});
    }
    return points;
}

// The texts a gathering leaves, as the test dialog gives them back.
void FillGatheredTexts(CExportHelper& test)
{
    test.m_strTestName = test.m_strSweepName = QStringLiteral("H1-X1 [short X2 X3]");
    test.m_strDate = QStringLiteral("2019-05-14");
    test.m_strTime = QStringLiteral("10:23:45");
    test.m_strTransformerManufacturer = test.m_strManufacturer = QStringLiteral("Maker");
    test.m_strTransformerSerialNumber = test.m_strSerialNumber = QStringLiteral("SN1");
    test.m_strTestInstrument = QStringLiteral("ZEMI s/n 12345");
    test.m_strReferenceTerminal = QStringLiteral("H1");
    test.m_strResponseTerminal = QStringLiteral("X1");
    test.m_strShortedTerminals = QStringLiteral("X2X3");
    test.m_strTapPosition = QStringLiteral("5");
    // The comments hold a line feed and the location below a colon, the two characters that also
    // give the "key: value" header lines their structure.
    test.m_strComments = QStringLiteral("line1\nline2");
    test.m_strCompany = QStringLiteral("ACME");
    test.m_strObject = QStringLiteral("T1");
    test.m_strLocation = QStringLiteral("Sub:1");
    test.m_strKV1 = QStringLiteral("110");
    test.m_strMVA1 = QStringLiteral("40");
}

// What one case needs for its whole run: a temporary folder for its output and one set of points,
// const so that no round can change what the next one writes.
struct WriterBench
{
    QTemporaryDir folder;
    const CSweepDataList points = WrittenPoints();
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
};

// Runs any writer that derives from CExportHelper and has WriteGatheredTest. The texts and points
// are put straight into the helper's members, so neither the gathering nor the test dialog is part
// of the time.
template <class Writer>
void WriteGathered(benchmark::State& state, const char* name)
{
    WriterBench bench;
    Writer writer;
    FillGatheredTexts(writer);
    for (auto _ : state) {
        // The points leave the CIGRE writer's list once written, so the list is filled again for
        // each round; otherwise the second round would have no points. The pause keeps this copy
        // out of the measured time.
        state.PauseTiming();
        writer.m_sweepData = bench.points;
        state.ResumeTiming();
        if (!writer.WriteGatheredTest(bench.path(name)))
            state.SkipWithError("the file was not written");
    }
}

void IecWriter(benchmark::State& state)
{
    WriteGathered<CIecFraFileExport>(state, "bench.xml");
}

void XfraWriter(benchmark::State& state)
{
    WriteGathered<CXfraExport>(state, "bench.xfra");
}

void AppendPugiText(pugi::xml_node parent, const char* name, const char* text)
{
    parent.append_child(name).text().set(text);
}

// Builds the document anew in each round, so the time covers making the nodes, formatting the
// numbers and saving.
void PugiTree(benchmark::State& state)
{
    WriterBench bench;
    const std::string path = bench.path("pugi.xml").toStdString();
    for (auto _ : state) {
        pugi::xml_document document;
        pugi::xml_node root = document.append_child("IECFraFile");
        root.append_attribute("Version").set_value("1.0");
        pugi::xml_node transformer = root.append_child("Transformer");
        transformer.append_attribute("identifier").set_value("T1");
        for (const char* name : {"Date", "Time", "Manufacturer", "SerialNumber", "TestInstrument", "Company",
                                 "Designation", "Substation", "kV", "MVA"})
            AppendPugiText(transformer, name, "text");
        pugi::xml_node setup = root.append_child("MeasurementSetup");
        for (const char* name : {"ReferenceTerminal", "ResponseTerminal", "ShortedTerminals", "TapPosition", "Comments"})
            AppendPugiText(setup, name, "text");
        pugi::xml_node result = root.append_child("MeasurementResult");
        // WriteNumberG returns the end of the text and the loop sets the end mark there, hence the
        // one character more.
        char text[kNumberGChars + 1];
        for (const tagSWEEPDATA_DATA& point : bench.points) {
            pugi::xml_node element = result.append_child("Point");
            // Must stand in the order of the attribute names below, since index walks both
            // together.
            const double values[] = {point.frequency, 20.0 * std::log10(point.values[2]), RadToDeg(point.values[5])};
            int index = 0;
            for (const char* name : {"frequency", "amplitude", "phase"}) {
                *WriteNumberG(text, values[index++]) = '\0';
                element.append_attribute(name).set_value(text);
            }
        }
        if (!document.save_file(path.c_str(), "   "))
            state.SkipWithError("pugixml did not save");
    }
}

void SnprintfLines(benchmark::State& state)
{
    WriterBench bench;
    const std::string path = bench.path("plain.xfra").toStdString();
    std::vector<char> buffer;
    for (auto _ : state) {
        buffer.clear();
        // Three %E numbers of at most 14 characters, two tabs and CR LF make 46 bytes, so 64 a
        // point is enough; the 4096 are for the header. After clear(), resize() fills the buffer
        // with zeros again, and that is part of the time.
        buffer.resize(std::size_t(kWrittenPoints) * 64 + 4096);
        // Counts the characters without the end mark, here 37, so each following snprintf begins
        // on the previous end mark and overwrites it.
        int used = std::snprintf(buffer.data(), buffer.size(), "identifier: %s\r\ndate: %s\r\n", "H1-X1", "2019-05-14");
        for (const tagSWEEPDATA_DATA& point : bench.points)
            used += std::snprintf(buffer.data() + used, buffer.size() - std::size_t(used), "%E\t%E\t%E\r\n",
                                  point.frequency, 20.0 * std::log10(point.values[2]), RadToDeg(point.values[5]));
        std::FILE* file = std::fopen(path.c_str(), "wb");
        // A short write counts as a failure too, and the file is closed below in either case if it
        // was opened.
        if (file == nullptr || std::fwrite(buffer.data(), 1, std::size_t(used), file) != std::size_t(used))
            state.SkipWithError("the file was not written");
        if (file)
            std::fclose(file);
    }
}

} // namespace

// The names given here are the keys that PrintStandardWriterRatios searches for; a name changed in
// one place only makes its ratio disappear without an error.
BENCHMARK(IecWriter)->Name("iec writer")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PugiTree)->Name("pugixml tree and save")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(XfraWriter)->Name("cigre writer")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SnprintfLines)->Name("snprintf lines")->Unit(benchmark::kMillisecond)->UseRealTime();

void PrintStandardWriterRatios(const testing_kit::TimesReporter& reporter)
{
    const auto* iec = reporter.find("iec writer");
    const auto* pugi = reporter.find("pugixml tree and save");
    const auto* cigre = reporter.find("cigre writer");
    const auto* plain = reporter.find("snprintf lines");
    // Each pair is judged by itself, so a run limited to the IEC cases still prints its ratio.
    if (iec && pugi)
        std::printf("IEC: writing %d points / pugixml's tree and save: %.2f (goal: 4 or less)\n", kWrittenPoints,
                    iec->real / pugi->real);
    if (cigre && plain)
        std::printf("CIGRE: writing %d points / snprintf into one buffer and a file: %.2f (goal: 3 or less)\n",
                    kWrittenPoints, cigre->real / plain->real);
}
