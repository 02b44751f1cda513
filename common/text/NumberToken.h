#pragma once

#include "common/text/ZEMINumbers.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

// Reading numbers out of UTF-8 text, the points of a sweep above all, at the speed of the parse.
// The fast path reads a number as std::from_chars reads it (no blanks, no comma decimal, no hex,
// nothing beyond the type's range), and also takes a "+" that no second sign follows, as the
// system's number reader does. What the fast path does not take goes to that reader, strToFloat.

namespace number_token_detail {

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Appends the run of digits at the text to the mantissa; answers the end of the run. Digits
// beyond a uint64_t wrap it: the caller counts them.
inline const char* ReadDigits(const char* at, const char* last, std::uint64_t& mantissa)
{
    for (; at != last && IsDigit(*at); ++at)
        mantissa = mantissa * 10 + static_cast<unsigned>(*at - '0');
    return at;
}

// Clinger's fast path, inline for the short decimals that points texts hold: a mantissa of at
// most 19 digits that a double holds exactly, scaled by a power of ten that a double holds
// exactly, reads with one multiplication or division, which rounds correctly (the program never
// changes the rounding mode). Answers the end of the number, or null to leave it to fast_float.
// Always inline: a call per number would cost a fair part of what reading the number costs.
[[gnu::always_inline]] inline const char* ReadShortDecimal(const char* first, const char* last, double& value)
{
    constexpr int kMaxDigits = 19;
    constexpr int kMaxPower = 22;
    constexpr std::uint64_t kMaxMantissa = std::uint64_t{1} << 53;

    const char* at = first;
    const bool negative = at != last && *at == '-';
    if (negative)
        ++at;
    std::uint64_t mantissa = 0;
    const char* const integer = at;
    at = ReadDigits(at, last, mantissa);
    std::ptrdiff_t digits = at - integer;
    std::ptrdiff_t power = 0;
    if (at != last && *at == '.') {
        const char* const fraction = ++at;
        at = ReadDigits(at, last, mantissa);
        digits += at - fraction;
        power = fraction - at;
    }
    if (digits == 0 || digits > kMaxDigits)
        return nullptr;
    // An exponent without digits is not part of the number.
    if (at != last && (*at == 'e' || *at == 'E')) {
        const char* exponent = at + 1;
        const bool negativeExponent = exponent != last && *exponent == '-';
        if (exponent != last && (*exponent == '-' || *exponent == '+'))
            ++exponent;
        if (exponent != last && IsDigit(*exponent)) {
            // Past the cap the scale stays far beyond the exact powers, whatever digits follow.
            std::ptrdiff_t scale = 0;
            for (; exponent != last && IsDigit(*exponent); ++exponent) {
                if (scale < 10000)
                    scale = scale * 10 + (*exponent - '0');
            }
            power += negativeExponent ? -scale : scale;
            at = exponent;
        }
    }
    if (mantissa > kMaxMantissa || power < -kMaxPower || power > kMaxPower)
        return nullptr;
    double read = static_cast<double>(mantissa);
    if (power < 0)
        read /= fast_float::binary_format<double>::exact_power_of_ten(-power);
    else
        read *= fast_float::binary_format<double>::exact_power_of_ten(power);
    value = negative ? -read : read;
    return at;
}

// std::from_chars refuses a number beyond the type's range, where fast_float gives infinity for
// one too large and 0 for one too small. `first` is where the number starts, `last` its end;
// only infinity and 0 need the look.
template <class Real>
bool IsOutOfRange(const char* first, const char* last, Real value)
{
    if (*first == '-')
        ++first;
    if (std::isinf(value))
        return *first != 'i' && *first != 'I';
    for (; first != last && *first != 'e' && *first != 'E'; ++first) {
        if (*first >= '1' && *first <= '9')
            return true;
    }
    return false;
}

} // namespace number_token_detail

// Reads the number at the start of [first, last): answers the end of what it read, or null (and
// leaves the value alone) when no number starts there or it is out of range. Always inline, for
// the same reason as the short decimals.
template <class Real>
[[gnu::always_inline]] inline const char* ReadNumberPrefix(const char* first, const char* last, Real& value)
{
    if (last - first > 1 && *first == '+' && first[1] != '+' && first[1] != '-')
        ++first;
    if constexpr (std::is_same_v<Real, double>) {
        if (const char* const end = number_token_detail::ReadShortDecimal(first, last, value))
            return end;
    }
    Real read = 0;
    const fast_float::from_chars_result result = fast_float::from_chars(first, last, read);
    if (result.ec != std::errc())
        return nullptr;
    if ((read == 0 || std::isinf(read)) && number_token_detail::IsOutOfRange(first, result.ptr, read))
        return nullptr;
    value = read;
    return result.ptr;
}

// The number that makes up the whole token; none when the token holds anything else.
inline std::optional<double> ReadWholeNumber(std::string_view token)
{
    const char* const last = token.data() + token.size();
    double value = 0;
    const char* const end = ReadNumberPrefix(token.data(), last, value);
    if (end == nullptr || end != last)
        return std::nullopt;
    return value;
}

// The token's number as the system's number reader reads it (0 when it does not start with one):
// through the fast path when that takes the whole token, otherwise through strToFloat.
inline double ReadNumberToken(std::string_view token)
{
    if (const std::optional<double> value = ReadWholeNumber(token))
        return *value;
    return strToFloat(QString::fromUtf8(token.data(), static_cast<qsizetype>(token.size())));
}
