/*
 * Converts text through CStdioFileEx, with UTF-16 as the step between ANSI and UTF-8; the low-byte
 * copy alone works without it.
 */
#include "common/text/ZmUnicode.h"

#include "common/files/StdioFileEx.h"

namespace {

constexpr int kAnsi = -1;
constexpr int kUtf8 = 65001;

} // namespace

QByteArray CZmUnicode::GetUTF8(const QString& text)
{
    return CStdioFileEx::GetMultiByteStringFromUnicodeString(text, kUtf8);
}

QByteArray CZmUnicode::GetUTF8(const QByteArray& ansiText)
{
    return GetUTF8(CStdioFileEx::GetUnicodeStringFromMultiByteString(ansiText, kAnsi));
}

QString CZmUnicode::GetUnicode(const QByteArray& utf8)
{
    return CStdioFileEx::GetUnicodeStringFromMultiByteString(utf8, kUtf8);
}

QByteArray CZmUnicode::ConvertWCHARStringToUTF8(const QString& text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(text.at(i).unicode() & 0xFF);
    return bytes;
}
