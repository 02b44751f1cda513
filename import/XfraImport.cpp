#include "import/XfraImport.h"

#include "common/files/StdioFileEx.h"
#include "import/ImportNumbers.h"
#include "import/ImportPathCase.h"

#include "common/settings/Gettext.h"
#include "common/text/ZEMINumbers.h"

#include <optional>
#include <string_view>
#include <vector>

namespace {

// The header keys in the order they are looked up, with the field each fills.
struct XfraHeaderKey
{
    const char* key;
    QString tagIMPORTNAMEPLATE_DATA::*field;
};

constexpr XfraHeaderKey kXfraHeaderKeys[] = {
    {"identifier:", &tagIMPORTNAMEPLATE_DATA::identifier},
    {"date:", &tagIMPORTNAMEPLATE_DATA::date},
    {"time:", &tagIMPORTNAMEPLATE_DATA::time},
    {"transformer manufacturer:", &tagIMPORTNAMEPLATE_DATA::manufacturer},
    {"transformer serial number:", &tagIMPORTNAMEPLATE_DATA::serialNumber},
    {"test instrument:", &tagIMPORTNAMEPLATE_DATA::testInstrument},
    {"company:", &tagIMPORTNAMEPLATE_DATA::company},
    {"designation:", &tagIMPORTNAMEPLATE_DATA::designation},
    {"substation:", &tagIMPORTNAMEPLATE_DATA::substation},
    {"year of mfr:", &tagIMPORTNAMEPLATE_DATA::year},
    {"vector group:", &tagIMPORTNAMEPLATE_DATA::vectorGroup},
    {"kV:", &tagIMPORTNAMEPLATE_DATA::kV},
    {"MVA:", &tagIMPORTNAMEPLATE_DATA::mva},
    {"impedance:", &tagIMPORTNAMEPLATE_DATA::impedance},
    {"type:", &tagIMPORTNAMEPLATE_DATA::type},
    {"cooling:", &tagIMPORTNAMEPLATE_DATA::cooling},
    {"detc position:", &tagIMPORTNAMEPLATE_DATA::detcPosition},
    {"air temperature:", &tagIMPORTNAMEPLATE_DATA::airTemperature},
    {"relative humidity:", &tagIMPORTNAMEPLATE_DATA::relativeHumidity},
    {"weather:", &tagIMPORTNAMEPLATE_DATA::weather},
    {"top oil temperature:", &tagIMPORTNAMEPLATE_DATA::topOilTemperature},
    {"tested by:", &tagIMPORTNAMEPLATE_DATA::testedBy},
};

const QString& XfraCommentsKey()
{
    static const QString key = QStringLiteral("comments:");
    return key;
}

const QString& XfraColumnKey()
{
    static const QString key = QStringLiteral("frequency (Hz)");
    return key;
}

// The form in which lines and keys are compared: lower case, trimmed, without blanks and tabs.
QString XfraNormalForm(const QString& text)
{
    QString normal = text.toLower().trimmed();
    normal.removeIf([](QChar c) { return c == u' ' || c == u'\t'; });
    return normal;
}

// The text after the line's first ":" with the white space before it removed; the whole line
// when it has no colon.
QString XfraValueOf(const QString& line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return line;
    qsizetype start = colon + 1;
    while (start < line.size() && line[start].isSpace())
        ++start;
    return line.mid(start);
}

// The three blocks of a file: what comes before the "comments:" line, from it to the column
// line, and from the column line on.
struct XfraBlocks
{
    QStringList header;
    QStringList comments;
    QStringList data;
};

bool ReadXfraBlocks(const QString& path, XfraBlocks& blocks)
{
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::typeText))
        return false;
    const QString commentsKey = XfraNormalForm(XfraCommentsKey());
    const QString columnKey = XfraNormalForm(XfraColumnKey());
    bool afterComments = false;
    bool inData = false;
    QString line;
    while (file.ReadString(line)) {
        // Once the column line is read every later line is data, whatever it holds.
        if (!inData) {
            const QString normal = XfraNormalForm(line);
            afterComments = afterComments || normal.startsWith(commentsKey);
            inData = normal.startsWith(columnKey);
        }
        if (inData)
            blocks.data.append(line);
        else if (afterComments)
            blocks.comments.append(line);
        else
            blocks.header.append(line);
    }
    return true;
}

