#pragma once

#include <QtCore/QStringView>

#include <optional>
#include <string_view>

// The number a field of a foreign file starts with, as the system's number reader (strToFloat)
// reads it; none when the field starts with no number at all. A field that is one plain number
// is read straight, without a copy, since files hold hundreds of thousands of them.
std::optional<double> ImportLeadingNumber(QStringView field);
// The same for a field in UTF-8.
std::optional<double> ImportLeadingNumber(std::string_view field);
