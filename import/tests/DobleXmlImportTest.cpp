// The Doble importer's XML readers on the bus: a file of the sfraData writer read back, the
// SFRADataModel document with its notes and dates, the sfraData refusals and bad XML input.
#include "import/ImportHandOver.h"
#include "import/tests/DobleImportFixture.h"

#include "export/DobleExport.h"

#include "common/messages/DataMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/ZemiMessages.h"
#include "testing/SampleMeasurementFile.h"

#include <cmath>

namespace {

// The documents give phases in degrees and the points hold radians, so 90 degrees is expected as
// half of this.
constexpr double kDoblePi = 3.14159265358979323846;
using Entries = QList<QPair<QString, QString>>;


// Fills all three channels with the same curve, magnitudes first and phases after them, the layout
// that expectPoints checks.
testing_kit::SamplePoint dobleSamplePoint(double frequency, double magnitude, double phase)
{
    return {frequency, {magnitude, magnitude, magnitude, phase, phase, phase}};
}

QByteArray sfrxDocument(bool declaration = true)
{
    // The first result holds two kinds of blocks. In the m5500 record "1000,2,7,1,8,9,-90" the
    // magnitude is the fourth field over the second, 1/2 = 0.5, and the last field is the phase.
    // The plain record "100,,-3,45" has an empty field that is passed over, leaving 100 Hz, -3 dB
    // and 45 degrees. The empty attributes and the later date in the custom set are there to be
    // left out of the nameplate.
    const QByteArray body = R"(<SFRADataModel>
  <two-winding-transformer-nameplate mfr="M" serial-num=""/>
  <dta-sessions>
    <dta-session>
      <two-winding-transformer>
        <admin-data top_sn="T" bottom-sn="B"/>
        <test-conditions humidity=""/>
        <sfra-standard-test-set>
          <sfra-standard-test-row-set test-identifier="HV open" red-lead="H1" black-lead="H2" grounded="X0">
            <tc-references><tc-reference-set>
              <tc-reference tapchanger-type="LTC" tapchanger-position="5"/>
            </tc-reference-set></tc-references>
            <sfra-test-result-set>
              <sfra-test-result trace-name="H1-H2" date-tested-utc="2020-01-02">
                <instrument-results-m5500>1000,2,7,1,8,9,-90;</instrument-results-m5500>
                <instrument-results>100,,-3,45</instrument-results>
              </sfra-test-result>
            </sfra-test-result-set>
          </sfra-standard-test-row-set>
        </sfra-standard-test-set>
        <sfra-custom-test-set>
          <sfra-custom-test-row-set test-identifier="Custom" red-lead="X1" black-lead="X2">
            <sfra-test-result-set>
              <sfra-test-result trace-name="C1" date-tested-utc="2030-01-01">
                <instrument-results>50,-6,0</instrument-results>
              </sfra-test-result>
            </sfra-test-result-set>
          </sfra-custom-test-row-set>
        </sfra-custom-test-set>
      </two-winding-transformer>
    </dta-session>
  </dta-sessions>
</SFRADataModel>
)";
    // The declaration can be left off because identification accepts the document without it,
    // while the import does not.
    return declaration ? "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + body : body;
}

// An sfraData document of that version whose "traceName" and "data" hold the given XML.
QByteArray sfraDocument(const QByteArray& version, const QByteArray& traceName, const QByteArray& data)
{
    return "<?xml version=\"1.0\"?>\n<sfraData version=\"" + version + "\"><testSetup>" + traceName + "</testSetup>"
           + data + "</sfraData>";
}

// An SFRADataModel document of one result whose blocks are given.
QByteArray sfrxResultDocument(const QByteArray& traceName, const QByteArray& blocks)
{
    return "<?xml version=\"1.0\"?>\n<SFRADataModel><dta-sessions><dta-session><two-winding-transformer>"
           "<sfra-standard-test-set><sfra-standard-test-row-set><sfra-test-result-set>"
           "<sfra-test-result trace-name=\""
           + traceName + "\">" + blocks
           + "</sfra-test-result></sfra-test-result-set></sfra-standard-test-row-set></sfra-standard-test-set>"
             "</two-winding-transformer></dta-session></dta-sessions></SFRADataModel>";
}

