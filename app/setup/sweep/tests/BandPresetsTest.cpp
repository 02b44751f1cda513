// Band presets: what preset mode writes into the configuration, and how new tests read it back.
#include "app/setup/sweep/tests/SweepDialogFixture.h"

#include "common/settings/MeasDefaults.h"

#include "common/text/ZEMINumbers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>

namespace {

// Checks the band presets in both directions: a preset dialog is run to OK and applied, then the
// stored entries are compared as text and ZEMIGetDefaultMeas reads them back as bands. Some tests
// instead write the entries by hand first and let the dialog load them. OK has to come before
// ApplyToSweep, because the inverted flag that is written is the one taken at OK. The tests rely
// on the fixture for the configuration, the modal runs and the record of messages shown.
QString storedPreset(const char* key)
{
    // The fallback text makes an absent key fail a comparison visibly instead of looking like an
    // empty entry.
    return GetConfigString(QStringLiteral("MeasSettingsDlg"), QString::fromLatin1(key), QStringLiteral("<none>"));
}

} // namespace

class BandPresets : public SweepDialogTest
{
protected:
    // Runs a preset dialog holding the bands to OK and applies it.
    bool confirmPresets(const std::vector<TestBand>& bands, bool inverted = false)
    {
        // The second argument selects preset mode, where the name field 1028 stays empty and
        // disabled because there is no sweep to name.
        auto dialog = dialogWith(bands, true);
        // The callback works on the controls while the dialog runs modally; the flag has to be set
        // before button 1, OK, is clicked, or the dialog would take the old state.
        const int result = runModal(*dialog, [&] {
            EXPECT_FALSE(control(*dialog, 1028)->isEnabled());
            EXPECT_TRUE(control<QLineEdit>(*dialog, 1028)->text().isEmpty());
            control<QCheckBox>(*dialog, 1471)->setChecked(inverted);
            control<QPushButton>(*dialog, 1)->click();
        });
        EXPECT_EQ(result, LYTLayoutDialog::IDOK);
        return dialog->ApplyToSweep();
    }
};

TEST_F(BandPresets, PresetModeWritesTheTableInTheStoredNumberForm)
{
    ASSERT_TRUE(confirmPresets({{20, 2000, 200, 0.1, true}, {2000, 2e6, 200, 0.1, false}}));
    EXPECT_TRUE(askedTexts().isEmpty()) << "an empty name is accepted in preset mode";
    // Measured quantities are stored with six decimals and a colon, while the count, the points
    // per decade and the mode are bare whole numbers. The stop of 2e6 must appear as
    // 2000000:000000, not in the short form its cell shows.
    const struct
    {
        const char* key;
        const char* value;
    } expected[] = {{"Bands", "2"},
                    {"Inverted", "false"},
                    {"Band0_StartFreq", "20:000000"},
                    {"Band0_StopFreq", "2000:000000"},
                    {"Band0_PD", "200"},
                    {"Band0_MinTime", "0:100000"},
                    {"Band0_MinCycles", "12:000000"},
                    {"Band0_MinSkipTime", "0:010000"},
                    {"Band0_MinSkipCycles", "1:000000"},
                    {"Band0_BandMode", "1"},
                    {"Band1_StartFreq", "2000:000000"},
                    {"Band1_StopFreq", "2000000:000000"},
                    {"Band1_BandMode", "0"}};
    for (const auto& e : expected)
        EXPECT_EQ(storedPreset(e.key), e.value) << e.key;

    // Reading back must give the numbers that went in, compared exactly: 0.1 stored as 0:100000 is
    // 0.1 again.
    const std::unique_ptr<CSweepBandList> read = ZEMIGetDefaultMeas();
    ASSERT_EQ(read->GetCount(), 2);
    EXPECT_FALSE(read->inverted);
    const tagSWEEPBAND_DATA& first = *read->GetHead();
    const tagSWEEPBAND_DATA& second = *read->GetTail();
    EXPECT_EQ(std::make_pair(first.startFrequency, first.stopFrequency), std::make_pair(20.0, 2000.0));
    EXPECT_EQ(std::make_pair(second.startFrequency, second.stopFrequency), std::make_pair(2000.0, 2e6));
    EXPECT_TRUE(first.bandMode);
    EXPECT_FALSE(second.bandMode);
    EXPECT_EQ(first.pointsPerDecade, 200);
    EXPECT_EQ(first.minTime, 0.1);
}

