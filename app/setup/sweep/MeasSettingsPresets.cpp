// The band presets: the band table written into the configuration, where new tests read their
// default bands from (ZEMIGetDefaultMeas).
#include "app/setup/sweep/MeasSettingsDlg.h"

#include "common/settings/Gettext.h"
#include "common/text/ZEMINumbers.h"
#include "config/ZemiConfig.h"

namespace {

// Turns the band table into entries of one configuration section: the number of bands, the
// inverted flag, then eight entries for each band under the prefix Band0_, Band1_ and so on.
// Numeric entries pass through writePresetNumber, the flag is plain text, and the outcome of each
// write is folded into the one result returned.
const QString kPresetSection = QStringLiteral("MeasSettingsDlg");
const QString kPresetSeparator = QStringLiteral(".");

bool writePresetNumber(const QString& key, const QString& text)
{
    // The separator names the decimal point used in the text; the entry itself is stored with a
    // colon there, so 0.100000 becomes 0:100000.
    return SetConfigStringNumSep(kPresetSeparator, kPresetSection, key, text) != 0;
}

} // namespace

bool CMeasSettingsDlg::SaveBandPresets() const
{
    // Every entry is written, even after a refusal, so one bad entry costs no other.
    bool written = writePresetNumber(QStringLiteral("Bands"), QString::number(GetBandCount()));
    // Unlike &&, the &= still runs its right side once the result is false.
    written &= SetConfigString(kPresetSection, QStringLiteral("Inverted"),
                               m_invertedAtOk ? QStringLiteral("true") : QStringLiteral("false")) != 0;
    for (int row = 1; row <= GetBandCount(); ++row) {
        // Rows count from 1 because row 0 is the heading, keys from 0: row 1 is written as Band0_.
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
                                         ZmExactNumberText(ReadValueCell(row, number.column)));
        // The points per decade are taken from the cell's text, so 200 is stored without decimals.
        written &= writePresetNumber(prefix + QStringLiteral("PD"), m_grid.GetItemText(row, ColPD));
        written &= writePresetNumber(prefix + QStringLiteral("BandMode"),
                                     IsLogarithmicRow(row) ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return written;
}
