/*
 * These tests fix the contract between the analyzer settings in memory and Analyzer.xml. The first
 * group calls plain helpers for technique names, number texts, default bands and level captions,
 * and needs no file. The rest run in the fixture's temporary folder: they write raw XML or save
 * settings, then check the result both by XPath on the file and by loading it again. Reading must
 * either fill the caller's values or leave them alone, and the writers that change one part must
 * keep what they do not own. The prompt's record shows whether a failure was reported to the user,
 * and how often.
 */
#include "analyzer/settings/tests/AnalyzerSettingsFixture.h"

#include <QtCore/QCoreApplication>

#include <functional>

#include <gtest/gtest.h>

namespace {

using AnalyzerSettingsStore = AnalyzerSettingsFixture;

// The two directions are not mirror images. An index outside 0 to 2 gives an empty name, but an
// unknown or empty name gives index 0, the same answer as "LRxy". A caller therefore cannot tell a
// misspelt name from technique 0.
TEST(AnalyzerSettingsNames, TechniqueNamesAndIndices)
{
    const std::pair<int, const char*> names[] = {{0, "LRxy"}, {1, "RXy"}, {2, "NCEPRI"}, {3, ""}, {-1, ""}};
    for (const auto& [technique, name] : names)
        EXPECT_EQ(GetStatParamName(technique), QString::fromLatin1(name)) << technique;

    // Three spellings of the second name map to 1, so the lookup must ignore case. The file's own
    // spelling is "RXy", with a capital X.
    const std::pair<const char*, int> indices[] = {{"RXy", 1},  {"Rxy", 1}, {"rxy", 1},  {"ncepri", 2},
                                                   {"NCEPRI", 2}, {"", 0},    {"xyz", 0}, {"LRxy", 0}};
    for (const auto& [name, technique] : indices)
        EXPECT_EQ(GetStatParamIndex(QString::fromLatin1(name)), technique) << name;
}

TEST(AnalyzerSettingsNames, NumbersAreWrittenInTheShortGeneralForm)
{
    // One million is the first of these values to switch to an exponent, while 600000 keeps its
    // digits. The exponent carries no plus sign and no leading zero: "1e6", not "1e+06". The band
    // edges and thresholds in the file and in the editor use this form, so a change here shows in
    // both.
    const std::pair<double, const char*> cases[] = {{2, "2"},           {0.25, "0.25"},     {0.7488, "0.7488"},
                                                    {600000, "600000"}, {1000000, "1e6"},   {0.0000015, "1.5e-6"},
                                                    {-0.3, "-0.3"},     {100000, "100000"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatSettingsNumber(value), QString::fromLatin1(text)) << value;
}

TEST(AnalyzerSettingsNames, DefaultBandsOfEveryTechnique)
{
    const FreqBandArray rxy = defaultsOf(1);
    ASSERT_EQ(rxy.size(), 3u);
    // The initializer lists the label, both edges, the normal flag and start, the suspect flag
    // with its start and a second value, then the obvious flag with its value. For LF that means
    // normal from 2 and suspect from 1. HF has only its normal level switched on, yet the suspect
    // level's second value still repeats the normal start 0.6.
    EXPECT_EQ(*rxy[0], (tagFREQBAND{"LF", 1000, 100000, true, 2.0, true, 1.0, 2.0, true, 1.0}));
    EXPECT_EQ(*rxy[2], (tagFREQBAND{"HF", 600000, 1000000, true, 0.6, false, 0, 0.6, false, 0}));
    const FreqBandArray lrxy = defaultsOf(0);
    ASSERT_EQ(lrxy.size(), 3u);
    EXPECT_EQ(lrxy[1]->dSuspectStart, 0.7488);
    EXPECT_EQ(lrxy[2]->dNormalStart, 0.7488);
    EXPECT_TRUE(sameBands(defaultsOf(7), lrxy)) << "another index takes technique 0's";
    const FreqBandArray ncepri = defaultsOf(2);
    ASSERT_EQ(ncepri.size(), 1u);
    EXPECT_EQ(*ncepri[0], (tagFREQBAND{"NCEPRI", 10000, 700000, true, 3.5, true, 7.0, 3.5, true, 7.0}));

    // The function appends and never clears, so a second call on the same array doubles the
    // entries: 1 band becomes 2. Callers that want just the defaults must pass an empty array.
    FreqBandArray appended = defaultsOf(2);
    AddDefaultBands(appended, 2);
    EXPECT_EQ(appended.size(), 2u) << "existing entries stay";
}

TEST(AnalyzerSettingsNames, LevelCaptionsFollowTheClassificationBoundaries)
{
    struct Case
    {
        int technique;
        tagFREQBAND band;
        std::array<const char*, 3> captions;
    };
    // Captions run from the worst level to the normal one. For techniques 0 and 1 a higher value
    // is better: with starts 1 and 2, the value 1.5 is suspect and exactly 2 is already normal.
    // Technique 2 turns this round: exactly 3.5 is still normal, exactly 7 is the middle level,
    // and only more than 7 is the worst. The last case keeps its numbers but clears its flags, so
    // every caption must be empty: the flags decide, not the values.
    const Case cases[] = {
        {1, {"LF", 1000, 100000, true, 2.0, true, 1.0, 2.0, true, 1.0}, {"Value < 1", "1 <= Value < 2", "2 <= Value"}},
        {0, {"HF", 6e5, 1e6, true, 0.7488, false, 0, 0.7488, false, 0}, {"", "", "0.7488 <= Value"}},
        {2, {"N", 1e4, 7e5, true, 3.5, true, 7.0, 3.5, true, 7.0}, {"Value > 7", "7 >= Value > 3.5", "3.5 >= Value"}},
        {2, {"N", 1e4, 7e5, false, 3.5, false, 7.0, 3.5, false, 7.0}, {"", "", ""}},
    };
    for (const Case& c : cases) {
        const std::array<QString, 3> captions = GetBandLevelCaptions(c.band, c.technique);
        for (int level = 0; level < 3; ++level)
            EXPECT_EQ(captions[level], QString::fromLatin1(c.captions[level])) << c.technique << " level " << level;
    }
}

TEST_F(AnalyzerSettingsStore, PathIsTheApplicationDataFolderAndAnalyzerXml)
{
    // The other file tests rest on this: they write through the fixture's path and read through
    // the store, which works only while both name the same file.
    EXPECT_EQ(GetAnalyzerSettingsPath(), settingsPath());
}

TEST_F(AnalyzerSettingsStore, SavedSettingsReadBackEqualInTheDocumentsOrder)
{
    // Technique 2 gets no bands here, so the test can also show how an empty technique is stored.
    // The current technique, the switch and the limit are all set explicitly.
    tagXCORRSETTINGS saved;
    saved.nCurrentStatParam = 1;
    saved.bMagnitudeDifference = true;
    saved.dMagnitudeDifferenceLimit = 0.25;
    AddDefaultBands(*saved.StatParams[0].pBands, 0);
    AddDefaultBands(*saved.StatParams[1].pBands, 1);
    ASSERT_TRUE(SaveAnalyzerSettings(saved));

    EXPECT_EQ(ZemiXML::GetNodeName(select(QStringLiteral("/*"))), "ZemicoreAnalyzer");
    EXPECT_EQ(ZemiXML::GetChildText(select(QStringLiteral("/ZemicoreAnalyzer/XCorrAnalyzer/@version"))), "2");
    // XPath positions count from 1. These checks pin the order of the elements as well as their
    // values, so a writer that emits the same elements in another order fails here.
    EXPECT_EQ(textAt(QStringLiteral("//XCorrAnalyzer/*[1]")), "RXy");
    EXPECT_EQ(ZemiXML::GetNodeName(select(QStringLiteral("//XCorrAnalyzer/*[1]"))), "CurrentStatParam");
    EXPECT_EQ(ZemiXML::GetNodeName(select(QStringLiteral("//XCorrAnalyzer/*[2]"))), "MagnitudeDifference");
    EXPECT_EQ(textAt(QStringLiteral("//XCorrAnalyzer/*[2]")), "true");
    EXPECT_EQ(ZemiXML::GetNodeName(select(QStringLiteral("//XCorrAnalyzer/*[3]"))), "MagnitudeDifferenceLimit");
    EXPECT_EQ(textAt(QStringLiteral("//XCorrAnalyzer/*[3]")), "0.25");
    EXPECT_EQ(ZemiXML::GetChildText(select(QStringLiteral("//XCorrAnalyzer/*[4]/@name"))), "LRxy");
    EXPECT_EQ(ZemiXML::GetChildText(select(QStringLiteral("//XCorrAnalyzer/*[5]/@name"))), "RXy");
    EXPECT_TRUE(select(QStringLiteral("//XCorrAnalyzer/*[6]")).isNull()) << "no element for technique 2";
    // StatParams[2] means the second element in the file, which is technique 1, and not the
    // technique with index 2. Band[1] is its LF band and Band[3] its HF band, whose upper edge
    // 1000000 is written as 1e6.
    EXPECT_EQ(textAt(QStringLiteral("//StatParams[2]/Band[1]/MinFreq")), "1000");
    EXPECT_EQ(textAt(QStringLiteral("//StatParams[2]/Band[1]/MaxFreq")), "100000");
    EXPECT_EQ(textAt(QStringLiteral("//StatParams[2]/Band[3]/MinFreq")), "600000");
    EXPECT_EQ(textAt(QStringLiteral("//StatParams[2]/Band[3]/MaxFreq")), "1e6");
    EXPECT_EQ(ZemiXML::GetChildText(select(QStringLiteral("//StatParams[1]/Band[1]/Normal/@start"))), "0.99");
    EXPECT_EQ(ZemiXML::GetChildText(select(QStringLiteral("//StatParams[1]/Band[3]/Normal/@start"))), "0.7488");
    // The order inside a Band is part of the format too. All six children are expected by
    // position, with the label after the two edges.
    const char* const childOrder[] = {"MinFreq", "MaxFreq", "Label", "Normal", "Suspect", "Obvious"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ZemiXML::GetNodeName(select(QStringLiteral("//StatParams[1]/Band[2]/*[%1]").arg(i + 1))),
                  QString::fromLatin1(childOrder[i]));
    }

    tagXCORRSETTINGS loaded;
    // The target starts with values that differ from the saved ones, so a load that skipped a
    // field would be noticed instead of passing by chance.
    loaded.nCurrentStatParam = 0;
    loaded.bMagnitudeDifference = false;
    loaded.dMagnitudeDifferenceLimit = 9;
    ASSERT_TRUE(LoadAnalyzerSettings(loaded));
    EXPECT_EQ(loaded.nCurrentStatParam, 1);
    EXPECT_TRUE(loaded.bMagnitudeDifference);
    EXPECT_EQ(loaded.dMagnitudeDifferenceLimit, 0.25);
    EXPECT_TRUE(sameBands(*loaded.StatParams[0].pBands, *saved.StatParams[0].pBands));
    EXPECT_TRUE(sameBands(*loaded.StatParams[1].pBands, *saved.StatParams[1].pBands));
    EXPECT_TRUE(loaded.StatParams[2].pBands->empty());
    EXPECT_TRUE(prompt->asked().isEmpty());
}

TEST_F(AnalyzerSettingsStore, LabelsWithMarkupCharactersRoundTrip)
{
    tagXCORRSETTINGS saved;
    // A bare "<" or "&" in the text would leave the file ill-formed. The writer has to escape them
    // and the reader has to turn them back, so that the label returns character for character.
    const tagFREQBAND marked = settingsBand("a<b & \"c\" 'd'", 10, 20);
    saved.StatParams[2].pBands->push_back(std::make_unique<tagFREQBAND>(marked));
    ASSERT_TRUE(SaveAnalyzerSettings(saved));
    tagXCORRSETTINGS loaded;
    ASSERT_TRUE(LoadAnalyzerSettings(loaded));
    ASSERT_EQ(loaded.StatParams[2].pBands->size(), 1u);
    EXPECT_EQ(loaded.StatParams[2].pBands->front()->strLabel, "a<b & \"c\" 'd'");
}

TEST_F(AnalyzerSettingsStore, ShippedDocumentHoldsTheDefaultsOfEveryTechnique)
{
    // The shipped file is expected beside the test program. It is copied into the temporary folder
    // because the loader takes no path and reads from the application data folder.
    QFile shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/Analyzer.xml"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    writeSettings(shipped.readAll());
    tagXCORRSETTINGS loaded;
    ASSERT_TRUE(LoadAnalyzerSettings(loaded));
    EXPECT_EQ(loaded.nCurrentStatParam, 1);
    EXPECT_TRUE(loaded.bMagnitudeDifference);
    EXPECT_EQ(loaded.dMagnitudeDifferenceLimit, 0.25);
    // This ties the shipped document to the defaults in code. Whoever changes a default band must
    // change both, or this comparison fails.
    for (int technique = 0; technique < kStatParamCount; ++technique)
        EXPECT_TRUE(sameBands(*loaded.StatParams[technique].pBands, defaultsOf(technique))) << technique;
}

TEST_F(AnalyzerSettingsStore, ValuesInsideAValidFileReadWithTheirFallbacks)
{
    // Each value shows one fallback. "1,5e3" reads as 1500 because a comma counts as the decimal
    // sign, and "abc" reads as 0. "TRUE" switches the normal level on whatever its case. The
    // suspect level has no set attribute, so it is off but keeps its start 3. The missing label
    // and the missing obvious level give an empty text, false and 0.
    writeXCorr("<CurrentStatParam>ncepri</CurrentStatParam>"
               "<StatParams name=\"NCEPRI\"><Band><MinFreq>1,5e3</MinFreq><MaxFreq>abc</MaxFreq>"
               "<Normal set=\"TRUE\" start=\"2\"/><Suspect start=\"3\"/></Band></StatParams>");
    FreqBandArray bands;
    // The starting values differ from the expected results, so the fallbacks for the switch and
    // the limit must really be written to the caller's variables.
    int technique = -1;
    bool check = false;
    double limit = 0;
    ASSERT_TRUE(LoadCurrentStatParam(&bands, &technique, &check, &limit));
    EXPECT_EQ(technique, 2);
    EXPECT_TRUE(check) << "no MagnitudeDifference reads as on";
    EXPECT_EQ(limit, 0.25) << "no limit reads as 0.25";
    ASSERT_EQ(bands.size(), 1u);
    const tagFREQBAND expected{"", 1500, 0, true, 2, false, 3, 0, false, 0};
    EXPECT_EQ(*bands[0], expected);

    // "0,3x" gives 0.3: the leading number counts and the rest is dropped. Text that does not
    // begin with a number, such as "abc" above, gives 0. The null band pointer in the next call
    // asks for the general values alone.
    writeXCorr("<CurrentStatParam>RXy</CurrentStatParam><MagnitudeDifference>False</MagnitudeDifference>"
               "<MagnitudeDifferenceLimit>0,3x</MagnitudeDifferenceLimit>");
    ASSERT_TRUE(LoadCurrentStatParam(nullptr, &technique, &check, &limit));
    EXPECT_EQ(technique, 1);
    EXPECT_FALSE(check);
    EXPECT_DOUBLE_EQ(limit, 0.3);
}

TEST_F(AnalyzerSettingsStore, UnusableFilesLeaveTheCallersValuesUntouched)
{
    // Every entry fails for its own reason: empty, not XML, a foreign root, no XCorrAnalyzer, no
    // CurrentStatParam, and a version other than 2. The fifth holds otherwise usable values, which
    // shows that the current technique is required, while a missing limit or switch only falls
    // back.
    const QByteArray documents[] = {
        "",
        "not xml at all",
        "<Other><XCorrAnalyzer version=\"2\"><CurrentStatParam>RXy</CurrentStatParam></XCorrAnalyzer></Other>",
        "<ZemicoreAnalyzer/>",
        "<ZemicoreAnalyzer><XCorrAnalyzer version=\"2\"><MagnitudeDifference>false</MagnitudeDifference>"
        "<StatParams name=\"RXy\"><Band/></StatParams></XCorrAnalyzer></ZemicoreAnalyzer>",
        "<ZemicoreAnalyzer><XCorrAnalyzer version=\"3\"><CurrentStatParam>RXy</CurrentStatParam></XCorrAnalyzer>"
        "</ZemicoreAnalyzer>",
    };
    for (const QByteArray& document : documents) {
        writeSettings(document);
        tagXCORRSETTINGS settings;
        settings.nCurrentStatParam = 2;
        settings.bMagnitudeDifference = false;
        settings.dMagnitudeDifferenceLimit = 7;
        // This band catches a loader that clears the caller's arrays before it knows the file is
        // usable. Nothing may be assigned until the document has passed its checks.
        settings.StatParams[1].pBands->push_back(
            std::make_unique<tagFREQBAND>(settingsBand(QStringLiteral("kept"), 1, 2)));
        EXPECT_FALSE(LoadAnalyzerSettings(settings)) << document.constData();
        EXPECT_EQ(settings.nCurrentStatParam, 2);
        EXPECT_FALSE(settings.bMagnitudeDifference);
        EXPECT_EQ(settings.dMagnitudeDifferenceLimit, 7);
        EXPECT_EQ(settings.StatParams[1].pBands->size(), 1u);
        EXPECT_TRUE(settings.StatParams[0].pBands->empty());

        // The second reading function has to keep the same promise, so its four outputs start at
        // values that would show any change.
        FreqBandArray bands;
        int technique = 9;
        bool check = false;
        double limit = 9;
        EXPECT_FALSE(LoadCurrentStatParam(&bands, &technique, &check, &limit)) << document.constData();
        EXPECT_TRUE(bands.empty());
        EXPECT_EQ(technique, 9);
        EXPECT_FALSE(check);
        EXPECT_EQ(limit, 9);
        EXPECT_EQ(settingsBytes(), document) << "reading never writes";
    }
    QFile::remove(settingsPath());
    tagXCORRSETTINGS settings;
    EXPECT_FALSE(LoadAnalyzerSettings(settings)) << "no file";
}

TEST_F(AnalyzerSettingsStore, TechniquesBandsAreTakenFromEveryElementOfTheirName)
{
    // The name "x" and the missing name both resolve to technique 0, so A, B and C gather there in
    // document order, although technique 1's element stands between them. R goes to technique 1.
    writeXCorr("<CurrentStatParam>LRxy</CurrentStatParam>"
               "<StatParams name=\"x\"><Band><Label>A</Label></Band></StatParams>"
               "<StatParams name=\"RXy\"><Band><Label>R</Label></Band></StatParams>"
               "<StatParams><Band><Label>B</Label></Band><Band><Label>C</Label></Band></StatParams>");
    tagXCORRSETTINGS all;
    ASSERT_TRUE(LoadAnalyzerSettings(all));
    ASSERT_EQ(all.StatParams[0].pBands->size(), 3u);
    EXPECT_EQ((*all.StatParams[0].pBands)[0]->strLabel, "A");
    EXPECT_EQ((*all.StatParams[0].pBands)[2]->strLabel, "C");
    EXPECT_EQ(all.StatParams[1].pBands->size(), 1u);

    // Null is accepted for each output the caller does not need. Only the bands of LRxy arrive,
    // without R.
    FreqBandArray current;
    ASSERT_TRUE(LoadCurrentStatParam(&current, nullptr, nullptr, nullptr));
    ASSERT_EQ(current.size(), 3u) << "only the current technique's bands";
    EXPECT_EQ(current[1]->strLabel, "B");
}

TEST_F(AnalyzerSettingsStore, GeneralValuesAreAddedToAFileWithOnlyARoot)
{
    // The loader refuses a file with just a root, but the writer accepts it and adds the
    // XCorrAnalyzer element with version 2.
    writeSettings("<ZemicoreAnalyzer/>");
    ASSERT_TRUE(WriteXCorrSettings(2, false, 0.5));
    EXPECT_EQ(ZemiXML::GetChildText(select(QStringLiteral("/ZemicoreAnalyzer/XCorrAnalyzer/@version"))), "2");
    EXPECT_EQ(textAt(QStringLiteral("//CurrentStatParam")), "NCEPRI");
    EXPECT_EQ(textAt(QStringLiteral("//MagnitudeDifference")), "false");
    EXPECT_EQ(textAt(QStringLiteral("//MagnitudeDifferenceLimit")), "0.5");

    // An XCorrAnalyzer that is already there is reused, not duplicated, and its missing version
    // stays missing. Only an element the writer creates itself is given the version.
    writeSettings("<ZemicoreAnalyzer><XCorrAnalyzer><CurrentStatParam>RXy</CurrentStatParam></XCorrAnalyzer>"
                  "</ZemicoreAnalyzer>");
    ASSERT_TRUE(WriteXCorrSettings(0, true, 0.25));
    // A null band counts as success here, and the checks that follow hold after it too.
    ASSERT_TRUE(WriteFreqBand(nullptr, 0, 0, 0));
    EXPECT_TRUE(select(QStringLiteral("//XCorrAnalyzer/@version")).isNull()) << "an element without version keeps none";
    EXPECT_EQ(textAt(QStringLiteral("//CurrentStatParam")), "LRxy");
    EXPECT_TRUE(select(QStringLiteral("//XCorrAnalyzer[2]")).isNull());

    QFile::remove(settingsPath());
    ASSERT_TRUE(WriteXCorrSettings(1, true, 0.25)) << "a missing file starts a new document";
    EXPECT_EQ(textAt(QStringLiteral("//CurrentStatParam")), "RXy");
}

TEST_F(AnalyzerSettingsStore, BandsAreFoundByTheirOldEdgesOrAppended)
{
    tagXCORRSETTINGS saved;
    AddDefaultBands(*saved.StatParams[1].pBands, 1);
    ASSERT_TRUE(SaveAnalyzerSettings(saved));
    // Each check loads the file afresh, so it sees what was stored and not what is in memory. The
    // move is required: the array owns its bands through unique pointers and cannot be copied.
    auto bandsOfRxy = [] {
        tagXCORRSETTINGS loaded;
        EXPECT_TRUE(LoadAnalyzerSettings(loaded));
        return std::move(*loaded.StatParams[1].pBands);
    };

    // Old edges 0 and 0: a new band, even beside an identical one.
    const tagFREQBAND low = *(*saved.StatParams[1].pBands)[0];
    // The edges 0 and 0 stand for "no old band". They cannot clash with a band from the editor,
    // which refuses a minimum of 0 or less.
    ASSERT_TRUE(WriteFreqBand(&low, 1, 0, 0));
    FreqBandArray bands = bandsOfRxy();
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(*bands[3], low);

    // Old edges of the high band: that band is rewritten in place.
    tagFREQBAND changed = settingsBand("Upper", 500000, 1000000);
    changed.bNormalSet = true;
    changed.dNormalStart = 0.5;
    // The search uses the old edges, 600000 and 1000000, and not those of the new band. That is
    // why a band can change its own edges and still keep its third place.
    ASSERT_TRUE(WriteFreqBand(&changed, 1, 600000, 1000000));
    bands = bandsOfRxy();
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(*bands[2], changed);
    EXPECT_EQ(textAt(QStringLiteral("//StatParams/Band[3]/MinFreq")), "500000");

    // Old edges that no band has: appended, every other band stays byte for byte.
    const QByteArray before = settingsBytes();
    ASSERT_TRUE(WriteFreqBand(&changed, 1, 7, 8));
    bands = bandsOfRxy();
    ASSERT_EQ(bands.size(), 5u);
    EXPECT_EQ(*bands[4], changed);
    // Everything up to the closing StatParams tag must be the same bytes as before. The new band
    // is inserted just ahead of that tag, without reformatting the earlier ones.
    EXPECT_TRUE(settingsBytes().startsWith(before.left(before.lastIndexOf("</StatParams>"))));

    // Another technique gets its own element.
    ASSERT_TRUE(WriteFreqBand(&changed, 2, 0, 0));
    EXPECT_EQ(ZemiXML::GetChildText(select(QStringLiteral("//StatParams[2]/@name"))), "NCEPRI");
    EXPECT_TRUE(prompt->asked().isEmpty());
}

TEST_F(AnalyzerSettingsStore, BandEdgesMatchOnlyWithinTheMachineEpsilon)
{
    writeXCorr("<CurrentStatParam>LRxy</CurrentStatParam><StatParams name=\"LRxy\">"
               "<Band><MinFreq>0.5</MinFreq><MaxFreq>1</MaxFreq><Label>A</Label></Band></StatParams>");
    const tagFREQBAND replacement = settingsBand("B", 0.5, 1);
    // The difference of 1e-15 is above the double epsilon of about 2.2e-16, so no band matches and
    // B is appended as the second one.
    ASSERT_TRUE(WriteFreqBand(&replacement, 0, 0.5 + 1e-15, 1));
    EXPECT_EQ(textAt(QStringLiteral("//Band[2]/Label")), "B") << "1e-15 apart is another band";
    // Doubles just above 0.5 lie about 1.1e-16 apart, so this sum is the next double after 0.5 and
    // still within the epsilon. Both bands now have the edges 0.5 and 1, and the first in the
    // document is the one rewritten. For edges above 2 neighbouring doubles are further apart than
    // the epsilon, so only equal values match there.
    ASSERT_TRUE(WriteFreqBand(&replacement, 0, 0.5 + 1.1e-16, 1));
    EXPECT_EQ(textAt(QStringLiteral("//Band[1]/Label")), "B");
}

TEST_F(AnalyzerSettingsStore, SaveFreqBandWritesUnderTheFilesCurrentTechnique)
{
    writeXCorr("<CurrentStatParam>NCEPRI</CurrentStatParam>");
    const tagFREQBAND added = settingsBand("X", 2000, 3000);
    // The call names no technique. The store looks it up in the file, so the band lands under
    // whatever CurrentStatParam says at that moment.
    ASSERT_TRUE(SaveFreqBand(&added, 0, 0));
    EXPECT_EQ(ZemiXML::GetChildText(select(QStringLiteral("//StatParams/@name"))), "NCEPRI");

    // Without a current technique the band goes to technique 1, the one the dialog shows then.
    QFile::remove(settingsPath());
    ASSERT_TRUE(SaveFreqBand(&added, 0, 0));
    EXPECT_EQ(ZemiXML::GetChildText(select(QStringLiteral("//StatParams/@name"))), "RXy");
    EXPECT_EQ(textAt(QStringLiteral("//Band/Label")), "X");
}

TEST_F(AnalyzerSettingsStore, AnUnreadableFileIsNeverReplacedByAPartialDocument)
{
    const QByteArray broken = "<Zemi";
    const tagFREQBAND added = settingsBand("X", 2000, 3000);
    using Write = std::function<bool()>;
    // These three writers change part of an existing document, so they must be able to read it
    // first. If they started afresh instead, all the settings they were not given would be lost.
    const std::pair<const char*, Write> writers[] = {
        {"WriteXCorrSettings", [] { return WriteXCorrSettings(1, true, 0.25); }},
        {"WriteFreqBand", [&] { return WriteFreqBand(&added, 1, 0, 0); }},
        {"SaveFreqBand", [&] { return SaveFreqBand(&added, 0, 0); }},
    };
    for (const auto& [name, write] : writers) {
        writeSettings(broken);
        // Each writer gets a prompt record of its own, so the count of one box applies to that
        // writer alone. SaveFreqBand reads and then writes, and still may report just once.
        auto local = testing_kit::ScriptedPrompt::install();
        EXPECT_FALSE(write()) << name;
        EXPECT_EQ(settingsBytes(), broken) << name;
        ASSERT_EQ(local->asked().size(), 1) << name;
        EXPECT_EQ(local->asked()[0].text, QStringLiteral("Could not write to file %1.").arg(settingsPath()));
        EXPECT_EQ(local->asked()[0].type, 0x10u);
    }

    // Saving everything replaces the file anyway.
    writeSettings(broken);
    // A full save needs nothing from the old file, so a broken one does not stop it. The result
    // also shows that new settings start on technique 1.
    tagXCORRSETTINGS settings;
    EXPECT_TRUE(SaveAnalyzerSettings(settings));
    EXPECT_EQ(textAt(QStringLiteral("//CurrentStatParam")), "RXy");
}

TEST_F(AnalyzerSettingsStore, AFailedSaveShowsOneBoxAndKeepsTheOldFile)
{
    // A folder that cannot hold the file, whoever runs the test: its parent is a plain file.
    QFile blocker(QDir(folder()).filePath(QStringLiteral("plain")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The fixture's TearDown puts the earlier folder back, so the test need not undo this.
    SetZmAppDataDir(blocker.fileName() + QStringLiteral("/ZEMI"));
    tagXCORRSETTINGS settings;
    // Together these are seven bands in three techniques. A save that reported each failed piece
    // would show several boxes instead of one.
    AddDefaultBands(*settings.StatParams[0].pBands, 0);
    AddDefaultBands(*settings.StatParams[1].pBands, 1);
    AddDefaultBands(*settings.StatParams[2].pBands, 2);
    EXPECT_FALSE(SaveAnalyzerSettings(settings));
    ASSERT_EQ(prompt->asked().size(), 1) << "one box for the whole save";
    EXPECT_EQ(prompt->asked()[0].text,
              QStringLiteral("Could not write to file %1.").arg(blocker.fileName() + QStringLiteral("/ZEMI/Analyzer.xml")));
    // A separate call reports its own failure, which brings the record to two.
    EXPECT_FALSE(WriteXCorrSettings(1, true, 0.25));
    EXPECT_EQ(prompt->asked().size(), 2);
}

} // namespace
