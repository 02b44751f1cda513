#include "common/text/ZEMINumbers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>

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

TEST(Numbers, FormatValueNeverShowsThePlusSign)
{
    EXPECT_EQ(ZEMIFormatValue(123456789, 2, -1, false, false, u'.'), QStringLiteral("1.23457e08"));
    EXPECT_EQ(ZEMIFormatValue(0.00001, 2, -1, false, false, u'.'), QStringLiteral("1e-05"));
}

TEST(Numbers, FormattedValuesReadBack)
{
    for (const double value : {0.25, -1234.5, 1e-7, 6.02214e23, 1e6, 123456.0}) {
        EXPECT_DOUBLE_EQ(strToFloat(ZEMIFormatValue(value, -1, -1, false, true, u',')), value);
        EXPECT_DOUBLE_EQ(strToFloat(ZEMIFormatValue(value, 2, -1, true, false, u'.')), value);
    }
}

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

TEST(Numbers, MeasureTimeRunsUntilRestarted)
{
    using namespace std::chrono_literals;
    EXPECT_EQ(ZmMeasureTime(true), 0.0);
    std::this_thread::sleep_for(30ms);
    const double first = ZmMeasureTime(false);
    std::this_thread::sleep_for(30ms);
    const double second = ZmMeasureTime(false);
    EXPECT_GE(first, 25.0);
    EXPECT_GE(second, first + 25.0);

    EXPECT_EQ(ZmMeasureTime(true), 0.0);
    EXPECT_LT(ZmMeasureTime(false), first);
}
