// Cost of the binary and fixed-layout importers: an ULVO data file of 500 traces (50 connections
// x 5 ranges x magnitude and phase) of 400 values beside reading the file and converting every
// value into one array; an HP8751A file of 2 x 65,535 points beside reading, swapping and
// computing |z| and the phase of every point plus one plain send per point; a TDT 5 file of
// 100,000 lines beside reading its lines, converting every field with std::from_chars, plus
// 100,000 plain sends.
#include "import/HP8751AImport.h"
#include "import/TDTImport.h"
#include "import/ULVOImport.h"
#include "import/bench/BinaryImportBenchmark.h"
#include "import/bench/ImportBenchBus.h"
#include "import/bench/ReferenceReads.h"
#include "import/tests/BinaryImportSamples.h"

#include "common/bus/ZEMISend.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kBinaryConnections = 50;
constexpr int kBinaryRanges = 5;
constexpr int kBinaryTraceValues = 400;
constexpr int kBinaryHpPoints = 65535;
constexpr int kBinaryTdtLines = 100000;

QByteArray UlvoBenchFile()
{
    UlvoSample sample;
    for (int connection = 0; connection < kBinaryConnections; ++connection) {
        const int winding = 1 + connection / 25;
        const int tap = 1 + connection % 25;
        for (int range = 1; range <= kBinaryRanges; ++range) {
            for (const int kind : {0, 2}) {
                const qint32 code = winding * 1000000 + tap * 10000 + 1 * 100 + range * 10 + kind;
                std::vector<float> values(kBinaryTraceValues);
                for (int k = 0; k < kBinaryTraceValues; ++k)
                    values[std::size_t(k)] = kind == 2 ? float(-90 + k % 180) : float(-40 + (k % 60));
                sample.traces.push_back({code, std::move(values)});
            }
        }
    }
    sample.headerBlocks = {{1, 3}, {1, 0}};
    sample.trailerEntries = 2;
    return UlvoSampleFile(sample);
}

QByteArray HpBenchFile()
{
    Hp8751aSample sample;
    for (int k = 0; k < kBinaryHpPoints; ++k) {
        sample.first.emplace_back(std::cos(k * 1e-3), std::sin(k * 1e-3));
        sample.second.emplace_back(-0.5 * std::cos(k * 2e-3), 0.25 * std::sin(k * 2e-3));
    }
    return Hp8751aSampleFile(sample);
}

QByteArray Tdt5BenchFile()
{
    QByteArray text = "TDT5 export\r\nTDT5_1_DATA\r\n";
    text.reserve(kBinaryTdtLines * 28);
    for (int i = 0; i < kBinaryTdtLines; ++i) {
        text += QByteArray::number(1.0 + i * 0.01, 'f', 2) + ',' + QByteArray::number(-40.0 + (i % 600) * 0.1, 'f', 1)
                + ',' + QByteArray::number(-90 + i % 180) + "\r\n";
    }
    return text;
}

struct BinaryBenchFiles
{
    BinaryBenchFiles()
    {
        WriteBenchFile(ulvo, UlvoBenchFile());
        WriteBenchFile(hp, HpBenchFile());
        WriteBenchFile(tdt5, Tdt5BenchFile());
    }
    QTemporaryDir folder;
    const QString ulvo = folder.filePath(QStringLiteral("Bench.dat"));
    const QString hp = folder.filePath(QStringLiteral("Bench.all"));
    const QString tdt5 = folder.filePath(QStringLiteral("Bench.csv"));
};

// A file's bytes in a buffer of their own, as each reading of the program's importers makes one.
std::vector<char> ReadBinaryBenchBytes(const QString& path)
{
    std::vector<char> bytes;
    ReadBenchBytes(path, bytes);
    return bytes;
}

// Imports the file under the format and checks that the legend took the points.
void BinaryImportEach(benchmark::State& state, IBaseImport& importer, const QString& path, int format,
                      std::size_t points)
{
    ImportBus bus;
    for (auto _ : state) {
        if (!importer.Import(path, format))
            state.SkipWithError("the file was not imported");
        state.PauseTiming();
        std::size_t taken = 0;
        for (const QString& sweep : bus.legend.sweepIds(bus.legend.fileIds().value(0)))
            taken += bus.legend.pointsOf(sweep).size();
        if (taken != points)
            state.SkipWithError("the legend did not take every point");
        bus.forget();
        state.ResumeTiming();
    }
}

void UlvoImport(benchmark::State& state)
{
    const BinaryBenchFiles files;
    CULVOImport importer;
    // Each connection's five ranges overlap: range 1 keeps its 400 points, ranges 2 to 5 those
    // not below the previous range's end.
    std::size_t points = 0;
    for (int range = 1; range <= kBinaryRanges; ++range) {
        const float previousEnd = range == 1 ? 0.0f : CULVOImport::PointFrequency(range - 1, kBinaryTraceValues - 1);
        for (int k = 0; k < kBinaryTraceValues; ++k)
            points += CULVOImport::PointFrequency(range, k) >= previousEnd ? 1 : 0;
    }
    BinaryImportEach(state, importer, files.ulvo, 1, points * kBinaryConnections);
}

// The file read whole and every value turned from little-endian bytes into a float and from dB
// into a ratio, into one array.
void UlvoBareRead(benchmark::State& state)
{
    const BinaryBenchFiles files;
    const qsizetype valuesAt = UlvoBenchFile().size() - qsizetype(2 * kBinaryConnections * kBinaryRanges) * kBinaryTraceValues * 4;
    std::vector<float> values;
    for (auto _ : state) {
        const std::vector<char> bytes = ReadBinaryBenchBytes(files.ulvo);
        const std::size_t count = (bytes.size() - std::size_t(valuesAt)) / 4;
        values.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            quint32 bits;
            std::memcpy(&bits, bytes.data() + valuesAt + 4 * i, sizeof bits);
            values[i] = std::pow(10.0f, std::bit_cast<float>(qFromLittleEndian(bits)) / 20.0f);
        }
        benchmark::DoNotOptimize(values.data());
    }
}

