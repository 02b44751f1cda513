// The IEC 60076-18 and CIGRE TB342 importers: the content tests, the element and key tables, the
// units, the comments and the data lines, refusals that say so and leave nothing behind, and bad
// input that ends in a refusal or a partial read.
#include "import/ImportHandOver.h"
#include "import/tests/ImportFixture.h"
#include "import/tests/StandardImportSamples.h"
#include "import/tests/StoredNameplate.h"

#include "import/IecImport.h"
#include "import/ImportFilters.h"
#include "import/XfraImport.h"

#include "common/messages/ZemiMessages.h"

#include <cmath>
#include <numbers>

namespace {


// What one import left behind.
struct StandardImportOutcome
{
    // Texts of the prompts raised during this import alone, in the order they were asked.
    QStringList messages;
    // Counts the allocate messages the legend heard during this import, so 0 shows that a refusal
    // sent nothing, not merely that no file remained.
    int allocatedFiles = 0;
    // This and the fields below stay empty unless the legend holds exactly one file after the
    // import.
    QString fileName;
    QString sweepName;
    std::vector<tagRAWPOINT_DATA> points;
    QList<QPair<QString, QString>> nameplate;

    QString entry(const QString& name) const
    {
        for (const auto& [key, value] : nameplate) {
            if (key == name)
                return value;
        }
        return QStringLiteral("<none>");
    }
};

// Result of calling a reader directly, without the manager, the legend or the prompts. Both the
// IEC and the CIGRE tests use it, so table checks such as ExpectPointOf serve either format.
struct IecReading
{
    bool read = false;
    tagIMPORTNAMEPLATE_DATA nameplate;
    ImportSweepLists sweep;
};

// One point of a reader's table: the text that holds it and what it reads as, {Hz, linear ratio,
// radians}; empty when the point is left out.
struct PointCase
{
    const char* name;
    const char* text;
    // The order matters, since ExpectPointOf reads the values by index. For example, 12.5 Hz at
    // -20 dB and 180° is written {12.5, 0.1, pi}, because 10^(-20/20) = 0.1.
    std::vector<double> expected;
};

// The reading holds the case's one point, or no point when the case leaves it out. The phase is
// held to the precision the reader converts in.
void ExpectPointOf(const IecReading& reading, const PointCase& c, double phaseTolerance)
{
    // A failed ASSERT leaves only this helper, so the caller's loop goes on with its next case.
    ASSERT_TRUE(reading.read);
    if (c.expected.empty()) {
        EXPECT_TRUE(reading.sweep.frequencies.isEmpty());
        return;
    }
    // Must stay an ASSERT: the lines below index element 0 of the lists.
    ASSERT_EQ(reading.sweep.frequencies.size(), 1);
    EXPECT_DOUBLE_EQ(reading.sweep.frequencies[0], c.expected[0]);
    // The tolerance leaves room for expected ratios written with six decimals: -6 dB is
    // 0.5011872..., and the table says 0.501187.
    EXPECT_NEAR(reading.sweep.magnitudes[0], c.expected[1], 1e-6);
    EXPECT_NEAR(reading.sweep.phases[0], c.expected[2], phaseTolerance);
}

} // namespace

// Offers two routes into the importers. importAs goes through the manager and shows what reaches
// the legend, the store and the prompts; readIec and readXfra call the static readers and show the
// raw lists and nameplate fields before any of that.
class StandardImportTest : public ImportBusTest
{
protected:
    void SetUp() override
    {
        ImportBusTest::SetUp();
        makeManager(BuiltIn::With);
    }

    int iecFilter() const { return filterOf(QStringLiteral("IEC 60076-18 (*.xml)|*.xml|")); }
    int xfraFilter() const { return filterOf(QStringLiteral("CIGRE TB342 (*.xfra)|*.xfra|")); }

