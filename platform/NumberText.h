#pragma once

#include <QtCore/QString>

#include <optional>

namespace platform {

// The system's number reader: blanks before the number are skipped, a comma counts as the
// decimal point, and the longest leading part that strtod takes under the "C" conventions is
// read (0 when there is none), whatever locale the process runs in. Files, the serial line and
// the numeric fields all read numbers this way.
double readLeadingNumber(const QString& text);
// The same reading, telling apart a text that starts with no number at all (none) from one that
// starts with a zero.
std::optional<double> readLeadingNumberIfAny(const QString& text);

} // namespace platform
