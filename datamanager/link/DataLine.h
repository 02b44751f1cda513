#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "common/messages/MeasurementRecords.h"

#include <array>
#include <functional>
#include <optional>

// The instrument's data line "frequency,v0,...,v5," (the last line of a sweep ends in ";"), read
// the same way by the live parse and by the recording. Numbers never depend on the locale.

// The fields of a trimmed line: ";" counts as ",", a final separator opens no further field, and a
// last field followed by neither ends at the line's end.
QStringList SplitDataLine(const QString& line);

// The number at the start of the frequency field (blanks aside); none when it does not start with
// one.
std::optional<double> ReadFrequencyField(const QString& field);

// The value of a value field that holds one number (blanks aside) which reads back unchanged from
// FormatDataValue(value, 2), so that nothing finer than the instrument's six digits passes; none
// otherwise.
std::optional<double> ReadValueField(const QString& field);

// The value as "%.6g" writes it, its exponent cut to exponentDigits digits by dropping leading
// zeros only (all of them for -1), so that no digit of the exponent is ever lost.
QString FormatDataValue(double value, int exponentDigits);

// Values that a point's failing or missing value fields take; value 2 instead becomes
// value 1 / value 0.
using DataLineDefaults = std::array<float, 6>;

// The point of a line: frequency and exactly six values (value fields beyond the sixth are
// ignored); none when the frequency field holds no number or the line has no ",". `rejected` is told
// each value field that takes its default.
std::optional<tagMEASVALUES_DATA> ReadDataLine(const QString& line, const DataLineDefaults& defaults,
                                               const std::function<void(const QString&)>& rejected = {});
