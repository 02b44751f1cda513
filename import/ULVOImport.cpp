#include "import/ULVOImport.h"

#include "import/ImportBytes.h"
#include "import/ImportHandOver.h"
#include "import/ImportPathCase.h"

#include "common/files/StdioFileEx.h"
#include "common/settings/Gettext.h"
#include "common/ui/WaitCursor.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

const QByteArray& UlvoMagic()
{
    static const QByteArray magic("FRA   3.0", 10);
    return magic;
}

constexpr int kUlvoTraceSlots = 500;
constexpr int kUlvoHeaderBlocks = 50;
constexpr qint64 kUlvoTrailerEntryBytes = 10;
constexpr int kUlvoPointsPerRange = 400;
constexpr int kUlvoPhaseKind = 2;
constexpr float kUlvoDegreesPerRadian = 57.29578f;

// One stretch of a range's grid: points first to last run linearly from firstHz to lastHz.
struct UlvoSegment
{
    int range;
    int first;
    int last;
    float firstHz;
    float lastHz;
};

constexpr UlvoSegment kUlvoSegments[] = {
    {1, 0, 19, 10, 100},          {1, 20, 59, 100, 300},         {1, 60, 199, 300, 1000},
    {1, 200, 399, 1000, 2000},    {2, 0, 19, 50, 1000},          {2, 20, 79, 1000, 4000},
    {2, 80, 199, 4000, 10000},    {2, 200, 399, 10000, 20000},   {3, 0, 59, 500, 30000},
    {3, 60, 199, 30000, 100000},  {3, 200, 399, 100000, 200000}, {4, 0, 99, 5000, 500000},
    {4, 100, 399, 500000, 2000000}, {5, 0, 399, 25000, 10000000},
};

// Start and stop of each range's whole span, ranges 1 to 5.
constexpr std::array<std::pair<float, float>, 5> kUlvoRangeSpans = {
    {{10, 2000}, {50, 20000}, {500, 200000}, {5000, 2000000}, {25000, 10000000}}};

const QString& UlvoSweepName()
{
    static const QString name = QStringLiteral("$(Winding), Tap $(Tap), $(Phase)");
    return name;
}

// The leading decimal digits of a field; 0 when it starts with none.
int UlvoFieldNumber(QStringView field)
{
    int value = 0;
    for (const QChar c : field) {
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

// Skips the 50 header blocks: a type and a count, and for type 1 max(count, 1) items of 4 bytes.
bool SkipUlvoHeaderBlocks(CImportByteCursor& cursor)
{
    for (int block = 0; block < kUlvoHeaderBlocks; ++block) {
        const std::optional<quint16> type = cursor.LittleU16();
        const std::optional<quint16> count = cursor.LittleU16();
        if (!type || !count)
            return false;
        if (*type == 1 && !cursor.Skip(qint64(std::max<int>(*count, 1)) * 4))
            return false;
    }
    return true;
}

std::optional<std::array<qint32, kUlvoTraceSlots>> ReadUlvoSlots(CImportByteCursor& cursor)
{
    std::array<qint32, kUlvoTraceSlots> values{};
    for (qint32& slot : values) {
        const std::optional<qint32> value = cursor.LittleI32();
        if (!value)
            return std::nullopt;
        slot = *value;
    }
    return values;
}

// Reads the magic of a file without reading the rest of it.
bool UlvoFileStartsWithMagic(const QString& path)
{
    if (QFileInfo(path).isDir())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(UlvoMagic().size()) == UlvoMagic();
}

// The first six lines of a text file, as far as it has them; none when it does not open.
std::optional<QStringList> UlvoTestFileLines(const QString& path)
{
    if (QFileInfo(path).isDir())
        return std::nullopt;
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::typeText))
        return std::nullopt;
    QStringList lines;
    QString line;
    while (lines.size() < 6 && file.ReadString(line))
        lines.append(line);
    return lines;
}

} // namespace

bool CULVOImport::Import(const QString& path, int format)
{
    if (format != 0 && format != 1)
        return false;
    const CWaitCursor waitCursor;
    const bool imported = format == 0 ? ImportTestFile(path) : ImportDataFile(path);
    if (!imported)
        ReportImportReadFailure();
    return imported;
}

QString CULVOImport::GetFilter(int format)
{
    if (format == 0)
        return ZmTranslate("ULVO HP4395") + QStringLiteral(" (*.tst)|*.tst|");
    if (format == 1)
        return ZmTranslate("ULVO HP4395") + QStringLiteral(" (*.dat)|*.dat|");
    return {};
}

int CULVOImport::Identify(const QString& path)
{
    const QString lower = path.toLower();
    const QString onDisk = ImportPathOnDisk(path);
    if (lower.contains(QLatin1String(".tst")) && IsTestFile(onDisk))
        return 0;
    if (lower.contains(QLatin1String(".dat")) && IsDataFile(onDisk))
        return 1;
    return -1;
}

