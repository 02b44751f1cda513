#include "analyzer/stats/BandStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kStatsNaN = std::numeric_limits<double>::quiet_NaN();
// 1 − ρ below this counts as a perfect match.
constexpr double kPerfectMatchGap = static_cast<double>(1e-10f);
// The relative factor of a perfect match.
constexpr double kPerfectMatchFactor = 10.0;
// Tolerances with which the figures find their band edges in the common vector.
constexpr double kCorrelationTolerance = 0.01;
constexpr double kMagnitudeTolerance = 0.1;
// The level at which the magnitude difference compares the two curves.
constexpr double kMagnitudeReferenceLevel = -20.0;

// The points of the record that may be read: never more than it holds, whatever its count says.
int usablePointCount(const tagRAWVALUES_DATA* curve)
{
    if (curve == nullptr)
        return 0;
    return std::clamp(curve->count, 0, static_cast<int>(curve->points.size()));
}

double pointFrequency(const tagRAWVALUES_DATA& curve, int index)
{
    return static_cast<double>(curve.points[static_cast<size_t>(index)].frequency);
}

// The ratio value of a point; a point of fewer than three values has none.
double pointMagnitude(const tagRAWVALUES_DATA& curve, int index)
{
    const std::vector<float>& values = curve.points[static_cast<size_t>(index)].values;
    return values.size() >= 3 ? static_cast<double>(values[2]) : kStatsNaN;
}

// The first and the last common index of a band, or the sentinel that answers instead of a
// figure.
struct BandSpan
{
    int first = -1;
    int last = -1;
    double refusal = 0.0;

    bool found() const { return refusal == 0.0; }
};

BandSpan findBandSpan(double fMin, double fMax, const std::vector<double>& freqs, double tolerance)
{
    BandSpan span;
    span.first = CBandStatistics::FindFreqIndex(fMin, freqs, tolerance);
    if (span.first < 0) {
        span.refusal = CBandStatistics::kLowerEdgeMissing;
        return span;
    }
    span.last = CBandStatistics::FindFreqIndex(fMax, freqs, tolerance);
    if (span.last < 0)
        span.refusal = CBandStatistics::kUpperEdgeMissing;
    else if (span.last <= span.first)
        span.refusal = CBandStatistics::kNoFigure; // empty or inverted: nothing to compare
    return span;
}

// The curve's values at the common frequencies [first, end).
std::vector<double> bandValues(const tagRAWVALUES_DATA* curve, const std::vector<double>& freqs, int first, int end)
{
    std::vector<double> values;
    values.reserve(static_cast<size_t>(end - first));
    for (int k = first; k < end; ++k)
        values.push_back(CBandStatistics::Interpolate(curve, freqs[static_cast<size_t>(k)]));
    return values;
}

// A value that is no number (a curve that does not reach the frequency) spoils every figure.
bool allBandValuesFinite(const std::vector<double>& values)
{
    return std::all_of(values.cbegin(), values.cend(), [](double v) { return std::isfinite(v); });
}

double finiteBandFigure(double figure)
{
    return std::isfinite(figure) ? figure : CBandStatistics::kNoFigure;
}

bool isBandRefusal(double figure)
{
    return figure == CBandStatistics::kLowerEdgeMissing || figure == CBandStatistics::kUpperEdgeMissing ||
           figure == CBandStatistics::kNoFigure;
}

double bandMean(const std::vector<double>& values)
{
    double sum = 0.0;
    for (double v : values)
        sum += v;
    return sum / static_cast<double>(values.size());
}

// The first position whose value lies on the asked side of the level (the level included);
// -1 when none does. NaN lies on neither side.
int firstAtOrBelow(const std::vector<double>& values, double level)
{
    for (size_t k = 0; k < values.size(); ++k) {
        if (values[k] <= level)
            return static_cast<int>(k);
    }
    return -1;
}

int firstAtOrAbove(const std::vector<double>& values, double level)
{
    for (size_t k = 0; k < values.size(); ++k) {
        if (values[k] >= level)
            return static_cast<int>(k);
    }
    return -1;
}

} // namespace

