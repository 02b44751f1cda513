/*
 * Checks complex numbers from three sides: reading and writing them as text, arithmetic with
 * complex and real operands, and the polar functions. Text results are compared as doubles to
 * within a few units in the last place, since a parsed literal should match the compiled one,
 * while calculated results go through expectNear, which allows for rounding in each part.
 */
#include "common/text/Complex.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectNear(const CComplex& actual, double real, double imaginary)
{
    EXPECT_NEAR(actual.Re(), real, 1e-12);
    EXPECT_NEAR(actual.Im(), imaginary, 1e-12);
}

} // namespace

// A sign after an e belongs to the exponent, so "1e-3+2e+2i" splits at the first plus only. A
// comma counts as a decimal point, a bare i as 1, and empty text as zero.
TEST(Complex, ReadsTexts)
{
    const struct
    {
        const char* text;
        double real, imaginary;
    } cases[] = {
        {"3-4i", 3, -4},   {"1e-3+2e+2i", 0.001, 200}, {"5", 5, 0},   {"2,5+1i", 2.5, 1}, {"0+5i", 0, 5},
        {"5i", 0, 5},      {"-5i", 0, -5},             {"i", 0, 1},   {"-i", 0, -1},      {"3+i", 3, 1},
        {"3-i", 3, -1},    {"", 0, 0},                 {"1e5i", 0, 1e5}, {"-2E-2-3E-1i", -0.02, -0.3},
    };
    for (const auto& c : cases) {
        const CComplex value(QString::fromLatin1(c.text));
        EXPECT_DOUBLE_EQ(value.Re(), c.real) << c.text;
        EXPECT_DOUBLE_EQ(value.Im(), c.imaginary) << c.text;
        EXPECT_TRUE(CComplex::IsComplexStr(QString::fromLatin1(c.text)));
    }
}

// Both parts start out nonzero, so a part that the text does not mention would show its old value
// if it were not reset.
TEST(Complex, AssigningTextReplacesBothParts)
{
    CComplex value(7, 8);
    value = QStringLiteral("-i");
    EXPECT_EQ(value.Re(), 0.0);
    EXPECT_EQ(value.Im(), -1.0);
    const CComplex copy = value.FromString(QStringLiteral("4"));
    EXPECT_EQ(copy.Re(), 4.0);
    EXPECT_EQ(copy.Im(), 0.0);
}

// A zero imaginary part is left out, but a zero real part is written, as in "0+1i".
TEST(Complex, WritesTextsThatReadBack)
{
    const struct
    {
        double real, imaginary;
        const char* expected;
    } cases[] = {
        {3, -4, "3-4i"}, {0.5, 2, "0.5+2i"}, {7, 0, "7"}, {1e-7, 1e7, "1e-07+1e+07i"}, {0, 1, "0+1i"},
        {-2.5e-12, -1, "-2.5e-12-1i"},
    };
    for (const auto& c : cases) {
        const QString text = CComplex(c.real, c.imaginary).ToString();
        EXPECT_EQ(text, QString::fromLatin1(c.expected));
        const CComplex back(text);
        EXPECT_DOUBLE_EQ(back.Re(), c.real) << c.expected;
        EXPECT_DOUBLE_EQ(back.Im(), c.imaginary) << c.expected;
    }
}

// A default number is not zero: both parts hold this tiny value, compared exactly.
TEST(Complex, DefaultPartsAreTheMarkerValue)
{
    const CComplex value;
    EXPECT_EQ(value.Re(), 6.66666e-66);
    EXPECT_EQ(value.Im(), 6.66666e-66);
}

TEST(Complex, Arithmetic)
{
    const CComplex a(1, 2);
    const CComplex b(3, -4);
    expectNear(a + b, 4, -2);
    expectNear(a - b, -2, 6);
    expectNear(a * b, 11, 2);
    // (1+2i)(3+4i) / 25 = (-5+10i) / 25.
    expectNear(a / b, -0.2, 0.4);
    expectNear(a + 2, 3, 2);
    expectNear(a - 2.5f, -1.5, 2);
    expectNear(a * 3.0, 3, 6);
    expectNear(CComplex(4, 2) / 2, 2, 1);
    // Dividing by zero must end in an infinity or NaN instead of a finite number.
    EXPECT_FALSE(std::isfinite((a / 0.0).Re()));
}

TEST(Complex, MagnitudeAndAngle)
{
    EXPECT_DOUBLE_EQ(CComplex(3, -4).Abs(), 5.0);
    EXPECT_DOUBLE_EQ(CComplex(3, -4).AbsSqr(), 25.0);

    const struct
    {
        double real, imaginary, angle;
    } cases[] = {
        {1, 1, M_PI / 4}, {-1, 0, M_PI}, {-1, 1, 3 * M_PI / 4}, {-1, -1, -3 * M_PI / 4},
        {0, 2, M_PI / 2}, {0, -2, -M_PI / 2}, {0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CComplex(c.real, c.imaginary).Arg(), c.angle, 1e-15) << c.real << " " << c.imaginary;
    // The angle jumps at the negative real axis: on it the result is pi, just below it close to
    // -pi.
    EXPECT_NEAR(CComplex(-1, -0.000001).Arg(), -M_PI, 1e-5);
}

TEST(Complex, PolarFormsAndPowers)
{
    const CComplex a(1, 2);
    expectNear(a.Sqr(), -3, 4);
    expectNear(CComplex(0, 2).Invert(), 0, -0.5);
    expectNear(a.ImagMult(), -2, 1);
    expectNear(a.RealMult(2), 2, 4);
    // Polar and Rect build their result from the arguments; the 1+2i they are called on does not
    // show in it.
    expectNear(a.Polar(2, M_PI / 2), 0, 2);
    expectNear(a.Rect(5, 6), 5, 6);
    expectNear(CComplex(1, 0).ArgPlus(M_PI / 2), 0, 1);
    expectNear(a.RealPower(2), -3, 4);
    // The principal root: radius 4 becomes 2 and the angle pi is halved, which gives 2i and not
    // -2i.
    expectNear(CComplex::Pow(CComplex(-4, 0), 0.5), 0, 2);
    expectNear(CComplex(0, 1).RealPower(-1), 0, -1);
}
