/*
 * Exercises the path that older tests and instrument output files take through the open helper,
 * either converted into a new measurement file or shown directly in the legend. Each test writes
 * an old nameplate text and, where needed, a folder of sweep files beside it, then calls the
 * helper or sends the open request. A scripted file chooser supplies the target path, so
 * conversions run without a user. Conversions are judged by parsing the saved document, viewing by
 * what the legend then holds and the order of messages it heard. The last tests read nameplates
 * alone, from an old text and from an open document.
 */
#include "datamanager/open/tests/OpenHelperFixture.h"

#include "datamanager/open/ConvertDialog.h"

#include "common/messages/LegendRecords.h"
#include "common/settings/MeasDefaults.h"
#include "common/text/ZEMIDateTime.h"
#include "common/messages/DataMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/ZemiMessages.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// The unit line MVA_KVA = 1 decides that MVA_KVA1 = 40 is reported as MVA1. There is no MVA_KVA3
// line, so MVA3 shows what an absent entry becomes.
const QByteArray kOldTest = "TestDate = 2001-02-03\n"
                            "Company = ACME\n"
                            "SerialNr = 12345\n"
                            "MVA_KVA = 1\n"
                            "MVA_KVA1 = 40\n"
                            "MVA_KVA2 = 10.5\n"
                            "TestedBy = Ann\n";

// A capture of two band definitions, then a data line that ends the data; the line after it is
// never read.
const QByteArray kCapture =
    "#ACK#DEFPARAMS:STARTF=20.000000,STOPF=1000.000000,DP=10,MINITIME=0.100000,MINICYCLES=12.000000,"
    "MINSKIPTIME=0.010000,MINSKIPCYCLES=1.000000,LIN=0,BAND=0\n"
    "#ACK#DEFPARAMS:STARTF=1000.000000,STOPF=2000000.000000,DP=200,MINITIME=0.200000,MINICYCLES=10.000000,"
    "MINSKIPTIME=0.020000,MINSKIPCYCLES=2.000000,LIN=0,BAND=1\n"
    "#ACK#TRIG:STARTB=0,STOPB=1\n"
    "#ACK#DATA:READ?CHANNEL0,CHANNEL1,CHANNEL2,PHASE0,PHASE1,PHASE2\n"
    "1000,0.5,0,3,1,2,3;\n"
    "2000,0.5,0.5,3,1,2,3;\n";

// Builds an output file with the three sections, each earlier one closed by the empty line that
// ends it. The data section comes last, so a caller can pass as many point lines as it needs.
// Magnitudes are given in decibels and phases in degrees.
QByteArray sectioned(const QByteArray& dataLines)
{
    return "## System Information ##\n"
           "Serial=77;Calibrated=2020-01-02;PC-SW=2.7;SYSTEM-SW=1.1;SYSTEM-HW=B;SYSTEM-FPGA=7\n"
           "\n"
           "## Meas Information ##\n"
           "StartFreq=20.0;StopFreq=2000000.0;MeasPerDecade=200;\n"
           "\n"
           "## Data ##\n"
           "Freq,Ch0,Ch1,Ch2,Ph0,Ph1,Ph2\n"
           + dataLines;
}

// Zero decibels is a ratio of 1, so this point is stored as "1000,1,1,1,0,0,0;".
const QByteArray kOnePoint = "1000.0,0.0,0.0,0.0,0.0,0.0,0.0\n";

