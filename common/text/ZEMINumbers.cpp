/*
 * Callers' text is parsed by strToFloat, which hands it to the platform's reader; printing uses
 * std::to_chars or QString::asprintf, which ignore the locale. ZEMIFormatValue2 prints the number
 * first and then edits the text: it splits off the exponent, trims both halves, joins them and
 * swaps the decimal point. ZmMeasureTime stands apart, with a start time shared by all threads
 * behind a mutex.
 */
#include "common/text/ZEMINumbers.h"

#include "platform/NumberText.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>
#include <string>

namespace {

// The exact text of the C conversions %.Nf, %.Ne and %.Ng.
std::string printC(double value, std::chars_format format, int precision)
{
    // Sized for the longest fixed text: up to 309 digits before the point, then sign, point and
    // decimals. The unused rest is cut off below.
    std::string text(std::numeric_limits<double>::max_exponent10 + precision + 16, '\0');
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
    text.resize(result.ptr - text.data());
    return text;
}

bool isWhole(double value)
{
    // The range test also turns away NaN and infinity. A value such as 3e9 lies beyond 32 bits and
    // does not count as whole.
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()
        && value == std::trunc(value);
}

void stripTrailingZeros(std::string& mantissa)
{
    // Without a point the zeros carry value and must stay. With one, "2.500000" becomes "2.5" and
    // "3.000000" becomes "3".
    if (mantissa.find('.') == std::string::npos)
        return;
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    if (mantissa.back() == '.')
        mantissa.pop_back();
}

// Leading zeros go only as far as the wanted number of digits; a longer exponent stays whole.
std::string shortenExponent(const std::string& exponent, int exponentDigits)
{
    if (exponentDigits == -1)
        return std::to_string(std::atoi(exponent.c_str()));
    std::size_t start = 0;
    // For one digit "05" becomes "5" and "12" stays. For zero digits "00" becomes empty, which the
    // caller's atoi still reads as 0.
    while (int(exponent.size() - start) > exponentDigits && exponent[start] == '0')
        ++start;
    return exponent.substr(start);
}

QString withSeparator(const std::string& text, QChar separator)
{
    QString result = QString::fromLatin1(text);
    const qsizetype point = result.indexOf(u'.');
    if (point >= 0)
        result[point] = separator;
    return result;
}

} // namespace

double strToFloat(const QString& text)
{
    return platform::readLeadingNumber(text);
}

QString ZmExactNumberText(double value)
{
    const QString fixed = QString::asprintf("%f", value);
    // NaN never equals itself, so it falls through to the shortest form.
    if (strToFloat(fixed) == value)
        return fixed;
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc())
        return fixed;
    return QString::fromLatin1(buffer, end - buffer);
}

double ZEMIParseFloatValue(const QString& text)
{
    return strToFloat(text);
}

bool ZEMIIsNumber(const QString& text)
{
    if (text.startsWith(u'\n'))
        return false;
    static const QString allowed = QStringLiteral("0123456789+-eE.,");
    for (const QChar c : text) {
        if (!allowed.contains(c))
            return false;
    }
    return true;
}

QString ZEMIFormatValue2(double value, int exponentDigits, int decimals, bool exponentForm, bool stripZeros,
                         bool showPlusSign, QChar separator)
{
    if (decimals >= 0) {
        // Rounds by printing and reading back, before the test for whole numbers: 2.999 at 2
        // decimals becomes 3 and is then printed without an exponent.
        const std::string rounded = printC(value, std::chars_format::fixed, decimals);
        std::from_chars(rounded.data(), rounded.data() + rounded.size(), value);
    }

    const bool scientific = exponentForm && !isWhole(value);
    const std::string printed =
        printC(value, scientific ? std::chars_format::scientific : std::chars_format::general, 6);
    const std::size_t letter = printed.find('e');
    // The general form leaves no trailing zeros, so a text without an exponent needs only its
    // separator.
    if (letter == std::string::npos)
        return withSeparator(printed, separator);

    std::string mantissa = printed.substr(0, letter);
    std::string exponent = printed.substr(letter + 1);
    if (stripZeros)
        stripTrailingZeros(mantissa);
    // The C conversions always sign the exponent.
    const char sign = exponent.front();
    exponent = shortenExponent(exponent.substr(1), exponentDigits);
    // Tested after shortening: 2.5 in exponent form prints as "2.500000e+00" and ends as "2.5"
    // when zeros are stripped.
    if (std::atoi(exponent.c_str()) == 0)
        return withSeparator(mantissa, separator);

    std::string result = mantissa + 'e';
    // A minus changes the value and is always kept; with one exponent digit and stripped zeros
    // 0.00012 gives "1.2e-4".
    if (sign == '-' || showPlusSign)
        result += sign;
    result += exponent;
    return withSeparator(result, separator);
}

QString ZEMIFormatValue(double value, int exponentDigits, int decimals, bool exponentForm, bool stripZeros,
                        QChar separator)
{
    return ZEMIFormatValue2(value, exponentDigits, decimals, exponentForm, stripZeros, false, separator);
}

char* WriteNumberG(char* out, double value)
{
    // No terminator is written; the returned end marks the length.
    return std::to_chars(out, out + kNumberGChars, value, std::chars_format::general, 6).ptr;
}

double DegToRad(double degrees)
{
    return degrees * 0.017453292519943295;
}

double RadToDeg(double radians)
{
    return radians * 57.29577951308232;
}

double ZmMeasureTime(bool restart)
{
    using Clock = std::chrono::steady_clock;
    static std::mutex lock;
    static std::optional<Clock::time_point> start;

    // The steady clock ignores changes to the system time, and reading it before locking keeps the
    // wait for the lock out of the interval.
    const Clock::time_point now = Clock::now();
    std::lock_guard guard(lock);
    if (!start || restart) {
        start = now;
        return 0.0;
    }
    // The start stays put, so repeated calls measure from the same moment.
    return std::chrono::duration<double, std::milli>(now - *start).count();
}