// The reading alone, without the hand-over: the file read whole and its traces checked and taken.
void UlvoReadTraces(benchmark::State& state)
{
    const BinaryBenchFiles files;
    for (auto _ : state) {
        QFile file(files.ulvo);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("no file");
        const auto traces = CULVOImport::ReadTraces(file.readAll());
        if (!traces || traces->size() != std::size_t(2 * kBinaryConnections * kBinaryRanges))
            state.SkipWithError("the file was not read whole");
    }
}

void HpImport(benchmark::State& state)
{
    const BinaryBenchFiles files;
    CHP8751AImport importer;
    BinaryImportEach(state, importer, files.hp, 0, 2 * kBinaryHpPoints);
}

// The file read whole, every value swapped from big-endian, |z| and the phase computed.
void HpBareRead(benchmark::State& state)
{
    const BinaryBenchFiles files;
    std::vector<float> results(4 * kBinaryHpPoints);
    for (auto _ : state) {
        const std::vector<char> bytes = ReadBinaryBenchBytes(files.hp);
        std::size_t out = 0;
        for (const std::size_t blockAt : {std::size_t(2834), std::size_t(2844 + 16 * kBinaryHpPoints)}) {
            for (std::size_t k = 0; k < std::size_t(kBinaryHpPoints); ++k) {
                quint64 reBits;
                quint64 imBits;
                std::memcpy(&reBits, bytes.data() + blockAt + 16 * k, 8);
                std::memcpy(&imBits, bytes.data() + blockAt + 16 * k + 8, 8);
                const double re = std::bit_cast<double>(qFromBigEndian(reBits));
                const double im = std::bit_cast<double>(qFromBigEndian(imBits));
                results[out++] = float(std::sqrt(re * re + im * im));
                results[out++] = float(std::atan2(im, re));
            }
        }
        benchmark::DoNotOptimize(results.data());
    }
}

void HpPlainSends(benchmark::State& state)
{
    testing_kit::BusRig rig;
    IdleSubscriber subscriber;
    rig.attach(subscriber);
    for (auto _ : state) {
        for (int i = 0; i < 2 * kBinaryHpPoints; ++i)
            ZEMISendMessage(kPingMessage, nullptr);
    }
}

void Tdt5Import(benchmark::State& state)
{
    const BinaryBenchFiles files;
    CTDTImport importer;
    BinaryImportEach(state, importer, files.tdt5, 1, kBinaryTdtLines);
}

// The reading alone, without the hand-over.
void Tdt5Read(benchmark::State& state)
{
    const BinaryBenchFiles files;
    for (auto _ : state) {
        const auto reading = CTDTImport::ReadTdtText(files.tdt5, 1);
        if (!reading || reading->points.size() != std::size_t(kBinaryTdtLines))
            state.SkipWithError("the file was not read whole");
    }
}

// The lines found with memchr and every comma-separated field read with std::from_chars.
void Tdt5LinesFromChars(benchmark::State& state)
{
    const BinaryBenchFiles files;
    for (auto _ : state) {
        const std::vector<char> bytes = ReadBinaryBenchBytes(files.tdt5);
        int numbers = 0;
        const double sum = SumFieldNumbers(bytes, ',', NextLineFeed, numbers);
        benchmark::DoNotOptimize(sum);
        if (numbers != 3 * kBinaryTdtLines)
            state.SkipWithError("not every number was read");
    }
}

} // namespace

// The references first, as the cases that make legend files leave the heap slower for later ones.
BENCHMARK(UlvoBareRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HpBareRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HpPlainSends)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Tdt5LinesFromChars)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(UlvoReadTraces)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Tdt5Read)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(UlvoImport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HpImport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Tdt5Import)->Unit(benchmark::kMillisecond)->UseRealTime();

void PrintBinaryImportRatios(const testing_kit::TimesReporter& reporter)
{
    const auto* ulvo = reporter.find("UlvoImport");
    const auto* ulvoBare = reporter.find("UlvoBareRead");
    const auto* hp = reporter.find("HpImport");
    const auto* hpBare = reporter.find("HpBareRead");
    const auto* hpSends = reporter.find("HpPlainSends");
    const auto* tdt5 = reporter.find("Tdt5Import");
    const auto* tdt5Lines = reporter.find("Tdt5LinesFromChars");
    const auto* sends = reporter.find("PlainSends");
    if (ulvo && ulvoBare)
        std::printf("ULVO: importing %d traces of %d values / reading and converting every value: %.2f (goal: 3 or less)\n",
                    2 * kBinaryConnections * kBinaryRanges, kBinaryTraceValues, ulvo->real / ulvoBare->real);
    if (hp && hpBare && hpSends)
        std::printf("HP8751A: importing 2 x %d points / reading, swapping, |z| and phase plus %d plain sends: %.2f "
                    "(goal: 2 or less)\n",
                    kBinaryHpPoints, 2 * kBinaryHpPoints, hp->real / (hpBare->real + hpSends->real));
    if (tdt5 && tdt5Lines && sends)
        std::printf("TDT 5: importing %d lines / memchr lines, from_chars fields and %d plain sends: %.2f (goal: 5 or "
                    "less)\n",
                    kBinaryTdtLines, kBinaryTdtLines, tdt5->real / (tdt5Lines->real + sends->real));
}