// The colour as a measurement file stores it.
QString colorText(quint32 color)
{
    // Red sits in the lowest byte of the number but comes first in the text, so 0x0000ff gives
    // "#ff0000".
    return QString::asprintf("#%02x%02x%02x", color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
}

// Gives the direct children in document order, so a comparison checks the sequence of the elements
// as well as their presence.
QStringList childNames(const pugi::xml_node& node)
{
    QStringList names;
    for (const pugi::xml_node& child : node.children())
        names.append(QString::fromUtf8(child.name()));
    return names;
}

// The nameplate of an older test in table order, with the MVA names.
const QStringList kNameplateNames{"TestDate", "Company", "Location", "Object", "Manufacturer", "SerialNumber",
                                  "Year", "Phase", "WindingConfig", "KV1", "KV2", "KV3", "MVA1", "MVA2", "MVA3",
                                  "NLTCPos", "LTCPos", "ExtremeRisePos", "Reason", "Tester", "Notes"};

// Replaces the file chooser for the length of a test. Each request's proposed path is recorded in
// proposals, and the answer comes from chosenPath, which a test must set before it triggers a
// conversion that should go through.
class OlderFilesTest : public OpenHelperTest
{
protected:
    void SetUp() override
    {
        OpenHelperTest::SetUp();
        m_previousChooser = SetFileChooser([this](const FileChoiceRequest& request) {
            proposals.append(request.proposedPath);
            // An empty chosenPath answers with a choice that holds no path, which the helper takes
            // as a cancelled dialog.
            return chosenPath.isEmpty() ? FileChoice{} : FileChoice{{chosenPath}, 1};
        });
    }

    void TearDown() override
    {
        // The installed chooser captures this fixture, so it has to be taken out before the
        // fixture is destroyed; a later call would otherwise reach a dead object.
        SetFileChooser(m_previousChooser);
        OpenHelperTest::TearDown();
    }

    // Reaches the open helper's methods directly, for tests that need a return value or a step
    // which the open request does not expose by itself.
    CZEMIOpenHlpManager& helper() { return *dynamic_cast<CZEMIOpenHlpManager*>(dm->GetHelperManager(0)); }

    // An older test of that name with its sweep files; returns its path.
    QString writeOldTest(const QString& name, const QByteArray& nameplate,
                         const std::map<QString, QByteArray>& sweepFiles)
    {
        // The folder is made only when there are sweep files, so an empty map produces a test that
        // has no folder at all rather than an empty one.
        if (!sweepFiles.empty()) {
            EXPECT_TRUE(QDir(path(QString())).mkpath(name + QStringLiteral("_Files")));
        }
        // The map hands the files out by character code, capitals before small letters, whatever
        // order the test listed them in. The order of writing therefore doesn't match the order
        // expected in the legend.
        for (const auto& [fileName, text] : sweepFiles)
            write(name + QStringLiteral("_Files/") + fileName, text);
        return write(name + QStringLiteral(".txt"), nameplate);
    }

    // Converts the older test into "<name>.zemi" and returns the saved file.
    std::unique_ptr<pugi::xml_document> convert(const QString& oldPath)
    {
        // The target lies beside the old test with only the last suffix changed, so "Old.txt"
        // becomes "Old.zemi".
        chosenPath = QFileInfo(oldPath).path() + QLatin1Char('/') + QFileInfo(oldPath).completeBaseName()
                   + QStringLiteral(".zemi");
        // The document is read back from disk, so the later checks see what was really saved and
        // not a state held in memory.
        EXPECT_EQ(helper().ConvertOldFile(oldPath), chosenPath);
        return parse(chosenPath);
    }

    // Answers the first match, or an empty string when nothing matches, so an expected empty text
    // cannot tell a missing element from an empty one. The sweep name is put between single quotes
    // in the XPath and must not contain one.
    static QString sweepText(const pugi::xml_document& document, const QString& sweep, const QString& child)
    {
        return select(document, QStringLiteral("/Zemicore/Zemi/TestRecord/Sweep[Name='%1']/%2").arg(sweep, child))
            .value(0);
    }

    QString chosenPath;
    QStringList proposals;

private:
    FileChooser m_previousChooser;
};

TEST_F(OlderFilesTest, ConversionWritesNameplateRecordAndSweepsOfBothKinds)
{
    // Two of the four files should become sweeps. The capture and the sectioned file qualify, the
    // latter despite its capital suffix; notes.txt has the right suffix but neither format, and
    // c.dat has the right content but the wrong suffix.
    const QString oldPath = writeOldTest(QStringLiteral("Old"), kOldTest,
                                         {{"A.txt", kCapture},
                                          {"b.TXT", sectioned(kOnePoint)},
                                          {"notes.txt", "neither kind\n"},
                                          {"c.dat", kCapture}});
    const auto document = convert(oldPath);
    // The chooser is offered the old path without its suffix.
    EXPECT_EQ(proposals, QStringList{path(QStringLiteral("Old"))});

    const pugi::xml_node nameplate = document->select_node("/Zemicore/Nameplate").node();
    // The converted nameplate starts with Date and Time, followed by the 21 old entries in table
    // order, including those the old text does not give.
    EXPECT_EQ(childNames(nameplate), QStringList({"Date", "Time"}) + kNameplateNames);
    const std::map<QString, QString> values{{"TestDate", "2001-02-03"}, {"Company", "ACME"},
                                            {"SerialNumber", "12345"},  {"MVA1", "40"},
                                            {"MVA2", "10.5"},           {"MVA3", ""},
                                            {"Tester", "Ann"},          {"Location", ""}};
    for (const auto& [name, value] : values)
        EXPECT_EQ(select(*document, "/Zemicore/Nameplate/" + name), QStringList{value}) << name.toStdString();

    // All sweeps go into a single test record. An old test gives no time of measurement for its
    // sweeps, so neither the record nor the sweeps carry a Date or Time.
    EXPECT_EQ(select(*document, "/Zemicore/Zemi/TestRecord").size(), 1);
    EXPECT_TRUE(select(*document, "/Zemicore/Zemi/TestRecord/Date | /Zemicore/Zemi/TestRecord/Time").isEmpty());
    EXPECT_EQ(select(*document, "/Zemicore/Zemi/TestRecord/Sweep/Name"), QStringList({"A", "b"}));
    EXPECT_TRUE(select(*document, "//Sweep/Date | //Sweep/Time | //Sweep/Width").isEmpty());
    // Sweeps take the palette's colours in the order they are converted, the first colour for A
    // and the second for b.
    const QList<quint32> colours = palette();
    EXPECT_EQ(select(*document, "//Sweep/Color"), QStringList({colorText(colours[0]), colorText(colours[1])}));

    // The capture keeps its second band only, its first data line, and no instrument data.
    EXPECT_EQ(select(*document, "//Sweep[Name='A']/BandSettings/Band/StartFreq"), QStringList{"1000"});
    // Numbers are written with six significant digits, so 2000000 turns into exponent form while
    // 1000 stays plain.
    EXPECT_EQ(sweepText(*document, "A", "BandSettings/Band/StopFreq"), "2e+06");
    EXPECT_EQ(sweepText(*document, "A", "BandSettings/Band/PointsDecade"), "200");
    EXPECT_EQ(sweepText(*document, "A", "BandSettings/Band/MinTime"), "0.2");
    EXPECT_EQ(sweepText(*document, "A", "BandSettings/Band/MinSkipCycles"), "2");
    EXPECT_EQ(sweepText(*document, "A", "BandSettings/Band/Mode"), "Log");
    // The second magnitude is 0 in the capture and is stored as 1e-05, which is -100 dB; a ratio
    // of 0 would have no logarithm. The line's closing semicolon ends the data, so the point at
    // 2000 is absent.
    EXPECT_EQ(sweepText(*document, "A", "Data"), "1000,0.5,1e-05,3,1,2,3;");
    EXPECT_TRUE(select(*document, "//Sweep[Name='A']/System").isEmpty());

    // The values must come in the order of the system line: serial, calibration date, PC software,
    // system software, hardware and FPGA.
    EXPECT_EQ(select(*document, "//Sweep[Name='b']/System/*"),
              QStringList({"77", "2020-01-02", "2.7", "1.1", "B", "7"}));
    EXPECT_EQ(select(*document, "//Sweep[Name='b']/BandSettings/Band/StartFreq"), QStringList{"20"});
    EXPECT_EQ(sweepText(*document, "b", "BandSettings/Band/PointsDecade"), "200");
    EXPECT_EQ(sweepText(*document, "b", "Data"), "1000,1,1,1,0,0,0;");
}

TEST_F(OlderFilesTest, OpeningAnOlderTestConvertsItAndLoadsTheNewFile)
{
    const QString oldPath = writeOldTest(QStringLiteral("Old"), kOldTest,
                                         {{"A.txt", kCapture}, {"b.TXT", sectioned(kOnePoint)}});
    // The target has a different name from the old test, so the checks can tell which of the two
    // files the legend holds.
    chosenPath = path(QStringLiteral("Converted.zemi"));
    prompts->answer(platform::prompt::AnswerYes);
    tagOPENFILE_DATA request;
    request.path = oldPath;
    send(message::kZemiOpenFile, &request);

    // The request keeps the path it was sent with, although the file that ends up in the legend is
    // the converted one.
    EXPECT_EQ(request.path, oldPath);
    ASSERT_EQ(prompts->asked().size(), 1);
    EXPECT_TRUE(prompts->asked()[0].text.startsWith("The file \"Old.txt\" was created by an older version"));
    EXPECT_EQ(proposals, QStringList{path(QStringLiteral("Old"))});
    ASSERT_EQ(legend.files().size(), 1);
    EXPECT_TRUE(legend.holdsFile(chosenPath));
    // A converted test can be edited, in contrast to one that is only viewed.
    EXPECT_FALSE(legend.files()[0].readOnly);

    const QList<quint32> colours = palette();
    ASSERT_EQ(legend.sweeps().size(), 2);
    EXPECT_EQ(legend.sweeps()[0].name, "A");
    // The colours match those given at conversion, because they were saved with the sweeps and are
    // read back with the new file.
    EXPECT_EQ(legend.sweeps()[0].color, colours[0]);
    EXPECT_EQ(legend.sweeps()[0].curve.size(), 1u);
    EXPECT_EQ(legend.sweeps()[1].name, "b");
    EXPECT_EQ(legend.sweeps()[1].color, colours[1]);
    EXPECT_EQ(legend.sweeps()[1].curve.size(), 1u);
}

TEST_F(OlderFilesTest, ConversionWithoutSweepFolderOrTargetPath)
{
    // With no sweep folder the conversion still succeeds and leaves one record without sweeps.
    const auto document = convert(writeOldTest(QStringLiteral("Bare"), "Company = X\n", {}));
    EXPECT_EQ(select(*document, "/Zemicore/Nameplate/Company"), QStringList{"X"});
    EXPECT_EQ(select(*document, "/Zemicore/Zemi/TestRecord").size(), 1);
    EXPECT_TRUE(select(*document, "//Sweep").isEmpty());

    // Cancelling the save dialog converts nothing.
    const QString oldPath = writeOldTest(QStringLiteral("Kept"), kOldTest, {{"A.txt", kCapture}});
    chosenPath.clear();
    // Forgets the messages of the conversion above, so that an empty journal proves the cancelled
    // one sent nothing to the legend.
    legend.journal.clear();
    EXPECT_TRUE(helper().ConvertOldFile(oldPath).isEmpty());
    EXPECT_TRUE(legend.names().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Kept.zemi"))));
}

TEST_F(OlderFilesTest, CaptureLinesAreReadAsFarAsTheyGo)
{
    const QByteArray ack = "#ACK#DEFPARAMS:STARTF=5.000000,STOPF=9.000000,DP=10,MINITIME=0.100000,MINICYCLES=12.000000,"
                           "MINSKIPTIME=0.010000,MINSKIPCYCLES=1.000000,LIN=0,BAND=0\n";
    // A line of 10 MB that ends the data; reading it in parts would take its tail for more points.
    QByteArray longLine = "1000,0.5,0.5,0.5,1,2,3,";
    // Adds five bytes at a time until the line reaches 10 MB. Only the first seven fields form the
    // point; the semicolon at the far end must still be found, or the line at 2000 that follows
    // would be taken as a second point.
    while (longLine.size() < 10 * 1024 * 1024)
        longLine += "4.25,";
    longLine += "4;\n";

    // One capture and the text its Data element must hold; the name becomes both the file name and
    // the sweep name.
    struct Case
    {
        const char* name;
        QByteArray capture;
        const char* data;
    };
    // A point is a frequency and six values. Extra fields are dropped ("Eight") and missing ones
    // become 0 ("Short"), without the 1e-05 that replaces a zero actually written ("Blanks"). A
    // line ending in a comma lets the data go on, and one ending in a semicolon stops it, so
    // "Several" keeps three of its four lines.
    const std::vector<Case> cases{
        {"Eight", ack + "1000,1,2,3,4,5,6,7,8;\n", "1000,1,2,3,4,5,6;"},
        {"Short", ack + "1000,1,2;\n", "1000,1,2,0,0,0,0;"},
        {"Blanks", ack + "  1000, 0.5 ,0,3,1,2,3;  \n", "1000,0.5,1e-05,3,1,2,3;"},
        {"Several", ack + "1000,1,2,3,4,5,6,\n2000,1,2,3,4,5,6,\n3000,1,2,3,4,5,6;\n4000,1,2,3,4,5,6;\n",
         "1000,1,2,3,4,5,6;2000,1,2,3,4,5,6;3000,1,2,3,4,5,6;"},
        {"Long", ack + longLine + "2000,1,2,3,4,5,6;\n", "1000,0.5,0.5,0.5,1,2,3;"},
        {"NoData", ack + "#ACK#DATA:READ?CHANNEL0\n", ""},
    };
    std::map<QString, QByteArray> files;
    for (const Case& c : cases)
        files[QLatin1String(c.name) + QStringLiteral(".txt")] = c.capture;
    // A cut band definition keeps what it reaches.
    files["Cut.txt"] = "#ACK#DEFPARAMS:STARTF=5.000000,STOPF=9.0\n1000,1,2,3,4,5,6;\n";
    const auto document = convert(writeOldTest(QStringLiteral("Captures"), kOldTest, files));

    for (const Case& c : cases)
        EXPECT_EQ(sweepText(*document, c.name, "Data"), QLatin1String(c.data)) << c.name;
    EXPECT_EQ(sweepText(*document, "Eight", "BandSettings/Band/StartFreq"), "5");
    // The definition breaks off after the stop frequency, so the five numbers after it stay 0, and
    // a mode of 0 reads as Log.
    EXPECT_EQ(select(*document, "//Sweep[Name='Cut']/BandSettings/Band/*"),
              QStringList({"5", "9", "0", "0", "0", "0", "0", "Log"}));
}

TEST_F(OlderFilesTest, ConvertDialogRefusesAFileOpenInTheLegend)
{
    const QString openPath = path(QStringLiteral("Open.zemi"));
    QString allocated = openPath;
    // A separate copy goes with the message, so openPath remains the path to compare with
    // afterwards.
    ZEMISendMsg(QString::fromLatin1(message::kZemiAllocateFile), &allocated);

    CConvertDialog dialog(dm, path(QStringLiteral("Old")));
    EXPECT_EQ(dialog.defaultSuffix(), "zemi");
    EXPECT_EQ(dialog.nameFilters(), QStringList{"ZEMI Files (*.vey *.zemi)"});
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));

    dialog.selectFile(openPath);
    // True means the name is refused and the dialog stays open, the reverse of what a check named
    // OK suggests.
    EXPECT_TRUE(dialog.OnFileNameOK());
    ASSERT_EQ(prompts->asked().size(), 1);
    EXPECT_EQ(prompts->asked()[0].text, "File already opened.");
    // Accepting runs the same check again, which asks a second time and keeps the dialog from
    // closing with Accepted.
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(legend.heardOf(QString::fromLatin1(message::kGraphFileExists)).value(0).key, openPath);

    dialog.selectFile(path(QStringLiteral("Other.zemi")));
    EXPECT_FALSE(dialog.OnFileNameOK());
    // Still two prompts, one from the direct check and one from accept(); the free name adds none.
    EXPECT_EQ(prompts->asked().size(), 2);
}

