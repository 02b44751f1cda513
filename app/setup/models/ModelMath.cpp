#include "app/setup/models/ModelMath.h"

#include <cmath>

CComplex ZmMeasuredImpedance(double ch0, double ch1, double ph0, double ph1)
{
    const CComplex a(ch0 * std::cos(ph0), ch0 * std::sin(ph0));
    const CComplex b(ch1 * std::cos(ph1), ch1 * std::sin(ph1));
    return ((a - b) / b).RealMult(50.0);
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