    // Writes the file, imports it under the filter and reports what the legend, the store and the
    // prompts then hold; the legend is emptied first.
    StandardImportOutcome importAs(const QString& name, const QByteArray& bytes, int filterIndex)
    {
        // Without this a file from an earlier case would still be listed, and the test for exactly
        // one file below would fail or describe the wrong import.
        legend.closeAllFiles();
        // The prompt and the legend keep their records across imports within a test, so both
        // counts are taken before the import and only what was added is reported.
        const qsizetype asked = prompt->asked().size();
        const qsizetype allocations = legend.heardOf(message::kZemiAllocateFile).size();
        writeFile(name, bytes);
        importChosen({name}, filterIndex);

        StandardImportOutcome outcome;
        for (const auto& question : prompt->asked().mid(asked))
            outcome.messages.append(question.text);
        outcome.allocatedFiles = int(legend.heardOf(message::kZemiAllocateFile).size() - allocations);
        const auto files = legend.files();
        // After a refusal the list is empty and the outcome keeps its empty names, points and
        // nameplate.
        if (files.size() == 1) {
            outcome.fileName = files.front().name;
            const QStringList sweeps = legend.sweepIds(files.front().key);
            // An EXPECT because ASSERT cannot be used in a function that returns a value. With no
            // sweep, value(0) yields an empty id instead of reading past the end.
            EXPECT_EQ(sweeps.size(), 1);
            outcome.sweepName = legend.sweepName(sweeps.value(0));
            outcome.points = legend.pointsOf(sweeps.value(0));
            outcome.nameplate = StoredImportNameplate(files.front().key);
        }
        return outcome;
    }

    IecReading readIec(const QByteArray& bytes)
    {
        IecReading reading;
        // The same file name is written again for each reading, so a test can call this in a loop
        // without choosing names.
        reading.read = CIecImport::ReadIecDocument(writeFile("r.xml", bytes), reading.nameplate, reading.sweep);
        return reading;
    }

    IecReading readXfra(const QByteArray& bytes)
    {
        IecReading reading;
        reading.read = CXfraImport::ReadXfraFile(writeFile("r.xfra", bytes), reading.nameplate, reading.sweep);
        return reading;
    }
};

TEST_F(StandardImportTest, ManagerListsCigreSecondToLastAndIecLast)
{
    const QList<IBaseImport*> importers = manager->GetImporters();
    // Guards the index size() - 2 below.
    ASSERT_GE(importers.size(), 2);
    EXPECT_NE(dynamic_cast<CXfraImport*>(importers[importers.size() - 2]), nullptr);
    EXPECT_NE(dynamic_cast<CIecImport*>(importers.back()), nullptr);
    // The importer answers to format index 0 alone: for index 1 the filter is empty and even a
    // valid document is refused. Called directly like this, it raises no prompt; the failure
    // message seen in the other tests comes with an import through the manager.
    EXPECT_EQ(importers.back()->GetFilter(1), "");
    EXPECT_FALSE(importers.back()->Import(writeFile("f.xml", IecSampleFile()), 1));
    EXPECT_TRUE(prompt->asked().isEmpty());
}