std::vector<double> CBandStatistics::CommonFrequencies(const tagRAWVALUES_DATA* a, const tagRAWVALUES_DATA* b)
{
    const int countA = usablePointCount(a);
    const int countB = usablePointCount(b);
    std::vector<double> common;
    if (countA == 0 || countB == 0)
        return common;
    common.reserve(static_cast<size_t>(countA + countB));
    // Every step moves on in a or b or both, so any order of frequencies ends. A frequency that
    // is no number is passed over: in the vector it would compare equal to every band edge.
    int i = 0;
    int j = 0;
    while (i < countA && j < countB) {
        const float fa = a->points[static_cast<size_t>(i)].frequency;
        const float fb = b->points[static_cast<size_t>(j)].frequency;
        if (std::isnan(fa)) {
            ++i;
        } else if (std::isnan(fb)) {
            ++j;
        } else if (fb == fa) {
            common.push_back(static_cast<double>(fa));
            ++i;
            ++j;
        } else if (fb > fa) {
            common.push_back(static_cast<double>(fa));
            ++i;
        } else {
            common.push_back(static_cast<double>(fb));
            ++j;
        }
    }
    return common;
}

int CBandStatistics::FindFreqIndex(double f, const std::vector<double>& freqs, double tolerance)
{
    const int count = static_cast<int>(freqs.size());
    if (count < 1 || std::isnan(f))
        return -1;
    int lo = 0;
    int hi = count - 1;
    int mid = 0;
    while (lo <= hi) {
        mid = (lo + hi) / 2;
        const double probe = freqs[static_cast<size_t>(mid)];
        if (f > probe)
            lo = mid + 1;
        else if (probe > f)
            hi = mid - 1;
        else
            return mid;
    }
    // Not hit exactly: the last probe, then its neighbours below and above, the first within the
    // tolerance winning even when a later one lies nearer.
    const double reach = f * tolerance;
    auto within = [&](int index) { return std::abs(f - freqs[static_cast<size_t>(index)]) < reach; };
    if (within(mid))
        return mid;
    if (mid > 0 && within(mid - 1))
        return mid - 1;
    if (mid + 1 < count && within(mid + 1))
        return mid + 1;
    return -1;
}

double CBandStatistics::Interpolate(const tagRAWVALUES_DATA* curve, double f)
{
    const int count = usablePointCount(curve);
    if (count < 2 || std::isnan(f))
        return kStatsNaN;
    // The first point at or above f.
    int lo = 0;
    int hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (pointFrequency(*curve, mid) < f)
            lo = mid + 1;
        else
            hi = mid;
    }
    const int above = lo;
    if (above == count)
        return kStatsNaN;
    if (pointFrequency(*curve, above) == f) {
        // Duplicates: the first from the low end that has a value.
        for (int i = above; i < count && pointFrequency(*curve, i) == f; ++i) {
            if (const double y = pointMagnitude(*curve, i); !std::isinf(y))
                return y;
        }
        return kStatsNaN;
    }
    if (above == 0)
        return kStatsNaN;
    const int below = above - 1;
    const double fLow = pointFrequency(*curve, below);
    const double fHigh = pointFrequency(*curve, above);
    const double yLow = pointMagnitude(*curve, below);
    // Only a point with a value starts an interval; the frequencies must enclose f (they do not
    // in a curve out of order).
    if (std::isinf(yLow) || !(fLow < f && f < fHigh))
        return kStatsNaN;
    const double yHigh = pointMagnitude(*curve, above);
    return yLow + (yHigh - yLow) * (f - fLow) / (fHigh - fLow);
}