bool CULVOImport::IsDataFile(const QString& path)
{
    return UlvoFileStartsWithMagic(path);
}

bool CULVOImport::IsTestFile(const QString& path)
{
    const std::optional<QStringList> lines = UlvoTestFileLines(path);
    return lines && lines->size() >= 6 && IsDataFile(lines->at(4));
}

bool CULVOImport::ImportTestFile(const QString& path)
{
    const std::optional<QStringList> lines = UlvoTestFileLines(path);
    if (!lines || lines->size() < 6)
        return false;
    // Only the data file is read; the side files the fourth line names are not needed.
    return ImportDataFile(lines->at(4));
}

bool CULVOImport::ImportDataFile(const QString& path)
{
    if (!IsDataFile(path))
        return false;
    const std::optional<QByteArray> bytes = ReadWholeImportFile(path);
    std::optional<std::vector<tagTRACE_DATA>> traces = bytes ? ReadTraces(*bytes) : std::nullopt;
    if (!traces)
        return false;
    m_traces = std::move(*traces);
    CImportHandOver handOver;
    const QString fileKey = handOver.AllocateFile(path);
    handOver.SetReadOnly(fileKey);
    handOver.SelectFile(fileKey);
    BuildSweeps(handOver, fileKey);
    // The traces belong to this import alone.
    m_traces.clear();
    handOver.Repaint();
    return true;
}

std::optional<std::vector<tagTRACE_DATA>> CULVOImport::ReadTraces(QByteArrayView bytes)
{
    CImportByteCursor cursor(bytes);
    const std::optional<QByteArrayView> magic = cursor.Take(UlvoMagic().size());
    if (!magic || *magic != UlvoMagic())
        return std::nullopt;
    const std::optional<qint32> traceCount = cursor.LittleI32();
    if (!traceCount || *traceCount < 0 || *traceCount > kUlvoTraceSlots)
        return std::nullopt;
    const auto codes = ReadUlvoSlots(cursor);
    const auto counts = ReadUlvoSlots(cursor);
    if (!codes || !counts || !cursor.Skip(4))
        return std::nullopt;
    const std::optional<quint32> trailerEntries = cursor.LittleU32();
    if (!trailerEntries || !SkipUlvoHeaderBlocks(cursor)
        || !cursor.Skip(qint64(*trailerEntries) * kUlvoTrailerEntryBytes))
        return std::nullopt;

    std::vector<tagTRACE_DATA> traces;
    traces.reserve(std::size_t(*traceCount));
    for (int i = 0; i < *traceCount; ++i) {
        const qint32 count = (*counts)[std::size_t(i)];
        // Every value must be in the file before any is taken, so a count never makes the reader
        // allocate more than the file holds.
        tagTRACE_DATA trace = SplitTraceCode((*codes)[std::size_t(i)]);
        trace.count = count;
        if (!cursor.LittleFloats(count, trace.values))
            return std::nullopt;
        traces.push_back(std::move(trace));
    }
    return traces;
}

tagTRACE_DATA CULVOImport::SplitTraceCode(qint32 code)
{
    // The magnitude in 64 bits: the most negative code has no 32-bit opposite.
    const QString digits = QString::number(std::llabs(qint64(code)));
    const QStringView text(digits);
    tagTRACE_DATA trace;
    trace.winding = UlvoFieldNumber(text.mid(0, 1));
    trace.tap = UlvoFieldNumber(text.mid(1, 2));
    trace.phase = UlvoFieldNumber(text.mid(3, 2));
    trace.range = UlvoFieldNumber(text.mid(5, 1));
    trace.kind = UlvoFieldNumber(text.right(1));
    if (code < 0)
        trace.tap = -trace.tap;
    return trace;
}

float CULVOImport::PointFrequency(int range, int index)
{
    for (const UlvoSegment& segment : kUlvoSegments) {
        if (segment.range == range && index <= segment.last) {
            const float step = (segment.lastHz - segment.firstHz) / float(segment.last - segment.first);
            return float(index - segment.first) * step + segment.firstHz;
        }
    }
    return 0.0f;
}

namespace {

// The frequency of a point as PointFrequency gives it, taken from the grids of ranges 1 to 5
// worked out once: every value of a file asks for one, and the segment search and division for
// each of them cost more than the conversion of the value itself.
float UlvoGridFrequency(int range, int index)
{
    using RangeGrid = std::array<float, kUlvoPointsPerRange>;
    static const std::array<RangeGrid, kUlvoRangeSpans.size()> grids = [] {
        std::array<RangeGrid, kUlvoRangeSpans.size()> built{};
        for (std::size_t r = 0; r < built.size(); ++r)
            for (int k = 0; k < kUlvoPointsPerRange; ++k)
                built[r][std::size_t(k)] = CULVOImport::PointFrequency(int(r) + 1, k);
        return built;
    }();
    if (range < 1 || range > int(grids.size()) || index < 0 || index >= kUlvoPointsPerRange)
        return CULVOImport::PointFrequency(range, index);
    return grids[std::size_t(range - 1)][std::size_t(index)];
}

} // namespace

