#pragma once

#include <QtCore/QString>

// A complex number; as text the real part followed by a signed imaginary part and the letter i
// ("3-4i", "2.5+1e-3i", "-i"), or a plain real number.
class CComplex
{
public:
    CComplex();
    CComplex(double real);
    CComplex(double real, double imaginary);
    explicit CComplex(const QString& text);
    CComplex(const CComplex&) = default;
    virtual ~CComplex() = default;

    CComplex& operator=(const CComplex&) = default;
    CComplex& operator=(const QString& text);

    // A real right operand r counts as r + 0i.
    CComplex operator+(const CComplex& other) const;
    CComplex operator-(const CComplex& other) const;
    CComplex operator*(const CComplex& other) const;
    CComplex operator/(const CComplex& other) const;
    CComplex operator+(double other) const { return *this + CComplex(other); }
    CComplex operator-(double other) const { return *this - CComplex(other); }
    CComplex operator*(double other) const { return *this * CComplex(other); }
    CComplex operator/(double other) const { return *this / CComplex(other); }

    double Re() const { return m_real; }
    double Im() const { return m_imaginary; }
    double Abs() const;
    double AbsSqr() const;
    // The angle in (-pi, pi]; 0 for 0 + 0i.
    double Arg() const;
    CComplex ArgPlus(double angle) const;
    CComplex Polar(double magnitude, double angle) const;
    CComplex Rect(double real, double imaginary) const;
    CComplex RealMult(double factor) const;
    CComplex ImagMult() const;
    CComplex Invert() const;
    CComplex Sqr() const;
    CComplex RealPower(double exponent) const;
    static CComplex Pow(CComplex z, double exponent);

    CComplex FromString(const QString& text);
    // %g of each part; reads back through FromString.
    QString ToString() const;
    // Every text reads as some complex number.
    static bool IsComplexStr(const QString& text);

protected:
    // A missing number before the i counts as 1: "3+i" is 3 + 1i, "-i" is -1i.
    static double ExtractRe(const QString& text);
    static double ExtractIm(const QString& text);

private:
    double m_real;
    double m_imaginary;
};