double CBandStatistics::Correlation(double fMin, double fMax, const tagRAWVALUES_DATA* a, const tagRAWVALUES_DATA* b,
                                    const std::vector<double>& freqs)
{
    const BandSpan span = findBandSpan(fMin, fMax, freqs, kCorrelationTolerance);
    if (!span.found())
        return span.refusal;
    const std::vector<double> x = bandValues(a, freqs, span.first, span.last);
    const std::vector<double> y = bandValues(b, freqs, span.first, span.last);
    if (!allBandValuesFinite(x) || !allBandValuesFinite(y))
        return kNoFigure;
    const double n = static_cast<double>(x.size());
    const double meanX = bandMean(x);
    const double meanY = bandMean(y);
    double sumX2 = 0.0;
    double sumY2 = 0.0;
    double covariance = 0.0;
    for (size_t k = 0; k < x.size(); ++k) {
        const double dx = x[k] - meanX;
        const double dy = y[k] - meanY;
        sumX2 += dx * dx;
        sumY2 += dy * dy;
        covariance += dx * dy;
    }
    const double spread = std::sqrt((sumX2 / n) * (sumY2 / n));
    if (!(std::abs(spread) > 0.0))
        return kNoFigure;
    return finiteBandFigure((1.0 / n) * covariance / spread);
}

double CBandStatistics::RelativeFactor(double fMin, double fMax, const tagRAWVALUES_DATA* a,
                                       const tagRAWVALUES_DATA* b, const std::vector<double>& freqs)
{
    const double rho = Correlation(fMin, fMax, a, b, freqs);
    if (isBandRefusal(rho))
        return rho;
    const double gap = 1.0 - rho;
    if (gap < kPerfectMatchGap)
        return kPerfectMatchFactor;
    return -std::log10(gap);
}

double CBandStatistics::MeanSquaredDifference(double fMin, double fMax, const tagRAWVALUES_DATA* a,
                                              const tagRAWVALUES_DATA* b, const std::vector<double>& freqs)
{
    const BandSpan span = findBandSpan(fMin, fMax, freqs, kCorrelationTolerance);
    if (!span.found())
        return span.refusal;
    const std::vector<double> x = bandValues(a, freqs, span.first, span.last + 1);
    const std::vector<double> y = bandValues(b, freqs, span.first, span.last + 1);
    if (!allBandValuesFinite(x) || !allBandValuesFinite(y))
        return kNoFigure;
    double sum = 0.0;
    for (size_t k = 0; k < x.size(); ++k)
        sum += (x[k] - y[k]) * (x[k] - y[k]);
    return finiteBandFigure(sum / static_cast<double>(span.last - span.first));
}

double CBandStatistics::MagnitudeDifference(double fMin, double fMax, const tagRAWVALUES_DATA* a,
                                            const tagRAWVALUES_DATA* b, const std::vector<double>& freqs)
{
    const BandSpan span = findBandSpan(fMin, fMax, freqs, kMagnitudeTolerance);
    if (!span.found())
        return span.refusal;
    const std::vector<double> x = bandValues(a, freqs, span.first, span.last);
    const std::vector<double> y = bandValues(b, freqs, span.first, span.last);
    const int fallen = firstAtOrBelow(x, kMagnitudeReferenceLevel);
    const int risen = firstAtOrAbove(x, kMagnitudeReferenceLevel);
    // Where the curves are compared: the first fall to the level after the band's start; the
    // start when no value lies above the level; the end when none reaches it. A band that starts
    // at or below the level and rises later has no such point.
    int at = -1;
    if (fallen >= 1)
        at = fallen;
    else if (risen == -1)
        at = 0;
    else if (fallen == -1)
        at = static_cast<int>(x.size()) - 1;
    if (at < 0)
        return kNoFigure;
    return finiteBandFigure(x[static_cast<size_t>(at)] - y[static_cast<size_t>(at)]);
}

QString CBandStatistics::ScaleFrequency(double& f)
{
    struct Prefix
    {
        double unit;
        const char* text;
    };
    static constexpr Prefix kPrefixes[] = {{1e12, "T"}, {1e9, "G"}, {1e6, "M"}, {1e3, "k"}};
    if (!(f >= 0.0 && f < 1e15))
        return QStringLiteral("?");
    for (const Prefix& prefix : kPrefixes) {
        if (f >= prefix.unit) {
            f /= prefix.unit;
            return QString::fromLatin1(prefix.text);
        }
    }
    return QString();
}
