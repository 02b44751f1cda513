/*
 * Loads a measurement text file and turns it into device information, sweep bands and measurement
 * points. Open copies the lines of three headed sections into one list each, and the getters parse
 * those lists without touching the file again, so a successful Open has to come first. Headers and
 * keys match in any letter case, and fractional values are rounded to float precision. When a file
 * yields no bands, the default measurement fills in.
 */
#include "datamanager/open/OutputFileReader.h"

#include "common/text/NumberToken.h"
#include "common/settings/MeasDefaults.h"
#include "common/text/ZEMINumbers.h"

#include <QtCore/QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The measurement keys in the order of their pending texts.
enum MeasKey {
    SweepName, Band, StartFreq, StopFreq, MeasPerDecade, MinTime, MinCycles, MinSkipTime, MinSkipCycles,
    AllocType, MeasKeyCount
};

// Must keep the order of MeasKey, because measKeyOf returns the index in this array and
// GetSweepBands uses it as the slot in its pending texts: "MinTime" is found at 5, the value of
// MinTime.
constexpr std::array<const char*, MeasKeyCount> kMeasKeys{
    "SweepName", "Band",      "StartFreq",   "StopFreq",      "MeasPerDecade",
    "MinTime",   "MinCycles", "MinSkipTime", "MinSkipCycles", "AllocType"};

constexpr double kDegreesPerRadian = 57.29577951308232;

int measKeyOf(QStringView key)
{
    for (int i = 0; i < MeasKeyCount; ++i) {
        if (key.compare(QLatin1String(kMeasKeys[i]), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The file's numbers are kept at the precision the instrument software wrote them with.
double asFloat(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // The view points into bytes, which therefore has to stay alive until the token is read.
    const std::string_view token(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return static_cast<float>(ReadNumberToken(token));
}

// The leading decimal integer, as the C library reads it; 0 without one.
int leadingInteger(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == u'+' || trimmed[end] == u'-'))
        ++end;
    while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 0x80)
        ++end;
    // Only the sign and the digits reach toInt, so "20.5" gives 20 and "-12abc" gives -12. A lone
    // sign or a number beyond the int range gives 0.
    return trimmed.left(end).toInt();
}

// Takes one value from the pending text: 0 when it was not given, else the text's value; the
// text is used up.
double takeFloat(QString& pending)
{
    const double value = pending.isEmpty() ? 0 : asFloat(pending);
    pending.clear();
    return value;
}

} // namespace

COutputFileReader::COutputFileReader() = default;

bool COutputFileReader::Open(const QString& path, bool create)
{
    m_path = path;
    m_open = false;
    m_file.Close();
    const bool opened = create ? m_file.Open(path, CStdioFileEx::modeCreate | CStdioFileEx::modeReadWrite
                                                       | CStdioFileEx::typeText)
                               : QFileInfo::exists(path)
                                     && m_file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::typeText);
    if (!opened)
        return false;
    m_systemLines.clear();
    m_measLines.clear();
    m_dataLines.clear();
    if (!create) {
        ReadSystemSection();
        ReadMeasSection();
        ReadDataSection();
    }
    m_open = true;
    return true;
}

