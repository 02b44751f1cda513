#pragma once

#include <QtCore/QString>

// Dates and times laid out after a pattern of the letters y, M, d, h, m and s (case matters).

// Reads each part from the text at the positions of its first run of letters in the pattern (up to
// four y, two of the others); a part whose letter is missing from the pattern is left as it was.
void ZEMIExtractDateTime(const QString& text, const QString& pattern, int* year, int* month, int* day, int* hour,
                         int* minute, int* second);

// Writes the parts after the pattern: yyyy or yy, MM or M, dd or d, hh or h (24-hour clock), mm, ss;
// every other character passes unchanged. The parts are clamped to their ranges first. An empty
// pattern stands for the user's short date format.
QString ZEMIFormatDateTime(const QString& pattern, int year, int month, int day, int hour, int minute, int second);
