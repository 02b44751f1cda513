/*
 * Checks the band figures against small sweeps built in memory, with expected numbers short enough
 * to work out by hand. Most tests merge two sweeps into a common frequency vector first and hand
 * that vector, with the same sweeps, to the figure under test, since band edges are looked up in
 * the vector and values in the sweeps. Cases sit in local tables whose text or input value is
 * printed on failure. The interpolation is also compared with a plain linear scan over random
 * curves, and the sentinels are compared exactly.
 */
#include "analyzer/stats/BandStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>

namespace {

constexpr double kStatsTestNaN = std::numeric_limits<double>::quiet_NaN();
// Single precision because it goes into a point's values; widened to double it stays infinite,
// which is what Interpolate tests for.
constexpr float kStatsTestInfF = std::numeric_limits<float>::infinity();
constexpr double kStatsTestLower = CBandStatistics::kLowerEdgeMissing;
constexpr double kStatsTestUpper = CBandStatistics::kUpperEdgeMissing;
constexpr double kStatsTestNone = CBandStatistics::kNoFigure;

// A sweep as the legend hands it out: each point's third value is the magnitude.
tagRAWVALUES_DATA MakeRawSweep(std::initializer_list<std::pair<float, float>> points)
{
    tagRAWVALUES_DATA sweep;
    for (auto [frequency, magnitude] : points)
        sweep.points.push_back({frequency, {1.0f, 1.0f, magnitude, 0.0f, 0.0f, 0.0f}});
    // The count has to be set by hand after filling the points: a count of zero would make the
    // sweep read as empty.
    sweep.count = static_cast<int>(sweep.points.size());
    return sweep;
}

// For tests that look at frequencies alone; the third value is a constant 0 because
// CommonFrequencies never reads it.
tagRAWVALUES_DATA MakeRawFrequencies(std::initializer_list<float> frequencies)
{
    tagRAWVALUES_DATA sweep;
    for (float frequency : frequencies)
        sweep.points.push_back({frequency, {1.0f, 1.0f, 0.0f}});
    sweep.count = static_cast<int>(sweep.points.size());
    return sweep;
}

// Equal values, NaN equal to NaN and the sentinels exactly.
void ExpectSameFigure(double got, double expected)
{
    // NaN needs its own branch ahead of the others, because it compares unequal even to itself.
    // Sentinels skip the relative margin, which at 3e38 would let a figure pass that is off by up
    // to 3e26, while the callers recognise them by exact equality.
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(got)) << got;
    else if (expected == kStatsTestLower || expected == kStatsTestUpper || expected == kStatsTestNone || expected == 0.0)
        EXPECT_EQ(got, expected);
    else
        EXPECT_NEAR(got, expected, std::abs(expected) * 1e-12);
}

TEST(BandStatisticsConstants, SentinelsAreTheSinglePrecisionConstantsWidened)
{
    // 3.0e38f is rounded to the nearest float before it is widened, so the double is
    // 3.0000000054977558e38. A comparison with the double literal 3.0e38 would miss it; the named
    // constant has to be used.
    EXPECT_EQ(kStatsTestLower, 3.0000000054977558e38);
    EXPECT_EQ(kStatsTestUpper, 3.099999992159408e38);
    EXPECT_EQ(kStatsTestNone, 9e99);
}

