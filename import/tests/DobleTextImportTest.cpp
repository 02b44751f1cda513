// The Doble importer on the bus: identification, the "[FRA Data]" text with its column table and
// nameplate section, bad text input, and the conversion of a text file into a measurement file.
// The fixture's definitions come first.
#include "import/ImportHandOver.h"
#include "import/tests/DobleImportFixture.h"

#include "common/messages/DataMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/ZemiMessages.h"
#include "common/messages/HelperRecords.h"

#include "common/files/StdioFileEx.h"

#include <QtCore/QThread>

#include <cmath>

// Puts the store messages that a conversion sends into the journal that the legend recorder also
// fills, so that one list shows the order of store and legend messages together. The conversion
// test compares that list name by name; a message missing from this map would be missing there
// too, unless the legend recorder hears it.
ZEMI_BEGIN_SUBMAP(DobleConversionRecorder)
    ZEMI_ON_MESSAGE(message::kDataZemiAddRecord, 1, OnAddRecord)
    ZEMI_ON_MESSAGE(message::kDataZemiAddSweep, 1, OnAddSweep)
    ZEMI_ON_MESSAGE(message::kDataZemiGetSweepInfo, 1, OnGetSweepInfo)
    ZEMI_ON_MESSAGE(message::kDataZemiSetSweepInfo, 1, OnSetSweepInfo)
    ZEMI_ON_MESSAGE(message::kDataZemiSetSweepProperties, 1, OnSetSweepProperties)
    ZEMI_ON_MESSAGE(message::kDataZemiSetSweepBands, 1, OnSetSweepBands)
    ZEMI_ON_MESSAGE(message::kDataZemiSetSweepData, 1, OnSetSweepData)
    ZEMI_ON_MESSAGE(message::kZemiOpenFile, 1, OnOpenFile)
ZEMI_END_SUBMAP()

void DobleConversionRecorder::hear(const char* name)
{
    // Without a journal the message goes unrecorded. The entry has an empty key and a zero value,
    // so entries from here can be told apart by name and thread but not by file or sweep.
    if (m_journal)
        m_journal->journal.append(
            testing_kit::LegendRecorder::Heard{QString::fromLatin1(name), QString(), 0, QThread::currentThread()});
}

// Keeps the path as it stands in the request, so a test can tell which file the importer asked to
// open.
void DobleConversionRecorder::OnOpenFile(IZEMIDataItem* item)
{
    // An item that is null or has no data adds no path, but the message itself is still journalled
    // below.
    if (const auto* open = item ? static_cast<const tagOPENFILE_DATA*>(item->GetData()) : nullptr)
        openedPaths.append(open->path);
    hear(message::kZemiOpenFile);
}

// The base set-up comes first because the rig must exist before anything is added to it. A failed
// assertion here keeps the test body from running, so no test works on a bus that lacks the open
// helper or the recorder.
void DobleImportTest::SetUp()
{
    ImportBusTest::SetUp();
    ASSERT_TRUE(m_rig.addHelper(new CZEMIOpenHlpManager(), 0));
    ASSERT_TRUE(m_rig.attach(conversionRecorder));
}

QString DobleImportTest::writeLines(const QString& name, const QStringList& lines) const
{
    // The lines are joined, not terminated: the last one ends at the end of the file without CR
    // LF, which the notes cases rely on. Latin-1 gives one byte per character; a character above
    // U+00FF would become a question mark.
    return writeFile(name, lines.join(QStringLiteral("\r\n")).toLatin1());
}

// Filters the journal without sorting it or removing repeats, so the result can be compared with
// an expected sequence, such as the same seven messages sent once per sweep.
QStringList DobleImportTest::journalNames(const QStringList& only) const
{
    QStringList names;
    for (const auto& heard : legend.journal) {
        if (only.contains(heard.name))
            names.append(heard.name);
    }
    return names;
}

int DobleImportTest::heardCount(const char* name) const
{
    return int(legend.heardOf(QString::fromLatin1(name)).size());
}

// The count is only expected, not asserted, because a function that returns a value cannot use a
// fatal assertion. With no file the result is an empty key, and the checks that follow then fail
// instead of reading past the list.
QString DobleImportTest::onlyFileKey() const
{
    const QStringList files = legend.fileIds();
    EXPECT_EQ(files.size(), 1);
    return files.value(0);
}

// The names come in the legend's order of sweeps, so comparing the list also checks the order in
// which they were added.
QStringList DobleImportTest::sweepNamesOf(const QString& fileKey) const
{
    QStringList names;
    for (const QString& sweepKey : legend.sweepIds(fileKey))
        names.append(legend.sweepName(sweepKey));
    return names;
}

