#include "import/TDTImport.h"

#include "import/ImportBytes.h"
#include "import/ImportHandOver.h"
#include "import/ImportNumbers.h"
#include "import/ImportPathCase.h"

#include "common/files/StdioFileEx.h"
#include "common/settings/Gettext.h"
#include "common/ui/WaitCursor.h"

#include <QtCore/QFileInfo>

#include <array>

namespace {

constexpr qint64 kTdt4FileBytes = 688;
constexpr qsizetype kTdt4HeaderBytes = 64;
constexpr int kTdt4Points = 301;
// The name field is 21 bytes, of which the last always counts as its end.
constexpr qsizetype kTdt4NameBytes = 21;
constexpr qsizetype kTdt4NameChars = 20;
constexpr float kTdtDegreesPerRadian = 57.29578f;

constexpr int kTdt5Format = 1;
constexpr int kTdt6Format = 2;

const QString& Tdt6ColumnHeader()
{
    static const QString header =
        QStringLiteral("\"Frequency(kHz)\",\"dB\",\"1.0\",\"999.001\",\"1000\"");
    return header;
}

// One point of a text line: the kHz field, the dB field and the phase in degrees; channel 0 is
// 1 and phase 0 is 0, as the instruments store a single measurement in channels 1 and 2.
tagCURVEPOINT_DATA TdtTextPoint(QStringView kHz, QStringView dB, float degrees)
{
    const float frequency = float(ImportLeadingNumber(kHz).value_or(0.0)) * 1000.0f;
    const float ratio = DecibelToRatio(float(ImportLeadingNumber(dB).value_or(0.0)));
    const float radians = degrees / kTdtDegreesPerRadian;
    return tagCURVEPOINT_DATA{frequency, {1.0f, ratio, ratio, 0.0f, radians, radians}};
}

// The fields of a line as SplitToList gives them at commas (every comma closes a field, the rest
// after the last one is a field when it is not empty), counted whole but only the first three
// kept, as views into the line: files hold hundreds of thousands of such lines.
struct TdtLineFields
{
    std::array<QStringView, 3> first;
    qsizetype count = 0;
};

TdtLineFields SplitTdtLine(QStringView line)
{
    TdtLineFields fields;
    qsizetype start = 0;
    const auto append = [&fields, line](qsizetype from, qsizetype to) {
        if (fields.count < qsizetype(fields.first.size()))
            fields.first[std::size_t(fields.count)] = line.sliced(from, to - from);
        ++fields.count;
    };
    for (qsizetype at = line.indexOf(u','); at >= 0; at = line.indexOf(u',', start)) {
        append(start, at);
        start = at + 1;
    }
    if (start < line.size())
        append(start, line.size());
    return fields;
}

// The point of one data line, or none for a line that is no point.
std::optional<tagCURVEPOINT_DATA> TdtTextLinePoint(QString line, int format)
{
    if (line.contains(QLatin1Char(';')))
        return std::nullopt;
    if (format == kTdt6Format)
        line.remove(QLatin1Char('"'));
    const TdtLineFields fields = SplitTdtLine(line);
    if (format == kTdt6Format) {
        if (fields.count != 2)
            return std::nullopt;
        return TdtTextPoint(fields.first[0], fields.first[1], 0.0f);
    }
    if (fields.count < 2)
        return std::nullopt;
    // A phase is read only from a line of exactly three fields.
    const float degrees = fields.count == 3 ? float(ImportLeadingNumber(fields.first[2]).value_or(0.0)) : 0.0f;
    return TdtTextPoint(fields.first[0], fields.first[1], degrees);
}

// The hand-over: TDT 4 sends its sweep as one whole curve, the text formats point by point.
bool HandOverTdtReading(const QString& path, const CTDTImport::Reading& reading, bool wholeCurve)
{
    CImportHandOver handOver;
    const QString fileKey = handOver.AllocateFile(path);
    const QString sweepKey = handOver.AllocateSweep(fileKey, reading.sweepName);
    handOver.SelectFile(fileKey);
    handOver.SetReadOnly(fileKey);
    handOver.SetReadOnly(sweepKey);
    if (wholeCurve) {
        CTDTImport::SendFullCurve(reading.points, sweepKey);
    } else {
        for (const tagCURVEPOINT_DATA& point : reading.points) {
            const auto& v = point.values;
            handOver.SendPoint(sweepKey, point.frequency, {v[0], v[1], v[2], v[3], v[4], v[5]});
        }
    }
    handOver.MarkMeasured(sweepKey);
    handOver.Repaint();
    return true;
}

} // namespace

bool CTDTImport::Import(const QString& path, int format)
{
    bool imported = false;
    switch (format) {
    case 0:
        imported = ImportTdt4(path);
        break;
    case kTdt5Format:
        imported = ImportTdt5(path);
        break;
    case kTdt6Format:
        imported = ImportTdt6(path);
        break;
    default:
        return false;
    }
    if (!imported)
        ReportImportReadFailure();
    return imported;
}

