#pragma once

#include <QtCore/QByteArray>

// Base64 (RFC 4648, standard alphabet, "=" padding) with a CR LF after every 76 characters.
class CBase64
{
public:
    CBase64() = default;
    virtual ~CBase64() = default;

    // The encoded size of byteCount bytes with its line breaks and one terminator.
    int CalcSize(int byteCount) const;
    // The decoded size of an encoded text without line breaks: three bytes per four characters,
    // less its padding.
    int CalcSize(const QByteArray& encoded) const;

    QByteArray EncodeBuffer(const QByteArray& source) const;
    // Characters outside the alphabet and "=" (line breaks, blanks) are skipped. A final group of
    // two or three characters without padding still gives its one or two bytes.
    QByteArray DecodeBuffer(const QByteArray& encoded) const;

protected:
    // Up to three bytes as four characters, padded with "=".
    void EncodeByteTriple(const char* bytes, int count, QByteArray& output) const;
    // Up to four characters; trailing "=" and missing characters give no bytes.
    void DecodeByteQuartet(const char* characters, int count, QByteArray& output) const;
};