TEST_F(BandPresets, AShorterListLeavesTheOlderKeysAndIsReadWhole)
{
    // The fifth band is the only linear one, so its mode entry of 0 can be recognised after the
    // second, shorter list is written.
    ASSERT_TRUE(confirmPresets(
        {{10, 20}, {20, 30}, {30, 40}, {40, 50}, {50, 60, 200, 0.1, false}}, true));
    EXPECT_EQ(storedPreset("Inverted"), "true");
    // Two bands rewrite only Band0_ and Band1_. The start of 30 under Band2_ therefore still comes
    // from the first list.
    ASSERT_TRUE(confirmPresets({{100, 200}, {200, 300}}));
    EXPECT_EQ(storedPreset("Bands"), "2");
    EXPECT_EQ(storedPreset("Band2_StartFreq"), "30:000000");
    EXPECT_EQ(storedPreset("Band4_BandMode"), "0");
    // The reader goes by the stored count of 2, so the leftover entries of bands 2 to 4 do not
    // come back as bands.
    const std::unique_ptr<CSweepBandList> read = ZEMIGetDefaultMeas();
    EXPECT_EQ(read->GetCount(), 2);
    EXPECT_EQ(read->GetTail()->stopFrequency, 300.0);
}

TEST_F(BandPresets, AValueTooSmallForSixDecimalsKeepsItsExactForm)
{
    // Six decimals would turn 0.0000004 into zero, so such a value is written as 4e-07. A value
    // that fits is brought to the usual form, 0:1 becoming 0:100000, and 1234567:25 keeps the
    // digits that its cell does not show.
    const struct
    {
        const char* storedMinTime;
        const char* rewritten;
    } cases[] = {{"1e-07", "1e-07"}, {"0:1", "0:100000"}, {"0:0000004", "4e-07"}, {"1234567:25", "1234567:250000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedMinTime);
        // A preset list as an earlier version or a hand edit left it, loaded by a preset dialog.
        SetConfigString(kSection, QStringLiteral("Bands"), QStringLiteral("1"));
        SetConfigString(kSection, QStringLiteral("Band0_StartFreq"), QStringLiteral("20:000000"));
        SetConfigString(kSection, QStringLiteral("Band0_StopFreq"), QStringLiteral("2000:000000"));
        SetConfigString(kSection, QStringLiteral("Band0_MinTime"), QString::fromLatin1(c.storedMinTime));
        CMeasSettingsDlg dialog(nullptr, true);
        // The dialog is confirmed without touching a field, so any difference in the stored text
        // comes from loading and writing alone.
        const int result = runModal(dialog, [&] { control<QPushButton>(dialog, 1)->click(); });
        ASSERT_EQ(result, LYTLayoutDialog::IDOK);
        EXPECT_EQ(dialog.GetBandCount(), 1);
        ASSERT_TRUE(dialog.ApplyToSweep());
        EXPECT_EQ(storedPreset("Band0_MinTime"), c.rewritten);
        // The stored colon is turned back into a point to get the number meant; the value read
        // after the rewrite must equal it exactly.
        EXPECT_EQ(ZEMIGetDefaultMeas()->GetHead()->minTime,
                  strToFloat(QString::fromLatin1(c.storedMinTime).replace(':', '.')));
    }
}

TEST_F(BandPresets, AConfigurationThatCannotBeWrittenFailsTheApply)
{
    // The dialog is confirmed while the configuration can still be written, which leaves the
    // failure to ApplyToSweep alone.
    auto dialog = dialogWith({{20, 2000}}, true);
    ASSERT_EQ(runModal(*dialog, [&] { control<QPushButton>(*dialog, 1)->click(); }), LYTLayoutDialog::IDOK);
    // The user document's place is taken by a folder, so no save can succeed.
    const QString document = QDir(config.folder()).filePath(QStringLiteral("UserAppData.xml"));
    // The file has to go first, since a folder cannot be made under a name that a file holds; the
    // assertion on mkpath would catch a file that stayed.
    QFile::remove(document);
    ASSERT_TRUE(QDir().mkpath(document));
    EXPECT_FALSE(dialog->ApplyToSweep());
}

TEST_F(BandPresets, PresetsBeyondTheLimitCostOneMessage)
{
    // Twenty touching bands, 100 to 200 up to 2000 to 2100, are five more than the table takes.
    SetConfigString(kSection, QStringLiteral("Bands"), QStringLiteral("20"));
    for (int band = 0; band < 20; ++band) {
        const QString prefix = QStringLiteral("Band%1_").arg(band);
        SetConfigString(kSection, prefix + "StartFreq", QString::number(100 * (band + 1)));
        SetConfigString(kSection, prefix + "StopFreq", QString::number(100 * (band + 2)));
    }
    CMeasSettingsDlg dialog(nullptr, true);
    // Creating the window is enough to load the presets, so no modal run is needed.
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetBandCount(), 15);
    // Five bands are refused, yet the message appears once, because it is shown only once per load
    // of a list.
    EXPECT_EQ(askedTexts(), QStringList{"You have reached the maximum amount of bands!"});
}
