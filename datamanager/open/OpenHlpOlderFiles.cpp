#include "datamanager/open/ZEMIOpenHlpManager.h"

#include "datamanager/open/ConvertDialog.h"
#include "common/messages/DataFileRecords.h"
#include "datamanager/open/OpenHlpLegend.h"
#include "datamanager/open/OpenHlpTransaction.h"
#include "datamanager/open/OutputFileReader.h"
#include "common/ui/WaitCursor.h"

#include "common/text/NumberToken.h"
#include "common/files/StdioFileEx.h"
#include "common/files/TxtParser.h"
#include "common/files/ZEMIPaths.h"
#include "common/messages/LegendRecords.h"
#include "common/settings/Gettext.h"
#include "common/settings/MeasDefaults.h"
#include "common/text/ZEMIDateTime.h"
#include "common/text/ZmFormat.h"
#include "common/messages/DataMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/ZemiMessages.h"
#include "platform/Prompt.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>

#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <type_traits>

namespace {

// The nameplate of an older test: the entry of the new file and the key it is read from. The
// three power entries take their names from "MVA_KVA".
struct OldNameplateRow
{
    const char* entry;
    const char* key;
};

constexpr std::array<OldNameplateRow, 21> kOldNameplate{{
    {"TestDate", "TestDate"},
    {"Company", "Company"},
    {"Location", "Location"},
    {"Object", "Object"},
    {"Manufacturer", "Manufacturer"},
    {"SerialNumber", "SerialNr"},
    {"Year", "YearOfMan"},
    {"Phase", "Phase"},
    {"WindingConfig", "WindingConfig"},
    {"KV1", "KV1"},
    {"KV2", "KV2"},
    {"KV3", "KV3"},
    {"MVA1", "MVA_KVA1"},
    {"MVA2", "MVA_KVA2"},
    {"MVA3", "MVA_KVA3"},
    {"NLTCPos", "NLTC"},
    {"LTCPos", "LTC"},
    {"ExtremeRisePos", "ExtremeRisePos"},
    {"Reason", "Reason"},
    {"Tester", "TestedBy"},
    {"Notes", "Notes"},
}};

// Older files hold "1" for MVA; files written by still older versions held the character of
// code 1. Anything else, the empty value included, means KVA.
bool powerInMva(const QString& unit)
{
    return unit == QLatin1String("1") || unit == QString(QChar(1));
}

QString powerEntryName(const char* entry, bool mva)
{
    QString name = QLatin1String(entry);
    if (!mva && name.startsWith(QLatin1String("MVA")))
        name.replace(0, 1, u'K');
    return name;
}

enum class OutputKind { Unknown, Capture, Sectioned };

// A raw capture of the instrument conversation starts with the acknowledgement of the first band;
// the sectioned output with its first header.
OutputKind outputKindOf(const QString& firstLine)
{
    if (firstLine.startsWith(QLatin1String("#ACK#DEFPARAMS:STARTF")))
        return OutputKind::Capture;
    if (firstLine.startsWith(QLatin1String("##")))
        return OutputKind::Sectioned;
    return OutputKind::Unknown;
}

// The kind of an output file by its first line (unknown for an empty file); nothing when the file
// cannot be opened.
std::optional<OutputKind> outputKindOfFile(const QString& path)
{
    CStdioFileEx file(path, CStdioFileEx::modeRead | CStdioFileEx::typeText);
    if (!file.IsOpen())
        return std::nullopt;
    QString firstLine;
    return file.ReadString(firstLine) ? outputKindOf(firstLine) : OutputKind::Unknown;
}

// The sweep files of an older test, sorted by name without regard to case so that the order does
// not depend on the file system.
QStringList sweepFilesOf(const QString& testPath)
{
    const QString folder = ZEMIGetOutputFiles(testPath);
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files,
                                                     QDir::Name | QDir::IgnoreCase);
    QStringList paths;
    for (const QString& name : names)
        paths.append(folder + QLatin1Char('/') + name);
    return paths;
}

