#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

// Conversions between UTF-8 and UTF-16 text. Empty input gives empty output.
class CZmUnicode
{
public:
    static QByteArray GetUTF8(const QString& text);
    // From 8-bit text in the ANSI code page.
    static QByteArray GetUTF8(const QByteArray& ansiText);
    static QString GetUnicode(const QByteArray& utf8);
    // The low byte of each UTF-16 unit, without any multi-byte encoding.
    static QByteArray ConvertWCHARStringToUTF8(const QString& text);
};