class DobleXmlTest : public DobleImportTest
{
protected:
    // Closing comes before clearing, so that nothing recorded while the files close is counted in
    // the next case.
    void resetLegend()
    {
        legend.closeAllFiles();
        legend.journal.clear();
    }

    // Gives the first entry in which both name and key match, or -1. The positions are compared to
    // tell which of two messages came first.
    int indexInJournal(const char* name, const QString& key) const
    {
        for (qsizetype i = 0; i < legend.journal.size(); ++i) {
            if (legend.journal[i].name == QLatin1String(name) && legend.journal[i].key == key)
                return int(i);
        }
        return -1;
    }
};

} // namespace

// Takes a sample measurement through the whole round: written, opened, exported as sfraData, then
// identified and imported through the manager. The writer and the reader have to agree on every
// field expected at the end.
TEST_F(DobleXmlTest, AFileOfTheWriterIsReadBackUnderAllSupportedFiles)
{
    testing_kit::SampleMeasurementFile sample;
    sample.addSweep("H1-X1 [short X2 X3]").points = {dobleSamplePoint(20, 1, 0), dobleSamplePoint(1000, 0.5, -0.5),
                                                     dobleSamplePoint(1e6, 0.1, 0.5)};
    sample.nameplate = {{"Manufacturer", "Maker"}, {"SerialNumber", "SN1"},   {"Year", "1998"},
                        {"Notes", "line1\nline2"}, {"Object", "T1"},          {"KV1", "110"},
                        {"KV2", "10.5"},           {"Impedance", "12.5"},     {"MVA1", "40"},
                        {"Location", "Sub:1"},     {"Company", "ACME"},       {"Tester", "QA-7"},
                        {"LTCPos", "9"},           {"NLTCPos", "3"},          {"TestDate", "2021-03-05", "yyyy-MM-dd"}};
    ASSERT_TRUE(sample.write(path("T.zemi")));
    tagOPENFILE_DATA open{false, path("T.zemi")};
    ZEMISendMessage(message::kZemiOpenFile, &open);
    ASSERT_FALSE(open.path.isEmpty());
    const QString testFile = onlyFileKey();
    // The export call names no sweep, so the one to export is selected beforehand.
    legend.selectSweep(legend.sweepIds(testFile).value(0));
    ASSERT_TRUE(CDobleExport().Export(path("T.sfra"), 0));
    // The source file is closed and the journal cleared, so the only file found after the import
    // is the imported one.
    legend.closeFile(testFile);
    legend.journal.clear();

    EXPECT_EQ(importer.Identify(path("T.sfra").toLower()), 0);
    makeManager(BuiltIn::With);
    importChosen({"T.sfra"}, 1);
    const QString fileKey = onlyFileKey();
    // The XML formats show the bare file name, unlike the text format, which keeps the full path.
    EXPECT_EQ(legend.fileName(fileKey), "T.sfra");
    ASSERT_EQ(sweepNamesOf(fileKey), QStringList{"H1-X1 [short X2 X3]"});
    const QString sweepKey = legend.sweepIds(fileKey).first();
    expectPoints(sweepKey, {{20, 1, 0}, {1000, 0.5, -0.5}, {1e6, 0.1, 0.5}});
    EXPECT_TRUE(legend.isReadOnly(fileKey));
    EXPECT_TRUE(legend.isReadOnly(sweepKey));
    EXPECT_TRUE(legend.isMeasured(sweepKey));
    EXPECT_EQ(legend.selectedFile(), fileKey);
    // Not quite what went in: KV3, MVA2 and MVA3 were never set and come back as "0", the notes
    // gain two line feeds, and the test date does not return. The order is by character code, so
    // "LTCPos" precedes "Location" and "MVA1" precedes "Manufacturer".
    EXPECT_EQ(storedNameplate(fileKey), (Entries{{"Company", "ACME"},
                                                 {"Impedance", "12.5"},
                                                 {"KV1", "110"},
                                                 {"KV2", "10.5"},
                                                 {"KV3", "0"},
                                                 {"LTCPos", "9"},
                                                 {"Location", "Sub:1"},
                                                 {"MVA1", "40"},
                                                 {"MVA2", "0"},
                                                 {"MVA3", "0"},
                                                 {"Manufacturer", "Maker"},
                                                 {"NLTCPos", "3"},
                                                 {"Notes", "line1\nline2\n\n"},
                                                 {"Object", "T1"},
                                                 {"SerialNumber", "SN1"},
                                                 {"Tester", "QA-7"},
                                                 {"Year", "1998"}}));
}