// The first sweep with the name wins when two share it. An unknown name fails the test and gives
// an empty key. Names from a text file keep the blank before the cut-off title word, so the caller
// passes "A " and not "A".
QString DobleImportTest::sweepKeyOf(const QString& fileKey, const QString& name) const
{
    for (const QString& sweepKey : legend.sweepIds(fileKey)) {
        if (legend.sweepName(sweepKey) == name)
            return sweepKey;
    }
    ADD_FAILURE() << "no sweep " << name.toStdString();
    return QString();
}

// Each point must hold the same magnitude in values 0 to 2 and the same phase in values 3 to 5,
// because the formats read here give one curve that fills all three channels. A failed assertion
// leaves only this helper; the calling test goes on.
void DobleImportTest::expectPoints(const QString& sweepKey, const std::vector<DobleExpectedPoint>& expected) const
{
    const std::vector<tagRAWPOINT_DATA> points = legend.pointsOf(sweepKey);
    // The sizes are settled first because the loop uses one index for both lists.
    ASSERT_EQ(points.size(), expected.size()) << legend.sweepName(sweepKey).toStdString();
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        // The tolerance is relative above 1 Hz and absolute below: 1 Hz at 1 MHz, 0.00002 Hz at 20
        // Hz, and 0.000001 Hz for a point at 0 Hz, where a purely relative one would shrink to
        // nothing.
        EXPECT_NEAR(points[i].frequency, expected[i].frequency, 1e-6 * std::max(1.0, expected[i].frequency));
        ASSERT_EQ(points[i].valueCount(), 6);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(points[i].values[std::size_t(channel)], expected[i].magnitude, 1e-6);
            EXPECT_NEAR(points[i].values[std::size_t(channel) + 3], expected[i].phase, 1e-6);
        }
    }
}

// Reads a measurement file back through the store's own messages, independent of the legend, so a
// test sees what was written and not what is displayed. A file that cannot be opened fails the
// test and gives an empty list, before any transaction has been started.
std::vector<DobleStoredSweep> DobleImportTest::storedSweeps(const QString& path)
{
    std::vector<DobleStoredSweep> sweeps;
    tagFILE_DATA file;
    file.path = path;
    ZEMISendMessage(message::kDataOpenFile, &file);
    if (!file.ok) {
        ADD_FAILURE() << "the store does not open " << path.toStdString();
        return sweeps;
    }
    tagTRANSACTION_DATA transaction;
    transaction.fileId = file.fileId;
    ZEMISendMessage(message::kDataBeginTransaction, &transaction);
    const QString id = transaction.transaction;
    tagRECORD_DATA record;
    record.transaction = id;
    // The record is fetched before the first sweep, and the loop needs both to be found. A file
    // without a record therefore gives no sweeps, even if the cursor were to report one.
    ZEMISendMessage(message::kDataZemiGetFirstRecord, &record);
    tagSWEEPIDENT_DATA cursor;
    cursor.transaction = id;
    // The cursor message is sent again after each pass and changes the ident in place; the walk
    // ends when it no longer reports a sweep.
    for (ZEMISendMessage(message::kDataZemiGetFirstSweep, &cursor); record.found && cursor.found;
         ZEMISendMessage(message::kDataZemiGetNextSweep, &cursor)) {
        DobleStoredSweep sweep;
        tagSWEEPINFO_DATA info;
        info.transaction = id;
        info.ident = cursor.ident;
        ZEMISendMessage(message::kDataZemiGetSweepInfo, &info);
        sweep.name = info.name;
        sweep.color = info.color;
        // The requests for properties, bands and data carry the transaction but no sweep ident.
        // They have to be sent inside the pass, before the cursor moves on, or they could not
        // belong to the sweep just named.
        tagSWEEPPROPERTIES_DATA properties;
        properties.transaction = id;
        ZEMISendMessage(message::kDataZemiGetSweepProperties, &properties);
        sweep.propertyNames = properties.names;
        sweep.propertyValues = properties.values;
        CSweepBandList bands;
        bands.name = id;
        ZEMISendMessage(message::kDataZemiGetSweepBands, &bands);
        // The bands are copied by value, so the returned sweep holds nothing that belongs to the
        // list, which ends with this pass.
        for (const auto& band : bands)
            sweep.bands.push_back(*band);
        CSweepDataList data;
        data.name = id;
        ZEMISendMessage(message::kDataZemiGetSweepData, &data);
        sweep.points = data.GetCount();
        sweeps.push_back(sweep);
    }
    // The transaction is ended before its file is closed, the reverse of how they were opened.
    // Both messages reuse the structures filled at the start because these hold the ids.
    ZEMISendMessage(message::kDataEndTransaction, &transaction);
    ZEMISendMessage(message::kDataCloseFile, &file);
    return sweeps;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

using Lines = QStringList;
using Entries = QList<QPair<QString, QString>>;

// The name is UTF-8 text and includes the trailing blank: the title "Sweep1 RMS" gives the sweep
// "Sweep1 ".
struct ExpectedSweep
{
    const char* name;
    std::vector<DobleExpectedPoint> points;
};

// The FRA Data text of the two-sweep table: one group of four columns per sweep.
Lines twoSweepText()
{
    // Level and phase are in dB and degrees, while the points hold a ratio and radians. Sweep1's
    // -3 dB becomes 10^(-3/20) = 0.7079458 and its 45 degrees 0.7853982; Sweep2's -6 dB becomes
    // 0.5011872 and its -90 degrees -1.5707964. The Peaks columns do not show up in the points.
    // Version 3.0 has a condition line before the header.
    return {"[FRA Data v3.0]", "temp,NaN,RH,NaN",
            "Sweep1 freq,Sweep1 RMS,Sweep1 Peaks,Sweep1 Phase,Sweep2 freq,Sweep2 RMS,Sweep2 Peaks,Sweep2 Phase",
            "20,-3,0,45,20,-6,0,-90", "[nameplate t]", "Company,ACME", "[nameplate end]"};
}

class DobleTextTest : public DobleImportTest
{
protected:
    // Imports the lines as a text file read-only (the conversion declined); the importer's answer.
    bool importText(const Lines& lines, const QString& name = QStringLiteral("t.csv"))
    {
        // The answer is queued before the import because the question comes up during the call.
        // Declining still imports the file, which is why callers may expect true.
        prompt->answer(platform::prompt::AnswerNo);
        return importer.Import(writeLines(name, lines), 1);
    }

    // An empty list still demands that one file was allocated: an import may succeed and show a
    // file without sweeps. The names are asserted before the points, so the look-up by name below
    // cannot miss.
    void expectSweeps(const std::vector<ExpectedSweep>& expected)
    {
        const QString fileKey = onlyFileKey();
        QStringList names;
        for (const ExpectedSweep& sweep : expected)
            names.append(QString::fromUtf8(sweep.name));
        ASSERT_EQ(sweepNamesOf(fileKey), names);
        for (const ExpectedSweep& sweep : expected)
            expectPoints(sweepKeyOf(fileKey, QString::fromUtf8(sweep.name)), sweep.points);
    }

    // The questions asked other than the conversion offer.
    QStringList otherPrompts() const
    {
        // The conversion offer is recognised by its last sentence. What remains are messages such
        // as the read failure, so an empty list means that nothing went wrong in front of the
        // user.
        QStringList texts;
        for (const auto& asked : prompt->asked()) {
            if (!asked.text.contains(QLatin1String("Convert file?")))
                texts.append(asked.text);
        }
        return texts;
    }

    // The journal is cleared last so that whatever closing the files records does not leak into
    // the next case. The prompts are not reset, so counts of them have to be taken as differences.
    void resetLegend()
    {
        legend.closeAllFiles();
        legend.journal.clear();
    }
};


} // namespace

