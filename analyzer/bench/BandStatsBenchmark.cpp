// The correlation analyzers recompute their figures whenever the visible sweeps change: for each
// pair of sweeps one common frequency vector and one figure per band. With the curves' lookups by
// binary search this stays within a hundred times the bare arithmetic of the same figures over
// arrays that are already aligned.
#include "analyzer/stats/BandStatistics.h"
#include "testing/BenchTimes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <numeric>

namespace {

constexpr int kBandStatsPoints = 2000;
constexpr double kBandStatsLowest = 20.0;
constexpr double kBandStatsHighest = 2e6;

struct DlT911Band
{
    double low;
    double high;
};
// The low, middle and high bands of DL/T 911.
constexpr DlT911Band kDlT911Bands[] = {{1000, 100000}, {100000, 600000}, {600000, 1000000}};

// A sweep on a logarithmic grid from 20 Hz to 2 MHz, shifted by the given part of one step, with a
// resonance-like magnitude in dB.
tagRAWVALUES_DATA MakeLogSweep(double stepShift, double ripple)
{
    tagRAWVALUES_DATA sweep;
    const double ratio = std::pow(kBandStatsHighest / kBandStatsLowest, 1.0 / (kBandStatsPoints - 1));
    for (int i = 0; i < kBandStatsPoints; ++i) {
        const double f = kBandStatsLowest * std::pow(ratio, i + stepShift);
        const double db = -20.0 * std::log10(1.0 + f / 5e4) + ripple * std::sin(std::log(f) * 7.0);
        sweep.points.push_back({static_cast<float>(f), {1.0f, 1.0f, static_cast<float>(db), 0.0f, 0.0f, 0.0f}});
    }
    sweep.count = kBandStatsPoints;
    return sweep;
}

struct BandStatsPair
{
    tagRAWVALUES_DATA reference = MakeLogSweep(0.0, 1.0);
    tagRAWVALUES_DATA test = MakeLogSweep(0.5, 1.2);
};

const BandStatsPair& SweepPair()
{
    static const BandStatsPair pair;
    return pair;
}

// The analyzers' work for one pair: the common vector once, then the three relative factors.
void CommonVectorAndRelativeFactors(benchmark::State& state)
{
    const BandStatsPair& pair = SweepPair();
    for (auto _ : state) {
        const std::vector<double> freqs = CBandStatistics::CommonFrequencies(&pair.reference, &pair.test);
        for (const DlT911Band& band : kDlT911Bands)
            benchmark::DoNotOptimize(CBandStatistics::RelativeFactor(band.low, band.high, &pair.reference, &pair.test, freqs));
    }
}

double PearsonOfAligned(const std::vector<double>& x, const std::vector<double>& y)
{
    const double n = static_cast<double>(x.size());
    const double meanX = std::accumulate(x.cbegin(), x.cend(), 0.0) / n;
    const double meanY = std::accumulate(y.cbegin(), y.cend(), 0.0) / n;
    double sxx = 0;
    double syy = 0;
    double sxy = 0;
    for (size_t k = 0; k < x.size(); ++k) {
        const double dx = x[k] - meanX;
        const double dy = y[k] - meanY;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    return sxy / std::sqrt(sxx * syy);
}

// The reference: the three Pearson coefficients over value arrays already aligned, of the band
// lengths the common vector gives.
void PearsonOverAlignedArrays(benchmark::State& state)
{
    const BandStatsPair& pair = SweepPair();
    const std::vector<double> freqs = CBandStatistics::CommonFrequencies(&pair.reference, &pair.test);
    std::vector<std::pair<std::vector<double>, std::vector<double>>> bands;
    for (const DlT911Band& band : kDlT911Bands) {
        const int first = CBandStatistics::FindFreqIndex(band.low, freqs, 0.01);
        const int last = CBandStatistics::FindFreqIndex(band.high, freqs, 0.01);
        std::vector<double> x;
        std::vector<double> y;
        for (int k = first; k < last; ++k) {
            x.push_back(CBandStatistics::Interpolate(&pair.reference, freqs[static_cast<size_t>(k)]));
            y.push_back(CBandStatistics::Interpolate(&pair.test, freqs[static_cast<size_t>(k)]));
        }
        bands.emplace_back(std::move(x), std::move(y));
    }
    for (auto _ : state) {
        for (const auto& [x, y] : bands)
            benchmark::DoNotOptimize(PearsonOfAligned(x, y));
    }
}

BENCHMARK(CommonVectorAndRelativeFactors)->Unit(benchmark::kMicrosecond);
BENCHMARK(PearsonOverAlignedArrays)->Unit(benchmark::kMicrosecond);

void PrintBandStatsRatio(const testing_kit::TimesReporter& reporter)
{
    const auto* figures = reporter.find("CommonVectorAndRelativeFactors");
    const auto* reference = reporter.find("PearsonOverAlignedArrays");
    if (figures == nullptr || reference == nullptr || reference->real <= 0)
        return;
    std::printf("common vector and three relative factors: %.2f us\n", figures->real);
    std::printf("three Pearson loops over aligned arrays:   %.2f us\n", reference->real);
    std::printf("ratio: %.1f (goal: 100 or less)\n", figures->real / reference->real);
}

} // namespace

int main(int argc, char** argv)
{
    return testing_kit::runBenchmarks(argc, argv, PrintBandStatsRatio);
}