TEST_F(DobleXmlTest, AnSfrxDocumentGivesItsTracesNotesAndTheLastStandardDate)
{
    ASSERT_TRUE(importer.Import(writeFile("m.sfrx", sfrxDocument()), 2));
    // Unlike the text format, this import asks no conversion question.
    EXPECT_TRUE(prompt->asked().isEmpty());
    const QString fileKey = onlyFileKey();
    EXPECT_EQ(legend.fileName(fileKey), "m.sfrx");
    ASSERT_EQ(sweepNamesOf(fileKey), (QStringList{"H1-H2", "C1"}));
    // Both blocks of the result end up in one sweep, in document order and not sorted by
    // frequency: 1000 Hz from the m5500 block, then 100 Hz from the plain one.
    expectPoints(sweepKeyOf(fileKey, "H1-H2"), {{1000, 0.5, -kDoblePi / 2}, {100, 0.7079458, kDoblePi / 4}});
    expectPoints(sweepKeyOf(fileKey, "C1"), {{50, 0.5011872, 0}});
    for (const QString& sweepKey : legend.sweepIds(fileKey)) {
        // The sweep has to be marked as measured before its first point arrives, so the positions
        // of the two messages are compared and not just their presence.
        const int measured = indexInJournal(message::kZemiMeasMeasured, sweepKey);
        const int firstPoint = indexInJournal(message::kZemiNewCurveData, sweepKey);
        EXPECT_GE(measured, 0);
        EXPECT_LT(measured, firstPoint);
        EXPECT_TRUE(legend.isReadOnly(sweepKey));
    }
    EXPECT_EQ(heardCount(message::kGraphGetNextColor), 2);
    // The empty serial number is not stored. The notes list each row set with its leads; the
    // custom set has no "grounded" attribute and so no such line. The date is that of the standard
    // set, although the custom one is later.
    EXPECT_EQ(storedNameplate(fileKey),
              (Entries{{"Manufacturer", "M"},
                       {"Notes", "\n\nT B\n\nHV open\n\tRed: H1\n\tBlack: H2\n\tGrounded: X0\n\nLTC position: 5\n\n"
                                 "Custom\n\tRed: X1\n\tBlack: X2\n\n\n"},
                       {"TestDate", "2020-01-02"}}));

    resetLegend();
    // Without the XML declaration the file is still identified as format 2 but refused on import,
    // before any message reaches the legend.
    const QString undeclared = writeFile("n.sfrx", sfrxDocument(false));
    EXPECT_EQ(importer.Identify(undeclared), 2);
    EXPECT_FALSE(importer.Import(undeclared, 2));
    EXPECT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked().last().text, ImportReadFailureText());
    EXPECT_TRUE(legend.journal.isEmpty());
}