TEST_F(OlderFilesTest, ViewShowsEverythingReadOnlyWithoutADocument)
{
    // The doubled tilde in the last file name is expected to appear as a single one in the sweep
    // name. That file has two points, while the other two sweeps have one each.
    const QString oldPath = writeOldTest(QStringLiteral("Old"), kOldTest,
                                         {{"A.txt", kCapture},
                                          {"b.TXT", sectioned(kOnePoint)},
                                          {"notes.txt", "neither kind\n"},
                                          {"x~~y.txt", sectioned(kOnePoint + "2000.0,0.0,0.0,0.0,0.0,0.0,0.0\n")}});
    ASSERT_TRUE(helper().ViewOldFile(oldPath));

    ASSERT_EQ(legend.files().size(), 1);
    const auto file = legend.files()[0];
    EXPECT_TRUE(legend.holdsFile(oldPath));
    EXPECT_TRUE(file.readOnly);
    EXPECT_EQ(legend.selectedFile(), file.key);
    EXPECT_EQ(legend.heardOf(QString::fromLatin1(message::kZemiOpeningFile)).value(0).key, oldPath);
    EXPECT_EQ(legend.heardOf(QString::fromLatin1(message::kZemiOpenedFile)).value(0).key, oldPath);

    QStringList names;
    for (const auto& sweep : legend.sweeps()) {
        names.append(sweep.name);
        EXPECT_EQ(sweep.fileKey, file.key);
        EXPECT_TRUE(sweep.readOnly) << sweep.name.toStdString();
    }
    EXPECT_EQ(names, QStringList({"A", "b", "x~y"}));
    EXPECT_EQ(legend.sweep(keyOf("A"))->curve.size(), 1u);
    EXPECT_EQ(legend.sweep(keyOf("b"))->curve.size(), 1u);
    EXPECT_EQ(legend.sweep(keyOf("x~y"))->curve.size(), 2u);
    // Points arrive one message at a time: one for A, one for b and two for x~y.
    EXPECT_EQ(legend.heardOf(QString::fromLatin1(message::kZemiNewCurveData)).size(), 4);
    const auto first = legend.sweep(keyOf("A"))->curve[0];
    EXPECT_EQ(first.frequency, 1000.0f);
    EXPECT_EQ(first.values, std::vector<float>({0.5f, 0.00001f, 3, 1, 2, 3}));

    // A single sectioned point is no curve; a capture's is, and a longer curve is marked first.
    EXPECT_EQ(legend.measured, QStringList({keyOf("A"), keyOf("x~y")}));
    const QStringList order = legend.names();
    // Finds the second measured mark, which belongs to x~y. Both of its points must come after the
    // mark, hence the count of two.
    const qsizetype marked = order.indexOf(message::kZemiMeasMeasured, order.indexOf(message::kZemiMeasMeasured) + 1);
    EXPECT_EQ(order.mid(marked + 1).count(message::kZemiNewCurveData), 2);

    tagTRANSACTION_DATA transaction;
    transaction.fileId = file.key;
    send(message::kDataBeginTransaction, &transaction);
    // A viewed test has no document in the store, so no transaction can be opened on its file key.
    EXPECT_TRUE(transaction.transaction.isEmpty());
}