// Reads a capture line the way the C library's scanner reads a format of literals, "%f" and "%d",
// in the C locale: every conversion skips white space first, and the first mismatch ends the scan
// with the values read so far.
class CaptureScanner
{
public:
    explicit CaptureScanner(QByteArrayView text)
        : m_at(text.begin())
        , m_end(text.end())
    {
    }

    bool literal(const char* text)
    {
        const size_t length = std::strlen(text);
        if (size_t(m_end - m_at) < length || std::memcmp(m_at, text, length) != 0)
            return false;
        m_at += length;
        return true;
    }

    template <class Number>
    bool number(Number& value)
    {
        while (m_at != m_end && (*m_at == ' ' || (*m_at >= '\t' && *m_at <= '\r')))
            ++m_at;
        const char* next = nullptr;
        if constexpr (std::is_floating_point_v<Number>) {
            next = ReadNumberPrefix(m_at, m_end, value);
        } else {
            const char* start = m_at;
            if (start != m_end && *start == '+' && start + 1 != m_end && *(start + 1) != '-')
                ++start;
            Number read{};
            const auto result = std::from_chars(start, m_end, read);
            if (result.ec == std::errc()) {
                value = read;
                next = result.ptr;
            }
        }
        if (next == nullptr)
            return false;
        m_at = next;
        return true;
    }

    // Moves past the next separator; false when there is none.
    bool skipPast(char separator, char alsoSeparator)
    {
        for (; m_at != m_end; ++m_at) {
            if (*m_at == separator || *m_at == alsoSeparator) {
                ++m_at;
                return true;
            }
        }
        return false;
    }

    bool atEnd() const { return m_at == m_end; }

private:
    const char* m_at;
    const char* m_end;
};

bool isBandAcknowledgement(const QString& line)
{
    return line.contains(QLatin1String("#ACK#DEFPARAMS"));
}

// Every acknowledgement ("#ACK#DATA:READ" among them) carries "#ACK#"; a data line has none.
bool isCaptureDataLine(const QString& line)
{
    return !line.contains(QLatin1String("#ACK#")) && line.contains(u',');
}

// The band of an acknowledgement; what the line does not reach stays 0.
tagSWEEPBAND_DATA scanBandAcknowledgement(const QString& line)
{
    const QByteArray bytes = line.toLatin1();
    CaptureScanner scanner(bytes);
    float start = 0, stop = 0, minTime = 0, minCycles = 0, minSkipTime = 0, minSkipCycles = 0;
    int pointsPerDecade = 0;
    static_cast<void>(scanner.literal("#ACK#DEFPARAMS:STARTF=") && scanner.number(start) && scanner.literal(",STOPF=")
        && scanner.number(stop) && scanner.literal(",DP=") && scanner.number(pointsPerDecade)
        && scanner.literal(",MINITIME=") && scanner.number(minTime) && scanner.literal(",MINICYCLES=")
        && scanner.number(minCycles) && scanner.literal(",MINSKIPTIME=") && scanner.number(minSkipTime)
        && scanner.literal(",MINSKIPCYCLES=") && scanner.number(minSkipCycles));
    tagSWEEPBAND_DATA band;
    band.startFrequency = start;
    band.stopFrequency = stop;
    band.pointsPerDecade = pointsPerDecade;
    band.minTime = minTime;
    band.minCycles = minCycles;
    band.minSkipTime = minSkipTime;
    band.minSkipCycles = minSkipCycles;
    band.bandMode = true;
    return band;
}

struct CapturePoint
{
    float frequency = 0;
    // Values the line does not reach stay 0.
    std::array<float, 6> values{};
};

// The nearest float to 1e-5: a zero would break the logarithmic axes.
constexpr float kZeroValue = 0.00001f;