TEST_F(DobleXmlTest, SfraDataDocumentsAreRefusedOrReadAsTheirContentSays)
{
    // 0 dB gives the magnitude 1, and -20 dB gives 0.1; 90 degrees become pi/2.
    const QByteArray twoPoints = "<data><d>20,0,0</d><d>1000,-20,90</d></data>";
    // The version and the trace name are checked before a file is allocated, the data only
    // afterwards, so refusals come in two kinds. An empty CDATA section still is a child of
    // traceName and is accepted, with the sweep named "Sweep", while traceName without a child is
    // refused. One empty d refuses the whole document, even after two good points. In "5", the
    // only field counts as the phase, which leaves 0 Hz and 0 dB.
    const struct
    {
        const char* label;
        QByteArray document;
        bool read;
        // Whether a file reached the legend (and was closed again when refused).
        bool allocated;
        const char* sweep;
        std::vector<DobleExpectedPoint> points;
    } cases[] = {
        {"version 2", sfraDocument("2", "<traceName>A</traceName>", twoPoints), true, true, "A",
         {{20, 1, 0}, {1000, 0.1, kDoblePi / 2}}},
        {"version 4", sfraDocument("4", "<traceName>A</traceName>", twoPoints), false, false, "", {}},
        {"no version", "<?xml version=\"1.0\"?>\n<sfraData><testSetup><traceName>A</traceName></testSetup></sfraData>",
         false, false, "", {}},
        {"traceName without child", sfraDocument("3", "<traceName/>", twoPoints), false, false, "", {}},
        {"no traceName", sfraDocument("3", "", twoPoints), false, false, "", {}},
        {"an empty CDATA name", sfraDocument("3", "<traceName><![CDATA[]]></traceName>", twoPoints), true, true,
         "Sweep", {{20, 1, 0}, {1000, 0.1, kDoblePi / 2}}},
        {"an empty d after two points",
         sfraDocument("3", "<traceName>A</traceName>", "<data><d>20,0,0</d><d>30,0,0</d><d/></data>"), false, true,
         "", {}},
        {"no data", sfraDocument("3", "<traceName>A</traceName>", ""), false, true, "", {}},
        {"a d without comma is a point at 0 Hz", sfraDocument("3", "<traceName>A</traceName>", "<data><d>5</d></data>"),
         true, true, "A", {{0, 1, 5 / 57.2957763671875}}},
        {"any element after the first d is a point",
         sfraDocument("3", "<traceName>A</traceName>", "<data><d>20,0,0</d><x>30,-20,0</x></data>"), true, true, "A",
         {{20, 1, 0}, {30, 0.1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The prompts add up over the cases, so each case counts only its own.
        const qsizetype asked = prompt->asked().size();
        EXPECT_EQ(importer.Import(writeFile("s.sfra", c.document), 0), c.read);
        EXPECT_EQ(prompt->asked().size() - asked, c.read ? 0 : 1);
        EXPECT_EQ(heardCount(message::kZemiAllocateFile), c.allocated ? 1 : 0);
        if (c.read) {
            const QString fileKey = onlyFileKey();
            ASSERT_EQ(sweepNamesOf(fileKey), QStringList{c.sweep});
            expectPoints(legend.sweepIds(fileKey).first(), c.points);
        } else {
            EXPECT_EQ(prompt->asked().last().text, ImportReadFailureText());
            EXPECT_TRUE(legend.fileIds().isEmpty());
            // The file is already gone from the legend, so its key is taken from the journal: the
            // allocation is recorded under the name "s.sfra", and the entry right after it carries
            // the key.
            if (c.allocated) {
                // The file the legend answered is closed again; no document was made for it.
                const QString fileKey = legend.journal[indexInJournal(message::kZemiAllocateFile, "s.sfra") + 1].key;
                ASSERT_FALSE(legend.heardOf(message::kZemiCloseFile).isEmpty());
                EXPECT_EQ(legend.heardOf(message::kZemiCloseFile).first().key, fileKey);
                EXPECT_EQ(heardCount(message::kDataCreateFile), 0);
            }
        }
        resetLegend();
    }
}

// The notes of the nameplate come first, then those of the test set-up, then a blank line and the
// tap changer fields, one per line. Fields that the document does not give are left out, and those
// of the detc element are labelled DLTC.
TEST_F(DobleXmlTest, SfraDataNotesComposeTheSetUpAndTapChangerTexts)
{
    const QByteArray document =
        "<?xml version=\"1.0\"?>\n<sfraData version=\"3\"><transformerNameplate><notes>N</notes>"
        "<ltc><tapChangerNameplate><serialNumber>S</serialNumber><range>1-17</range></tapChangerNameplate></ltc>"
        "<detc><tapChangerNameplate><notes>dn</notes></tapChangerNameplate></detc></transformerNameplate>"
        "<testSetup><notes>setup</notes><traceName>A</traceName></testSetup><data><d>20,0,0</d></data></sfraData>";
    ASSERT_TRUE(importer.Import(writeFile("n.sfra", document), 0));
    const Entries stored = storedNameplate(onlyFileKey());
    // Other entries are stored beside the notes, so they are looked up by name and not by
    // position.
    const auto notes = std::find_if(stored.begin(), stored.end(), [](const auto& e) { return e.first == "Notes"; });
    ASSERT_NE(notes, stored.end());
    EXPECT_EQ(notes->second, "N\nsetup\n\nLTC serial number: S\nLTC range: 1-17\nDLTC notes: dn");
    // Children of an element that exists are stored even when missing.
    const auto kv1 = std::find_if(stored.begin(), stored.end(), [](const auto& e) { return e.first == "KV1"; });
    ASSERT_NE(kv1, stored.end());
    EXPECT_EQ(kv1->second, "");
}

TEST_F(DobleXmlTest, BadXmlGivesTheFailureMessageOrAPartialReadNeverACrash)
{
    // The 2,000 elements are opened and never closed.
    QByteArray deep = "<?xml version=\"1.0\"?>\n<sfraData version=\"3\">";
    for (int i = 0; i < 2000; ++i)
        deep += "<a>";
    // A million records of 10 bytes each make a single text node of about 10 MB, and each of them
    // must become a point.
    QByteArray manyRecords;
    for (int i = 0; i < 1000000; ++i)
        manyRecords += "100,-3,45;";
    // The cut at 80 bytes falls just after the "<" of the closing testSetup tag, and mid(22)
    // removes exactly the declaration and its line feed. A record with a reference level of 0
    // gives no point, as the division has no usable result, so only the one at 2000 Hz counts.
    // Empty records are passed over.
    const struct
    {
        const char* label;
        const char* name;
        int format;
        QByteArray document;
        bool read;
        int points;
    } cases[] = {
        {"cut off mid-element", "a.sfra", 0, sfraDocument("3", "<traceName>A</traceName>", "<data><d>1").left(80), false, 0},
        {"no declaration", "b.sfra", 0, sfraDocument("3", "<traceName>A</traceName>", "<data><d>1</d></data>").mid(22),
         false, 0},
        {"a wrong root", "c.sfra", 0, "<?xml version=\"1.0\"?>\n<other version=\"3\"/>", false, 0},
        {"nesting beyond the parser's limit", "d.sfra", 0, deep, false, 0},
        {"an m5500 record of three fields", "e.sfrx", 2,
         sfrxResultDocument("R", "<instrument-results-m5500>1000,2,7</instrument-results-m5500>"), true, 1},
        {"a zero reference level", "f.sfrx", 2,
         sfrxResultDocument("R", "<instrument-results-m5500>1000,0,7,1,8,9,-90;2000,1,0,1,0,0,0</instrument-results-m5500>"),
         true, 1},
        {"empty records and fields", "g.sfrx", 2,
         sfrxResultDocument("R", "<instrument-results>;;,,;100,-3;;</instrument-results>"), true, 2},
        {"a million records", "h.sfrx", 2,
         sfrxResultDocument("R", "<instrument-results>" + manyRecords + "</instrument-results>"), true, 1000000},
        {"an sfrx without sessions", "i.sfrx", 2, "<?xml version=\"1.0\"?>\n<SFRADataModel/>", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const qsizetype asked = prompt->asked().size();
        EXPECT_EQ(importer.Import(writeFile(c.name, c.document), c.format), c.read);
        EXPECT_EQ(prompt->asked().size() - asked, c.read ? 0 : 1);
        if (c.read) {
            int points = 0;
            for (const QString& sweepKey : legend.sweepIds(onlyFileKey()))
                points += int(legend.pointsOf(sweepKey).size());
            EXPECT_EQ(points, c.points);
        } else {
            // A refused document leaves no file behind, whether or not one was allocated on the
            // way.
            EXPECT_TRUE(legend.fileIds().isEmpty());
        }
        resetLegend();
    }
}

TEST_F(DobleXmlTest, TextThatIsNotUtf8IsReadAsWindows1252)
{
    // The byte E9 would open a three-byte sequence in UTF-8, but a quotation mark follows it, so
    // the document is not valid UTF-8. In Windows-1252 the byte is é. The result has no blocks,
    // and its sweep still appears by name.
    ASSERT_TRUE(importer.Import(writeFile("w.sfrx", sfrxResultDocument("Caf\xE9", "")), 2));
    EXPECT_EQ(sweepNamesOf(onlyFileKey()), QStringList{QString::fromUtf8("Café")});
}