TEST_F(OlderFilesTest, SweepFilesComeInNameOrderWithoutRegardToCase)
{
    const QByteArray point = "#ACK#DEFPARAMS:STARTF=1.0\n1000,1,2,3,4,5,6;\n";
    const QString oldPath =
        writeOldTest(QStringLiteral("Order"), "", {{"Zeta.txt", point}, {"alpha.TXT", point}, {"Beta.txt", point}});
    ASSERT_TRUE(helper().ViewOldFile(oldPath));
    QStringList names;
    for (const auto& sweep : legend.sweeps())
        names.append(sweep.name);
    // Ordering by character code would put Beta and Zeta before alpha.
    EXPECT_EQ(names, QStringList({"alpha", "Beta", "Zeta"}));

    // Without a sweep folder the test shows no sweeps.
    legend.closeAllFiles();
    EXPECT_TRUE(helper().ViewOldFile(writeOldTest(QStringLiteral("Lonely"), "", {})));
    EXPECT_TRUE(legend.sweeps().isEmpty());
}

TEST_F(OlderFilesTest, OutputFilesThatCannotBeShownOrConverted)
{
    const QString missing = path(QStringLiteral("missing.txt"));
    EXPECT_FALSE(helper().ViewOutputFile(missing, QStringLiteral("file")));
    ASSERT_EQ(prompts->asked().size(), 1);
    EXPECT_EQ(prompts->asked()[0].text, QStringLiteral("Could not open file %1.").arg(missing));
    // Converting a missing file fails silently, whereas viewing one tells the user; the prompt
    // count stays at one to the end of the test.
    EXPECT_FALSE(helper().ConvertSweepFile(missing, QStringLiteral("transaction")));

    for (const QByteArray& text : {QByteArray(), QByteArray("neither kind\n"), QByteArray(" ##\n")}) {
        const QString other = write(QStringLiteral("other.txt"), text);
        EXPECT_FALSE(helper().ViewOutputFile(other, QStringLiteral("file"))) << text.constData();
        EXPECT_FALSE(helper().ConvertSweepFile(other, QStringLiteral("transaction"))) << text.constData();
    }
    EXPECT_EQ(prompts->asked().size(), 1);
    EXPECT_TRUE(legend.sweeps().isEmpty());
}

