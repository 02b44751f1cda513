#include "import/NorthChinaImport.h"

#include "import/ImportNumbers.h"
#include "import/ImportPathCase.h"

#include "common/files/StdioFileEx.h"
#include "common/settings/Gettext.h"
#include "common/ui/WaitCursor.h"

#include <cmath>

namespace {

constexpr int kNorthChinaHeaderLines = 6;
// The divisor the format's phases are turned into radians with, in single precision.
constexpr float kNorthChinaDegreesPerRadian = 57.2957763671875f;

const QString& NorthChinaMarker()
{
    static const QString marker = QStringLiteral("POWER COMPANY NAME AND SUBSTATION NAME");
    return marker;
}

bool OpenNorthChinaText(CStdioFileEx& file, const QString& path)
{
    return file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::typeText);
}

} // namespace

bool CNorthChinaImport::Import(const QString& path, int format)
{
    if (format != 0)
        return false;
    const CWaitCursor wait;
    ImportSweepLists sweep;
    // Everything is read before the first send: a refused file leaves nothing in the legend.
    if (!ReadNorthChinaFile(path, sweep)) {
        ReportImportReadFailure();
        return false;
    }
    return HandOverWithoutNameplate(path, QStringLiteral("Sweep 1"), sweep);
}

QString CNorthChinaImport::GetFilter(int format)
{
    return format == 0 ? ZmTranslate("North China EPRI Files") + QStringLiteral(" (*.*)|*.*|") : QString();
}

int CNorthChinaImport::Identify(const QString& path)
{
    return IsNorthChinaFile(ImportPathOnDisk(path)) ? 0 : -1;
}

bool CNorthChinaImport::IsNorthChinaFile(const QString& path)
{
    CStdioFileEx file;
    if (!OpenNorthChinaText(file, path))
        return false;
    QString line;
    return file.ReadString(line) && file.ReadString(line) && line.contains(NorthChinaMarker());
}

float CNorthChinaImport::WrapPhase(float degrees)
{
    // The remainder gives what subtracting or adding whole turns gives, also for values so large
    // that a turn no longer changes them.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped > 180.0f)
        wrapped -= 360.0f;
    else if (wrapped < -180.0f)
        wrapped += 360.0f;
    return wrapped / kNorthChinaDegreesPerRadian;
}

bool CNorthChinaImport::ReadNorthChinaFile(const QString& path, ImportSweepLists& sweep)
{
    CStdioFileEx file;
    if (!OpenNorthChinaText(file, path))
        return false;
    QString line;
    if (!file.ReadString(line))
        return false;
    // The rest of the header, whatever it holds; a file cut off inside it has no data.
    for (int i = 1; i < kNorthChinaHeaderLines; ++i) {
        if (!file.ReadString(line))
            break;
    }
    float lastFrequency = -1.0f;
    QList<QStringView> fields;
    while (file.ReadString(line)) {
        if (line.isEmpty() || line.contains(QLatin1String("NaN")))
            continue;
        fields.clear();
        if (SplitToViews(fields, line, u",") != 4)
            break;
        const float frequency = static_cast<float>(ImportLeadingNumber(fields[1]).value_or(0.0));
        // A frequency that is no finite number never becomes the last one: the lines after it
        // are still compared with the real frequencies before it.
        if (!std::isfinite(frequency) || frequency < lastFrequency)
            continue;
        lastFrequency = frequency;
        const float dB = static_cast<float>(ImportLeadingNumber(fields[2]).value_or(0.0));
        const float degrees = static_cast<float>(ImportLeadingNumber(fields[3]).value_or(0.0));
        sweep.frequencies.append(frequency);
        sweep.magnitudes.append(DecibelToRatio(dB));
        sweep.phases.append(WrapPhase(degrees));
    }
    return true;
}
