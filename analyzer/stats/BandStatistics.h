#pragma once

#include "common/messages/LegendCtrlRecords.h"

#include <QtCore/QString>

#include <vector>

// The numerical core of the correlation analyzers: two sweeps of one winding are merged into one
// common frequency vector, their magnitudes (the third raw value, already turned into dB by the
// caller) are interpolated at those frequencies, and one figure is formed per frequency band.
//
// A band runs from the common frequency found for fMin to the one found for fMax. A figure that
// cannot be formed answers with a sentinel instead of a number, all of them above every genuine
// figure: the lower edge not in the vector, the upper edge not in the vector (the lower edge is
// tested first), and no figure (an empty or inverted band, a zero spread, a curve without a value
// at a frequency of the band).
//
// A curve record is read only up to the smaller of its count and its points; a null record counts
// as a curve without points. Everything is stateless and safe on any thread.
class CBandStatistics
{
public:
    static constexpr double kLowerEdgeMissing = static_cast<double>(3.0e38f);
    static constexpr double kUpperEdgeMissing = static_cast<double>(3.1e38f);
    static constexpr double kNoFigure = 9e99;

    // The two ascending frequency lists merged, compared in single precision and stored as
    // doubles; equal frequencies once. It starts at the lower first frequency and ends at the
    // lower of the two last ones (the rest of the longer sweep is left out). Points whose
    // frequency is NaN are left out. Empty when either sweep has no points.
    static std::vector<double> CommonFrequencies(const tagRAWVALUES_DATA* a, const tagRAWVALUES_DATA* b);

    // The index of f in the ascending vector: an exact hit of the binary search, else the first of
    // the last probe, its lower and its upper neighbour that lies closer than f × tolerance. -1
    // when none does, for an empty vector and for a NaN f.
    static int FindFreqIndex(double f, const std::vector<double>& freqs, double tolerance);

    // The curve's third value at f: the value of the first point (from the low end) whose
    // frequency equals f, or the linear interpolation between the two points around f. Points
    // whose value is infinite (the dB of a zero ratio) are passed over; a NaN value is not. NaN
    // outside the curve, for a curve of fewer than two points, and for a point of fewer than three
    // values. Frequencies are found by binary search, so the curve must be ascending (as the
    // legend hands it out when asked); other orders still stay within the curve.
    static double Interpolate(const tagRAWVALUES_DATA* curve, double f);

    // Pearson's coefficient of the two curves over the band's frequencies, the upper edge's
    // frequency excluded (edges found with tolerance 0.01); kNoFigure when either curve is flat.
    static double Correlation(double fMin, double fMax, const tagRAWVALUES_DATA* a, const tagRAWVALUES_DATA* b,
                              const std::vector<double>& freqs);
    // DL/T 911's relative factor −log10(1 − ρ), 10.0 when 1 − ρ is below 1e-10 (single
    // precision). The sentinels of the correlation pass through unchanged, so a band the sweeps do
    // not reach never reads as a perfect match.
    static double RelativeFactor(double fMin, double fMax, const tagRAWVALUES_DATA* a, const tagRAWVALUES_DATA* b,
                                 const std::vector<double>& freqs);
    // The sum of squared differences over the band, both edges' frequencies included, divided by
    // the number of steps between the edges (the technique's own definition, on which its levels
    // 3.5 and 7.0 rest); edges found with tolerance 0.01.
    static double MeanSquaredDifference(double fMin, double fMax, const tagRAWVALUES_DATA* a,
                                        const tagRAWVALUES_DATA* b, const std::vector<double>& freqs);
    // The difference a − b where curve a first falls to −20 dB in the band (edges with tolerance
    // 0.1, the upper edge's frequency excluded): at its first value at or below −20 dB when that
    // is not the band's first; at the first when every value lies below −20 dB; at the last when
    // none does; kNoFigure when the band starts at or below −20 dB and rises above it later.
    static double MagnitudeDifference(double fMin, double fMax, const tagRAWVALUES_DATA* a,
                                      const tagRAWVALUES_DATA* b, const std::vector<double>& freqs);

    // Scales f in place to the SI prefix returned: "" below 1000, then "k", "M", "G", "T" up to
    // 1e15. A negative, NaN, infinite or larger f gives "?" and stays unchanged.
    static QString ScaleFrequency(double& f);
};
