/*
 * Reads a comma-separated text export into curves of frequency and level, thins them and hands
 * each curve over as a sweep. Identify looks at the path and the heading line; Import goes through
 * ImportTxt, which has ReadFramitFile collect the whole file before the first hand-over call.
 * Levels stay in dB until ThinnedPoints has chosen the points to send. The frequency of the first
 * usable data line travels from the reader to the thinning, where it sets the lower limit for all
 * curves.
 */
#include "import/FramitImport.h"

#include "import/ImportHandOver.h"
#include "import/ImportNumbers.h"
#include "import/ImportPathCase.h"

#include "common/files/StdioFileEx.h"
#include "common/settings/Gettext.h"
#include "common/ui/WaitCursor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool OpenFramitText(CStdioFileEx& file, const QString& path)
{
    return file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::typeText);
}

// A field without a leading number counts as 0, which for a level means 0 dB, a ratio of 1.
float FramitNumber(QStringView field)
{
    return static_cast<float>(ImportLeadingNumber(field).value_or(0.0));
}

} // namespace

// 20 dB gives 10 and -40 dB gives 0.01. Levels above roughly 770 dB exceed the float range, which
// is why ThinnedPoints tests the result for being finite.
float CFramitImport::Magnitude(float level)
{
    return static_cast<float>(std::pow(10.0, level / 20.0f));
}

bool CFramitImport::Import(const QString& path, int format)
{
    // An unknown format is refused silently; the failure message is for files that could not be
    // read.
    if (format != 0)
        return false;
    if (!ImportTxt(path)) {
        ReportImportReadFailure();
        return false;
    }
    return true;
}

QString CFramitImport::GetFilter(int format)
{
    return format == 0 ? ZmTranslate("Framit Export Files") + QStringLiteral(" (*.txt)|*.txt|") : QString();
}

int CFramitImport::Identify(const QString& path)
{
    if (!path.toLower().contains(QLatin1String(".txt")))
        return -1;
    return IsFramitFile(ImportPathOnDisk(path)) ? 0 : -1;
}

bool CFramitImport::IsFramitFile(const QString& path)
{
    CStdioFileEx file;
    if (!OpenFramitText(file, path))
        return false;
    QString line;
    return file.ReadString(line) && line.contains(QLatin1String("Frequency (kHz)"));
}

bool CFramitImport::ReadFramitFile(const QString& path, QList<Curve>& curves, float& firstFrequency)
{
    CStdioFileEx file;
    QString line;
    // IsFramitFile reads through its own file object, so this one starts at the top again. The
    // read here consumes the heading line and leaves the loop below with data lines only.
    if (!IsFramitFile(path) || !OpenFramitText(file, path) || !file.ReadString(line))
        return false;
    QStringList headings;
    SplitToArray(headings, line, QStringLiteral(","));
    // Field i of a data line belongs to curve columnOf[i]; a frequency heading (-1), field 0 and
    // a field beyond the headings belong to none and add nothing.
    std::vector<qsizetype> columnOf(static_cast<std::size_t>(headings.size()), -1);
    for (qsizetype i = 1; i < headings.size(); ++i) {
        if (!headings[i].contains(QLatin1String("Frequency"))) {
            // The size before the append is the index the new curve will get. Headings "Frequency
            // (kHz),A,Frequency (kHz),B" give columnOf -1, 0, -1, 1.
            columnOf[static_cast<std::size_t>(i)] = curves.size();
            curves.append(Curve{headings[i], {}, {}});
        }
    }
    bool anyFrequency = false;
    QList<QStringView> fields;
    while (file.ReadString(line)) {
        fields.clear();
        if (SplitToViews(fields, line, u",") < 2)
            continue;
        const float frequency = FramitNumber(fields[0]) * 1000.0f;
        if (!anyFrequency && std::isfinite(frequency)) {
            firstFrequency = frequency;
            anyFrequency = true;
        }
        // A line shorter than the headings adds nothing to its missing columns, so curves can
        // differ in length; each therefore keeps its own frequencies.
        const qsizetype used = std::min(fields.size(), headings.size());
        for (qsizetype i = 1; i < used; ++i) {
            const qsizetype column = columnOf[static_cast<std::size_t>(i)];
            if (column < 0)
                continue;
            curves[column].frequencies.append(frequency);
            curves[column].levels.append(FramitNumber(fields[i]));
        }
    }
    return true;
}

QList<qsizetype> CFramitImport::ThinnedPoints(const Curve& curve, float firstFrequency)
{
    QList<qsizetype> kept;
    // The comparison below is strict, so a point exactly at firstFrequency passes and lower ones
    // are dropped.
    double threshold = firstFrequency;
    double exponent = 0.0;
    const qsizetype count = std::min(curve.frequencies.size(), curve.levels.size());
    for (qsizetype i = 0; i < count; ++i) {
        const float frequency = curve.frequencies[i];
        if (!std::isfinite(frequency) || frequency < threshold || !std::isfinite(Magnitude(curve.levels[i])))
            continue;
        kept.append(i);
        // From the second point on, one point per fiftieth of a decade from 0.01 Hz up.
        threshold = 0.01 * std::pow(10.0, exponent);
        // Only a kept point moves the threshold: it is 0.01 after the first, about 0.01047 after
        // the second. The step is the float 0.02 widened to double, so writing 0.02 would shift
        // the thresholds slightly.
        exponent += static_cast<double>(0.02f);
    }
    return kept;
}

bool CFramitImport::ImportTxt(const QString& path)
{
    const CWaitCursor wait;
    QList<Curve> curves;
    float firstFrequency = 0;
    if (!ReadFramitFile(path, curves, firstFrequency))
        return false;
    // A heading without curve columns, or no value in any of them, is refused before anything
    // reaches the legend.
    const bool anyValue = std::any_of(curves.cbegin(), curves.cend(), [](const Curve& curve) { return !curve.frequencies.isEmpty(); });
    if (!anyValue)
        return false;
    CImportHandOver handOver;
    const QString fileKey = handOver.AllocateFile(path);
    handOver.SelectFile(fileKey);
    handOver.SetReadOnly(fileKey);
    for (const Curve& curve : curves) {
        const QString sweepKey = handOver.AllocateSweep(fileKey, curve.name);
        handOver.SetReadOnly(sweepKey);
        // The export has no phase column, so 0 is sent. A curve with no kept point still gets its
        // sweep.
        for (const qsizetype i : ThinnedPoints(curve, firstFrequency))
            handOver.SendPoint(sweepKey, curve.frequencies[i], Magnitude(curve.levels[i]), 0.0);
        handOver.MarkMeasured(sweepKey);
    }
    handOver.Repaint();
    return true;
}