// The result is the format's index, or -1 when no format fits. Both the extension and the content
// must match: "l.xml" has the right tag under a wrong extension, "i.sfrx" the right extension with
// the other XML root. For "j.sfra.csv" the .sfra test fails on the content, and the .csv test that
// follows gives 1.
TEST_F(DobleTextTest, IdentificationTestsExtensionsInOrderAndFallsThroughFailedContentTests)
{
    const QByteArray sfra = "<?xml version=\"1.0\"?>\n<sfraData version=\"3\"/>";
    const QByteArray sfrx = "<SFRADataModel/>";
    const struct
    {
        const char* name;
        QByteArray content;
        int format;
    } cases[] = {
        {"A.CSV", "[FRA Data v3.0]\r\n", 1},
        {"b.csv", "freq,A RMS\r\n", -1},
        {"c.dat", "x [FRA Data] y\n", 1},
        {"d.txt", "[FRA Data v2.0]", 1},
        {"e.csv", "", -1},
        {"f.sfra", sfra, 0},
        {"g.sfra", "<?xml version=\"1.0\"?>\n<other/>", -1},
        // The declaration is not part of identification.
        {"h.sfrx", sfrx, 2},
        {"i.sfrx", sfra, -1},
        // A path holding two extensions is tested for both.
        {"j.sfra.csv", "[FRA Data]\n", 1},
        {"k.sfrx.txt", sfrx, 2},
        {"l.xml", "[FRA Data]\n", -1},
    };
    for (const auto& c : cases) {
        const QString file = writeFile(QString::fromLatin1(c.name), c.content);
        EXPECT_EQ(importer.Identify(file), c.format) << c.name;
        // The manager hands the path in lower case.
        EXPECT_EQ(importer.Identify(file.toLower()), c.format) << c.name;
    }
    // A file that cannot be read counts as not identified, even though its extension fits.
    EXPECT_EQ(importer.Identify(path("missing.csv")), -1);
}

