/*
 * Writes the selected test as a CIGRE TB342 text file: "key: value" lines, an empty line, a title
 * line and one tab-separated line per point. WriteFile leaves gathering and reporting to
 * ExportStandardTest, which calls back WriteGatheredTest. The header is composed as text with bare
 * line feeds and converted by XfraFileBytes, while PointLines produces finished bytes with their
 * own CR LF. Both parts are joined in memory and written in one call.
 */
#include "export/XfraExport.h"

#include "export/StandardExportTexts.h"

#include "common/settings/Gettext.h"
#include "platform/Files.h"

#include <algorithm>
#include <charconv>
#include <cctype>

namespace {

// The characters of Windows-1252 at the bytes 0x80 to 0x9F; 0 where the code page has none.
constexpr char16_t kXfraHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Below 0x80 and from 0xA0 to 0xFF the code page agrees with Unicode, so the value is the byte.
// Otherwise the position in the table gives it: U+2019 stands at index 18, so it becomes 0x92.
// Whatever has no place in the code page becomes "?".
char XfraByteOf(char32_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<char>(character);
    const char16_t* const found = std::find(std::begin(kXfraHighControls), std::end(kXfraHighControls), character);
    if (character > 0xFF && found != std::end(kXfraHighControls))
        return static_cast<char>(0x80 + (found - std::begin(kXfraHighControls)));
    return '?';
}

// "%E" as C writes it ("2.000000E+01", "-INF"), whatever the locale, followed by the separator.
void AppendNumberE(QByteArray& line, double value, char separator)
{
    // The longest finite text, such as "-1.234567E+308", has 14 characters, so the conversion
    // cannot run out of room and its error code needs no check.
    char text[40];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 6);
    // std::to_chars writes "e" and "inf" in lower case, so the text is raised to match "%E".
    for (char* at = text; at != result.ptr; ++at)
        *at = static_cast<char>(std::toupper(static_cast<unsigned char>(*at)));
    line.append(text, result.ptr - text);
    line.append(separator);
}

} // namespace

QByteArray XfraFileBytes(const QString& text)
{
    QByteArray bytes;
    // One byte per character and one more for each line feed is the upper limit, so the array does
    // not grow in the loop.
    bytes.reserve(text.size() + text.count(QLatin1Char('\n')));
    // Going through UCS-4 joins surrogate pairs, so a character beyond the basic plane becomes one
    // "?" and not two.
    for (const char32_t character : text.toUcs4()) {
        // The CR is added here, so the text passed in should end its lines with a bare line feed.
        if (character == U'\n')
            bytes.append('\r');
        bytes.append(XfraByteOf(character));
    }
    return bytes;
}

bool CXfraExport::Export(const QString& path, int format)
{
    return format == 0 && WriteFile(path);
}

QString CXfraExport::GetFilter(int format)
{
    return format == 0 ? ZmTranslate("CIGRE TB342") + QStringLiteral(" (*.xfra)|*.xfra|") : QString();
}

QString CXfraExport::GetDefaultExtension(int format)
{
    return format == 0 ? QStringLiteral(".xfra") : QString();
}

bool CXfraExport::WriteHeaderLine(QString& text, const QString& key, const QString& value, bool always)
{
    if (always || !value.isEmpty())
        text += key + QStringLiteral(": ") + value + QLatin1Char('\n');
    return true;
}

bool CXfraExport::WriteFile(const QString& path)
{
    return ExportStandardTest(*this, path, [this](const QString& target, QString* error) {
        return WriteGatheredTest(target, error);
    });
}

bool CXfraExport::WriteGatheredTest(const QString& path, QString* error)
{
    QString text = HeaderText();
    // Each header line already ends its own line, so the leading line feed produces the empty line
    // before the titles.
    text += QStringLiteral("\nfrequency (Hz)\tamplitude (dB)\tphase(degree)\n");
    // Only the header needs converting; the point lines are plain ASCII and already have their CR
    // LF.
    const QByteArray bytes = XfraFileBytes(text) + PointLines();
    // On failure the point list is left as it was, since it is emptied only after a successful
    // write.
    if (!platform::writeWholeFile(path, bytes, error))
        return false;
    // The points are written: the list is emptied as the writers leave it.
    m_sweepData = CSweepDataList();
    return true;
}

QString CXfraExport::HeaderText() const
{
    // The row order is the line order in the file. The values are held as strings of their own,
    // since some are computed on the spot. The kV and MVA rows are not marked as always written,
    // yet they always appear, because the joined text is at least "//".
    const struct
    {
        const char* key;
        QString value;
        bool always;
    } lines[] = {
        {"identifier", m_strTestName, true},
        {"date", m_strDate, true},
        {"time", StandardTestTime(m_strDate, m_strTime), true},
        {"transformer manufacturer", m_strTransformerManufacturer, true},
        {"transformer serial number", m_strTransformerSerialNumber, true},
        {"test instrument", m_strTestInstrument, true},
        {"reference terminal (input)", m_strReferenceTerminal, true},
        {"response terminal (output)", m_strResponseTerminal, true},
        {"shorted terminals", m_strShortedTerminals, true},
        {"grounded terminals", m_strGroundedTerminals, true},
        {"tap position", m_strTapPosition, true},
        {"company", m_strCompany, false},
        {"designation", m_strObject, false},
        {"substation", m_strLocation, false},
        {"year of mfr", m_strYear, false},
        {"vector group", m_strWindingConfig, false},
        {"kV", JoinRatedValues(m_strKV1, m_strKV2, m_strKV3), false},
        {"MVA", JoinRatedValues(m_strMVA1, m_strMVA2, m_strMVA3), false},
        {"impedance", m_strImpedance, false},
        {"type", m_strShellCore, false},
        {"cooling", m_strCooling, false},
        {"detc position", m_strNLTCPos, false},
        {"air temperature", m_strAmbientTemp, false},
        {"relative humidity", m_strRH, false},
        {"weather", m_strWeather, false},
        {"top oil temperature", m_strTopOilTemp, false},
        {"tested by", m_strTester, false},
        {"comments", m_strComments, false},
    };
    QString text;
    for (const auto& line : lines)
        WriteHeaderLine(text, QString::fromLatin1(line.key), line.value, line.always);
    return text;
}

QByteArray CXfraExport::PointLines() const
{
    QByteArray lines;
    // "-1.234567E+308" and its tab or line end, three times, with the CR.
    constexpr qsizetype kLineChars = 3 * 16 + 1;
    // At 49 bytes a line, 1000 points reserve 49000 bytes; the longest finite line needs 46, so
    // the array need not grow.
    lines.reserve(m_sweepData.GetCount() * kLineChars);
    for (const tagSWEEPDATA_DATA& point : m_sweepData) {
        const StandardPointValues values = StandardPointOf(point);
        AppendNumberE(lines, values.frequency, '\t');
        AppendNumberE(lines, values.amplitudeDb, '\t');
        // The CR takes the separator's place after the last number and the line feed follows. A
        // point at 20 Hz with magnitude 0.1 and phase 0 gives 2.000000E+01, -2.000000E+01 and
        // 0.000000E+00.
        AppendNumberE(lines, values.phaseDegrees, '\r');
        lines.append('\n');
    }
    return lines;
}