void COutputFileReader::ReadSection(const QString& header, QStringList& lines)
{
    // Each search starts at the top of the file, so the sections may stand in any order. A section
    // ends at its first empty line or at the end of the file, and without its header the list gets
    // no lines.
    m_file.SeekToBegin();
    QString line;
    bool inSection = false;
    while (m_file.ReadString(line)) {
        if (!inSection) {
            inSection = line.compare(header, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (line.isEmpty())
            return;
        lines.append(line);
    }
}

void COutputFileReader::ReadSystemSection()
{
    ReadSection(QStringLiteral("## System Information ##"), m_systemLines);
}

void COutputFileReader::ReadMeasSection()
{
    ReadSection(QStringLiteral("## Meas Information ##"), m_measLines);
}

void COutputFileReader::ReadDataSection()
{
    ReadSection(QStringLiteral("## Data ##"), m_dataLines);
}

void COutputFileReader::GetSystemInfo(QString& serial, QString& calibrationDate, QString& pcSoftware,
                                      QString& systemSoftware, QString& systemHardware, QString& systemFpga) const
{
    // Each key is tied to the caller's string it fills. A string whose key does not occur keeps
    // what the caller put in it, and a repeated key leaves its last value.
    const std::array<std::pair<const char*, QString*>, 6> fields{{{"Serial", &serial},
                                                                  {"Calibrated", &calibrationDate},
                                                                  {"PC-SW", &pcSoftware},
                                                                  {"SYSTEM-SW", &systemSoftware},
                                                                  {"SYSTEM-HW", &systemHardware},
                                                                  {"SYSTEM-FPGA", &systemFpga}}};
    for (const QString& line : m_systemLines) {
        QString rest = line;
        while (!rest.isEmpty()) {
            const qsizetype semicolon = rest.indexOf(u';');
            const QString pair = semicolon < 0 ? rest : rest.left(semicolon);
            rest = semicolon < 0 ? QString() : rest.mid(semicolon + 1).trimmed();
            const qsizetype equals = pair.indexOf(u'=');
            // A piece without an equals sign is skipped, and the pairs after it are still read.
            if (equals < 0)
                continue;
            const QStringView key = QStringView(pair).left(equals);
            for (const auto& [name, field] : fields) {
                if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    *field = pair.mid(equals + 1);
            }
        }
    }
}

void COutputFileReader::GetSweepBands(CSweepBandList* list) const
{
    if (list == nullptr)
        return;
    // Values wait here until a line that carries "Band" or "StartFreq" closes a band with them.
    std::array<QString, MeasKeyCount> pending;
    for (const QString& line : m_measLines) {
        QString rest = line.trimmed();
        if (rest.isEmpty())
            continue;
        while (!rest.isEmpty()) {
            const qsizetype equals = rest.indexOf(u'=');
            if (equals < 0)
                break;
            // In "StartFreq=10;StopFreq=1000" the equals sign is at 9 and the semicolon at 12, so
            // the value is the 2 characters from 10 on. Without a semicolon, the length -1 takes
            // the rest of the line.
            const qsizetype semicolon = rest.indexOf(u';', equals + 1);
            const int key = measKeyOf(QStringView(rest).left(equals));
            const QString value = rest.mid(equals + 1, semicolon < 0 ? -1 : semicolon - equals - 1);
            rest = semicolon < 0 ? QString() : rest.mid(semicolon + 1).trimmed();
            if (key >= 0)
                pending[key] = value;
        }
        // A line "StopFreq=1000;MinTime=2" only waits here; a following "StartFreq=10" then closes
        // a band from 10 to 1000 with a minimum time of 2. Each value is cleared once used, so it
        // cannot leak into the next band. The text of "Band" only triggers this and is not stored.
        if (pending[Band].isEmpty() && pending[StartFreq].isEmpty())
            continue;
        pending[Band].clear();

        tagSWEEPBAND_DATA band;
        band.startFrequency = takeFloat(pending[StartFreq]);
        band.stopFrequency = takeFloat(pending[StopFreq]);
        band.minTime = takeFloat(pending[MinTime]);
        band.minCycles = takeFloat(pending[MinCycles]);
        band.minSkipTime = takeFloat(pending[MinSkipTime]);
        band.minSkipCycles = takeFloat(pending[MinSkipCycles]);
        band.pointsPerDecade = leadingInteger(pending[MeasPerDecade]);
        pending[MeasPerDecade].clear();
        // Only "LIN" gives false; a missing or different type gives true.
        band.bandMode = pending[AllocType].isEmpty()
                     || pending[AllocType].compare(QLatin1String("LIN"), Qt::CaseInsensitive) != 0;
        pending[AllocType].clear();
        list->AddTail(band);
    }
    // Bands the caller already had in the list also count here and keep the defaults out.
    if (!list->IsEmpty())
        return;
    const std::unique_ptr<CSweepBandList> defaults = ZEMIGetDefaultMeas();
    for (const std::unique_ptr<tagSWEEPBAND_DATA>& band : *defaults)
        list->AddTail(*band);
}

void COutputFileReader::GetSweepData(CSweepDataList* list) const
{
    if (list == nullptr || m_dataLines.size() <= 1)
        return;
    // The first line of the section names the columns.
    for (qsizetype lineIndex = 1; lineIndex < m_dataLines.size(); ++lineIndex) {
        QString rest = m_dataLines[lineIndex];
        // Every number is written with a decimal point, so the points count the fields; fields
        // beyond the seventh are not read.
        const qsizetype fieldCount = std::min<qsizetype>(rest.count(u'.'), 7);
        std::array<double, 7> fields{};
        qsizetype read = 0;
        // A row with fewer fields ends the loop early, and read then tells how many were really
        // filled.
        for (; read < fieldCount && !rest.isEmpty(); ++read) {
            const qsizetype comma = rest.indexOf(u',');
            fields[read] = asFloat(comma < 0 ? rest : rest.left(comma));
            rest = comma < 0 ? QString() : rest.mid(comma + 1).trimmed();
        }
        tagSWEEPDATA_DATA point;
        point.frequency = fields[0];
        // Decibels become a linear ratio: 20 gives 10, and 0 gives 1. Because of that, a missing
        // field must not be converted from its 0, or it would pass for a ratio of 1; a row of
        // three fields sets channels 0 and 1 only.
        for (int channel = 0; channel < 3 && channel + 1 < read; ++channel) {
            const float decibels = static_cast<float>(fields[channel + 1]);
            point.values[channel] = static_cast<float>(std::pow(10.0, decibels / 20.0f));
        }
        // Fields 4 to 6 are angles, turned from degrees to radians, so 180 becomes about 3.1416.
        // Missing ones need no check, since 0 degrees is 0 radians.
        for (int channel = 3; channel < 6; ++channel)
            point.values[channel] = fields[channel + 1] / kDegreesPerRadian;
        list->AddTail(point);
    }
}
