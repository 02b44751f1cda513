/*
 * Pins down how measurement defaults and output file names follow from stored settings, and how
 * paths and placeholders are rewritten. The fixture tests put strings into a session in a
 * temporary folder through set(), then call the ZEMI functions, which parse them leniently and use
 * built-in values for missing entries. The plain tests need no configuration and mostly run tables
 * of input and expected text.
 */
#include "common/settings/MeasDefaults.h"
#include "config/ZemiConfig.h"
#include "testing/TempAppData.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// An empty configuration in a temporary application-data folder.
class MeasDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(m_appData.appDataDir()));
        SetSession(QStringLiteral("ZEMI"));
    }

    void TearDown() override { SetSession(QString()); }

    static void set(const char* section, const QString& name, const QString& value)
    {
        // SetConfigString answers 1 when the entry was stored. The fatal assertion returns from
        // set() only, so the calling test goes on after a failed write.
        ASSERT_EQ(SetConfigString(QLatin1String(section), name, value), 1);
    }

    testing_kit::TempAppData m_appData;
};

void expectBand(const tagSWEEPBAND_DATA& band, const tagSWEEPBAND_DATA& expected)
{
    EXPECT_DOUBLE_EQ(band.startFrequency, expected.startFrequency);
    EXPECT_DOUBLE_EQ(band.stopFrequency, expected.stopFrequency);
    EXPECT_EQ(band.pointsPerDecade, expected.pointsPerDecade);
    EXPECT_DOUBLE_EQ(band.minTime, expected.minTime);
    EXPECT_DOUBLE_EQ(band.minCycles, expected.minCycles);
    EXPECT_DOUBLE_EQ(band.minSkipTime, expected.minSkipTime);
    EXPECT_DOUBLE_EQ(band.minSkipCycles, expected.minSkipCycles);
    EXPECT_EQ(band.bandMode, expected.bandMode);
}

} // namespace

TEST_F(MeasDefaultsTest, EmptyConfigurationGivesOneLogarithmicBand)
{
    const auto list = ZEMIGetDefaultMeas();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->inverted);
    EXPECT_TRUE(list->name.isEmpty());
    ASSERT_EQ(list->GetCount(), 1);
    expectBand(*list->GetHead(), {20, 2e6, 200, 0.1, 12, 0.01, 1, true});
}

TEST_F(MeasDefaultsTest, StoredBandsAreRead)
{
    set("MeasSettingsDlg", "Bands", "2");
    set("MeasSettingsDlg", "Inverted", "true");
    set("MeasSettingsDlg", "Band0_StartFreq", "1,5");
    set("MeasSettingsDlg", "Band1_StartFreq", "1:25e3");
    set("MeasSettingsDlg", "Band1_StopFreq", "junk");
    set("MeasSettingsDlg", "Band1_PD", "150.7");
    set("MeasSettingsDlg", "Band1_MinTime", "0,5");
    set("MeasSettingsDlg", "Band1_BandMode", "0");
    const auto list = ZEMIGetDefaultMeas();
    EXPECT_TRUE(list->inverted);
    ASSERT_EQ(list->GetCount(), 2);
    // Only the start frequency of this band is stored, with a decimal comma; the other members
    // keep the values of the empty configuration.
    expectBand(*list->GetHead(), {1.5, 2e6, 200, 0.1, 12, 0.01, 1, true});
    // A colon also serves as decimal sign, so "1:25e3" gives 1250. Unreadable text differs from a
    // missing entry: "junk" gives 0, not the default 2e6. Points per decade are cut to a whole
    // number, 150.7 to 150.
    expectBand(*list->GetTail(), {1.25e3, 0, 150, 0.5, 12, 0.01, 1, false});
}

TEST_F(MeasDefaultsTest, FlagsAndCountsReadExactly)
{
    const std::vector<std::pair<QString, bool>> inverted = {{"True", false}, {"TRUE", false}, {"1", false},
                                                            {"true", true}};
    for (const auto& [text, expected] : inverted) {
        set("MeasSettingsDlg", "Inverted", text);
        EXPECT_EQ(ZEMIGetDefaultMeas()->inverted, expected) << text.toStdString();
    }
    // Parsing skips a leading blank and stops at the first character that doesn't fit, so " 2x"
    // gives 2. A negative count gives an empty list.
    const std::map<QString, int> bands = {{"0", 0}, {"-2", 0}, {"3", 3}, {" 2x", 2}, {"none", 0}};
    for (const auto& [text, count] : bands) {
        set("MeasSettingsDlg", "Bands", text);
        EXPECT_EQ(ZEMIGetDefaultMeas()->GetCount(), count) << text.toStdString();
    }
    set("MeasSettingsDlg", "Bands", "1");
    // The map above is walked in key order and ends with "none", which leaves no band, so a count
    // of one is stored again for GetHead() to have an element. The mode is cut to an integer and
    // only 1 means logarithmic: "1.9" does, "2" doesn't.
    const std::map<QString, bool> modes = {{"1", true}, {"0", false}, {"2", false}, {"1.9", true}};
    for (const auto& [text, logarithmic] : modes) {
        set("MeasSettingsDlg", "Band0_BandMode", text);
        EXPECT_EQ(ZEMIGetDefaultMeas()->GetHead()->bandMode, logarithmic) << text.toStdString();
    }
}

