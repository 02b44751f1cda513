/*
 * Reads numbers in two steps: the text is trimmed of leading blanks and turned into bytes with
 * points for commas, then strtod parses it under a fixed locale.
 */
#include "platform/NumberText.h"

#include <QtCore/QByteArray>

#include <cstdlib>
#include <locale.h>

namespace platform {

namespace {

double parseLeadingNumber(const char* text, const char** end = nullptr)
{
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    char* stop = nullptr;
    const double value = strtod_l(text, &stop, cLocale);
    if (end)
        *end = stop;
    return value;
}

// The text from its first non-blank character on, as the C reader takes it.
QByteArray leadingNumberBytes(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    QByteArray bytes = text.mid(start).toUtf8();
    // Each comma becomes a point: "1,5" reads as 1.5, and "1,234,5" as 1.234, stopping at the
    // second.
    bytes.replace(',', '.');
    return bytes;
}

} // namespace

double readLeadingNumber(const QString& text)
{
    return parseLeadingNumber(leadingNumberBytes(text).constData());
}

std::optional<double> readLeadingNumberIfAny(const QString& text)
{
    const QByteArray bytes = leadingNumberBytes(text);
    const char* end = nullptr;
    const double value = parseLeadingNumber(bytes.constData(), &end);
    // strtod that converts nothing leaves its end at the start: "abc" gives none, "0" gives 0.
    if (end == bytes.constData())
        return std::nullopt;
    return value;
}

} // namespace platform
