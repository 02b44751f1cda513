/*
 * Computes the complex voltage gain of a uniform R-L-C ladder by multiplying the chain matrices of
 * its sections, then closing the product with the source and load resistances.
 */
#include "tools/instrument-sim/LadderModel.h"

#include <numbers>

namespace instrument_sim {

namespace {

constexpr int kSections = 8;
constexpr double kSeriesResistance = 2.0;
constexpr double kSeriesInductance = 2e-3;
constexpr double kShuntCapacitance = 2e-9;
constexpr double kSourceResistance = 50.0;
constexpr double kLoadResistance = 50.0;

// A two-port as its chain matrix [[a, b], [c, d]].
struct ChainMatrix
{
    std::complex<double> a{1}, b{0}, c{0}, d{1};

    ChainMatrix operator*(const ChainMatrix& next) const
    {
        return {a * next.a + b * next.c, a * next.b + b * next.d, c * next.a + d * next.c, c * next.b + d * next.d};
    }
};

} // namespace

std::complex<double> ladderResponse(double frequency)
{
    const double omega = 2 * std::numbers::pi * frequency;
    const std::complex<double> series(kSeriesResistance, omega * kSeriesInductance);
    const std::complex<double> shunt(0, omega * kShuntCapacitance);
    // Matrix order follows the signal from source to load: the series arm comes first, then the
    // shunt.
    const ChainMatrix section = ChainMatrix{1, series, 0, 1} * ChainMatrix{1, 0, shunt, 1};
    ChainMatrix ladder;
    for (int i = 0; i < kSections; ++i)
        ladder = ladder * section;
    // At frequency 0 the shunt vanishes, so a = d = 1, c = 0 and b = 8 * 2 = 16, giving 50 / (50 +
    // 16 + 50), about 0.431.
    return kLoadResistance
           / (ladder.a * kLoadResistance + ladder.b + kSourceResistance * (ladder.c * kLoadResistance + ladder.d));
}

} // namespace instrument_sim