QString CTDTImport::GetFilter(int format)
{
    switch (format) {
    case 0:
        return ZmTranslate("TDT 4 Files") + QStringLiteral(" (*.dat)|*.dat|");
    case kTdt5Format:
        return ZmTranslate("TDT 5 Files") + QStringLiteral(" (*.csv)|*.csv|");
    case kTdt6Format:
        return ZmTranslate("TDT 6 Files") + QStringLiteral(" (*.csv)|*.csv|");
    default:
        return {};
    }
}

int CTDTImport::Identify(const QString& path)
{
    const QString lower = path.toLower();
    if (lower.contains(QLatin1String(".csv")))
        return IdentifyText(ImportPathOnDisk(path));
    if (lower.contains(QLatin1String(".dat")))
        return IdentifyFixed(ImportPathOnDisk(path));
    return -1;
}

int CTDTImport::IdentifyFixed(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() == kTdt4FileBytes ? 0 : -1;
}

int CTDTImport::IdentifyText(const QString& path)
{
    if (QFileInfo(path).isDir())
        return -1;
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::typeText))
        return -1;
    QString line;
    if (!file.ReadString(line))
        return -1;
    if (line.contains(Tdt6ColumnHeader()))
        return kTdt6Format;
    if (!file.ReadString(line))
        return -1;
    if (line.contains(QLatin1String("TDT_1_DATA")) || line.contains(QLatin1String("TDT5_1_DATA")))
        return kTdt5Format;
    if (line.contains(QLatin1String("TDT6")))
        return kTdt6Format;
    return -1;
}

bool CTDTImport::ImportTdt4(const QString& path)
{
    const CWaitCursor waitCursor;
    if (IdentifyFixed(path) != 0)
        return false;
    const std::optional<QByteArray> bytes = ReadWholeImportFile(path);
    const std::optional<Reading> reading = bytes ? ReadTdt4(*bytes) : std::nullopt;
    return reading && HandOverTdtReading(path, *reading, true);
}

bool CTDTImport::ImportTdt5(const QString& path)
{
    const CWaitCursor waitCursor;
    const std::optional<Reading> reading = ReadTdtText(path, kTdt5Format);
    return reading && HandOverTdtReading(path, *reading, false);
}

bool CTDTImport::ImportTdt6(const QString& path)
{
    const CWaitCursor waitCursor;
    const std::optional<Reading> reading = ReadTdtText(path, kTdt6Format);
    return reading && HandOverTdtReading(path, *reading, false);
}

std::optional<CTDTImport::Reading> CTDTImport::ReadTdt4(QByteArrayView bytes)
{
    // The size is checked again on the bytes read: the file may have changed since it was
    // identified.
    if (bytes.size() != kTdt4FileBytes)
        return std::nullopt;
    CImportByteCursor cursor(bytes);
    cursor.Skip(kTdt4HeaderBytes);
    Reading reading;
    reading.points.reserve(kTdt4Points);
    for (int k = 0; k < kTdt4Points; ++k) {
        const qint16 value = *cursor.LittleI16();
        const float dB = float(double(value) / 32767.0 * 60.0 - 20.0);
        const float ratio = DecibelToRatio(dB);
        const float frequency = float(k) * 3330.0f + 1000.0f;
        reading.points.push_back(tagCURVEPOINT_DATA{frequency, {1.0f, ratio, ratio, 0.0f, 0.0f, 0.0f}});
    }
    const QByteArrayView field = cursor.Take(kTdt4NameBytes)->first(kTdt4NameChars);
    const qsizetype end = field.indexOf('\0');
    reading.sweepName = CStdioFileEx::GetUnicodeStringFromMultiByteString(
        field.first(end < 0 ? field.size() : end).toByteArray(), int(CStdioFileEx::GetCurrentLocaleCodePage()));
    return reading;
}

std::optional<CTDTImport::Reading> CTDTImport::ReadTdtText(const QString& path, int format)
{
    if (IdentifyText(path) != format)
        return std::nullopt;
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::typeText))
        return std::nullopt;
    QString line;
    if (!file.ReadString(line) || !file.ReadString(line))
        return std::nullopt;
    Reading reading;
    reading.sweepName = SweepNameOfPath(path);
    // A point's line is rarely shorter than 16 bytes; the vector grows past this when it is.
    reading.points.reserve(std::size_t(std::max<qint64>(file.GetLength(), 0) / 16));
    while (file.ReadString(line)) {
        if (std::optional<tagCURVEPOINT_DATA> point = TdtTextLinePoint(line, format))
            reading.points.push_back(std::move(*point));
    }
    return reading;
}

QString CTDTImport::SweepNameOfPath(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? path.mid(slash + 1, dot - slash - 1) : QString();
}

void CTDTImport::SendFullCurve(std::vector<tagCURVEPOINT_DATA> points, const QString& sweepId)
{
    CImportHandOver().SendCurve(sweepId, std::move(points), true);
}
