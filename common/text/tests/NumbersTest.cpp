/*
 * Checks number reading, number formatting, saturated casts, angle conversion and the stopwatch.
 * Reading has two routes: ReadWholeNumber takes plain tokens and declines others, and
 * ReadNumberToken must give an answer for every token here. strToFloat serves as the reference for
 * both, first on chosen tokens and then on generated ones. Formatting is compared with exact
 * texts, and then read back through strToFloat.
 */
#include "common/text/NumberToken.h"
#include "common/text/ZEMINumbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <thread>

namespace {

// The system's number reader on the token.
double systemReads(std::string_view token)
{
    // The token need not end in a zero byte, so its length goes along.
    return strToFloat(QString::fromUtf8(token.data(), qsizetype(token.size())));
}

// Equal to the bit, so that -0 and 0 differ.
::testing::AssertionResult sameDouble(double read, double expected)
{
    // Comparing with == would accept -0 for 0 and reject a NaN that matches.
    if (std::bit_cast<std::uint64_t>(read) == std::bit_cast<std::uint64_t>(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << read << " is not " << expected;
}

} // namespace

// Reading stops at the first character that no longer fits: "1.234,5" ends at the second separator
// and gives 1.234, and "- 4" gives 0 because a blank parts the sign from the digit.
TEST(Numbers, StrToFloatReadsTheLeadingNumberWithCommaOrPoint)
{
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        {"", 0.0},           {"  -3,25", -3.25}, {"1,5", 1.5}, {"2e6", 2000000.0}, {"1.234,5", 1.234},
        {"abc", 0.0},        {"\t12.5 kHz", 12.5}, {"+.5", 0.5}, {"1e-3x", 0.001}, {"- 4", 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(strToFloat(QString::fromUtf8(c.text)), c.expected) << c.text;
        EXPECT_DOUBLE_EQ(ZEMIParseFloatValue(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

// The flag tells whether the fast path takes the token. It declines leading blanks, a comma, an
// incomplete exponent and values out of range such as 1e400, but takes the smallest denormal,
// 4.9e-324.
TEST(NumberToken, EveryTokenReadsAsTheSystemsReaderReadsIt)
{
    const struct
    {
        const char* token;
        bool fastPath;
    } cases[] = {
        {"20", true},       {"2e+06", true},   {"1.5e-05", true}, {"-0.1", true}, {"0", true},
        {"-0", true},       {"1e-100", true},  {"1e308", true},   {"4.9e-324", true},
        {"0.30000000000000004", true},         {"+1", true},      {"1e", false},   {"+-1", false},
        {"  7", false},     {"1,5", false},    {"abc", false},    {"1e400", false}, {"1e-400", false},
        {"0x10", false},    {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        const std::optional<double> fast = ReadWholeNumber(c.token);
        EXPECT_EQ(fast.has_value(), c.fastPath);
        if (fast) {
            EXPECT_TRUE(sameDouble(*fast, systemReads(c.token)));
        }
        // Checked for declined tokens too, so "1,5" must still come out as the reference reads it.
        EXPECT_TRUE(sameDouble(ReadNumberToken(c.token), systemReads(c.token)));
    }
}

TEST(NumberToken, FastPathAgreesWithTheSystemsReaderOnGeneratedNumbers)
{
    // The fixed seed makes a failure repeatable.
    std::mt19937_64 random(20240613);
    std::uniform_real_distribution<double> powers(-30, 30);
    const std::pair<std::chars_format, int> formats[] = {
        {std::chars_format::general, 6},
        {std::chars_format::general, 17},
        {std::chars_format::scientific, 3},
        {std::chars_format::fixed, 4},
    };
    for (int i = 0; i < 20000; ++i) {
        // Drawing the power evenly spreads the values over sixty orders of magnitude; drawing the
        // value itself would leave hardly any small ones. Odd rounds are negative.
        const double value = (i % 2 ? -1 : 1) * std::pow(10.0, powers(random));
        for (const auto& [format, precision] : formats) {
            // The longest text is the fixed form near 1e30, some 37 characters. In that form tiny
            // negative values become "-0.0000", which brings the sign of zero into the comparison.
            char text[400];
            const char* const end = std::to_chars(text, text + sizeof text, value, format, precision).ptr;
            const std::string_view token(text, size_t(end - text));
            const std::optional<double> fast = ReadWholeNumber(token);
            ASSERT_TRUE(fast) << token;
            ASSERT_TRUE(sameDouble(*fast, systemReads(token))) << token;
        }
    }
}

// Order and meaning do not count: "1-e," passes, and so does empty text, while blanks, line breaks
// and other letters fail.
TEST(Numbers, IsNumberChecksCharactersOnly)
{
    const struct
    {
        const char* text;
        bool expected;
    } cases[] = {
        {"", true}, {"\n1", false}, {"12a", false}, {"1-e,", true}, {"-1.5E+3", true}, {"1 2", false}, {"1\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZEMIIsNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// With decimals at -1, the general form keeps six significant digits, so -1234.5678 ends in
// 1234,57, and the exponent form writes six decimals, as in 1.234500e3. The wanted exponent digits
// only limit how many leading zeros go; they never add any, so 3 still gives 1e-05.
TEST(Numbers, FormatValue2)
{
    const struct
    {
        double value;
        int exponentDigits;
        int decimals;
        bool exponentForm;
        bool stripZeros;
        bool showPlusSign;
        char separator;
        const char* expected;
    } cases[] = {
        // As the main program formats.
        {1000000, -1, -1, false, true, false, '.', "1e6"},
        {0.00001234, -1, -1, false, true, false, '.', "1.234e-5"},
        {0.25, -1, -1, false, true, false, ',', "0,25"},
        {-1234.5678, -1, -1, false, true, false, ',', "-1234,57"},
        // As the recording helper formats.
        {0.00001, 2, -1, false, false, true, '.', "1e-05"},
        {123456789, 2, -1, false, false, true, '.', "1.23457e+08"},
        // Whole values never take the exponent form.
        {5, -1, -1, true, true, false, '.', "5"},
        {1234.5, -1, -1, true, true, false, '.', "1.2345e3"},
        {-1234.5, -1, -1, true, true, false, ',', "-1,2345e3"},
        {1234.5, -1, -1, true, false, false, '.', "1.234500e3"},
        {3.14159, -1, 2, false, true, false, '.', "3.14"},
        {0.004, -1, 2, false, true, false, '.', "0"},
        // Exponents longer than the wanted digits stay whole; only leading zeros go.
        {1.5e10, 1, -1, false, true, false, '.', "1.5e10"},
        {1e-100, 2, -1, false, false, true, '.', "1e-100"},
        {0.00001, 1, -1, false, false, false, '.', "1e-5"},
        {0.00001, 3, -1, false, false, false, '.', "1e-05"},
        // An exponent of 0 goes with its letter and sign.
        {1.5, 2, -1, true, false, true, '.', "1.500000"},
        {1.5, -1, -1, true, true, true, '.', "1.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZEMIFormatValue2(c.value, c.exponentDigits, c.decimals, c.exponentForm, c.stripZeros, c.showPlusSign,
                                   QChar(c.separator)),
                  QString::fromLatin1(c.expected))
            << c.value << " digits " << c.exponentDigits << " decimals " << c.decimals;
    }
}

// The same value and digits give 1.23457e+08 in ZEMIFormatValue2 with the plus sign on. A minus
// stays, since dropping it would change the value.
TEST(Numbers, FormatValueNeverShowsThePlusSign)
{
    EXPECT_EQ(ZEMIFormatValue(123456789, 2, -1, false, false, u'.'), QStringLiteral("1.23457e08"));
    EXPECT_EQ(ZEMIFormatValue(0.00001, 2, -1, false, false, u'.'), QStringLiteral("1e-05"));
}

TEST(Numbers, FormattedValuesReadBack)
{
    // None of these has more than six significant digits, so the default precision loses nothing
    // and the values can be compared after reading.
    for (const double value : {0.25, -1234.5, 1e-7, 6.02214e23, 1e6, 123456.0}) {
        EXPECT_DOUBLE_EQ(strToFloat(ZEMIFormatValue(value, -1, -1, false, true, u',')), value);
        EXPECT_DOUBLE_EQ(strToFloat(ZEMIFormatValue(value, 2, -1, true, false, u'.')), value);
    }
}

// Fractions are cut towards zero, so -2.9 gives -2. Values beyond the type stop at its nearest
// end, which makes negative ones 0 for unsigned, and NaN gives 0. 9.3e18 lies just above the
// 64-bit limit of about 9.22e18.
TEST(Numbers, SaturatedCastHoldsValuesAtTheRangeOfTheType)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const struct
    {
        double value;
        int asInt;
        unsigned asUnsigned;
        std::int64_t asInt64;
    } cases[] = {
        {0, 0, 0, 0},
        {2.9, 2, 2, 2},
        {-2.9, -2, 0, -2},
        {-0.5, 0, 0, 0},
        {2147483647.0, INT_MAX, 2147483647u, 2147483647},
        {2147483648.0, INT_MAX, 2147483648u, 2147483648},
        {-2147483648.0, INT_MIN, 0, -2147483648LL},
        {-2147483649.0, INT_MIN, 0, -2147483649LL},
        {3000000000.5, INT_MAX, 3000000000u, 3000000000},
        {-3000000000.5, INT_MIN, 0, -3000000000LL},
        {4294967296.0, INT_MAX, UINT_MAX, 4294967296},
        {9.3e18, INT_MAX, UINT_MAX, INT64_MAX},
        {-9.3e18, INT_MIN, 0, INT64_MIN},
        {infinity, INT_MAX, UINT_MAX, INT64_MAX},
        {-infinity, INT_MIN, 0, INT64_MIN},
        {nan, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZEMISaturatedCast<int>(c.value), c.asInt) << c.value;
        EXPECT_EQ(ZEMISaturatedCast<unsigned>(c.value), c.asUnsigned) << c.value;
        EXPECT_EQ(ZEMISaturatedCast<std::int64_t>(c.value), c.asInt64) << c.value;
    }
}

TEST(Numbers, DegreesAndRadians)
{
    EXPECT_DOUBLE_EQ(DegToRad(180.0), M_PI);
    EXPECT_DOUBLE_EQ(RadToDeg(M_PI / 2), 90.0);
}

// The start time is kept between the calls: true restarts it and returns 0, false returns the
// milliseconds since then and leaves it running.
TEST(Numbers, MeasureTimeRunsUntilRestarted)
{
    using namespace std::chrono_literals;
    EXPECT_EQ(ZmMeasureTime(true), 0.0);
    std::this_thread::sleep_for(30ms);
    const double first = ZmMeasureTime(false);
    std::this_thread::sleep_for(30ms);
    const double second = ZmMeasureTime(false);
    EXPECT_GE(first, 25.0);
    // The second reading includes the first, which shows that reading does not restart the clock.
    // The bounds of 25 leave some slack below the 30 ms sleeps.
    EXPECT_GE(second, first + 25.0);

    EXPECT_EQ(ZmMeasureTime(true), 0.0);
    // After the restart only the moment between two calls has passed, far less than the first
    // sleep.
    EXPECT_LT(ZmMeasureTime(false), first);
}