// A data line: the frequency and the six values, each followed by "," or ";". Values beyond the
// sixth are not kept.
CapturePoint parseCaptureDataLine(const QString& line)
{
    const QByteArray copy = line.trimmed().toLatin1();
    const char also = copy.startsWith(';') ? ',' : ';';
    CapturePoint point;
    CaptureScanner scanner(copy);
    scanner.number(point.frequency);
    if (!scanner.skipPast(',', also))
        return point;
    for (int index = 0; index < int(point.values.size()) && !scanner.atEnd(); ++index) {
        float value = 0;
        scanner.number(value);
        point.values[index] = value == 0 ? kZeroValue : value;
        if (!scanner.skipPast(',', also))
            break;
    }
    return point;
}

tagMEASVALUES_DATA measuredValues(const QString& sweepKey, float frequency, const std::array<float, 6>& values)
{
    tagMEASVALUES_DATA point;
    point.sweepId = sweepKey;
    point.frequency = frequency;
    point.values.assign(values.begin(), values.end());
    return point;
}

// Adds a new sweep to the transaction's current test record and returns its information: the
// output file's name, no date or time, the legend's next colour; not sent yet.
tagSWEEPINFO_DATA startConvertedSweep(const QString& path, const QString& transaction)
{
    tagSWEEPIDENT_DATA sweep;
    sweep.transaction = transaction;
    ZEMISendMessage(message::kDataZemiAddSweep, &sweep);

    tagNEXTCOLOR_DATA color;
    ZEMISendMessage(message::kGraphGetNextColor, &color);

    tagSWEEPINFO_DATA info;
    info.transaction = transaction;
    info.name = ZEMIExtractFilePart(path);
    info.date = QStringLiteral("-");
    info.time = QStringLiteral("-");
    info.color = color.color;
    info.writeColor = true;
    info.writeWidth = false;
    return info;
}

} // namespace

QString CZEMIOpenHlpManager::ConvertOldFile(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    const QString newPath = ChooseConvertPath(dot >= 0 ? path.left(dot) : path, GetDataManager());
    if (newPath.isEmpty())
        return {};
    CWaitCursor waitCursor;

    tagFILE_DATA file;
    file.path = newPath;
    file.create = true;
    ZEMISendMessage(message::kDataOpenFile, &file);
    if (!file.ok) {
        ZEMISendMessage(message::kDataCloseFile, &file);
        return {};
    }
    ZEMISendMessage(message::kGraphRepaint, nullptr);

    {
        COpenHlpTransaction transaction(file.fileId);

        tagNAMEPLATETEXT_DATA oldNameplate;
        oldNameplate.path = path;
        ReadOldNameplate(oldNameplate);
        tagNAMEPLATELIST_DATA nameplate;
        nameplate.transaction = transaction.Id();
        for (qsizetype i = 0; i < oldNameplate.names.size() && i < oldNameplate.values.size(); ++i) {
            tagNAMEPLATEITEM_DATA entry;
            entry.name = oldNameplate.names[i];
            entry.type = tagNAMEPLATEITEM_DATA::Text;
            entry.value = oldNameplate.values[i];
            nameplate.list.AddTail(std::move(entry));
        }
        ZEMISendMessage(message::kDataSetAllNameplateData, &nameplate);

        tagRECORD_DATA record;
        record.transaction = transaction.Id();
        record.date = QStringLiteral("-");
        record.time = QStringLiteral("-");
        ZEMISendMessage(message::kDataZemiAddRecord, &record);

        // A sweep file of neither kind, or one that cannot be read, is left out.
        for (const QString& sweepFile : sweepFilesOf(path))
            ConvertSweepFile(sweepFile, transaction.Id());
    }

    ZEMISendMessage(message::kDataCommitFile, &file);
    ZEMISendMessage(message::kDataCloseFile, &file);
    return newPath;
}

