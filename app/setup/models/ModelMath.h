#pragma once

#include "common/text/Complex.h"

#include <QtCore/QString>

#include <numbers>

// Arithmetic the built-in models share.

// Degrees per radian, the one factor every phase curve of the models is scaled with, so that the
// phases of all models (and of the graph library's own model) agree at the same point.
inline constexpr double kZmDegreesPerRadian = 180.0 / std::numbers::pi;

// The impedance of the measured object against the 50 ohm reference resistor: with
// A = ch0·e^(j·ph0) and B = ch1·e^(j·ph1), Z = ((A − B) / B) × 50. A zero B gives non-finite parts.
CComplex ZmMeasuredImpedance(double ch0, double ch1, double ph0, double ph1);

// The angle of a complex value in degrees: atan2 of its parts, scaled like every phase curve.
double ZmArgDegrees(const CComplex& z);

// The value as a model hands it back: a NaN or an infinity is no point of any curve, so it clears
// the validity flag (the value itself is returned unchanged).
double ZmFiniteModelValue(double value, bool* valid);

// Clears the validity flag (null: nothing to clear).
void ZmInvalidateModelPoint(bool* valid);

// The decimal integer at the start of the text after blanks, with its sign ("12abc" is 12, "4.0"
// is 4, "abc" 0), its size held at the int range. Curve types and counts typed or stored as text
// are read this way.
int ZmLeadingInteger(const QString& text);