// Each key takes the first header line that matches it and removes it; the lines no key took
// become lines of "extra" when their value is not empty.
void ReadXfraHeader(const QStringList& header, tagIMPORTNAMEPLATE_DATA& nameplate)
{
    QStringList normals;
    normals.reserve(header.size());
    for (const QString& line : header)
        normals.append(XfraNormalForm(line));
    std::vector<bool> taken(static_cast<std::size_t>(header.size()), false);
    for (const XfraHeaderKey& key : kXfraHeaderKeys) {
        const QString normalKey = XfraNormalForm(QString::fromLatin1(key.key));
        for (qsizetype i = 0; i < header.size(); ++i) {
            if (!taken[static_cast<std::size_t>(i)] && normals[i].startsWith(normalKey)) {
                nameplate.*key.field = XfraValueOf(header[i]);
                taken[static_cast<std::size_t>(i)] = true;
                break;
            }
        }
    }
    for (qsizetype i = 0; i < header.size(); ++i) {
        if (!taken[static_cast<std::size_t>(i)] && !XfraValueOf(header[i]).trimmed().isEmpty())
            nameplate.extra += QLatin1Char('\n') + header[i];
    }
}

// The comments: the value of the "comments:" line and every later line up to the column line,
// each with a line feed, then one more line feed; a single line feed without such a line.
QString ReadXfraComments(const QStringList& comments)
{
    const QString commentsKey = XfraNormalForm(XfraCommentsKey());
    const QString columnKey = XfraNormalForm(XfraColumnKey());
    qsizetype first = 0;
    while (first < comments.size() && !XfraNormalForm(comments[first]).startsWith(commentsKey))
        ++first;
    if (first == comments.size())
        return QStringLiteral("\n");
    QString text = XfraValueOf(comments[first]) + QLatin1Char('\n');
    for (qsizetype i = first + 1; i < comments.size() && !XfraNormalForm(comments[i]).startsWith(columnKey); ++i)
        text += comments[i] + QLatin1Char('\n');
    return text + QLatin1Char('\n');
}

// The first three fields of a data line split at tabs, a run of tabs counting as one; missing
// fields are empty.
std::array<QStringView, 3> XfraDataFields(QStringView line)
{
    std::array<QStringView, 3> fields;
    std::size_t count = 0;
    qsizetype at = 0;
    while (count < fields.size() && at < line.size()) {
        while (at < line.size() && line[at] == u'\t')
            ++at;
        const qsizetype start = at;
        while (at < line.size() && line[at] != u'\t')
            ++at;
        if (at > start)
            fields[count++] = line.mid(start, at - start);
    }
    return fields;
}

// The points of the lines behind the column line: Hz, dB and degrees, converted on the way in
// single precision. A line whose first field holds no number (an empty line, tabs alone, a text)
// is no point.
void ReadXfraPoints(const QStringList& data, ImportSweepLists& sweep)
{
    const QString columnKey = XfraNormalForm(XfraColumnKey());
    qsizetype first = 0;
    while (first < data.size() && !XfraNormalForm(data[first]).startsWith(columnKey))
        ++first;
    for (qsizetype i = first + 1; i < data.size(); ++i) {
        const std::array<QStringView, 3> fields = XfraDataFields(data[i]);
        const std::optional<double> frequency = ImportLeadingNumber(fields[0]);
        if (!frequency)
            continue;
        const float dB = static_cast<float>(ImportLeadingNumber(fields[1]).value_or(0.0));
        const float degrees = static_cast<float>(ImportLeadingNumber(fields[2]).value_or(0.0));
        sweep.frequencies.append(*frequency);
        sweep.magnitudes.append(DecibelToRatio(dB));
        sweep.phases.append(DegToRad(degrees));
    }
}

} // namespace

bool CXfraImport::Import(const QString& path, int format)
{
    return format == 0 && ImportWithNameplate(path, &CXfraImport::ReadXfraFile);
}

QString CXfraImport::GetFilter(int format)
{
    return format == 0 ? ZmTranslate("CIGRE TB342") + QStringLiteral(" (*.xfra)|*.xfra|") : QString();
}

int CXfraImport::Identify(const QString& path)
{
    if (!path.toLower().contains(QLatin1String(".xfra")))
        return -1;
    return IsXfraFile(ImportPathOnDisk(path)) ? 0 : -1;
}

bool CXfraImport::IsXfraFile(const QString& path)
{
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::typeText))
        return false;
    QString line;
    return !file.ReadString(line) || line.contains(QLatin1String("identifier:"));
}

bool CXfraImport::ReadXfraFile(const QString& path, tagIMPORTNAMEPLATE_DATA& nameplate, ImportSweepLists& sweep)
{
    XfraBlocks blocks;
    if (!IsXfraFile(path) || !ReadXfraBlocks(path, blocks))
        return false;
    ReadXfraHeader(blocks.header, nameplate);
    nameplate.comments = ReadXfraComments(blocks.comments);
    ReadXfraPoints(blocks.data, sweep);
    return true;
}