TEST_F(DobleTextTest, TheFormatsAreOfferedAndTheImporterIsThirdInTheManagersList)
{
    EXPECT_EQ(importer.GetFormatCount(), 3);
    EXPECT_EQ(importer.GetFilter(0), "Doble Files (*.sfra)|*.sfra|");
    EXPECT_EQ(importer.GetFilter(1), "Doble Export Files (*.csv, *.dat, *.txt)|*.csv;*.dat;*.txt|");
    EXPECT_EQ(importer.GetFilter(2), "Doble SFRX (*.sfrx)|*.sfrx|");
    EXPECT_EQ(importer.GetFilter(3), "");
    // Valid indexes run from 0 to 2. Index 3 gives an empty filter text, and an import with it is
    // refused before any question is asked or any file is allocated.
    EXPECT_FALSE(importer.Import(writeLines("t.csv", twoSweepText()), 3));
    EXPECT_TRUE(prompt->asked().isEmpty());
    EXPECT_TRUE(legend.fileIds().isEmpty());

    makeManager(BuiltIn::With);
    // The importers before it in the list are built by their own work; it is the one Doble entry.
    const auto& importers = manager->GetImporters();
    EXPECT_EQ(std::count_if(importers.begin(), importers.end(),
                            [](IBaseImport* i) { return dynamic_cast<CDobleImport*>(i) != nullptr; }),
              1);
}