TEST_F(OlderFilesTest, OldNameplateTakesItsPowerNamesFromTheUnit)
{
    struct Case
    {
        QByteArray unitLine;
        bool mva;
    };
    // The unit counts as MVA when it is the digit 1 or the raw byte of value 1. Another digit, an
    // empty value or a missing line all give the KVA names.
    const std::vector<Case> cases{
        {"MVA_KVA = 1\n", true},  {"MVA_KVA = \x01\n", true}, {"MVA_KVA = 0\n", false},
        {"MVA_KVA = 2\n", false}, {"MVA_KVA = \n", false},    {"", false},
    };
    for (const Case& c : cases) {
        tagNAMEPLATETEXT_DATA request;
        request.path = write(QStringLiteral("Unit.txt"), c.unitLine + "MVA_KVA3 = 7\nNotes:\nfirst\nsecond\n");
        helper().ReadOldNameplate(request);
        QStringList expected = kNameplateNames;
        if (!c.mva) {
            // Entries 12 to 14 are the three power ratings, so "MVA1" is expected as "KVA1" when
            // the unit is not MVA.
            for (int i = 12; i < 15; ++i)
                expected[i].replace(0, 1, u'K');
        }
        EXPECT_EQ(request.names, expected) << c.unitLine.constData();
        EXPECT_EQ(request.values.value(14), "7") << c.unitLine.constData();
        // Notes take the lines that follow their heading, each ended by a carriage return and line
        // feed whatever the file uses.
        EXPECT_EQ(request.values.value(20), "first\r\nsecond\r\n") << c.unitLine.constData();
    }

    // A test that cannot be read gives every entry with an empty value.
    tagNAMEPLATETEXT_DATA request;
    request.path = path(QStringLiteral("gone.txt"));
    helper().ReadOldNameplate(request);
    EXPECT_EQ(request.names.size(), 21);
    EXPECT_EQ(request.values, QStringList(21, QString()));
}

