/*
 * Holds the impedance, angle and validity arithmetic behind the models' CalculateValue methods,
 * and the integer reader for option text. The validity functions only ever clear the flag, so a
 * caller has to set it to true before each point.
 */
#include "app/setup/models/ModelMath.h"

#include <cmath>
#include <limits>

CComplex ZmMeasuredImpedance(double ch0, double ch1, double ph0, double ph1)
{
    const CComplex a(ch0 * std::cos(ph0), ch0 * std::sin(ph0));
    const CComplex b(ch1 * std::cos(ph1), ch1 * std::sin(ph1));
    return ((a - b) / b).RealMult(50.0);
}

double ZmArgDegrees(const CComplex& z)
{
    return std::atan2(z.Im(), z.Re()) * kZmDegreesPerRadian;
}

double ZmFiniteModelValue(double value, bool* valid)
{
    if (!std::isfinite(value))
        ZmInvalidateModelPoint(valid);
    return value;
}

void ZmInvalidateModelPoint(bool* valid)
{
    if (valid != nullptr)
        *valid = false;
}

int ZmLeadingInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        // Checking after each digit stops value long before a long long could overflow, however
        // many digits follow. "99999999999" gives 2147483647, and with a minus sign -2147483647.
        if (value > std::numeric_limits<int>::max()) {
            value = std::numeric_limits<int>::max();
            break;
        }
    }
    return static_cast<int>(negative ? -value : value);
}
