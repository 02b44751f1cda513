#pragma once

#include <QtCore/QString>

namespace platform {

// The system's number reader: blanks before the number are skipped, a comma counts as the
// decimal point, and the longest leading part that strtod takes under the "C" conventions is
// read (0 when there is none), whatever locale the process runs in. Files, the serial line and
// the numeric fields all read numbers this way.
double readLeadingNumber(const QString& text);

} // namespace platform
