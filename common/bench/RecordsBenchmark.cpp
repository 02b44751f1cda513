// Reading the points of a recording: the rescue of a long sweep must stay linear.
#include "common/messages/MeasurementRecords.h"

#include <benchmark/benchmark.h>

namespace {

QString MakeDataText(int points)
{
    QString text;
    text.reserve(points * 60);
    for (int i = 0; i < points; ++i)
        text += QStringLiteral("%1,0.501187,12.5893,0.000125893,-1.5708,0.785398,3.14159;").arg(20.0 + i * 10.0);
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

BENCHMARK(ParseSweepData)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
