/*
 * Encoding cuts the source into three-byte groups for EncodeByteTriple and breaks the line as it
 * goes, while decoding gathers four accepted characters at a time for DecodeByteQuartet. Both
 * helpers append to the caller's output. The class keeps no state, so calls do not depend on each
 * other.
 */
#include "common/text/Base64.h"

#include <algorithm>

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// 19 groups of four characters fill a line of 76.
constexpr int groupsPerLine = 19;

// The value of a character of the alphabet; -1 for "=" and every character outside it.
int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool isEncodedCharacter(char c)
{
    return valueOf(c) >= 0 || c == '=';
}

} // namespace

int CBase64::CalcSize(int byteCount) const
{
    // Rounds up to whole groups: 4 bytes give 8 characters. 57 bytes give 76, plus 2 for the break
    // and 1 for the terminator, 79 in all.
    const int encoded = 4 * ((byteCount + 2) / 3);
    return encoded + 2 * (encoded / 76) + 1;
}

int CBase64::CalcSize(const QByteArray& encoded) const
{
    int size = int(encoded.size() / 4 * 3);
    if (encoded.endsWith("=="))
        size -= 2;
    else if (encoded.endsWith('='))
        size -= 1;
    return size;
}

QByteArray CBase64::EncodeBuffer(const QByteArray& source) const
{
    QByteArray output;
    output.reserve(CalcSize(int(source.size())));
    qsizetype at = 0;
    // Counting from 1 puts the break after the 19th group, so a source of exactly 57 bytes ends
    // with a CR LF, as CalcSize expects.
    for (int groups = 1; source.size() - at >= 3; at += 3, ++groups) {
        EncodeByteTriple(source.constData() + at, 3, output);
        if (groups % groupsPerLine == 0)
            output += "\r\n";
    }
    if (at < source.size())
        EncodeByteTriple(source.constData() + at, int(source.size() - at), output);
    return output;
}

QByteArray CBase64::DecodeBuffer(const QByteArray& encoded) const
{
    QByteArray output;
    output.reserve(encoded.size() / 4 * 3 + 2);
    char group[4];
    int count = 0;
    for (const char c : encoded) {
        if (!isEncodedCharacter(c))
            continue;
        group[count++] = c;
        if (count == 4) {
            DecodeByteQuartet(group, 4, output);
            count = 0;
        }
    }
    DecodeByteQuartet(group, count, output);
    return output;
}

void CBase64::EncodeByteTriple(const char* bytes, int count, QByteArray& output) const
{
    // Unsigned bytes keep the shifts from giving a negative index for values of 0x80 and above.
    const unsigned char b0 = bytes[0];
    const unsigned char b1 = count > 1 ? bytes[1] : 0;
    const unsigned char b2 = count > 2 ? bytes[2] : 0;
    output += alphabet[b0 >> 2];
    output += alphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
    output += count > 1 ? alphabet[((b1 & 0x0F) << 2) | (b2 >> 6)] : '=';
    output += count > 2 ? alphabet[b2 & 0x3F] : '=';
}

void CBase64::DecodeByteQuartet(const char* characters, int count, QByteArray& output) const
{
    while (count > 0 && characters[count - 1] == '=')
        --count;
    unsigned int bits = 0;
    // Missing positions count as zero bits, so the first byte is at bit 16 however short the group
    // is.
    for (int i = 0; i < 4; ++i)
        bits = (bits << 6) | unsigned(i < count ? std::max(valueOf(characters[i]), 0) : 0);
    // n characters carry n - 1 whole bytes; a single character or an empty group gives none.
    for (int i = 0; i < count - 1; ++i)
        output += char((bits >> (16 - 8 * i)) & 0xFF);
}
