/*
 * Reads the defaults of a measurement from the configuration store and derives file names and
 * texts. Numeric settings arrive as text and go through leadingInteger or strToFloat. The file
 * format setting decides both how ZEMIGetOutputFileName builds a name and whether
 * ZEMIIncrementFileFormat moves the stored number on, so the name is fetched first and the number
 * advanced afterwards. The path and placeholder functions work on their arguments alone.
 */
#include "common/settings/MeasDefaults.h"

#include "common/text/ZEMINumbers.h"

#include "config/ZemiConfig.h"

#include <QtCore/QDateTime>

#include <algorithm>
#include <limits>

namespace {

const QString kMeasSection = QStringLiteral("MeasSettingsDlg");
const QString kSettingsSection = QStringLiteral("Settings");
const QString kFileFormat = QStringLiteral("FileFormat");
const QString kFileNumber = QStringLiteral("FileNumber");

// As the C run time reads an integer: leading blanks, a sign, the digits up to the first other
// character; 0 without digits; clamped to the range of int.
int leadingInteger(const QString& text)
{
    qsizetype position = 0;
    while (position < text.size() && (text[position] == u' ' || (text[position] >= u'\t' && text[position] <= u'\r')))
        ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == u'+' || text[position] == u'-'))
        negative = text[position++] == u'-';
    // One more than the largest int, which is the magnitude of the smallest. "99999999999" stops
    // at 2147483648 and is returned as 2147483647, or as -2147483648 with a minus sign. Clamping
    // at each digit also keeps the multiplication by ten far inside 64 bits.
    constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 value = 0;
    for (; position < text.size() && text[position] >= u'0' && text[position] <= u'9'; ++position)
        value = std::min(limit, value * 10 + (text[position].unicode() - u'0'));
    if (negative)
        return static_cast<int>(-value);
    return static_cast<int>(std::min(value, limit - 1));
}

QString bandKey(int band, const char* field)
{
    // Band 0 with the field "PD" gives "Band0_PD".
    return QStringLiteral("Band%1_%2").arg(band).arg(QLatin1String(field));
}

// Band entries are stored as numbers with "." as separator.
QString bandEntry(int band, const char* field, const QString& defaultValue)
{
    return GetConfigStringNumSep(QStringLiteral("."), kMeasSection, bandKey(band, field), defaultValue);
}

double bandDouble(int band, const char* field, const QString& defaultValue)
{
    return strToFloat(bandEntry(band, field, defaultValue));
}

int bandInteger(int band, const char* field, const QString& defaultValue)
{
    return leadingInteger(bandEntry(band, field, defaultValue));
}

std::unique_ptr<tagSWEEPBAND_DATA> presetBand(int band)
{
    auto data = std::make_unique<tagSWEEPBAND_DATA>();
    data->startFrequency = bandDouble(band, "StartFreq", QStringLiteral("20"));
    data->stopFrequency = bandDouble(band, "StopFreq", QStringLiteral("2e6"));
    data->pointsPerDecade = bandInteger(band, "PD", QStringLiteral("200"));
    data->minTime = bandDouble(band, "MinTime", QStringLiteral("0.1"));
    data->minCycles = bandDouble(band, "MinCycles", QStringLiteral("12"));
    data->minSkipTime = bandDouble(band, "MinSkipTime", QStringLiteral("0.01"));
    data->minSkipCycles = bandDouble(band, "MinSkipCycles", QStringLiteral("1"));
    // Only the number 1 sets the flag; 0, 2 or text without digits clear it, while a missing entry
    // takes the default and sets it.
    data->bandMode = bandInteger(band, "BandMode", QStringLiteral("1")) == 1;
    return data;
}

int fileNumber()
{
    // Leading zeros do not mean octal: "0000012" reads as 12.
    return leadingInteger(GetConfigString(kSettingsSection, kFileNumber, QStringLiteral("0000001")));
}

QString dateTimeName()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    // Fixed widths with leading zeros make the names sort by time, and the time avoids colons,
    // which Windows forbids in file names.
    return QString::asprintf("%04d-%02d-%02d %02d.%02d.%02d", date.year(), date.month(), date.day(), time.hour(),
                             time.minute(), time.second());
}

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// The file name part of a path: after its drive, folder and before its extension.
struct NamePart
{
    qsizetype start = 0;
    qsizetype length = 0;
};