TEST_F(OlderFilesTest, FileNameplateShowsDatesAndTimesAsText)
{
    const QString fileId = create(path(QStringLiteral("Plate.zemi")));
    {
        // The transaction is ended within this block, before the nameplate is read back through
        // the helper.
        const QString transaction = begin(fileId);
        tagNAMEPLATELIST_DATA nameplate;
        nameplate.transaction = transaction;
        nameplate.list.AddTail(*ZEMI_MakeNameplateString(QStringLiteral("Company"), QStringLiteral("ACME")));
        tagNAMEPLATEITEM_DATA date;
        date.name = QStringLiteral("Commissioned");
        date.type = tagNAMEPLATEITEM_DATA::DateTime;
        // For an entry of type DateTime the value holds the display format, and the moment itself
        // lies in the separate number fields.
        date.value = QStringLiteral("yyyy-MM-dd");
        date.year = 2021;
        date.month = 3;
        date.day = 5;
        nameplate.list.AddTail(date);
        tagNAMEPLATEITEM_DATA time;
        time.name = QStringLiteral("Started");
        time.type = tagNAMEPLATEITEM_DATA::DateTime;
        time.value = QStringLiteral("hh:mm:ss");
        time.hour = 10;
        time.minute = 20;
        time.second = 30;
        nameplate.list.AddTail(time);
        send(message::kDataSetAllNameplateData, &nameplate);
        end(transaction);
    }

    tagNAMEPLATETEXT_DATA request;
    request.fileId = fileId;
    helper().ReadFileNameplate(request);
    ASSERT_EQ(request.names, QStringList({"Date", "Time", "Company", "Commissioned", "Started"}));
    ASSERT_EQ(request.values.size(), 5);
    EXPECT_EQ(request.values[2], "ACME");
    // The expected text comes from the shared formatter and not from a literal, so the check
    // follows whatever form that formatter gives dates.
    EXPECT_EQ(request.values[3], ZEMIFormatDateTime(QString(), 2021, 3, 5, 0, 0, 0));
    EXPECT_EQ(request.values[4], "10:20:30");

    tagNAMEPLATETEXT_DATA unknown;
    unknown.fileId = QStringLiteral("no such file");
    helper().ReadFileNameplate(unknown);
    // An unknown file gives no entries, while an old test that cannot be read gives all 21 names
    // with empty values.
    EXPECT_TRUE(unknown.names.isEmpty());
}

} // namespace
