#pragma once

#include <QtCore/QChar>
#include <QtCore/QString>

#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>

// Numbers to text and back, independent of the user's regional settings, and a short-interval timer.

// The number at the start of the text (after white space), a comma read as the decimal point;
// 0 when the text does not start with a number. "1.234,5" gives 1.234.
double strToFloat(const QString& text);
double ZEMIParseFloatValue(const QString& text);

// The stored form of a number: C's "%f" (20 is "20.000000") as long as strToFloat reads that text
// back to the same number; a value "%f" would lose ("1e-07", which "%f" writes as 0, or 1/3) is
// written as the shortest text that reads back exactly.
QString ZmExactNumberText(double value);

// True when the text holds only digits, signs, e, E, "." and "," (order and count unchecked);
// the empty text counts, a text starting with a line feed does not.
bool ZEMIIsNumber(const QString& text);

// The value as C %g text (or %e when exponentForm and the value is not whole), with the exponent
// written without its "+" unless showPlusSign, without leading zeros beyond exponentDigits (all of
// them for -1) and dropped when it is 0. decimals of 0 or more first rounds the value to that many
// decimals; stripZeros removes trailing zeros of the mantissa; "." is replaced by the separator.
QString ZEMIFormatValue2(double value, int exponentDigits, int decimals, bool exponentForm, bool stripZeros,
                         bool showPlusSign, QChar separator);
QString ZEMIFormatValue(double value, int exponentDigits, int decimals, bool exponentForm, bool stripZeros,
                        QChar separator);

// The value as the integer type, cut toward zero and held at the type's range; NaN gives 0. Numbers
// read from files and from the instrument go through here, because a plain conversion of a value
// outside the range is undefined.
template <class Integer>
Integer ZEMISaturatedCast(double value)
{
    static_assert(std::is_integral_v<Integer>);
    constexpr Integer lowest = std::numeric_limits<Integer>::min();
    constexpr Integer highest = std::numeric_limits<Integer>::max();
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(lowest))
        return lowest;
    // The largest value of a 64-bit type rounds up to a power of two as a double, so that bound is
    // excluded.
    if (value >= static_cast<double>(highest))
        return highest;
    return static_cast<Integer>(value);
}

// Room that WriteNumberG needs: "-1.23457e-308" and every other "%g" text of a double fits.
inline constexpr std::size_t kNumberGChars = 24;
// Writes the value as C "%g" writes it, whatever the locale, at `out`, which has room for
// kNumberGChars characters; answers the end of what it wrote.
char* WriteNumberG(char* out, double value);

double DegToRad(double degrees);
double RadToDeg(double radians);

// One process-wide timer: the first call ever and a call with restart start it and answer 0;
// otherwise the milliseconds since the last start.
double ZmMeasureTime(bool restart);