// For "C:\Data\a~~b.dat" the part starts at 8, after the last separator, and ends at the full stop
// at 12, giving "a~~b".
NamePart namePartOf(const QString& path)
{
    qsizetype start = path.size() >= 2 && path[1] == u':' ? 2 : 0;
    for (qsizetype i = start; i < path.size(); ++i) {
        if (isSeparator(path[i]))
            start = i + 1;
    }
    const qsizetype dot = path.lastIndexOf(u'.');
    // A full stop before the start belongs to a folder: in "a.b/file" it is ignored and the name
    // runs to the end.
    const qsizetype end = dot >= start ? dot : path.size();
    return {start, end - start};
}

// "a~~~b" becomes "a~~b", and "a~xb" becomes "ab".
QString resolvedTildes(QString name)
{
    qsizetype position = name.indexOf(u'~');
    while (position >= 0) {
        if (position + 1 < name.size() && name[position + 1] == u'~') {
            name.remove(position, 1);
            // Steps over the rest of the run; otherwise the next search would take the remaining
            // tildes for new escapes and shorten the run again.
            while (position < name.size() && name[position] == u'~')
                ++position;
        } else {
            // At the end of the name there is no following character, and remove then takes just
            // the tilde.
            name.remove(position, 2);
        }
        position = name.indexOf(u'~', position);
    }
    return name;
}

// The first match wins, even when the list of values is too short to hold its value; the result is
// then empty.
QString valueOf(const QString& name, const QStringList& names, const QStringList& values)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i < values.size() ? values[i] : QString();
    }
    return QString();
}

} // namespace

std::unique_ptr<CSweepBandList> ZEMIGetDefaultMeas()
{
    auto list = std::make_unique<CSweepBandList>();
    list->inverted = GetConfigString(kMeasSection, QStringLiteral("Inverted"), QStringLiteral("false")) == u"true";
    const int bands = leadingInteger(GetConfigStringNumSep(kMeasSection, QStringLiteral("Bands"), QStringLiteral("1")));
    // Bands are numbered from 0, so a count of 2 reads the "Band0_" and "Band1_" entries.
    for (int band = 0; band < bands; ++band)
        list->AddTail(presetBand(band));
    return list;
}

int ZEMIGetFileFormat()
{
    // A missing setting means 1, but text without digits reads as 0 and so selects numbered names.
    return leadingInteger(GetConfigString(kSettingsSection, kFileFormat, QStringLiteral("1")));
}

QString ZEMIGetOutputFileName()
{
    switch (ZEMIGetFileFormat()) {
    case 0: return QString::asprintf("D%07d", fileNumber());
    case 1: return dateTimeName();
    default: return QString();
    }
}

void ZEMIIncrementFileFormat()
{
    // Other formats leave the stored number untouched. In format 0 a stored "0000009" becomes
    // "0000010".
    if (ZEMIGetFileFormat() == 0)
        SetConfigString(kSettingsSection, kFileNumber, QString::asprintf("%07d", fileNumber() + 1));
}

QString ZEMIGetOutputFiles(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    return (dot >= 0 ? path.left(dot) : QString()) + QStringLiteral("_Files");
}

QString ZEMITranslateFileName(const QString& path)
{
    const NamePart part = namePartOf(path);
    const QString name = path.mid(part.start, part.length);
    if (!name.contains(u'~'))
        return path;
    return path.left(part.start) + resolvedTildes(name) + path.mid(part.start + part.length);
}

QString ZEMITranslateSweep(const QString& text, const QStringList& names, const QStringList& values)
{
    QString result = text;
    qsizetype from = 0;
    // With the value "50" for "F", "f=$(F)Hz" has its placeholder at 2 to 5, becomes "f=50Hz", and
    // the search resumes at 4.
    for (qsizetype start; (start = result.indexOf(QStringLiteral("$("), from)) >= 0;) {
        const qsizetype close = result.indexOf(u')', start + 2);
        // A placeholder that is never closed stays in the text as it is.
        if (close < 0)
            break;
        const QString value = valueOf(result.mid(start + 2, close - start - 2), names, values);
        result.replace(start, close + 1 - start, value);
        // Going on after the inserted value keeps a value that holds a placeholder from looping.
        from = start + value.size();
    }
    return result;
}

std::unique_ptr<tagNAMEPLATEITEM_DATA> ZEMI_MakeNameplateString(QString name, QString value)
{
    auto item = std::make_unique<tagNAMEPLATEITEM_DATA>();
    item->name = std::move(name);
    item->type = tagNAMEPLATEITEM_DATA::Text;
    item->value = std::move(value);
    return item;
}