TEST_F(MeasDefaultsTest, NumberedFileNamesAdvanceOnlyWhenAsked)
{
    set("Settings", "FileFormat", "0");
    set("Settings", "FileNumber", "41");
    EXPECT_EQ(ZEMIGetFileFormat(), 0);
    EXPECT_EQ(ZEMIGetOutputFileName(), QStringLiteral("D0000041"));
    EXPECT_EQ(ZEMIGetOutputFileName(), QStringLiteral("D0000041"));
    ZEMIIncrementFileFormat();
    // The increment stores the number padded to seven digits, and the next name puts "D" before
    // it.
    EXPECT_EQ(GetConfigString("Settings", "FileNumber", ""), QStringLiteral("0000042"));
    EXPECT_EQ(ZEMIGetOutputFileName(), QStringLiteral("D0000042"));
}

TEST_F(MeasDefaultsTest, DateAndTimeNamesAreTheDefaultAndStoreNothing)
{
    EXPECT_EQ(ZEMIGetFileFormat(), 1);
    // Only the shape is matched, since the clock may move on between two calls.
    const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}\\.\\d{2}\\.\\d{2}$"));
    EXPECT_TRUE(pattern.match(ZEMIGetOutputFileName()).hasMatch()) << ZEMIGetOutputFileName().toStdString();
    ZEMIIncrementFileFormat();
    EXPECT_EQ(GetConfigString("Settings", "FileNumber", "absent"), QStringLiteral("absent"));

    set("Settings", "FileFormat", "2");
    // Format 2 yields an empty name, and its increment leaves the number alone too.
    EXPECT_EQ(ZEMIGetOutputFileName(), QString());
    ZEMIIncrementFileFormat();
    EXPECT_EQ(GetConfigString("Settings", "FileNumber", "absent"), QStringLiteral("absent"));
}

TEST(MeasDefaults, OutputFilesFolder)
{
    // The part up to the last dot is kept, so "test.tar.gz" loses only ".gz". A path without a dot
    // keeps nothing, not even its folder.
    const std::vector<std::pair<QString, QString>> cases = {
        {"C:\\data\\test.zemi", "C:\\data\\test_Files"},
        {"/data/run.1/test.zemi", "/data/run.1/test_Files"},
        {"/data/test.tar.gz", "/data/test.tar_Files"},
        {"/data/test", "_Files"},
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(ZEMIGetOutputFiles(path), folder) << path.toStdString();
}

TEST(MeasDefaults, TildesOfTheFileNameAreResolved)
{
    // Folders and the extension keep their tildes. In the base name a single tilde goes together
    // with the character after it, while a run of two or more loses one tilde. In "a~Xb~~c~.txt"
    // this drops "~X", turns "~~" into "~" and removes the last tilde alone, as nothing follows it
    // in the base name: "ab~c.txt".
    const std::vector<std::pair<QString, QString>> cases = {
        {"C:\\x~y\\a~~~b.txt", "C:\\x~y\\a~~b.txt"},
        {"a~Xb.txt", "ab.txt"},
        {"a~~b.txt", "a~b.txt"},
        {"/x~y/a~Xb~~c~.txt", "/x~y/ab~c.txt"},
        {"/d/a~~~~.t~xt", "/d/a~~~.t~xt"},
        {"/d/~~", "/d/~"},
        {"/d/~", "/d/"},
        {"/d~/plain.txt", "/d~/plain.txt"},
        {"C:a~Zb", "C:ab"},
    };
    for (const auto& [path, translated] : cases)
        EXPECT_EQ(ZEMITranslateFileName(path), translated) << path.toStdString();
}

TEST(MeasDefaults, SweepPlaceholdersAreReplaced)
{
    struct Case
    {
        QString text;
        QStringList names;
        QStringList values;
        QString expected;
    };
    // Names match without regard to case. An unknown name, or one without a value, gives empty
    // text, while a placeholder without its closing bracket stays as written. In the last case the
    // inserted "$(" is plain text, yet the $(b) behind it is still replaced.
    const std::vector<Case> cases = {
        {"Test $(Phase)", {"phase"}, {"A"}, "Test A"},
        {"Test $(Phase", {"phase"}, {"A"}, "Test $(Phase"},
        {"$(Unknown)", {"phase"}, {"A"}, ""},
        {"$(a)-$(B)-$(a)", {"A", "b"}, {"1", "2"}, "1-2-1"},
        // The value list is shorter than the name list.
        {"[$(b)]", {"a", "b"}, {"1"}, "[]"},
        // The first equal name wins.
        {"$(x)", {"X", "x"}, {"first", "second"}, "first"},
        // Inserted values are not expanded again, so a value leading back to itself ends.
        {"$(a)", {"a"}, {"<$(a)>"}, "<$(a)>"},
        {"$(a)$(b)", {"a", "b"}, {"$(", "B"}, "$(B"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZEMITranslateSweep(c.text, c.names, c.values), c.expected) << c.text.toStdString();
}

TEST(MeasDefaults, NameplateTextEntry)
{
    const auto item = ZEMI_MakeNameplateString(QStringLiteral("Company"), QStringLiteral("ACME"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->spare.isEmpty());
    EXPECT_EQ(item->name, QStringLiteral("Company"));
    EXPECT_EQ(item->type, tagNAMEPLATEITEM_DATA::Text);
    EXPECT_EQ(item->value, QStringLiteral("ACME"));
}