TEST(CommonFrequencies, MergesUpToTheLowerLastFrequency)
{
    struct Case
    {
        const char* what;
        tagRAWVALUES_DATA a;
        tagRAWVALUES_DATA b;
        std::vector<double> expected;
    };
    tagRAWVALUES_DATA overstated = MakeRawFrequencies({10, 20, 30});
    overstated.count = 7; // more than it holds: only the points there are read
    // A negative count is clamped to 0, so this sweep counts as empty although it holds two
    // points.
    tagRAWVALUES_DATA negative = MakeRawFrequencies({10, 20});
    negative.count = -3;
    // In the interleaved case the merge stops once 40 has used up the first sweep, so 50 is left
    // out; in the next one 15 uses up the second, so 20 and 30 are. The descending lists show that
    // the merge ends on any order: 25 and then 15 are taken as the lower value against 30, and the
    // second list is finished. The expected 0.1f is widened from float, as the double 0.1 is a
    // different number.
    const Case cases[] = {
        {"interleaved", MakeRawFrequencies({10, 20, 30, 40}), MakeRawFrequencies({15, 20, 35, 50}), {10, 15, 20, 30, 35, 40}},
        {"second ends first", MakeRawFrequencies({10, 20, 30}), MakeRawFrequencies({5, 15}), {5, 10, 15}},
        {"identical", MakeRawFrequencies({1, 2, 3}), MakeRawFrequencies({1, 2, 3}), {1, 2, 3}},
        {"single precision", MakeRawFrequencies({0.1f, 1e6f}), MakeRawFrequencies({0.1f, 1e6f}),
         {static_cast<double>(0.1f), 1e6}},
        {"empty first", MakeRawFrequencies({}), MakeRawFrequencies({1, 2}), {}},
        {"empty second", MakeRawFrequencies({1, 2}), MakeRawFrequencies({}), {}},
        {"count beyond the points", overstated, MakeRawFrequencies({10, 20, 30, 40}), {10, 20, 30}},
        {"negative count", negative, MakeRawFrequencies({10, 20}), {}},
        {"descending", MakeRawFrequencies({30, 20, 10}), MakeRawFrequencies({25, 15}), {25, 15}},
        {"NaN frequency", MakeRawFrequencies({10, std::nanf(""), 30}), MakeRawFrequencies({10, 20, std::nanf(""), 30}),
         {10, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CBandStatistics::CommonFrequencies(&c.a, &c.b), c.expected);
    }
    const tagRAWVALUES_DATA some = MakeRawFrequencies({1, 2});
    EXPECT_TRUE(CBandStatistics::CommonFrequencies(nullptr, &some).empty());
    EXPECT_TRUE(CBandStatistics::CommonFrequencies(&some, nullptr).empty());
}

TEST(FindFreqIndex, ExactHitOrFirstNeighbourWithinTheTolerance)
{
    struct Case
    {
        double f;
        std::vector<double> freqs;
        double tolerance;
        int expected;
    };
    // The reach grows with the frequency asked for: 301 × 0.01 = 3.01 takes in 300, while 1000 ×
    // 0.1 = 100 is far from 200. In the last case the search ends on 101.5, which is 1.5 away,
    // then tries its lower neighbour 99, which is exactly 1.0 away with a reach of 1.0, and so
    // finds nothing.
    const Case cases[] = {
        // The search ends on 100; 101 is as near but comes later.
        {100.5, {100, 101, 102}, 0.01, 0},
        {1000, {100, 200}, 0.1, -1},
        {200, {100, 200, 300}, 0.01, 1},
        {301, {100, 200, 300}, 0.01, 2},
        // Within 1 % of 99.5 is below 0.995: 100 is 0.5 away.
        {99.5, {100, 200}, 0.01, 0},
        {50, {100, 200}, 0.01, -1},
        {100, {}, 0.01, -1},
        {kStatsTestNaN, {100, 200}, 0.01, -1},
        // The bound itself is outside: strict comparison.
        {100, {99, 101.5}, 0.01, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBandStatistics::FindFreqIndex(c.f, c.freqs, c.tolerance), c.expected) << c.f;
}

TEST(Interpolate, FirstMatchFromTheLowEndWithinTheCurveOnly)
{
    struct Case
    {
        const char* what;
        const tagRAWVALUES_DATA* curve;
        double f;
        double expected;
    };
    const tagRAWVALUES_DATA plain = MakeRawSweep({{100, -10}, {200, -20}, {400, -40}});
    const tagRAWVALUES_DATA silentStart = MakeRawSweep({{100, -kStatsTestInfF}, {200, -20}, {300, -30}});
    const tagRAWVALUES_DATA duplicates = MakeRawSweep({{100, 1}, {200, 2}, {200, 3}, {300, 4}});
    // On 200 the infinite first duplicate is skipped and the second answers with 3.
    const tagRAWVALUES_DATA silentDuplicate = MakeRawSweep({{100, 1}, {200, -kStatsTestInfF}, {200, 3}, {300, 4}});
    // NaN is not infinite, so this point may start an interval and its NaN carries through the
    // arithmetic into the result.
    const tagRAWVALUES_DATA withNaN = MakeRawSweep({{100, std::numeric_limits<float>::quiet_NaN()}, {200, 2}});
    const tagRAWVALUES_DATA single = MakeRawSweep({{100, 5}});
    // For 150 the binary search moves down to index 0, whose 300 is not a match and has no point
    // below it, so the answer is NaN although 150 lies between two of the points.
    const tagRAWVALUES_DATA descending = MakeRawSweep({{300, 3}, {200, 2}, {100, 1}});
    tagRAWVALUES_DATA shortPoint = MakeRawSweep({{100, 1}, {200, 2}});
    // With its third value gone the point reads as NaN, which spoils both a hit on 200 and an
    // interpolation that ends there.
    shortPoint.points[1].values.resize(2);
    // At 250 the interval starts at the duplicate next to it, giving 3 + (4 − 3) × 0.5 = 3.5; at
    // 150 it ends at the first duplicate, giving 1 + (2 − 1) × 0.5 = 1.5.
    const Case cases[] = {
        {"between", &plain, 150, -15},
        {"between, wider step", &plain, 300, -30},
        {"first point", &plain, 100, -10},
        {"last point", &plain, 400, -40},
        {"below the curve", &plain, 50, kStatsTestNaN},
        {"above the curve", &plain, 500, kStatsTestNaN},
        {"NaN frequency", &plain, kStatsTestNaN, kStatsTestNaN},
        {"from an infinite point", &silentStart, 150, kStatsTestNaN},
        {"on an infinite point", &silentStart, 100, kStatsTestNaN},
        {"after an infinite point", &silentStart, 250, -25},
        {"duplicate: the first", &duplicates, 200, 2},
        {"from the second duplicate", &duplicates, 250, 3.5},
        {"towards the duplicates", &duplicates, 150, 1.5},
        {"duplicate after an infinite one", &silentDuplicate, 200, 3},
        {"NaN is not passed over", &withNaN, 150, kStatsTestNaN},
        {"one point", &single, 100, kStatsTestNaN},
        {"no curve", nullptr, 100, kStatsTestNaN},
        {"descending: no value rather than a wrong one", &descending, 150, kStatsTestNaN},
        {"a point of two values", &shortPoint, 150, kStatsTestNaN},
        {"exactly on it", &shortPoint, 200, kStatsTestNaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSameFigure(CBandStatistics::Interpolate(c.curve, c.f), c.expected);
    }
}

// The lookup written as the plain scan over every point, the behaviour the binary search keeps.
double InterpolateByScan(const tagRAWVALUES_DATA& curve, double f)
{
    // Count and third value are taken unchecked, so this suits only curves whose count matches
    // their points and whose points hold at least three values, as those of the random test do.
    const int n = curve.count;
    auto fr = [&](int i) { return static_cast<double>(curve.points[i].frequency); };
    auto y = [&](int i) { return static_cast<double>(curve.points[i].values[2]); };
    for (int i = 0; i + 1 < n; ++i) {
        // An infinite point neither matches nor starts an interval, but it may still end one; its
        // value then enters the formula, here as in Interpolate.
        if (std::isinf(y(i)))
            continue;
        if (fr(i) == f)
            return y(i);
        // Keep the same order of operations as in Interpolate: the results are compared bit by
        // bit, and a regrouped formula could round differently.
        if (fr(i) < f && f < fr(i + 1))
            return y(i) + (y(i + 1) - y(i)) * (f - fr(i)) / (fr(i + 1) - fr(i));
    }
    // The loop stops one short because it looks at the next point, so a hit on the last point is
    // tested here. The n >= 2 keeps a curve of one point without a value.
    if (n >= 2 && !std::isinf(y(n - 1)) && fr(n - 1) == f)
        return y(n - 1);
    return kStatsTestNaN;
}

bool SameDoubleBits(double a, double b)
{
    // Comparing bits catches a difference in the last digit and tells 0.0 from −0.0. NaNs are
    // matched beforehand, since their bits may differ without meaning anything.
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(Interpolate, BinarySearchAnswersAsTheScanOnRandomCurves)
{
    // The fixed seed repeats the same curves on each run with the same standard library, so a
    // reported curve number can be looked up again.
    std::mt19937 random(20261217);
    // The range includes 0 and 1, the lengths at which there is nothing to interpolate.
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> step(0, 3); // 0 repeats the frequency
    // Kinds 0, 1 and 2 become −infinity, +infinity and NaN, so about three points in ten have no
    // finite value.
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_real_distribution<float> magnitude(-60.0f, 10.0f);
    for (int c = 0; c < 200; ++c) {
        tagRAWVALUES_DATA curve;
        float frequency = 10.0f;
        const int n = length(random);
        for (int i = 0; i < n; ++i) {
            // Multiples of 10 of this size are exact in single precision, so repeated points are
            // truly equal and the queries on the same grid hit them exactly.
            frequency += 10.0f * static_cast<float>(step(random));
            const int k = kind(random);
            const float value = k == 0 ? -kStatsTestInfF : k == 1 ? kStatsTestInfF : k == 2 ? std::nanf("") : magnitude(random);
            curve.points.push_back({frequency, {1.0f, 1.0f, value}});
        }
        curve.count = n;
        // The last point lies at 1210 at most (10 plus 40 steps of 30), while the queries run from
        // 6.3 to about 1304, so both ends of the curve are passed.
        for (int q = 0; q < 1000; ++q) {
            // Every fifth frequency a point's own; the rest anywhere around the curve.
            const double f = q % 5 == 0 ? 10.0 + 10.0 * (q / 5 % 130) : 5.0 + static_cast<double>(q) * 1.3;
            const double fast = CBandStatistics::Interpolate(&curve, f);
            const double scan = InterpolateByScan(curve, f);
            ASSERT_TRUE(SameDoubleBits(fast, scan)) << "curve " << c << " at " << f << ": " << fast << " vs " << scan;
        }
    }
}

// Frequencies 1 to 5 with A = f, B = 2f and C = (5, 3, 4, 1, 2).
class BandFiguresFixture : public ::testing::Test
{
protected:
    using Figure = double (*)(double, double, const tagRAWVALUES_DATA*, const tagRAWVALUES_DATA*,
                              const std::vector<double>&);
    // The four figures share one signature, which lets the sentinel test run them all through the
    // same bands.
    static constexpr Figure kFigures[] = {&CBandStatistics::Correlation, &CBandStatistics::RelativeFactor,
                                          &CBandStatistics::MeanSquaredDifference,
                                          &CBandStatistics::MagnitudeDifference};

    const tagRAWVALUES_DATA a = MakeRawSweep({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    const tagRAWVALUES_DATA b = MakeRawSweep({{1, 2}, {2, 4}, {3, 6}, {4, 8}, {5, 10}});
    const tagRAWVALUES_DATA c = MakeRawSweep({{1, 5}, {2, 3}, {3, 4}, {4, 1}, {5, 2}});
    // Must stay declared after a and b: members are initialised in order of declaration, and this
    // one reads both.
    const std::vector<double> freqs = CBandStatistics::CommonFrequencies(&a, &b);
};

TEST_F(BandFiguresFixture, CorrelationRelativeFactorAndMeanSquaredDifference)
{
    struct Case
    {
        const char* what;
        const tagRAWVALUES_DATA* second;
        double correlation;
        double relative;
        double meanSquared;
    };
    // The mean square takes in all five frequencies but divides by the four steps: 1 + 4 + 9 + 16
    // + 25 = 55 gives 13.75, and 16 + 1 + 1 + 9 + 9 = 36 gives 9. The correlation leaves out 5 Hz:
    // for c the products sum to −5.5 and the squares to 5 and 8.75, so −5.5 / √43.75 ≈ −0.83. A
    // negative correlation makes 1 − ρ exceed 1 and the relative factor negative.
    const Case cases[] = {
        {"proportional", &b, 1.0, 10.0, 13.75},
        {"scrambled", &c, -0.8315218406202999, -0.2628121019273026, 9.0},
    };
    ASSERT_EQ(freqs, (std::vector<double>{1, 2, 3, 4, 5}));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ExpectSameFigure(CBandStatistics::Correlation(1, 5, &a, k.second, freqs), k.correlation);
        ExpectSameFigure(CBandStatistics::RelativeFactor(1, 5, &a, k.second, freqs), k.relative);
        ExpectSameFigure(CBandStatistics::MeanSquaredDifference(1, 5, &a, k.second, freqs), k.meanSquared);
    }
}

TEST_F(BandFiguresFixture, BandsOutsideTheVectorOrWithoutWidthAnswerWithSentinels)
{
    struct Case
    {
        const char* what;
        double fMin;
        double fMax;
        double expected;
    };
    // The edges are far enough out to be missed at either tolerance: even at 0.1, 10 reaches only
    // 1.0 and the vector ends at 5. One frequency gives equal indices, which counts as an empty
    // band.
    const Case cases[] = {
        {"lower edge below the vector", 0.5, 5, kStatsTestLower},
        {"upper edge above the vector", 1, 10, kStatsTestUpper},
        {"both edges missing: the lower one first", 0.5, 10, kStatsTestLower},
        {"one frequency", 3, 3, kStatsTestNone},
        {"inverted", 4, 2, kStatsTestNone},
    };
    for (const Case& k : cases) {
        for (Figure figure : kFigures) {
            SCOPED_TRACE(k.what);
            EXPECT_EQ(figure(k.fMin, k.fMax, &a, &b, freqs), k.expected);
        }
    }
    // With an empty vector the lower edge is the first lookup to fail.
    EXPECT_EQ(CBandStatistics::Correlation(1, 5, &a, &b, {}), kStatsTestLower);
}

TEST(BandFigures, FlatCurvesHaveNoCorrelation)
{
    const tagRAWVALUES_DATA flat = MakeRawSweep({{1, -3}, {2, -3}, {3, -3}, {4, -3}});
    const std::vector<double> freqs = CBandStatistics::CommonFrequencies(&flat, &flat);
    EXPECT_EQ(CBandStatistics::Correlation(1, 4, &flat, &flat, freqs), kStatsTestNone);
    // Not read as a perfect match.
    EXPECT_EQ(CBandStatistics::RelativeFactor(1, 4, &flat, &flat, freqs), kStatsTestNone);
    // The mean square does not divide by the spread, so flat curves still have a genuine figure,
    // 0.
    EXPECT_EQ(CBandStatistics::MeanSquaredDifference(1, 4, &flat, &flat, freqs), 0.0);
}

TEST(BandFigures, OnePointMoreInOneSweepChangesNothing)
{
    const tagRAWVALUES_DATA shorter = MakeRawSweep({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    const tagRAWVALUES_DATA longer = MakeRawSweep({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}});
    // The merge ends with the shorter sweep, so 6 Hz never enters the vector, whichever sweep
    // comes first.
    const std::vector<double> freqs = CBandStatistics::CommonFrequencies(&shorter, &longer);
    EXPECT_EQ(CBandStatistics::MeanSquaredDifference(1, 5, &shorter, &longer, freqs), 0.0);
    EXPECT_EQ(CBandStatistics::MeanSquaredDifference(1, 5, &longer, &shorter, freqs), 0.0);
    EXPECT_EQ(CBandStatistics::RelativeFactor(1, 5, &shorter, &longer, freqs), 10.0);
}

TEST(BandFigures, AValueMissingInTheBandSpoilsTheFigure)
{
    // The second sweep starts later: the common vector starts at the first sweep's 1 Hz, where
    // the second has no value.
    const tagRAWVALUES_DATA early = MakeRawSweep({{1, 1}, {2, 5}, {3, 2}, {4, 4}, {5, 3}});
    const tagRAWVALUES_DATA late = MakeRawSweep({{2, 5}, {3, 2}, {4, 4}, {5, 3}});
    // Has a point at 2 Hz but no usable value there, so it spoils the band just as a missing start
    // does.
    const tagRAWVALUES_DATA silent = MakeRawSweep({{1, 1}, {2, -kStatsTestInfF}, {3, 2}, {4, 4}, {5, 3}});
    const std::vector<double> freqs = CBandStatistics::CommonFrequencies(&early, &late);
    ASSERT_EQ(freqs.front(), 1.0);
    // Both orders are tried because the values of the two curves are checked separately.
    for (auto [first, second] : {std::pair{&early, &late}, std::pair{&late, &early}, std::pair{&early, &silent}}) {
        EXPECT_EQ(CBandStatistics::Correlation(1, 5, first, second, freqs), kStatsTestNone);
        EXPECT_EQ(CBandStatistics::RelativeFactor(1, 5, first, second, freqs), kStatsTestNone);
        EXPECT_EQ(CBandStatistics::MeanSquaredDifference(1, 5, first, second, freqs), kStatsTestNone);
    }
    // Where both have values the figures are there.
    EXPECT_EQ(CBandStatistics::MeanSquaredDifference(2, 5, &early, &late, freqs), 0.0);
}

TEST(BandFigures, RelativeFactorOfANearPerfectMatch)
{
    // A close match that is not perfect keeps its own factor instead of the 10.0 of a match.
    const tagRAWVALUES_DATA a = MakeRawSweep({{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}});
    // Over 1 to 4 Hz the 0.01 leaves 1 − ρ near 7e-6, well above the 1e-10 limit, so the factor
    // comes to about 5.16.
    const tagRAWVALUES_DATA b = MakeRawSweep({{1, 0}, {2, 1}, {3, 2.01f}, {4, 3}, {5, 4}});
    const std::vector<double> freqs = CBandStatistics::CommonFrequencies(&a, &b);
    const double rho = CBandStatistics::Correlation(1, 5, &a, &b, freqs);
    // The expected value below takes the logarithm of 1 − ρ, which needs ρ below 1.
    ASSERT_LT(rho, 1.0);
    ExpectSameFigure(CBandStatistics::RelativeFactor(1, 5, &a, &b, freqs), -std::log10(1.0 - rho));
}

TEST(BandFigures, MagnitudeDifferenceAtTheFirstFallToMinusTwentyDecibels)
{
    struct Case
    {
        const char* what;
        std::initializer_list<std::pair<float, float>> x;
        double expected;
    };
    const tagRAWVALUES_DATA y = MakeRawSweep({{1, -11}, {2, -14}, {3, -22}, {4, -24}, {5, -33}});
    // The band covers 1 to 4 Hz; the −30 at 5 Hz is left out, otherwise the third case would fall
    // there. The differences are −20 + 22 = 2, −8 + 24 = 16 and −25 + 11 = −14. With NaN alone no
    // value is on either side of the level, so the first position is chosen and its NaN difference
    // becomes the sentinel.
    const Case cases[] = {
        {"falls at the third", {{1, -10}, {2, -15}, {3, -20}, {4, -25}, {5, -30}}, 2.0},
        {"starts below and rises", {{1, -25}, {2, -15}, {3, -10}, {4, -12}, {5, -30}}, kStatsTestNone},
        {"never falls: the last", {{1, -5}, {2, -6}, {3, -7}, {4, -8}, {5, -30}}, 16.0},
        {"always below: the first", {{1, -25}, {2, -26}, {3, -27}, {4, -28}, {5, -30}}, -14.0},
        {"no value in the band", {{1, std::nanf("")}, {2, std::nanf("")}, {3, std::nanf("")}, {4, std::nanf("")}, {5, 0}},
         kStatsTestNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tagRAWVALUES_DATA x = MakeRawSweep(c.x);
        const std::vector<double> freqs = CBandStatistics::CommonFrequencies(&x, &y);
        ExpectSameFigure(CBandStatistics::MagnitudeDifference(1, 5, &x, &y, freqs), c.expected);
    }
}

TEST(ScaleFrequency, PrefixAndScaledValue)
{
    struct Case
    {
        double f;
        const char* prefix;
        double scaled;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The bounds belong to the larger prefix: 1000 is already 1 k, and 1e15 is already out of
    // range.
    const Case cases[] = {
        {0, "", 0},       {999, "", 999},     {1000, "k", 1},   {2.5e6, "M", 2.5},  {3e9, "G", 3},
        {1e12, "T", 1},   {1e15, "?", 1e15},  {-1, "?", -1},    {kStatsTestNaN, "?", kStatsTestNaN},  {inf, "?", inf},
        {-inf, "?", -inf},
    };
    for (const Case& c : cases) {
        // A copy, because the call scales its argument in place; the scaled value is checked after
        // the call has run.
        double f = c.f;
        EXPECT_EQ(CBandStatistics::ScaleFrequency(f), QString::fromLatin1(c.prefix)) << c.f;
        // The bitwise helper is used because an ordinary comparison would fail for the NaN that
        // has to come back unchanged.
        EXPECT_TRUE(SameDoubleBits(f, c.scaled)) << c.f << " became " << f;
    }
}

} // namespace