TEST_F(StandardImportTest, IecVersionsAndRefusalsSayTheyFailedAndSendNothing)
{
    // The attribute may be spelled "Version" or "version" but not "VERSION", and its value must be
    // the text "1.0", so "1.00" fails though it is the same number. A null result body leaves
    // "MeasurementResult" out and is refused, while an empty one is accepted without points. The
    // cut case keeps 12 bytes from the first "<Point", so the document ends in "<Point frequ".
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool accepted;
    } cases[] = {
        {"Version 1.0", IecSampleFile(), true},
        {"version 1.0", IecSampleDocument("version=\"1.0\"", "", "", ""), true},
        {"VERSION 1.0", IecSampleDocument("VERSION=\"1.0\"", "", "", ""), false},
        {"1.00", IecSampleDocument("Version=\"1.00\"", "", "", ""), false},
        {"1.1", IecSampleDocument("Version=\"1.1\"", "", "", ""), false},
        {"no MeasurementResult", IecSampleDocument("Version=\"1.0\"", "", "", nullptr), false},
        {"another root", "<IECFraFil Version=\"1.0\"><MeasurementResult/></IECFraFil>", false},
        {"not XML", "frequency;amplitude;phase\n20;0;0\n", false},
        {"cut off mid-element", IecSampleFile().left(IecSampleFile().indexOf("<Point") + 12), false},
        {"empty file", QByteArray(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StandardImportOutcome outcome = importAs("t.xml", c.bytes, iecFilter());
        if (c.accepted) {
            EXPECT_EQ(outcome.allocatedFiles, 1);
            EXPECT_TRUE(outcome.messages.isEmpty());
            EXPECT_EQ(outcome.fileName, "t.xml");
        } else {
            EXPECT_EQ(outcome.allocatedFiles, 0);
            // Comparing the whole list also proves that the message appears once and that no other
            // prompt comes with it.
            EXPECT_EQ(outcome.messages, QStringList{ImportReadFailureText()});
        }
    }
}

TEST_F(StandardImportTest, IecIdentificationLooksForXmlAnywhereAndAtTheContent)
{
    CIecImport importer;
    // Both the name and the content must fit: IEC content under ".iec" is rejected, and so is
    // another root element under ".xml". The extension need not be last, as "a.xml.bak" shows. 0
    // is the format found, -1 means not recognised.
    const struct
    {
        const char* name;
        QByteArray bytes;
        int format;
    } cases[] = {
        {"a.xml.bak", IecSampleFile(), 0},
        {"UPPER.XML", IecSampleFile(), 0},
        {"a.iec", IecSampleFile(), -1},
        {"other.xml", "<other Version=\"1.0\"/>", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.name, c.bytes);
        // The manager asks with the whole path in lower case.
        EXPECT_EQ(importer.Identify(path(c.name).toLower()), c.format);
    }
    // The same kind of name also has to pass a whole import; "T1" is the identifier attribute of
    // the sample's "Transformer".
    EXPECT_EQ(importAs("b.xml.bak", IecSampleFile(), 1).sweepName, "T1");
}

TEST_F(StandardImportTest, IecPointsTheirUnitsAndTheOnesLeftOut)
{
    // A missing attribute drops the point, but one that holds no number reads as 0: frequency "x"
    // with an empty amplitude gives 0 Hz and 0 dB, which is a ratio of 1. Unit names are
    // case-sensitive, so "1 mhz" is 1 Hz and not 1,000,000.
    const double pi = std::numbers::pi;
    const PointCase cases[] = {
        {"kHz", R"(<Point frequency="2.5kHz" amplitude="0" phase="0"/>)", {2500, 1, 0}},
        {"MHz", R"(<Point frequency="1 MHz" amplitude="0" phase="0"/>)", {1e6, 1, 0}},
        {"mhz is no unit", R"(<Point frequency="1 mhz" amplitude="0" phase="0"/>)", {1, 1, 0}},
        {"decimal comma", R"(<Point frequency="12,5" amplitude="-20" phase="180"/>)", {12.5, 0.1, pi}},
        {"180 degrees", R"(<Point frequency="20" amplitude="0" phase="180"/>)", {20, 1, pi}},
        {"no number", R"(<Point frequency="x" amplitude="" phase="y"/>)", {0, 1, 0}},
        {"no phase", R"(<Point frequency="20" amplitude="0"/>)", {}},
        {"no frequency", R"(<Point amplitude="0" phase="0"/>)", {}},
        {"another element", R"(<Pt frequency="20" amplitude="0" phase="0"/>)", {}},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The IEC reader converts the phase in double precision.
        ExpectPointOf(readIec(IecSampleDocument("Version=\"1.0\"", "", "", c.text)), c, 1e-12);
    }
}

TEST_F(StandardImportTest, IecElementsFillTheirFieldsAndTheRestBecomesExtra)
{
    // "Company" appears twice to show that the last one wins, unlike in the CIGRE reader, where
    // the first does. Names are matched with their case, so "company" lands in the extra text.
    // That text collects unknown elements in document order, those of "Transformer" before those
    // of "MeasurementSetup", one "name: text" line each; the XML comment leaves a line with no
    // text.
    const IecReading reading = readIec(IecSampleDocument(
        "Version=\"1.0\"",
        "<Company>A</Company><Foo>bar</Foo><Company>B</Company><company>lower</company><!--note--><kV>1/2/3</kV>",
        "<TapPosition>5</TapPosition><Comments>c</Comments><ReferenceTerminal>H1</ReferenceTerminal>", ""));
    ASSERT_TRUE(reading.read);
    EXPECT_EQ(reading.nameplate.identifier, "T1");
    EXPECT_EQ(reading.nameplate.company, "B");
    EXPECT_EQ(reading.nameplate.kV, "1/2/3");
    EXPECT_EQ(reading.nameplate.comments, "c");
    EXPECT_EQ(reading.nameplate.extra,
              "Foo: bar\ncompany: lower\n#comment: \nTapPosition: 5\nReferenceTerminal: H1\n");

    // Without "Transformer": no sweep name, and the nameplate holds what the set-up gives.
    const StandardImportOutcome outcome = importAs(
        "n.xml",
        IecSampleDocument("Version=\"1.0\"", nullptr, "<Comments>only</Comments>",
                          R"(<Point frequency="20" amplitude="0" phase="0"/>)"),
        iecFilter());
    EXPECT_EQ(outcome.sweepName, "");
    EXPECT_EQ(outcome.points.size(), 1u);
    EXPECT_EQ(outcome.nameplate.size(), 25);
    EXPECT_EQ(outcome.entry("Notes"), "only");
    EXPECT_EQ(outcome.entry("Manufacturer"), "");
}

TEST_F(StandardImportTest, IecBadInputEndsInARefusalOrAPartialRead)
{
    // 100,000 elements nested in one another, which would exhaust the stack of a reader that calls
    // itself once per level. "Manufacturer" stands before them and must still be read.
    QByteArray deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<d>";
    for (int i = 0; i < 100000; ++i)
        deep += "</d>";
    // As a frequency these 10,000 digits exceed the range of a double. Followed by "e-9999" they
    // come to about 7.78, so the phase of the same point is an ordinary number.
    const QByteArray manyDigits(10000, '7');
    // Each byte that is not valid UTF-8 becomes one U+FFFD. Once the declaration is changed to
    // ISO-8859-1, the byte 0xFC reads as U+00FC, so the declared encoding is the one applied.
    const struct
    {
        const char* name;
        QByteArray bytes;
        // Points read, -1: refused.
        int points;
        const char* manufacturer;
    } cases[] = {
        {"deep element", IecSampleDocument("Version=\"1.0\"", "<Manufacturer>M</Manufacturer>" + deep, "", ""), 0, "M"},
        {"bytes that are not UTF-8",
         IecSampleDocument("Version=\"1.0\"", "<Manufacturer>M\xFF\xFE</Manufacturer>", "", ""), 0,
         "M\uFFFD\uFFFD"},
        {"ISO-8859-1 declared",
         QByteArray(IecSampleDocument("Version=\"1.0\"", "<Manufacturer>M\xFC</Manufacturer>", "", ""))
             .replace("UTF-8", "ISO-8859-1"),
         0, "M\u00FC"},
        {"numbers out of range",
         IecSampleDocument("Version=\"1.0\"", "", "",
                           "<Point frequency=\"nan\" amplitude=\"1e999\" phase=\"-inf\"/>"
                           "<Point frequency=\"\" amplitude=\"\" phase=\"\"/><Point frequency=\"" + manyDigits
                               + "\" amplitude=\"0." + manyDigits + "\" phase=\"" + manyDigits + "e-9999\"/>"),
         3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const IecReading reading = readIec(c.bytes);
        ASSERT_EQ(reading.read, c.points >= 0);
        EXPECT_EQ(reading.sweep.frequencies.size(), c.points);
        EXPECT_EQ(reading.nameplate.manufacturer, QString::fromUtf8(c.manufacturer));
    }
    // Of the three read points, only the one of empty texts is finite throughout.
    const StandardImportOutcome outcome =
        importAs("n.xml", cases[3].bytes, iecFilter());
    EXPECT_EQ(outcome.points.size(), 1u);
}

TEST_F(StandardImportTest, IecMillionPointsAreAllRead)
{
    // About 46 MB of text. The last point alone has frequency 7, so finding it at the back shows
    // that reading went on to the end and kept the order.
    const QByteArray points = QByteArray(R"(<Point frequency="5" amplitude="0" phase="0"/>)").repeated(1000000)
                              + R"(<Point frequency="7" amplitude="0" phase="0"/>)";
    const IecReading reading = readIec(IecSampleDocument("Version=\"1.0\"", "", "", points.constData()));
    ASSERT_TRUE(reading.read);
    ASSERT_EQ(reading.sweep.frequencies.size(), 1000001);
    EXPECT_EQ(reading.sweep.frequencies.back(), 7);
}

TEST_F(StandardImportTest, XfraIdentificationAndTheEmptyFile)
{
    CXfraImport importer;
    // An empty file is accepted on its name alone. Otherwise the content must hold "identifier:"
    // in lower case, anywhere in a line and with or without a blank after it.
    const struct
    {
        const char* name;
        QByteArray bytes;
        int format;
    } cases[] = {
        {"e.xfra", "", 0},
        {"capital.xfra", "Identifier: x\r\n", -1},
        {"no-blank.xfra", "identifier:x\r\n", 0},
        {"inside.xfra", "the identifier: x\n", 0},
        {"UPPER.XFRA.old", "identifier: x\n", 0},
        {"other.txt", "identifier: x\n", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.name, c.bytes);
        EXPECT_EQ(importer.Identify(path(c.name).toLower()), c.format);
    }
    const StandardImportOutcome outcome = importAs("e.xfra", "", 1);
    EXPECT_EQ(outcome.allocatedFiles, 1);
    EXPECT_EQ(outcome.sweepName, "");
    EXPECT_TRUE(outcome.points.empty());
    EXPECT_EQ(outcome.nameplate.size(), 25);
    // The comments field ends in a line feed of its own, which is all that remains when the file
    // has no comments.
    EXPECT_EQ(outcome.entry("Notes"), "\n");

    // A file of another kind chosen under the CIGRE filter says so.
    const StandardImportOutcome refused = importAs("c.xfra", "Identifier: x\r\n", xfraFilter());
    EXPECT_EQ(refused.allocatedFiles, 0);
    EXPECT_EQ(refused.messages, QStringList{ImportReadFailureText()});
}

TEST_F(StandardImportTest, XfraKeysCommentsExtraAndRatedValues)
{
    const StandardImportOutcome outcome = importAs("s.xfra", XfraSampleFile(), xfraFilter());
    EXPECT_EQ(outcome.sweepName, "S1");
    EXPECT_EQ(outcome.entry("TestDate"), "2019-05-14");
    EXPECT_EQ(outcome.entry("KV1"), "110");
    EXPECT_EQ(outcome.entry("KV2"), "10");
    EXPECT_EQ(outcome.entry("KV3"), "-");
    // Three parts joined by two line feeds each: the comments, the test instrument, the extra
    // text. The comments are "c1", "c2" and the empty line, each with its line feed, plus a
    // closing one, which makes five line feeds after "c2". The extra text puts a line feed before
    // each of its lines, hence three before "tap position".
    EXPECT_EQ(outcome.entry("Notes"), "c1\nc2\n\n\n\n\nTest instrument: I 1\n\n\ntap position: 5");

    // A key with nothing after its colon, such as "empty:", vanishes, while a line without a colon
    // is kept as extra. Once the comments have begun, a line like "date: in comments" belongs to
    // them and sets no date; only the "frequency" line ends them. After that line "comments: data"
    // is a data line and changes no field.
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* identifier;
        const char* company;
        const char* comments;
        const char* extra;
    } cases[] = {
        {"first matching line wins, later ones are extra",
         XfraSampleLines({"identifier: a", "company: one", "company: two", "empty:", "no colon", "Company  :   three"}),
         "a", "one", "\n", "\ncompany: two\nno colon\nCompany  :   three"},
        {"comments run to the column line",
         XfraSampleLines({"identifier: a", "Comments : x", "date: in comments", "", "frequency (Hz)", "comments: data"}),
         "a", "", "x\ndate: in comments\n\n\n", ""},
        {"keys ignore case, blanks and tabs", XfraSampleLines({"identifier: a", "\tC O M P A N Y :\t b"}), "a", "b",
         "\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const IecReading reading = readXfra(c.bytes);
        ASSERT_TRUE(reading.read);
        EXPECT_EQ(reading.nameplate.identifier, c.identifier);
        EXPECT_EQ(reading.nameplate.company, c.company);
        EXPECT_EQ(reading.nameplate.comments, c.comments);
        EXPECT_EQ(reading.nameplate.extra, c.extra);
    }
}

TEST_F(StandardImportTest, XfraDataLinesGiveOnlyPointsThatStartWithANumber)
{
    // Fields are separated by runs of tabs, leading tabs are skipped and a fourth field is
    // ignored. A missing phase counts as 0 here, whereas the IEC reader drops such a point. Only
    // the frequency decides whether a line is a point: "20\tx\ty" is kept as 20 Hz, ratio 1, phase
    // 0.
    const double pi = std::numbers::pi;
    const PointCase cases[] = {
        {"three fields", "2.000000E+01\t-2.000000E+01\t1.800000E+02", {20, 0.1, pi}},
        {"two fields", "1000\t-6", {1000, 0.501187, 0}},
        {"runs of tabs and a comma", "\t12,5\t\t\t0\t\t90\textra", {12.5, 1, pi / 2}},
        {"no number behind the frequency", "20\tx\ty", {20, 1, 0}},
        {"empty line", "", {}},
        {"tabs alone", "\t\t", {}},
        {"a key line", "comments: x", {}},
        {"blanks alone", "   ", {}},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The CIGRE reader converts the phase in single precision.
        ExpectPointOf(readXfra(XfraSampleLines({"identifier: a", "frequency (Hz)", c.text})), c, 1e-6);
    }
    // A trailing empty line adds no point.
    EXPECT_EQ(readXfra("identifier: a\r\nfrequency (Hz)\r\n20\t0\t0\r\n\r\n").sweep.frequencies.size(), 1);
}

TEST_F(StandardImportTest, XfraBadInputEndsInAPartialRead)
{
    // The date comes after 100,000 lines with unknown keys, so it is found only if the header is
    // read without a limit on its lines.
    QByteArray manyHeaders = "identifier: a\r\n";
    for (int i = 0; i < 100000; ++i)
        manyHeaders += "key " + QByteArray::number(i) + ": v\r\n";
    manyHeaders += "date: late\r\nfrequency (Hz)\r\n20\t0\t0\r\n";
    // The four identifier bytes are expected as U+20AC, U+0178, U+00A0 and U+00FF, which is how
    // Windows-1252 maps them. The loop then adds a single data line of all 128 high bytes, which
    // starts with no number and so gives no point.
    QByteArray highBytes = "identifier: \x80\x9F\xA0\xFF\r\nfrequency (Hz)\r\n";
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        highBytes += char(byte);
    // The NUL case passes its length, 42 bytes, because a plain C string would end at the first
    // NUL. The NUL stays in the identifier, and "20" followed by a NUL still starts with a number,
    // so the line gives its point.
    const struct
    {
        const char* name;
        QByteArray bytes;
        int points;
        QString identifier;
    } cases[] = {
        {"10 MB without a line end", "identifier: a" + QByteArray(10 * 1024 * 1024, '7'), 0,
         "a" + QString(10 * 1024 * 1024, u'7')},
        {"bytes 0x80 to 0xFF", highBytes, 0, QString::fromUtf8("\u20AC\u0178\u00A0\u00FF")},
        {"NUL inside a line", QByteArray("identifier: a\0b\r\nfrequency (Hz)\r\n20\0\t0\t0\r\n", 42), 1,
         QString::fromUtf8("a\0b", 3)},
        {"numbers out of range", "identifier: a\r\nfrequency (Hz)\r\nnan\t1e999\t0\r\n1e999\t-1e999\t1\r\n20\t0\t0\r\n", 3, "a"},
        {"100,000 header lines", manyHeaders, 1, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const IecReading reading = readXfra(c.bytes);
        // None of these inputs is refused, since each holds "identifier:"; damage shows only in
        // what is read.
        ASSERT_TRUE(reading.read);
        EXPECT_EQ(reading.sweep.frequencies.size(), c.points);
        EXPECT_EQ(reading.nameplate.identifier, c.identifier);
    }
    // Of the three points read, only the finite one reaches the legend.
    EXPECT_EQ(importAs("n.xfra", cases[3].bytes, xfraFilter()).points.size(), 1u);
    EXPECT_EQ(readXfra(manyHeaders).nameplate.date, "late");
}