float CULVOImport::RangeStep(int range, int count)
{
    if (range < 1 || range > int(kUlvoRangeSpans.size()) || count <= 0)
        return 0.0f;
    const auto& [start, stop] = kUlvoRangeSpans[std::size_t(range - 1)];
    return (stop - start) / float(count);
}

int CULVOImport::FindTrace(int winding, int tap, int phase, int range, int kind) const
{
    for (std::size_t i = 0; i < m_traces.size(); ++i) {
        const tagTRACE_DATA& trace = m_traces[i];
        if (!trace.used && trace.winding == winding && trace.tap == tap && trace.phase == phase && trace.range == range
            && trace.kind == kind)
            return int(i);
    }
    return -1;
}

QString CULVOImport::WindingName(int code)
{
    static const char* const names[] = {"HV", "LV", "Tertiary", "Transfers"};
    if (code >= 1 && code <= 4)
        return QString::fromLatin1(names[code - 1]);
    if (code >= 5 && code <= 14)
        return QStringLiteral("User def. %1").arg(code - 4);
    return QStringLiteral("Unknown");
}

QString CULVOImport::PhaseName(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("R");
    case 2:
        return QStringLiteral("S");
    case 3:
        return QStringLiteral("T");
    default:
        return QStringLiteral("?");
    }
}

void CULVOImport::SendFullCurve(std::vector<tagCURVEPOINT_DATA>& points, const QString& sweepId)
{
    CImportHandOver().SendCurve(sweepId, points, true);
}

void CULVOImport::BuildSweeps(CImportHandOver& handOver, const QString& fileKey)
{
    const auto startsSweep = [](const tagTRACE_DATA& trace) { return !trace.used && trace.kind != kUlvoPhaseKind; };
    std::vector<tagCURVEPOINT_DATA> points;
    for (auto next = std::ranges::find_if(m_traces, startsSweep); next != m_traces.end();
         next = std::ranges::find_if(m_traces, startsSweep)) {
        // Room for a connection's ranges joined; the legend takes the array as the sweep's points.
        points.reserve(kUlvoRangeSpans.size() * kUlvoPointsPerRange);
        const int winding = next->winding;
        const int tap = next->tap;
        const int phase = next->phase;
        const QString sweepKey = handOver.AllocateSweep(fileKey, UlvoSweepName());
        float previousEnd = 0.0f;
        for (int current = int(next - m_traces.begin()); current >= 0;) {
            AppendRangePoints(current, previousEnd, points);
            m_traces[std::size_t(current)].used = true;
            const int range = m_traces[std::size_t(current)].range;
            current = FindTrace(winding, tap, phase, range + 1, m_traces[std::size_t(current)].kind);
            // The next range starts where this one ends, whether or not its last point was kept.
            previousEnd = PointFrequency(range, kUlvoPointsPerRange - 1);
        }
        SendFullCurve(points, sweepKey);
        handOver.SetReadOnly(sweepKey);
        handOver.MarkMeasured(sweepKey);
        handOver.SetSweepProperty(sweepKey, QStringLiteral("Phase"), PhaseName(phase));
        handOver.SetSweepProperty(sweepKey, QStringLiteral("Tap"), QString::number(tap));
        handOver.SetSweepProperty(sweepKey, QStringLiteral("Winding"), WindingName(winding));
    }
}

void CULVOImport::AppendRangePoints(int trace, float previousEnd, std::vector<tagCURVEPOINT_DATA>& points)
{
    const tagTRACE_DATA& magnitude = m_traces[std::size_t(trace)];
    const int partnerIndex =
        FindTrace(magnitude.winding, magnitude.tap, magnitude.phase, magnitude.range, kUlvoPhaseKind);
    const tagTRACE_DATA* partner = nullptr;
    if (partnerIndex >= 0) {
        m_traces[std::size_t(partnerIndex)].used = true;
        partner = &m_traces[std::size_t(partnerIndex)];
    }
    // A short trace gives the points it has values for; values beyond the grid are not used.
    const int count = std::min<int>(int(magnitude.values.size()), kUlvoPointsPerRange);
    for (int k = 0; k < count; ++k) {
        const float frequency = UlvoGridFrequency(magnitude.range, k);
        if (frequency < previousEnd)
            continue;
        const float ratio = DecibelToRatio(magnitude.values[std::size_t(k)]);
        const float radians = partner && std::size_t(k) < partner->values.size()
                                  ? partner->values[std::size_t(k)] / kUlvoDegreesPerRadian
                                  : 0.0f;
        points.push_back(tagCURVEPOINT_DATA{frequency, {1.0f, ratio, ratio, 0.0f, radians, radians}});
    }
}
