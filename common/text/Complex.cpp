/*
 * Numbers are held as real and imaginary parts, and the arithmetic returns new objects; only
 * assignment and FromString change an existing one. Powers and rotations go through magnitude and
 * angle and come back through Polar. Reading text calls ExtractRe and ExtractIm, which each look
 * for the sign between the two parts on their own.
 */
#include "common/text/Complex.h"

#include "common/text/ZEMINumbers.h"

#include <charconv>
#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;

// The position of the sign that starts the imaginary part of a text ending in i: the last + or -
// after the first character that is not an exponent's sign; -1 for a purely imaginary text.
qsizetype imaginarySignAt(const QString& text)
{
    // The search skips the final i and stops before index 0, because a sign there belongs to the
    // first number. In "2.5+1e-3i" the minus follows an e, so the plus at index 3 is found.
    for (qsizetype i = text.size() - 2; i >= 1; --i) {
        if ((text[i] == u'+' || text[i] == u'-') && text[i - 1] != u'e' && text[i - 1] != u'E')
            return i;
    }
    return -1;
}

bool endsInI(const QString& text)
{
    return text.endsWith(u'i');
}

QString printG(double value)
{
    char buffer[32];
    // Six significant digits, whatever the locale. No terminator is written, so the length comes
    // from the returned pointer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace

// Both parts start at a tiny nonzero value, so a default object differs from 0 + 0i and its Arg is
// pi/4, not 0.
CComplex::CComplex()
    : CComplex(6.66666e-66, 6.66666e-66)
{
}

CComplex::CComplex(double real)
    : CComplex(real, 0.0)
{
}

CComplex::CComplex(double real, double imaginary)
    : m_real(real)
    , m_imaginary(imaginary)
{
}

CComplex::CComplex(const QString& text)
    : CComplex(ExtractRe(text), ExtractIm(text))
{
}

CComplex& CComplex::operator=(const QString& text)
{
    FromString(text);
    return *this;
}

CComplex CComplex::operator+(const CComplex& other) const
{
    return CComplex(m_real + other.m_real, m_imaginary + other.m_imaginary);
}

CComplex CComplex::operator-(const CComplex& other) const
{
    return CComplex(m_real - other.m_real, m_imaginary - other.m_imaginary);
}

CComplex CComplex::operator*(const CComplex& other) const
{
    return CComplex(m_real * other.m_real - m_imaginary * other.m_imaginary,
                    m_real * other.m_imaginary + m_imaginary * other.m_real);
}

CComplex CComplex::operator/(const CComplex& other) const
{
    // Multiplies by the conjugate of the divisor: (1+2i)/(3+4i) has divisor 25 and gives 11/25 +
    // 2/25i. Dividing by 0 + 0i makes both parts NaN.
    const double divisor = other.AbsSqr();
    return CComplex((m_real * other.m_real + m_imaginary * other.m_imaginary) / divisor,
                    (m_imaginary * other.m_real - m_real * other.m_imaginary) / divisor);
}

double CComplex::Abs() const
{
    return std::sqrt(AbsSqr());
}

double CComplex::AbsSqr() const
{
    return m_real * m_real + m_imaginary * m_imaginary;
}

double CComplex::Arg() const
{
    if (m_real > 0)
        return std::atan(m_imaginary / m_real);
    // atan covers only the right half plane, so the left half is turned by pi: -1-1i gives pi/4 -
    // pi = -3pi/4. An imaginary part of 0 takes +pi.
    if (m_real < 0)
        return std::atan(m_imaginary / m_real) + (m_imaginary >= 0 ? pi : -pi);
    if (m_imaginary > 0)
        return pi / 2;
    if (m_imaginary < 0)
        return -pi / 2;
    return 0.0;
}

CComplex CComplex::ArgPlus(double angle) const
{
    return *this * Polar(1.0, angle);
}

CComplex CComplex::Polar(double magnitude, double angle) const
{
    return CComplex(magnitude * std::cos(angle), magnitude * std::sin(angle));
}

CComplex CComplex::Rect(double real, double imaginary) const
{
    return CComplex(real, imaginary);
}

CComplex CComplex::RealMult(double factor) const
{
    return CComplex(m_real * factor, m_imaginary * factor);
}

CComplex CComplex::ImagMult() const
{
    return CComplex(-m_imaginary, m_real);
}

CComplex CComplex::Invert() const
{
    const double divisor = AbsSqr();
    // The conjugate over the squared magnitude: 2i becomes -2/4i = -0.5i.
    return CComplex(m_real / divisor, -m_imaginary / divisor);
}

CComplex CComplex::Sqr() const
{
    return CComplex(m_real * m_real - m_imaginary * m_imaginary, 2 * m_real * m_imaginary);
}

CComplex CComplex::RealPower(double exponent) const
{
    // Gives one root only, the one that follows from Arg: -4 to the power 0.5 has magnitude 2 and
    // angle pi/2, which is about 2i.
    return Polar(std::pow(Abs(), exponent), Arg() * exponent);
}

CComplex CComplex::Pow(CComplex z, double exponent)
{
    // Halving the exponent on the squared magnitude saves the square root. Unlike Arg, atan2 heeds
    // the sign of a zero imaginary part, giving -pi for a negative real with -0.0.
    return z.Polar(std::pow(z.AbsSqr(), exponent / 2), std::atan2(z.m_imaginary, z.m_real) * exponent);
}

CComplex CComplex::FromString(const QString& text)
{
    // Changes this object and also returns a copy of it.
    m_real = ExtractRe(text);
    m_imaginary = ExtractIm(text);
    return *this;
}

QString CComplex::ToString() const
{
    QString text = printG(m_real);
    // A negative part brings its own minus, so only a positive one needs a sign added; a zero part
    // is left out.
    if (m_imaginary > 0)
        text += u'+' + printG(m_imaginary) + u'i';
    else if (m_imaginary < 0)
        text += printG(m_imaginary) + u'i';
    return text;
}

bool CComplex::IsComplexStr(const QString& text)
{
    return true;
}

double CComplex::ExtractRe(const QString& text)
{
    if (!endsInI(text))
        return strToFloat(text);
    const qsizetype sign = imaginarySignAt(text);
    return sign < 0 ? 0.0 : strToFloat(text.left(sign));
}

double CComplex::ExtractIm(const QString& text)
{
    if (!endsInI(text))
        return 0.0;
    const qsizetype sign = imaginarySignAt(text);
    // Without a separating sign the whole text is the imaginary part. "3-4i" leaves "-4", and "i"
    // leaves nothing, which counts as 1.
    const QString number = text.mid(std::max<qsizetype>(sign, 0)).chopped(1);
    if (number.isEmpty() || number == QLatin1String("+"))
        return 1.0;
    if (number == QLatin1String("-"))
        return -1.0;
    return strToFloat(number);
}