TEST_F(DobleTextTest, TheColumnTableGivesEachSweepItsPoints)
{
    // One frequency column serves both sweeps. The first row gives A 10^(-20/20) = 0.1 at 90
    // degrees and B 10^(-40/20) = 0.01 at -90 degrees. The row at 0 Hz gives no point, and the NaN
    // in A's level at 200 Hz costs B its point too, so each sweep ends up with the single point at
    // 100 Hz.
    const Lines oneFrequencyColumn{"freq,A RMS,A Phase,B RMS,B Phase", "100,-20,90,-40,-90", "0,-20,90,-40,-90",
                                   "200,NaN,0,0,0"};
    const std::vector<ExpectedSweep> aAndB{{"A ", {{100, 0.1, kPi / 2}}}, {"B ", {{100, 0.01, -kPi / 2}}}};
    const struct
    {
        const char* label;
        Lines lines;
        std::vector<ExpectedSweep> sweeps;
    } cases[] = {
        {"two groups of four columns",
         twoSweepText(),
         {{"Sweep1 ", {{20, 0.7079458, 0.7853982}}}, {"Sweep2 ", {{20, 0.5011872, -1.5707964}}}}},
        {"version 1: header on line 2", Lines{"[FRA Data]"} + oneFrequencyColumn, aAndB},
        {"version 2.0: header on line 3", Lines{"[FRA Data v2.0]", "temp,NaN,RH,NaN"} + oneFrequencyColumn, aAndB},
        {"version 2.0 without its condition line: the header is skipped",
         Lines{"[FRA Data v2.0]"} + oneFrequencyColumn,
         {}},
        {"the nameplate section ends the data",
         {"[FRA Data]", "freq,A RMS,A Phase", "100,-20,90", "[nameplate x]", "Company,C", "[nameplate end]",
          "300,-20,90"},
         {{"A ", {{100, 0.1, kPi / 2}}}}},
        {"per-sweep frequencies: a zero frequency adds none, the pairing drops the rest",
         {"[FRA Data]", "A freq,A RMS,A Phase,B freq,B RMS,B Phase", "10,0,0,10,-20,0", "20,0,0,0,0,0"},
         {{"A ", {{10, 1, 0}, {20, 1, 0}}}, {"B ", {{10, 0.1, 0}}}}},
        {"extra fields beyond the header do nothing",
         {"[FRA Data]", "freq,A RMS,A Phase", "100,-20,90,5,6,7"},
         {{"A ", {{100, 0.1, kPi / 2}}}}},
        {"an RMS title in column 0 makes no sweep", {"[FRA Data]", "A RMS,freq,A Phase", "-20,100,90"}, {}},
        {"no frequency column: sweeps without points", {"[FRA Data]", "A RMS,A Phase", "-20,90"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(importText(c.lines));
        expectSweeps(c.sweeps);
        resetLegend();
    }
    // Checked once after the loop, since the prompts pile up over the cases: none of these files,
    // not even those without sweeps, brings up a failure message.
    EXPECT_TRUE(otherPrompts().isEmpty());
}

TEST_F(DobleTextTest, TheFileIsShownReadOnlyUnderItsFullPathWithTheNameplateInTheStore)
{
    const QString file = writeLines("t.csv", twoSweepText());
    // Cancelling the conversion question does not cancel the import: as with No, the file is shown
    // read-only.
    prompt->answer(platform::prompt::AnswerCancel);
    ASSERT_TRUE(importer.Import(file, 1));
    const QString fileKey = onlyFileKey();
    EXPECT_EQ(legend.heardOf(message::kZemiAllocateFile).first().key, file);
    EXPECT_TRUE(legend.isReadOnly(fileKey));
    for (const QString& sweepKey : legend.sweepIds(fileKey)) {
        EXPECT_TRUE(legend.isReadOnly(sweepKey));
        EXPECT_TRUE(legend.isMeasured(sweepKey));
    }
    EXPECT_EQ(legend.selectedFile(), fileKey);
    EXPECT_EQ(storedNameplate(fileKey), (QList<QPair<QString, QString>>{{"Company", "ACME"}}));
    // No measurement file is opened through the store when nothing is converted; the nameplate
    // checked above belongs to the file shown in the legend.
    EXPECT_EQ(heardCount(message::kDataOpenFile), 0);
}

// Each line is searched for known labels in a fixed order, and the value is what follows the first
// comma. "Company ID" is tried before "Company", and "Company" before "Tested By", so "Tested
// By,Company,x" is stored under Company with the value "Company,x".
TEST_F(DobleTextTest, NameplateSectionLabelsAreTestedInTheirOrder)
{
    const struct
    {
        const char* label;
        Lines section;
        // Listed in key order. The power values are held back until the units line, which picks
        // the MVA or KVA keys regardless of case and stores all three, empty where no power came
        // before it. With the units first, all three are therefore empty, and with W none is
        // stored.
        Entries stored;
    } cases[] = {
        {"company id", {"Company ID,ABC"}, {{"Object", "ABC"}}},
        {"the first label found decides, the first comma cuts", {"Tested By,Company,x"}, {{"Company", "Company,x"}}},
        {"powers held until their units",
         {"Power Primary,10", "Power Secondary,5", "Power Units,mva"},
         {{"MVA1", "10"}, {"MVA2", "5"}, {"MVA3", ""}}},
        {"units before the powers", {"Power Units,MVA", "Power Primary,10", "Power Secondary,5"},
         {{"MVA1", ""}, {"MVA2", ""}, {"MVA3", ""}}},
        {"kVA", {"Power Tertiary,7", "Power Units,KVA"}, {{"KVA1", ""}, {"KVA2", ""}, {"KVA3", "7"}}},
        {"other units store nothing", {"Power Primary,10", "Power Units,W"}, {}},
        {"notes up to the end line", {"Notes,a", "b", "c", "[nameplate end]", "Company,late"},
         {{"Notes", "a\r\nb\r\nc\r\n"}}},
        {"notes up to the end of the file are kept", {"Notes,a", "b", "c"}, {{"Notes", "a\r\nb\r\nc\r\n"}}},
        {"map order, a later value replacing an earlier one",
         {"kV Primary,110", "DETC,3", "LTC,5", "Year,1998", "Company,A", "Reason,R", "Company,B", "no label here"},
         {{"Company", "B"}, {"KV1", "110"}, {"LTCPos", "5"}, {"NLTCPos", "3"}, {"Reason", "R"}, {"Year", "1998"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString file = writeLines("n.csv", c.section);
        // The reader is called directly on an open file and works from the current position, so
        // these sections need no opening nameplate line.
        CStdioFileEx text(file, CStdioFileEx::modeRead | CStdioFileEx::typeText);
        DobleNameplateMap nameplate;
        CDobleImport::ReadTextNameplate(text, nameplate);
        Entries read;
        // Walking the map gives its keys in order and each key once, so a second Company line
        // shows up as a replaced value and not as a second entry.
        for (auto entry = nameplate.cbegin(); entry != nameplate.cend(); ++entry)
            read.append({entry.key(), entry.value()});
        EXPECT_EQ(read, c.stored);
    }

    // The store receives the entries in the map's order.
    ASSERT_TRUE(importText({"[FRA Data]", "freq,A RMS,A Phase", "[nameplate n]", "Year,1998", "Company,A", "LTC,5"}));
    EXPECT_EQ(storedNameplate(onlyFileKey()), (Entries{{"Company", "A"}, {"LTCPos", "5"}, {"Year", "1998"}}));
}

TEST_F(DobleTextTest, BadTextGivesTheFailureMessageOrAPartialReadNeverACrash)
{
    // A header of 10,001 titles for 5,000 sweeps. The data row fills only the first three columns,
    // so S0 gets the one point and the other 4,999 sweeps stay empty.
    QString wideHeader = QStringLiteral("freq");
    for (int i = 0; i < 5000; ++i)
        wideHeader += QStringLiteral(",S%1 RMS,S%1 Phase").arg(i);
    const QString megabyte(1 << 20, QLatin1Char('n'));
    // A file fails only when it ends before its header line. Once there is a header, the import
    // succeeds, and data that cannot be used merely gives fewer points. 1e999 is beyond the range
    // of a double and is treated like nan: of the four rows in that case only the one at 300 Hz
    // gives a point.
    const struct
    {
        const char* label;
        Lines lines;
        bool read;
        int sweeps;
        int points;
    } cases[] = {
        {"ends after its version line", {"[FRA Data]"}, false, 0, 0},
        {"ends after its condition line", {"[FRA Data v3.0]", "temp,NaN,RH,NaN"}, false, 0, 0},
        {"only Peaks titles", {"[FRA Data]", "A Peaks,B Peaks", "1,2"}, true, 0, 0},
        {"10,000 columns", {"[FRA Data]", wideHeader, "100,-20,90"}, true, 5000, 1},
        {"lines of commas", {"[FRA Data]", "freq,A RMS,A Phase", ",,", ",,,,,,"}, true, 1, 0},
        {"nan and 1e999 fields are left out",
         {"[FRA Data]", "freq,A RMS,A Phase", "100,nan,0", "1e999,0,0", "200,0,1e999", "300,0,0"}, true, 1, 1},
        {"frequency 0 everywhere", {"[FRA Data]", "A freq,A RMS,A Phase,B freq,B RMS,B Phase", "0,0,0,0,0,0"}, true, 2, 0},
        {"the nameplate as first data line", {"[FRA Data]", "freq,A RMS,A Phase", "[nameplate", "Notes," + megabyte},
         true, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The prompts are never cleared between cases, so the number of new messages is the
        // difference from here.
        const qsizetype promptsBefore = otherPrompts().size();
        EXPECT_EQ(importText(c.lines), c.read);
        EXPECT_EQ(otherPrompts().size() - promptsBefore, c.read ? 0 : 1);
        if (!c.read) {
            EXPECT_EQ(otherPrompts().last(), ImportReadFailureText());
            EXPECT_TRUE(legend.fileIds().isEmpty());
            // A refused file left nothing in the legend, so there is nothing to count or to close.
            continue;
        }
        const QStringList sweepKeys = legend.sweepIds(onlyFileKey());
        EXPECT_EQ(sweepKeys.size(), c.sweeps);
        int points = 0;
        for (const QString& sweepKey : sweepKeys)
            points += int(legend.pointsOf(sweepKey).size());
        EXPECT_EQ(points, c.points);
        resetLegend();
    }
}

TEST_F(DobleTextTest, LongNotesAndBytesAbove127AreKept)
{
    // 1,048,576 characters on one line, so the line reader may not cut a line at a fixed buffer
    // size. The line also has no line end, as the file stops there.
    const QByteArray notes(1 << 20, 'n');
    const QString file = writeFile("t.csv", "[FRA Data]\r\nfreq,Caf\xE9 RMS,Caf\xE9 Phase\r\n100,-20,90\r\n[nameplate]\r\n"
                                           "Location,M\xFCnchen\r\nNotes,"
                                               + notes);
    prompt->answer(platform::prompt::AnswerNo);
    ASSERT_TRUE(importer.Import(file, 1));
    const QString fileKey = onlyFileKey();
    EXPECT_EQ(sweepNamesOf(fileKey), QStringList{QString::fromUtf8("Café ")});
    const QList<QPair<QString, QString>> stored = storedNameplate(fileKey);
    ASSERT_EQ(stored.size(), 2);
    // The single bytes E9 and FC must arrive as é and ü, in the sweep name as well as in the
    // nameplate.
    EXPECT_EQ(stored[0], (QPair<QString, QString>{"Location", QString::fromUtf8("München")}));
    EXPECT_EQ(stored[1].first, "Notes");
    // The store keeps line ends as XML reads them: one line feed.
    EXPECT_EQ(stored[1].second, QString::fromLatin1(notes) + QLatin1Char('\n'));
}

TEST_F(DobleTextTest, ConversionWritesANewMeasurementFileAndOpensIt)
{
    ASSERT_TRUE(QDir(path(QString())).mkpath("in"));
    const QString file = writeLines("in/a.csv", twoSweepText());
    const QString converted = path("in/a.zemi");
    // The save dialog is replaced by this prepared answer; the request the importer makes is kept
    // in requests and checked below.
    nextChoice = FileChoice{{converted}, 1};
    prompt->answer(platform::prompt::AnswerYes);
    ASSERT_TRUE(importer.Import(file, 1));

    ASSERT_FALSE(prompt->asked().isEmpty());
    const auto question = prompt->asked().first();
    EXPECT_EQ(question.text,
              "The file \"a.csv\" was created by an incompatible application.\nBefore you can modify or add any new "
              "measurements, it must be converted\ninto a new file (the original file will still be kept).\nNo "
              "conversion is necessary to just view the data.\nConvert file?");
    EXPECT_EQ(question.type, unsigned{platform::prompt::YesNoCancel} | platform::prompt::IconQuestion
                                 | platform::prompt::DefaultSecond);
    EXPECT_TRUE(otherPrompts().isEmpty());

    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].mode, FileChoiceRequest::Mode::Save);
    EXPECT_EQ(requests[0].proposedPath, converted);
    EXPECT_EQ(requests[0].defaultSuffix, "zemi");
    EXPECT_EQ(requests[0].nameFilters, QStringList{"ZEMI Files (*.vey *.zemi *.VEY *.ZEMI)"});

    // The order matters within a sweep: the next colour is fetched after the sweep's info has been
    // read and before it is written back, so that the colour is stored along with it.
    const QStringList perSweep{message::kDataZemiAddSweep,          message::kDataZemiGetSweepInfo,
                               message::kGraphGetNextColor,         message::kDataZemiSetSweepInfo,
                               message::kDataZemiSetSweepProperties, message::kDataZemiSetSweepBands,
                               message::kDataZemiSetSweepData};
    // One transaction spans the record, both sweeps and the nameplate. It is ended before the
    // commit, and the file is committed and closed before it is opened for display; opening it
    // earlier could show an unfinished file.
    const QStringList expected = QStringList{message::kDataOpenFile, message::kDataBeginTransaction,
                                             message::kDataZemiAddRecord}
                                 + perSweep + perSweep
                                 + QStringList{message::kDataSetAllNameplateData, message::kDataEndTransaction,
                                               message::kDataCommitFile, message::kDataCloseFile,
                                               message::kZemiOpenFile};
    // The legend's own messages are watched as well, though the expected sequence does not hold
    // them. If the importer allocated a file or sent curve data while converting, the name would
    // land among the first 22 and break the comparison. What follows the open request is cut off.
    QStringList watched = expected;
    watched += QStringList{message::kZemiAllocateFile, message::kZemiAllocateSweep, message::kZemiNewCurveData};
    EXPECT_EQ(journalNames(watched).mid(0, expected.size()), expected);
    EXPECT_EQ(conversionRecorder.openedPaths, QStringList{converted});

    // The opened file holds both sweeps with the band, the property and the legend's colours.
    const QString fileKey = onlyFileKey();
    EXPECT_TRUE(legend.holdsFile(converted));
    EXPECT_FALSE(legend.isReadOnly(fileKey));
    EXPECT_EQ(sweepNamesOf(fileKey), (QStringList{"Sweep1 ", "Sweep2 "}));
    expectPoints(sweepKeyOf(fileKey, "Sweep1 "), {{20, 0.7079458, 0.7853982}});
    const std::vector<DobleStoredSweep> stored = storedSweeps(converted);
    ASSERT_EQ(stored.size(), 2u);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stored[i].propertyNames, QStringList{"Converted"});
        EXPECT_EQ(stored[i].propertyValues, QStringList{"Doble"});
        ASSERT_EQ(stored[i].bands.size(), 1u);
        const tagSWEEPBAND_DATA& band = stored[i].bands[0];
        EXPECT_EQ(band.startFrequency, 20.0);
        EXPECT_EQ(band.stopFrequency, 2000000.0);
        EXPECT_EQ(band.pointsPerDecade, 200);
        // 0.03 and 0.01 have no exact binary form, so they are compared with a tolerance; the
        // whole numbers around them are compared exactly.
        EXPECT_NEAR(band.minTime, 0.03, 1e-6);
        EXPECT_EQ(band.minCycles, 12.0);
        EXPECT_NEAR(band.minSkipTime, 0.01, 1e-6);
        EXPECT_EQ(band.minSkipCycles, 1.0);
        EXPECT_TRUE(band.bandMode);
        EXPECT_EQ(stored[i].points, 1);
        // The colour written during the conversion must be the one the legend shows after opening
        // the file.
        EXPECT_EQ(stored[i].color, legend.colour(sweepKeyOf(fileKey, stored[i].name)));
    }
    EXPECT_EQ(storedNameplate(fileKey), (QList<QPair<QString, QString>>{{"Company", "ACME"}}));
}

TEST_F(DobleTextTest, CancellingTheSaveDialogEndsWithoutAMessageAndNoDeclinesTheConversion)
{
    const QString file = writeLines("t.csv", twoSweepText());
    // A choice without paths stands for a cancelled dialog. The import then returns false, but the
    // conversion question stays the only prompt: no failure message follows the user's own
    // decision.
    nextChoice = FileChoice{};
    prompt->answer(platform::prompt::AnswerYes);
    EXPECT_FALSE(importer.Import(file, 1));
    EXPECT_EQ(prompt->asked().size(), 1);
    EXPECT_TRUE(legend.fileIds().isEmpty());
    EXPECT_EQ(heardCount(message::kDataOpenFile), 0);
    EXPECT_EQ(heardCount(message::kZemiAllocateFile), 0);

    prompt->answer(platform::prompt::AnswerNo);
    EXPECT_TRUE(importer.Import(file, 1));
    // Still one request, the one from the cancelled attempt: with No, the importer does not ask
    // for a target.
    EXPECT_EQ(requests.size(), 1);
    EXPECT_EQ(sweepNamesOf(onlyFileKey()), (QStringList{"Sweep1 ", "Sweep2 "}));
    EXPECT_TRUE(legend.isReadOnly(onlyFileKey()));
}

TEST_F(DobleTextTest, AConversionOntoAReadOnlyFileOffersToWriteEnableIt)
{
    const QString file = writeLines("t.csv", twoSweepText());
    const QString target = writeFile("old.zemi", "x");
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    nextChoice = FileChoice{{target}, 1};
    // The answers are used in the order they are queued: the first accepts the conversion, the
    // second accepts making the read-only target writable.
    prompt->answer(platform::prompt::AnswerYes);
    prompt->answer(platform::prompt::AnswerYes);
    ASSERT_TRUE(importer.Import(file, 1));
    ASSERT_GE(prompt->asked().size(), 2);
    EXPECT_TRUE(prompt->asked()[1].text.contains("is read only")) << prompt->asked()[1].text.toStdString();
    EXPECT_TRUE(QFileInfo(target).permissions() & QFileDevice::WriteOwner);
    // The old content was a single "x", so two stored sweeps show that the file was replaced.
    EXPECT_EQ(storedSweeps(target).size(), 2u);
}

// The target is opened before the text proves unreadable, so the failure has to undo it: the
// document is closed without a commit, and no file stays behind under the chosen name.
TEST_F(DobleTextTest, AConversionOfAFileWithoutColumnsDropsTheNewDocument)
{
    nextChoice = FileChoice{{path("n.zemi")}, 1};
    prompt->answer(platform::prompt::AnswerYes);
    EXPECT_FALSE(importer.Import(writeLines("t.csv", {"[FRA Data]"}), 1));
    EXPECT_EQ(otherPrompts(), QStringList{ImportReadFailureText()});
    EXPECT_EQ(heardCount(message::kDataOpenFile), 1);
    EXPECT_EQ(heardCount(message::kDataCloseFile), 1);
    EXPECT_EQ(heardCount(message::kDataCommitFile), 0);
    EXPECT_FALSE(QFile::exists(path("n.zemi")));
}

// Only the last extension is replaced: "a.b.txt" becomes "a.b.zemi", and the folder is kept.
TEST(DobleConvertedName, TheNameIsCutBeforeTheLastDot)
{
    const struct
    {
        const char* text;
        const char* proposed;
    } cases[] = {{"/in/a.csv", "/in/a.zemi"}, {"/in/a.b.txt", "/in/a.b.zemi"}, {"/in/noext", ".zemi"}};
    for (const auto& c : cases)
        EXPECT_EQ(DobleConvertedFileName(c.text), c.proposed) << c.text;
}

// Stands outside the fixture because that one adds helpers to the bus. Here the rig stays bare, so
// the request to open the new file is answered by nobody.
TEST(DobleConversionWithoutStore, ANewFileTheStoreDoesNotOpenEndsWithTheFailureMessage)
{
    testing_kit::TempAppData appData;
    testing_kit::BusRig rig;
    const testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/doblenostore-XXXXXX"));
    const QString file = folder.filePath("t.csv");
    {
        // The inner block closes the file, and with it writes out its buffer, before the importer
        // opens the same path.
        QFile text(file);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write(twoSweepText().join("\r\n").toLatin1());
    }
    // The chooser is global and the function set here refers to the local folder. It is put back
    // right after the import, ahead of the assertions, so that a failed one cannot leave it in
    // place for later tests.
    const FileChooser previous =
        SetFileChooser([&](const FileChoiceRequest&) { return FileChoice{{folder.filePath("t.zemi")}, 1}; });
    prompt->answer(platform::prompt::AnswerYes);
    EXPECT_FALSE(CDobleImport().Import(file, 1));
    SetFileChooser(previous);
    // The conversion question comes first and the failure message second.
    ASSERT_EQ(prompt->asked().size(), 2);
    EXPECT_EQ(prompt->asked()[1].text, ImportReadFailureText());
    EXPECT_FALSE(QFile::exists(folder.filePath("t.zemi")));
}
