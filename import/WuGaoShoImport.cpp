/*
 * Imports a text file that holds attenuations but no frequencies: the frequency of each value
 * follows from its position in the file and a fixed grid. ImportDat reads the header lines, then
 * the values as linear ratios, and lets GridPoints pair them with the grid. Only a complete file
 * reaches the legend, as one read-only sweep named from the header.
 */
#include "import/WuGaoShoImport.h"

#include "import/ImportHandOver.h"
#include "import/ImportNumbers.h"
#include "import/ImportPathCase.h"

#include "common/files/StdioFileEx.h"
#include "common/settings/Gettext.h"

#include <array>
#include <cmath>

namespace {

constexpr int kWuGaoShoHeaderLines = 8;

// One segment of the frequency grid: from its first frequency up by its step while below its
// limit, taking the values from its first one on.
struct WuGaoShoSegment
{
    int first;
    int step;
    int below;
    int firstValue;
};

// The first values of the segments leave gaps, so some values of the file are never used. The
// first segment has 500 points, 500 to 9981 Hz, from values 0 to 499; the second starts at value
// 505, so 500 to 504 are passed over. The last one ends at 998000 Hz with value 1999.
constexpr std::array<WuGaoShoSegment, 4> kWuGaoShoGrid = {{
    {500, 19, 10000, 0},
    {10150, 195, 99850, 505},
    {100000, 800, 500000, 1000},
    {500000, 1000, 999000, 1501},
}};

bool OpenWuGaoShoText(CStdioFileEx& file, const QString& path)
{
    return file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::typeText);
}

// An attenuation in dB to a linear ratio.
float WuGaoShoMagnitude(const QString& line)
{
    // The file gives attenuation as a positive number, hence the negative divisor: 40 becomes
    // 10^(40 / -20) = 0.01. A line without a number counts as 0 dB, ratio 1.
    const float attenuation = static_cast<float>(ImportLeadingNumber(line).value_or(0.0));
    return static_cast<float>(std::pow(10.0, attenuation / -20.0f));
}

// The sweep name: line 7, ", ", then lines 2, 3 and 4, without double quotes.
QString WuGaoShoSweepName(const QStringList& header)
{
    QString name = header[6] + QStringLiteral(", ") + header[1] + header[2] + header[3];
    name.remove(QLatin1Char('"'));
    return name;
}

} // namespace

bool CWuGaoShoImport::Import(const QString& path, int format)
{
    if (format != 0)
        return false;
    if (!ImportDat(path)) {
        ReportImportReadFailure();
        return false;
    }
    return true;
}

QString CWuGaoShoImport::GetFilter(int format)
{
    return format == 0 ? ZmTranslate("WuGaoSho SFRA") + QStringLiteral(" (*.dat)|*.dat|") : QString();
}

int CWuGaoShoImport::Identify(const QString& path)
{
    if (!path.toLower().contains(QLatin1String(".dat")))
        return -1;
    return IsWuGaoShoFile(ImportPathOnDisk(path)) ? 0 : -1;
}

// The content test is a double quote as the very first character of the file.
bool CWuGaoShoImport::IsWuGaoShoFile(const QString& path)
{
    CStdioFileEx file;
    if (!OpenWuGaoShoText(file, path))
        return false;
    QString line;
    return file.ReadString(line) && line.startsWith(QLatin1Char('"'));
}

std::vector<tagCURVEPOINT_DATA> CWuGaoShoImport::GridPoints(const std::vector<float>& magnitudes)
{
    std::vector<tagCURVEPOINT_DATA> points;
    points.reserve(kGridPoints);
    for (const WuGaoShoSegment& segment : kWuGaoShoGrid) {
        for (int i = 0; segment.first + i * segment.step < segment.below; ++i) {
            const std::size_t value = static_cast<std::size_t>(segment.firstValue + i);
            // Too few values end the curve at the last point that has one, instead of reading past
            // the vector.
            if (value >= magnitudes.size())
                return points;
            const float magnitude = magnitudes[value];
            // The file has no phase, so all phases are 0; channel 0 is the constant reference 1.
            points.push_back(tagCURVEPOINT_DATA{static_cast<float>(segment.first + i * segment.step),
                                                {1.0f, magnitude, magnitude, 0.0f, 0.0f, 0.0f}});
        }
    }
    return points;
}

bool CWuGaoShoImport::ImportDat(const QString& path)
{
    CStdioFileEx file;
    if (!IsWuGaoShoFile(path) || !OpenWuGaoShoText(file, path))
        return false;
    QStringList header;
    QString line;
    // The size is tested before the read, so the loop stops without consuming the first value
    // line.
    while (header.size() < kWuGaoShoHeaderLines && file.ReadString(line))
        header.append(line);
    if (header.size() < kWuGaoShoHeaderLines)
        return false;
    std::vector<float> magnitudes;
    magnitudes.reserve(kValueCount);
    // Lines beyond the expected number of values are not read.
    while (magnitudes.size() < std::size_t(kValueCount) && file.ReadString(line))
        magnitudes.push_back(WuGaoShoMagnitude(line));
    file.Close();
    // A file short of values is refused before anything reaches the legend.
    if (magnitudes.size() < std::size_t(kValueCount))
        return false;
    CImportHandOver handOver;
    const QString fileKey = handOver.AllocateFile(path);
    const QString sweepKey = handOver.AllocateSweep(fileKey, WuGaoShoSweepName(header));
    handOver.SetReadOnly(fileKey);
    handOver.SelectFile(fileKey);
    handOver.SendCurve(sweepKey, GridPoints(magnitudes), true);
    handOver.SetReadOnly(sweepKey);
    handOver.MarkMeasured(sweepKey);
    handOver.Repaint();
    return true;
}