bool CZEMIOpenHlpManager::ConvertSweepFile(const QString& path, const QString& transaction)
{
    switch (outputKindOfFile(path).value_or(OutputKind::Unknown)) {
    case OutputKind::Capture:
        return ConvertCaptureFile(path, transaction);
    case OutputKind::Sectioned:
        return ConvertSectionedOutput(path, transaction);
    case OutputKind::Unknown:
        break;
    }
    return false;
}

bool CZEMIOpenHlpManager::ConvertSectionedOutput(const QString& path, const QString& transaction)
{
    COutputFileReader reader;
    if (!reader.Open(path, false))
        return false;

    tagSWEEPINFO_DATA info = startConvertedSweep(path, transaction);
    reader.GetSystemInfo(info.serial, info.calibrationDate, info.pcSoftware, info.systemSoftware,
                         info.systemHardware, info.systemFpga);
    info.systemInfo = true;
    ZEMISendMessage(message::kDataZemiSetSweepInfo, &info);

    CSweepBandList bands;
    reader.GetSweepBands(&bands);
    bands.name = transaction;
    ZEMISendMessage(message::kDataZemiSetSweepBands, &bands);

    CSweepDataList points;
    reader.GetSweepData(&points);
    points.name = transaction;
    ZEMISendMessage(message::kDataZemiSetSweepData, &points);
    return true;
}

bool CZEMIOpenHlpManager::ConvertCaptureFile(const QString& path, const QString& transaction)
{
    CStdioFileEx file(path, CStdioFileEx::modeRead | CStdioFileEx::typeText);
    if (!file.IsOpen())
        return true;

    tagSWEEPINFO_DATA info = startConvertedSweep(path, transaction);
    ZEMISendMessage(message::kDataZemiSetSweepInfo, &info);

    QString line;
    while (file.ReadString(line)) {
        if (isBandAcknowledgement(line)) {
            // Each acknowledgement replaces the sweep's bands: the capture ends with the last.
            CSweepBandList bands;
            bands.name = transaction;
            bands.AddTail(scanBandAcknowledgement(line));
            ZEMISendMessage(message::kDataZemiSetSweepBands, &bands);
        } else if (isCaptureDataLine(line)) {
            const CapturePoint captured = parseCaptureDataLine(line);
            tagSWEEPDATA_DATA point;
            point.text = transaction;
            point.frequency = captured.frequency;
            std::copy(captured.values.begin(), captured.values.end(), point.values.begin());
            ZEMISendMessage(message::kDataZemiAddSweepData, &point);
            if (line.contains(u';'))
                break;
        }
    }
    return true;
}

bool CZEMIOpenHlpManager::ViewOldFile(const QString& path)
{
    if (m_pDataMgrWrapper == nullptr)
        return false;
    CWaitCursor waitCursor;
    m_pDataMgrWrapper->OpeningFile(path);
    QString fileId = m_pDataMgrWrapper->AllocateFile(path);
    ZEMISendMessage(message::kGraphSetSelectedFile, &fileId);
    SetReadOnlyInLegend(fileId);
    for (const QString& sweepFile : sweepFilesOf(path))
        ViewOutputFile(sweepFile, fileId);
    QString opened = path;
    ZEMISendMessage(message::kZemiOpenedFile, &opened);
    return true;
}

bool CZEMIOpenHlpManager::ViewOutputFile(const QString& path, const QString& fileId)
{
    const std::optional<OutputKind> kind = outputKindOfFile(path);
    if (!kind) {
        TransMessageBox(ZmFormatTexts(CGettext::Get()->Translate("Could not open file %s."), {path}),
                        platform::prompt::Ok);
        return false;
    }
    switch (*kind) {
    case OutputKind::Capture:
        return ViewCaptureFile(path, fileId);
    case OutputKind::Sectioned:
        return ViewSectionedOutput(path, fileId);
    case OutputKind::Unknown:
        break;
    }
    return false;
}

