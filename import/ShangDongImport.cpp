/*
 * Recognises and imports a text curve of alternating frequency and amplitude lines. The file is
 * read whole into memory, and a view of the unread remainder is passed along: ReadLine shortens it
 * from the front, SkipTwdHead uses it up to and including the first frequency, and ImportTwd goes
 * on from there. The identification runs the same head check as the import, so both accept the
 * same content. Nothing is allocated for the legend until that check has passed.
 */
#include "import/ShangDongImport.h"

#include "import/ImportHandOver.h"
#include "import/ImportPathCase.h"

#include "common/settings/Gettext.h"
#include "common/text/NumberToken.h"
#include "common/ui/WaitCursor.h"

#include <QtCore/QFile>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace {

// The view points into the middle of the file's bytes with no closing zero, so its length has to
// go along.
double TwdLineValue(QByteArrayView line)
{
    return ReadNumberToken(std::string_view(line.data(), static_cast<std::size_t>(line.size())));
}

// The whole file; none when it does not open.
std::optional<QByteArray> ReadTwdBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Skips the head: true with the first line of a value other than 0, false when an empty line
// (or the end of the file) comes first.
bool SkipTwdHead(QByteArrayView& rest, double& firstValue)
{
    // The lines "0", "0", "50", "-3" give true with firstValue 50, and rest then starts at "-3".
    // The loop ends because an exhausted rest yields an empty line.
    for (;;) {
        const QByteArrayView line = CShangDongImport::ReadLine(rest);
        if (line.isEmpty())
            return false;
        firstValue = TwdLineValue(line);
        if (firstValue != 0.0)
            return true;
    }
}

tagCURVEPOINT_DATA TwdPoint(double frequency, double amplitude)
{
    // Decibels to an amplitude ratio: -20 gives 0.1 and 0 gives 1. The file holds no phase, so the
    // last three values stay 0.
    const float magnitude = static_cast<float>(std::pow(10.0, static_cast<float>(amplitude) / 20.0f));
    return tagCURVEPOINT_DATA{static_cast<float>(frequency), {1.0f, magnitude, magnitude, 0.0f, 0.0f, 0.0f}};
}

} // namespace

bool CShangDongImport::Import(const QString& path, int format)
{
    if (format != 0)
        return false;
    if (!ImportTwd(path)) {
        ReportImportReadFailure();
        return false;
    }
    return true;
}

QString CShangDongImport::GetFilter(int format)
{
    return format == 0 ? ZmTranslate("ShangDong EPRI") + QStringLiteral(" (*.twd)|*.twd|") : QString();
}

int CShangDongImport::Identify(const QString& path)
{
    // The name is tested first, so files without ".twd" in their path are not opened at all.
    if (!path.toLower().contains(QLatin1String(".twd")))
        return -1;
    return IsTwdFile(ImportPathOnDisk(path)) ? 0 : -1;
}

QByteArrayView CShangDongImport::ReadLine(QByteArrayView& rest)
{
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != '\r' && rest[end] != '\n' && rest[end] != '\f')
        ++end;
    const QByteArrayView line = rest.first(end);
    // Steps over the line end as well: "50\n-3" gives "50" and leaves "-3". A last line without an
    // end has end equal to the size, and the minimum keeps the slice inside the view.
    rest = rest.sliced(std::min(end + 1, rest.size()));
    return line;
}

bool CShangDongImport::IsTwdFile(const QString& path)
{
    const std::optional<QByteArray> bytes = ReadTwdBytes(path);
    QByteArrayView rest = bytes ? QByteArrayView(*bytes) : QByteArrayView();
    double firstValue = 0;
    return bytes && SkipTwdHead(rest, firstValue);
}

QString CShangDongImport::SweepNameOf(const QString& path)
{
    // Both separators count, and with none nameStart is 0. "C:\data\a.b.twd" has nameStart 8 and
    // its last dot at 11, which gives "a.b".
    const qsizetype nameStart = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder's name is no extension of the file.
    if (dot < nameStart)
        return QString();
    return path.mid(nameStart, dot - nameStart);
}

bool CShangDongImport::ImportTwd(const QString& path)
{
    const CWaitCursor wait;
    const std::optional<QByteArray> bytes = ReadTwdBytes(path);
    if (!bytes)
        return false;
    // Only a view: bytes must outlive rest and every line taken from it.
    QByteArrayView rest(*bytes);
    double frequency = 0;
    // Has to come before AllocateFile, or a refused file would leave an entry behind.
    if (!SkipTwdHead(rest, frequency))
        return false;
    CImportHandOver handOver;
    const QString fileKey = handOver.AllocateFile(path);
    const QString sweepKey = handOver.AllocateSweep(fileKey, SweepNameOf(path));
    handOver.SelectFile(fileKey);
    handOver.SetReadOnly(fileKey);
    handOver.SetReadOnly(sweepKey);
    std::vector<tagCURVEPOINT_DATA> points;
    // Two lines make a point: half the line ends left is room enough.
    points.reserve(std::size_t(std::count_if(rest.begin(), rest.end(), [](char c) { return c == '\r' || c == '\n' || c == '\f'; }) / 2 + 1));
    // The head check has already taken the first frequency, so the next line is an amplitude. With
    // 50 taken, "-3", "60", "-4", "70" give the points (50, -3) and (60, -4); the 70 has no
    // partner and is dropped.
    bool amplitudeNext = true;
    for (QByteArrayView line = ReadLine(rest); !line.isEmpty(); line = ReadLine(rest)) {
        const double value = TwdLineValue(line);
        if (amplitudeNext)
            points.push_back(TwdPoint(frequency, value));
        else
            frequency = value;
        amplitudeNext = !amplitudeNext;
    }
    handOver.SendCurve(sweepKey, std::move(points), true);
    handOver.MarkMeasured(sweepKey);
    handOver.Repaint();
    return true;
}
