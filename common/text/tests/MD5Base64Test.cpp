/*
 * Checks MD5 digests and Base64 against known texts and against each other's routes. File digests
 * are compared with the digest of the same bytes in memory, and encoded bytes are decoded again.
 * One CMD5 object is used for several inputs in a row, so nothing of an earlier digest may leak
 * into the next.
 */
#include "common/text/Base64.h"
#include "common/text/MD5.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The MD5 digest of no bytes at all, which empty text and an empty file must share.
const QString emptyDigest = QStringLiteral("D41D8CD98F00B204E9800998ECF8427E");

QByteArray countingBytes(int size)
{
    QByteArray bytes(size, '\0');
    // The bytes would repeat every 256 with i * 7 alone; the slowly growing i / 251 shifts each
    // repeat, so blocks that are swapped or read twice change the digest.
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    return bytes;
}

} // namespace

TEST(MD5, DigestsOfTexts)
{
    CMD5 md5;
    EXPECT_EQ(md5.CalcMD5FromString(""), emptyDigest);
    EXPECT_EQ(md5.CalcMD5FromString("abc"), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_EQ(md5.CalcMD5FromString("The quick brown fox jumps over the lazy dog"),
              QStringLiteral("9E107D9D372BB6826BD81D3542A419D6"));
}

TEST(MD5, DigestsOfFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString emptyPath = folder.filePath(QStringLiteral("empty.bin"));
    const QString largePath = folder.filePath(QStringLiteral("large.bin"));
    // Larger than the read buffer, so the digest spans several reads.
    const QByteArray large = countingBytes(2500001);
    QFile emptyFile(emptyPath);
    ASSERT_TRUE(emptyFile.open(QIODevice::WriteOnly));
    // Closing writes out what is still buffered before the digest reads the file.
    emptyFile.close();
    QFile largeFile(largePath);
    ASSERT_TRUE(largeFile.open(QIODevice::WriteOnly));
    ASSERT_EQ(largeFile.write(large), large.size());
    largeFile.close();

    CMD5 md5;
    const QString expected = CMD5().CalcMD5FromString(large);
    EXPECT_EQ(md5.CalcMD5FromFile(largePath), expected);
    // A file that cannot be opened gives an empty text, distinct from the digest of an empty file.
    EXPECT_EQ(md5.CalcMD5FromFile(folder.filePath(QStringLiteral("missing.bin"))), QString());
    EXPECT_EQ(md5.CalcMD5FromFile(emptyPath), emptyDigest);
    md5.FreeBuffer();
    // The object must still work after its buffer is freed.
    EXPECT_EQ(md5.CalcMD5FromFile(largePath), expected);
}

TEST(Base64, EncodesAndDecodesTheStandardVectors)
{
    const struct
    {
        const char* plain;
        const char* encoded;
    } cases[] = {
        {"", ""},         {"f", "Zg=="},        {"fo", "Zm8="},          {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    const CBase64 base64;
    for (const auto& c : cases) {
        EXPECT_EQ(base64.EncodeBuffer(c.plain), QByteArray(c.encoded)) << c.plain;
        EXPECT_EQ(base64.DecodeBuffer(c.encoded), QByteArray(c.plain)) << c.encoded;
        // Given encoded text, CalcSize tells the decoded length with the padding taken off: "Zg=="
        // gives 1.
        EXPECT_EQ(base64.CalcSize(c.encoded), int(qstrlen(c.plain))) << c.encoded;
    }
}

TEST(Base64, BreaksLinesAfter76Characters)
{
    const CBase64 base64;
    EXPECT_EQ(base64.CalcSize(0), 1);
    EXPECT_EQ(base64.CalcSize(1), 5);
    // 57 bytes are 19 groups of three, thus 76 characters, plus two for the line break and one
    // more beyond the text. 114 bytes make two such lines: 152 + 4 + 1.
    EXPECT_EQ(base64.CalcSize(57), 79);
    EXPECT_EQ(base64.CalcSize(114), 157);

    const QByteArray bytes = countingBytes(256);
    const QByteArray line = base64.EncodeBuffer(bytes.left(57));
    // A full line ends with its break even when nothing follows.
    ASSERT_EQ(line.size(), 78);
    EXPECT_TRUE(line.endsWith("\r\n"));
    EXPECT_FALSE(line.left(76).contains('\r'));
    EXPECT_EQ(base64.CalcSize(57), line.size() + 1);

    const QByteArray longer = base64.EncodeBuffer(bytes.left(58));
    EXPECT_EQ(longer.size(), 82);
    EXPECT_TRUE(longer.startsWith(line));
    EXPECT_TRUE(longer.endsWith("=="));

    const QByteArray all = base64.EncodeBuffer(bytes);
    // 256 bytes fill four lines of 57, and the last 28 bytes make a shorter line without a break.
    EXPECT_EQ(all.count("\r\n"), 4);
    QByteArray unbroken = all;
    unbroken.replace("\r\n", "");
    EXPECT_EQ(base64.DecodeBuffer(all), bytes);
    EXPECT_EQ(base64.DecodeBuffer(unbroken), bytes);
    // Blanks, tabs and line feeds are skipped anywhere, even just before the padding.
    EXPECT_EQ(base64.DecodeBuffer(" Zm9v\tYmE =\n"), QByteArray("fooba"));
}

TEST(Base64, UnpaddedFinalGroupsGiveTheirBytes)
{
    const CBase64 base64;
    EXPECT_EQ(base64.DecodeBuffer("Zg"), QByteArray("f"));
    EXPECT_EQ(base64.DecodeBuffer("Zm8"), QByteArray("fo"));
    // A single left-over character holds only six bits, too few for a byte, so it adds nothing.
    EXPECT_EQ(base64.DecodeBuffer("Zm9vY"), QByteArray("foo"));
}
