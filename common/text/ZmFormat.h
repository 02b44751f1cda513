#pragma once

#include <QtCore/QString>

#include <initializer_list>

// Figures for display, always with a full stop as the decimal separator and in lower case.
// Styles: 0 general (the shortest form), 1 exponent, 2 fixed, 3 number (fixed with the default
// QLocale's thousands separator; none when that separator is a full stop), 4 currency (number in
// the default QLocale's currency form); any other style is general. The value keeps at most
// precision significant digits (2 to 18); digits is the number of decimals (fixed, number,
// currency) or the least number of exponent digits (exponent, 0 to 3).
QString ZmFormatValue(double value, int style, int precision, int digits);

// Nothing to release: the formatter is built in.
void ZmFormatCleanup();

// printf-style formatting as QString::asprintf: texts are passed as "%ls" with qUtf16Printable.
QString ZmFormat(const char* format, ...);
void ZmFormat(QString* out, const char* format, ...);

// The format with its "%s" markers replaced by the texts in order, as the system's translated
// messages take their paths and names; a text is never scanned for markers itself, and markers
// without a text stay.
QString ZmFormatTexts(QString format, std::initializer_list<QString> texts);
