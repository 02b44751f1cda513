// The band presets: the band table written into the configuration, where new tests read their
// default bands from (ZEMIGetDefaultMeas).
#include "app/setup/sweep/MeasSettingsDlg.h"

#include "common/settings/Gettext.h"
#include "common/text/ZEMINumbers.h"
#include "config/ZemiConfig.h"

#include <charconv>

namespace {

const QString kPresetSection = QStringLiteral("MeasSettingsDlg");
const QString kPresetSeparator = QStringLiteral(".");

// The stored form of a preset number: C's "%f" (20 is "20.000000"), as long as that text reads
// back to the same number; a value "%f" would lose ("1e-07", which "%f" writes as 0) is written
// as the shortest text that reads back exactly.
QString presetNumberText(double value)
{
    const QString fixed = QString::asprintf("%f", value);
    if (strToFloat(fixed) == value)
        return fixed;
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc())
        return fixed;
    return QString::fromLatin1(buffer, end - buffer);
}

bool writePresetNumber(const QString& key, const QString& text)
{
    return SetConfigStringNumSep(kPresetSeparator, kPresetSection, key, text) != 0;
}

} // namespace

bool CMeasSettingsDlg::SaveBandPresets() const
{
    // Every entry is written, even after a refusal, so one bad entry costs no other.
    bool written = writePresetNumber(QStringLiteral("Bands"), QString::number(GetBandCount()));
    written &= SetConfigString(kPresetSection, QStringLiteral("Inverted"),
                               m_invertedAtOk ? QStringLiteral("true") : QStringLiteral("false")) != 0;
    for (int row = 1; row <= GetBandCount(); ++row) {
        const QString prefix = QStringLiteral("Band%1_").arg(row - 1);
        const struct
        {
            const char* key;
            int column;
        } numbers[] = {{"StartFreq", ColStart},         {"StopFreq", ColStop},
                       {"MinTime", ColMinTime},         {"MinCycles", ColMinCycles},
                       {"MinSkipTime", ColMinSkipTime}, {"MinSkipCycles", ColMinSkipCycles}};
        for (const auto& number : numbers)
            written &= writePresetNumber(prefix + QLatin1String(number.key),
                                         presetNumberText(ReadValueCell(row, number.column)));
        written &= writePresetNumber(prefix + QStringLiteral("PD"), m_grid.GetItemText(row, ColPD));
        written &= writePresetNumber(prefix + QStringLiteral("BandMode"),
                                     IsLogarithmicRow(row) ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return written;
}
