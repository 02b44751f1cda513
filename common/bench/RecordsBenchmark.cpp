// Reading the points of a recording and of a stored sweep: the rescue of a long sweep must stay
// linear, and the points text reads close to fast_float's own speed over its numbers.
#include "common/messages/MeasurementRecords.h"
#include "testing/BenchTimes.h"

#include <benchmark/benchmark.h>
#include <fast_float/fast_float.h>

#include <cstdio>

namespace {

constexpr int kPointsOfTextCases = 100000;

QString MakeDataText(int points)
{
    QString text;
    text.reserve(points * 60);
    for (int i = 0; i < points; ++i)
        text += QStringLiteral("%1,0.501187,12.5893,0.000125893,-1.5708,0.785398,3.14159;").arg(20.0 + i * 10.0);
    return text;
}

const QByteArray& PointsText()
{
    static const QByteArray text = MakeDataText(kPointsOfTextCases).toUtf8();
    return text;
}

void ParseSweepData(benchmark::State& state)
{
    const QString text = MakeDataText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CSweepDataList list;
        benchmark::DoNotOptimize(ParseSweepDataText(list, text));
    }
    state.SetComplexityN(state.range(0));
}

// The points text as the file store reads it, in place; dropping the list afterwards is not part
// of the read.
void ReadPointsText(benchmark::State& state)
{
    const std::string_view text(PointsText().constData(), static_cast<std::size_t>(PointsText().size()));
    for (auto _ : state) {
        auto list = std::make_unique<CSweepDataList>();
        benchmark::DoNotOptimize(ParseSweepDataText(*list, text, true));
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
}

// The reference: fast_float's from_chars over the same tokens, each value dropped.
void FastFloatOverTheTokens(benchmark::State& state)
{
    const char* const first = PointsText().constData();
    const char* const last = first + PointsText().size();
    for (auto _ : state) {
        for (const char* at = first; at < last;) {
            double value = 0;
            at = fast_float::from_chars(at, last, value).ptr + 1;
            benchmark::DoNotOptimize(value);
        }
    }
}

BENCHMARK(ParseSweepData)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(ReadPointsText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FastFloatOverTheTokens)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return testing_kit::runBenchmarks(argc, argv, [](const testing_kit::TimesReporter& reporter) {
        const testing_kit::TimesReporter::Times* read = reporter.find("ReadPointsText");
        const testing_kit::TimesReporter::Times* reference = reporter.find("FastFloatOverTheTokens");
        if (read != nullptr && reference != nullptr)
            std::printf("points text of %d points / fast_float over its numbers: %.2f (goal: 1.3 or less)\n",
                        kPointsOfTextCases, read->real / reference->real);
    });
}
