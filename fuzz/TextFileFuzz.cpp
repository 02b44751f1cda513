// Unicode text files: the input's first byte picks the code page, the rest is the file. Its lines
// are read as the program reads text files, converted between the code page, UTF-16 and UTF-8,
// and written back in the code page or as UTF-16.
#include "fuzz/FuzzSupport.h"

#include "common/files/StdioFileEx.h"
#include "common/text/ZmUnicode.h"

#include <array>

namespace {

// Picked by the low seven bits of the first byte, whose high bit writes the copy as UTF-16: the
// ANSI code page, UTF-8, the Windows and ISO pages of Europe, an OEM page, the East Asian
// multi-byte pages and one that no converter knows.
constexpr std::array kCodePages = {-1,   65001, 1250, 1251, 1252, 1253, 1254, 1257, 28591,
                                   28592, 28605, 437,  932,  936,  949,  950,  12345};

void convert(const QString& line, int codePage)
{
    const QByteArray bytes = CStdioFileEx::GetMultiByteStringFromUnicodeString(line, codePage);
    CStdioFileEx::GetRequiredMultiByteLengthForUnicodeString(line, codePage);
    CStdioFileEx::GetUnicodeStringFromMultiByteString(bytes, codePage);
    const QByteArray utf8 = CZmUnicode::GetUTF8(line);
    CZmUnicode::GetUnicode(utf8);
    CZmUnicode::GetUTF8(bytes);
    CZmUnicode::ConvertWCHARStringToUTF8(line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const QString source = fuzz_support::scratchPath(QStringLiteral("input.txt"));
    static const QString copy = fuzz_support::scratchPath(QStringLiteral("copy.txt"));
    const int codePage = kCodePages[(data[0] & 0x7F) % kCodePages.size()];
    const bool writeUnicode = (data[0] & 0x80) != 0;
    if (!fuzz_support::writeFile(source, data + 1, size - 1))
        return 0;

    CStdioFileEx file;
    if (!file.Open(source, CStdioFileEx::modeRead | CStdioFileEx::typeText))
        return 0;
    file.SetCodePage(codePage);
    file.GetCharCount();
    CStdioFileEx out;
    const unsigned writeFlags = CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::typeText
                              | (writeUnicode ? CStdioFileEx::modeWriteUnicode : 0);
    if (!out.Open(copy, writeFlags))
        return 0;
    out.SetCodePage(codePage);
    QString line;
    while (file.ReadString(line)) {
        convert(line, codePage);
        out.WriteString(line + QLatin1Char('\n'));
    }
    out.Close();

    CStdioFileEx again;
    if (again.Open(copy, CStdioFileEx::modeRead | CStdioFileEx::typeText)) {
        again.SetCodePage(codePage);
        while (again.ReadString(line)) {
        }
    }
    return 0;
}
