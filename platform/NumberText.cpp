#include "platform/NumberText.h"

#include <QtCore/QByteArray>

#include <cstdlib>
#include <locale.h>

namespace platform {

namespace {

double parseLeadingNumber(const char* text)
{
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return strtod_l(text, nullptr, cLocale);
}

} // namespace

double readLeadingNumber(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    QByteArray bytes = text.mid(start).toUtf8();
    bytes.replace(',', '.');
    return parseLeadingNumber(bytes.constData());
}

} // namespace platform