bool CZEMIOpenHlpManager::ViewSectionedOutput(const QString& path, const QString& fileId)
{
    if (m_pDataMgrWrapper == nullptr)
        return false;
    COutputFileReader reader;
    if (!reader.Open(path, false))
        return false;
    QString sweepKey = m_pDataMgrWrapper->AllocateSweep(fileId, ZEMITranslateFileName(ZEMIExtractFilePart(path)));
    SetReadOnlyInLegend(sweepKey);

    CSweepDataList points;
    reader.GetSweepData(&points);
    // A single point is no curve yet.
    if (points.GetCount() > 1)
        ZEMISendMessage(message::kZemiMeasMeasured, &sweepKey);
    for (const tagSWEEPDATA_DATA& stored : points) {
        std::array<float, 6> values{};
        std::copy(stored.values.begin(), stored.values.end(), values.begin());
        tagMEASVALUES_DATA point = measuredValues(sweepKey, static_cast<float>(stored.frequency), values);
        ZEMISendMessage(message::kZemiNewCurveData, &point);
    }
    return true;
}

bool CZEMIOpenHlpManager::ViewCaptureFile(const QString& path, const QString& fileId)
{
    if (m_pDataMgrWrapper == nullptr)
        return false;
    CStdioFileEx file(path, CStdioFileEx::modeRead | CStdioFileEx::typeText);
    if (!file.IsOpen())
        return true;
    QString sweepKey = m_pDataMgrWrapper->AllocateSweep(fileId, ZEMITranslateFileName(ZEMIExtractFilePart(path)));
    SetReadOnlyInLegend(sweepKey);

    int pointCount = 0;
    QString line;
    while (file.ReadString(line)) {
        if (!isCaptureDataLine(line))
            continue;
        const CapturePoint captured = parseCaptureDataLine(line);
        tagMEASVALUES_DATA point = measuredValues(sweepKey, captured.frequency, captured.values);
        ZEMISendMessage(message::kZemiNewCurveData, &point);
        ++pointCount;
        if (line.contains(u';'))
            break;
    }
    if (pointCount > 0)
        ZEMISendMessage(message::kZemiMeasMeasured, &sweepKey);
    return true;
}

void CZEMIOpenHlpManager::ReadOldNameplate(tagNAMEPLATETEXT_DATA& request)
{
    // An older test that cannot be read gives the entries with empty values.
    CTxtParser reader;
    reader.LoadFile(request.path);
    const bool mva = powerInMva(reader.GetStringValue(QStringLiteral("MVA_KVA"), QString()));
    for (const OldNameplateRow& row : kOldNameplate)
        AddOldNameplateEntry(request, reader, powerEntryName(row.entry, mva), QLatin1String(row.key));
}

void CZEMIOpenHlpManager::ReadFileNameplate(tagNAMEPLATETEXT_DATA& request)
{
    COpenHlpTransaction transaction(request.fileId);
    tagNAMEPLATELIST_DATA nameplate;
    nameplate.transaction = transaction.Id();
    ZEMISendMessage(message::kDataGetAllNameplateData, &nameplate);
    for (const std::unique_ptr<tagNAMEPLATEITEM_DATA>& entry : nameplate.list) {
        request.names.append(entry->name);
        switch (entry->type) {
        case tagNAMEPLATEITEM_DATA::Text:
            request.values.append(entry->value);
            break;
        case tagNAMEPLATEITEM_DATA::DateTime: {
            // A date format holds "y"; a date is shown in the user's short form.
            const QString pattern = entry->value.contains(u'y') ? QString() : QStringLiteral("hh:mm:ss");
            request.values.append(ZEMIFormatDateTime(pattern, entry->year, entry->month, entry->day, entry->hour,
                                                     entry->minute, entry->second));
            break;
        }
        default:
            request.values.append(QString());
            break;
        }
    }
}

void CZEMIOpenHlpManager::AddOldNameplateEntry(tagNAMEPLATETEXT_DATA& request, CTxtParser& reader,
                                               const QString& entryName, const QString& key)
{
    request.names.append(entryName);
    request.values.append(reader.GetStringValue(key, QString()));
}
