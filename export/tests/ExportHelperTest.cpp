// Gathering the selected test for the standard writers: the texts taken from the sweep, its
// properties and the nameplate, the test dialog that corrects them, the transaction around it,
// the terminals a sweep name tells and the reading of the test's date and time.
#include "export/tests/ExportFixture.h"

#include "export/DobleExport.h"
#include "export/XfraExport.h"

#include "config/ZemiConfig.h"
#include "platform/xml/ZemiXml.h"
#include "platform/ControlIds.h"
#include "testing/Screenshots.h"

#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

namespace {

// Looks a control up by the object name the platform gives its id. With the default type a widget
// of any class matches; a narrower type also requires that class. A miss is recorded with the id,
// but EXPECT does not leave the function and null is returned, so pass only ids the dialog holds.
template <class Control = QWidget>
Control* controlOf(const QWidget& dialog, int id)
{
    auto* control = dialog.findChild<Control*>(platform::controlName(id));
    EXPECT_NE(control, nullptr) << "ctl" << id;
    return control;
}

// One test record of five sweeps under the nameplate of the gathering table.
testing_kit::SampleMeasurementFile gatherSample()
{
    testing_kit::SampleMeasurementFile sample;
    // The rows differ in where their terminals can come from. The first three have only a name,
    // the last two carry properties as well, and the last name starts with a dash.
    const struct
    {
        const char* name;
        QList<QPair<QString, QString>> properties;
    } sweeps[] = {
        {"H1-X1 [short X2 X3]", {}},
        {"H1-H0", {}},
        {"Sweep", {}},
        {"H1-X1 GND X0", {{"Reference terminal", "A"}, {"tap", "2"}}},
        {"-H2-X2", {{"phase", "B"}, {"Reference terminal", "C"}}},
    };
    // Date, time and point count are alike in every sweep, so tests that loop over the sweeps can
    // expect fixed values.
    for (const auto& s : sweeps) {
        testing_kit::SampleSweep& sweep = sample.addSweep(s.name);
        sweep.properties = s.properties;
        sweep.date = "2019-05-14";
        sweep.time = "10:23:45";
        sweep.points = testing_kit::SampleMeasurementFile::points(3);
    }
    // The sweeps all went into the last record, so index 0 there is "H1-X1 [short X2 X3]". It
    // alone gets a serial number, which leaves "H1-H0" as the case without an instrument.
    sample.records.back().sweeps[0].systemSerial = "12345";
    // Names repeat on purpose. "Company" occurs twice and the later "Utility" is the one expected,
    // while "company" is a different entry. LTCPos serves as the tap position of sweeps without a
    // "tap" property, and Date differs from the sweeps' date so that a mix-up would show.
    sample.nameplate = {{"LTCPos", "9"},
                        {"Company", "Earlier"},
                        {"company", "lower"},
                        {"Company", "Utility"},
                        {"Manufacturer", "Maker"},
                        {"SerialNumber", "SN-1"},
                        {"Notes", "a\nb"},
                        {"Date", "2020-01-02", "yyyy-MM-dd"}};
    return sample;
}

// Answers every question with OK and notes how many transaction ends the journal held then.
class EndsAtPrompt : public platform::PromptService
{
public:
    // Takes a function rather than a number because the count is wanted at the moment of each
    // question, not when the service is made.
    explicit EndsAtPrompt(std::function<int()> ends)
        : m_ends(std::move(ends))
    {
    }

    int ask(const platform::Prompt& question) override
    {
        texts.append(question.text);
        // Sampled before the answer is returned, so endsSeen[i] belongs to texts[i] and shows the
        // journal as it stood when that question came up.
        endsSeen.append(m_ends());
        return platform::prompt::AnswerOk;
    }

    QStringList texts;
    QList<int> endsSeen;

private:
    std::function<int()> m_ends;
};

} // namespace

// Opens the gathering sample but selects no sweep; each test selects its own before calling the
// helper. The fixture shares its name with the method under test, which is reached through the
// helper member.
class GatherTest : public ExportBusTest
{
protected:
    void SetUp() override
    {
        // The base must be set up first, since opening a sample needs the bus it provides.
        ExportBusTest::SetUp();
        ASSERT_TRUE(openSample(gatherSample()));
    }

    // Compares totals only, so it proves that every begin has its end, not where the end came.
    // EveryPathEndsTheTransactionItBegan checks the position.
    void expectTransactionsEnded()
    {
        EXPECT_EQ(countOf(message::kDataBeginTransaction), countOf(message::kDataEndTransaction));
    }

    // One helper serves the whole test, so a text left over from an earlier gathering would show
    // up in a later one.
    CExportHelper helper;
};

// Properties win over the name, one text at a time. "H1-X1 GND X0" would give the reference H1,
// but its property says A; X1 and X0 still come from the name, and its tap 2 replaces the
// nameplate's 9. For "-H2-X2" the property gives C, the name gives X2, and the "phase" value B
// appears in none of the texts.
TEST_F(GatherTest, TerminalsComeFromThePropertiesElseFromTheSweepName)
{
    const struct
    {
        const char* sweep;
        const char* reference;
        const char* response;
        const char* shorted;
        const char* grounded;
        const char* tap;
    } cases[] = {
        {"H1-X1 [short X2 X3]", "H1", "X1", "X2X3", "", "9"},
        {"H1-H0", "H1", "H0", "", "", "9"},
        {"Sweep", "Sweep", "", "", "", "9"},
        {"H1-X1 GND X0", "A", "X1", "", "X0", "2"},
        {"-H2-X2", "C", "X2", "", "", "9"},
    };
    // The order matters: the fourth sweep sets grounded X0 and tap 2, and the fifth must then show
    // an empty grounded text and tap 9 again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sweep);
        legend.selectSweep(keyOf(c.sweep));
        // ASSERT, because the members checked below have a meaning only after a successful
        // gathering.
        ASSERT_TRUE(helper.GatherTest(path("t.xml")));
        EXPECT_EQ(helper.m_strReferenceTerminal, c.reference);
        EXPECT_EQ(helper.m_strResponseTerminal, c.response);
        EXPECT_EQ(helper.m_strShortedTerminals, c.shorted);
        EXPECT_EQ(helper.m_strGroundedTerminals, c.grounded);
        EXPECT_EQ(helper.m_strTapPosition, c.tap);
        EXPECT_EQ(helper.m_strSweepName, c.sweep);
        EXPECT_EQ(helper.m_sweepData.GetCount(), 3);
    }
    expectTransactionsEnded();
}

TEST_F(GatherTest, TheTextsComeFromTheSweepAndTheNameplateByExactName)
{
    // "H1-H0" runs second so that its empty instrument also proves that "ZEMI s/n 12345" of the
    // sweep before was cleared.
    const struct
    {
        const char* sweep;
        const char* instrument;
    } cases[] = {{"H1-X1 [short X2 X3]", "ZEMI s/n 12345"}, {"H1-H0", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sweep);
        legend.selectSweep(keyOf(c.sweep));
        ASSERT_TRUE(helper.GatherTest(path("t.xml")));
        EXPECT_EQ(helper.m_strTestInstrument, c.instrument);
        EXPECT_EQ(helper.m_strTestName, c.sweep);
        // Both pairs of date and time follow the sweep, 2019-05-14, although the nameplate has a
        // Date of 2020-01-02.
        EXPECT_EQ(helper.m_strDate, "2019-05-14");
        EXPECT_EQ(helper.m_strTime, "10:23:45");
        EXPECT_EQ(helper.m_strSweepDate, "2019-05-14");
        EXPECT_EQ(helper.m_strSweepTime, "10:23:45");
        EXPECT_EQ(helper.m_strCompany, "Utility");
        // One nameplate entry, "Manufacturer", fills two members. The dialog can change them
        // apart, as the next test shows.
        EXPECT_EQ(helper.m_strTransformerManufacturer, "Maker");
        EXPECT_EQ(helper.m_strManufacturer, "Maker");
        EXPECT_EQ(helper.m_strTransformerSerialNumber, "SN-1");
        EXPECT_EQ(helper.m_strLTCPos, "9");
        // "Notes" likewise fills both the notes and the comments, with its line break kept.
        EXPECT_EQ(helper.m_strNotes, "a\nb");
        EXPECT_EQ(helper.m_strComments, "a\nb");
        // The nameplate has no Location entry; a missing entry gives an empty text.
        EXPECT_EQ(helper.m_strLocation, "");
    }
}

TEST_F(GatherTest, TheDialogShowsTheTextsAndGivesBackWhatTheUserTyped)
{
    legend.selectSweep(keyOf("H1-X1 [short X2 X3]"));
    QStringList shownComments;
    // Runs in place of the user when the helper brings up its dialog; the value returned is what
    // the helper takes as the dialog's result.
    whileDialog = [&](CExportTestDialog& dialog) {
        int result = LYTLayoutDialog::IDCANCEL;
        // Queued before DoModal because that call blocks: the lambda runs once the dialog's own
        // event loop turns. The references it captures stay valid since this frame lives until
        // DoModal returns, and the dialog as context object drops the call if the dialog is gone.
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_EQ(controlOf<QLineEdit>(dialog, 1479)->text(), "H1-X1 [short X2 X3]");
            EXPECT_EQ(controlOf<QLineEdit>(dialog, 1491)->text(), "H1");
            auto* comments = controlOf<QPlainTextEdit>(dialog, CExportTestDialog::kCommentsId);
            // The text "a\nb" must arrive as two paragraphs, not as one line with a stray
            // character.
            EXPECT_EQ(comments->document()->blockCount(), 2);
            shownComments.append(comments->toPlainText());
            testing_kit::saveScreenshot(dialog, QStringLiteral("export_test_dialog"));
            // Two of the line edits and the comments are changed, so the results below can tell
            // typed texts from gathered ones.
            controlOf<QLineEdit>(dialog, 1485)->setText("Typed maker");
            controlOf<QLineEdit>(dialog, 1499)->setText("17");
            comments->setPlainText("first\nsecond\nthird");
            // Ends the modal loop. Without the click DoModal would not return and the test would
            // hang.
            controlOf<QPushButton>(dialog, LYTLayoutDialog::IDOK)->click();
        });
        result = dialog.DoModal();
        return result;
    };
    ASSERT_TRUE(helper.GatherTest(path("t.xml")));
    // One entry proves both the text shown and that the dialog ran a single time.
    EXPECT_EQ(shownComments, QStringList{"a\nb"});
    EXPECT_EQ(helper.m_strTransformerManufacturer, "Typed maker");
    // The edit feeds the transformer manufacturer alone, so the second member keeps the
    // nameplate's "Maker".
    EXPECT_EQ(helper.m_strManufacturer, "Maker");
    // The typed 17 replaces the 9 taken from LTCPos.
    EXPECT_EQ(helper.m_strTapPosition, "17");
    EXPECT_EQ(helper.m_strComments, "first\nsecond\nthird");
    // The points must still be there after the dialog has written its texts back.
    EXPECT_EQ(helper.m_sweepData.GetCount(), 3);
}

TEST_F(GatherTest, TheDialogsEditsWidenTheCommentsGrowAndTheButtonsKeepTheCorner)
{
    legend.selectSweep(keyOf("H1-H0"));
    whileDialog = [&](CExportTestDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            // Only geometry is read here, so the plain QWidget form of the lookup will do.
            QWidget* name = controlOf(dialog, 1479);
            QWidget* tap = controlOf(dialog, 1499);
            QWidget* comments = controlOf(dialog, CExportTestDialog::kCommentsId);
            QWidget* ok = controlOf(dialog, LYTLayoutDialog::IDOK);
            QWidget* cancel = controlOf(dialog, LYTLayoutDialog::IDCANCEL);
            // Sizes are taken once the dialog runs and before the resize, so the checks compare
            // growth and do not depend on fonts or style.
            const QSize before = dialog.size();
            const int nameWidth = name->width();
            const int commentsHeight = comments->height();
            const int tapHeight = tap->height();
            // All of the extra 200 must go to the width of the name edit and all of the extra 150
            // to the height of the comments; the single-line tap edit keeps its height.
            dialog.resize(before + QSize(200, 150));
            EXPECT_EQ(name->width(), nameWidth + 200);
            EXPECT_EQ(tap->height(), tapHeight);
            EXPECT_EQ(comments->height(), commentsHeight + 150);
            EXPECT_LT(ok->geometry().right(), cancel->geometry().left());
            EXPECT_GT(ok->geometry().top(), comments->geometry().bottom());
            // QRect::right() is the last column inside the rectangle, hence the 1 taken off. In a
            // dialog 500 wide with the button's right at 489 the gap is 500 - 1 - 489 = 10; a gap
            // of 0 means flush with the edge. The same holds for the bottom.
            const int rightGap = dialog.width() - 1 - cancel->geometry().right();
            const int bottomGap = dialog.height() - 1 - cancel->geometry().bottom();
            EXPECT_GE(rightGap, 0);
            EXPECT_LE(rightGap, 20);
            EXPECT_GE(bottomGap, 0);
            EXPECT_LE(bottomGap, 20);
            const QImage image = dialog.grab().toImage();
            testing_kit::saveScreenshot(image, QStringLiteral("export_test_dialog_wide"));
            // Inside the comments lies the edit's base colour, not the dialog's.
            const QPoint inside = comments->geometry().center();
            // The centre is given in the coordinates of the edit's parent and used as a pixel of
            // the dialog's image, so it relies on the dialog being that parent and on an unscaled
            // grab.
            EXPECT_EQ(image.pixelColor(inside), comments->palette().color(QPalette::Base));
            // Gives the pixel check its worth: were the two colours equal, it would pass even with
            // the edit not painted.
            EXPECT_NE(comments->palette().color(QPalette::Base), dialog.palette().color(QPalette::Window));
            // Ends the dialog as a cancel, which is why the gathering returns false below.
            dialog.reject();
        });
        return dialog.DoModal();
    };
    EXPECT_FALSE(helper.GatherTest(path("t.xml")));
    // The placement is kept under the dialog's name.
    EXPECT_FALSE(GetConfigString("DialogPlacement", "ExportHelperExport", "").isEmpty());
}

TEST_F(GatherTest, EveryPathEndsTheTransactionItBegan)
{
    // Returns the cancel at once without calling DoModal, so no event loop runs here.
    whileDialog = [](CExportTestDialog&) { return int(LYTLayoutDialog::IDCANCEL); };
    legend.selectSweep(keyOf("H1-H0"));
    EXPECT_FALSE(helper.GatherTest(path("t.xml")));
    // A cancel leaves no points behind, and the line below shows that it brings no message either.
    EXPECT_TRUE(helper.m_sweepData.IsEmpty());
    EXPECT_TRUE(prompt->asked().isEmpty());
    ASSERT_EQ(endsWhileDialogOpen.size(), 1);
    // The transaction was open while the dialog ran and ended after it.
    EXPECT_EQ(endsWhileDialogOpen[0], countOf(message::kDataBeginTransaction) - 1);
    expectTransactionsEnded();

    // A sweep the legend holds and the file does not: refused with that reason once the
    // transaction ended.
    legend.selectSweep(legend.allocateSweep(legend.selectedFile(), "Ghost"));
    EXPECT_FALSE(helper.GatherTest(path("t.xml")));
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked()[0].text,
              "Export to " + path("t.xml") + " failed:\nThe test \"Ghost\" has no record in a measurement file.");
    expectTransactionsEnded();
    // Still the one run from the cancelled gathering: the missing record is found before a dialog
    // comes up.
    EXPECT_EQ(dialogRuns, 1);
}

// Uses the base fixture because the first step needs a legend with no file open; GatherTest would
// already have opened one.
TEST_F(ExportBusTest, NoFileOrNoSweepAsksForATestToExport)
{
    CExportHelper helper;
    EXPECT_FALSE(helper.GatherTest(path("t.xml")));
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked()[0].text, "Select a test to export");
    EXPECT_EQ(prompt->asked()[0].buttons, QStringList{"OK"});
    // With no file selected the refusal comes before a transaction is begun. Further down, with a
    // file selected, one is begun and must be ended.
    EXPECT_EQ(countOf(message::kDataBeginTransaction), 0);

    // A file of one test record without sweeps: nothing to select.
    testing_kit::SampleMeasurementFile empty;
    empty.addRecord();
    ASSERT_TRUE(openSample(empty, "empty.zemi"));
    selectFile(legend.fileIds().last());
    // Opening the file ran transactions of its own.
    const int begun = countOf(message::kDataBeginTransaction);
    const int ended = countOf(message::kDataEndTransaction);
    // Replaces the fixture's prompt for a single call, since the number of ended transactions has
    // to be read while the question is being asked.
    const auto endsAtPrompt = std::make_shared<EndsAtPrompt>([this] { return countOf(message::kDataEndTransaction); });
    // Installing returns the service in use until then. It is put back after the call, so the
    // question asked in between is missing from prompt->asked(), which therefore goes from 1 to 2
    // with the third file.
    const auto scripted = platform::installPromptService(endsAtPrompt);
    EXPECT_FALSE(helper.GatherTest(path("t.xml")));
    platform::installPromptService(scripted);
    EXPECT_EQ(endsAtPrompt->texts, QStringList{"Select a test to export"});
    // The transaction had ended when the message came.
    EXPECT_EQ(endsAtPrompt->endsSeen, QList<int>{ended + 1});
    EXPECT_EQ(countOf(message::kDataBeginTransaction), begun + 1);
    EXPECT_EQ(countOf(message::kDataEndTransaction), ended + 1);

    // A file without test record holds no test to select either.
    testing_kit::SampleMeasurementFile bare;
    ASSERT_TRUE(openSample(bare, "bare.zemi"));
    selectFile(legend.fileIds().last());
    EXPECT_FALSE(helper.GatherTest(path("t.xml")));
    ASSERT_EQ(prompt->asked().size(), 2);
    EXPECT_EQ(prompt->asked()[1].text, "Select a test to export");
    // Only the balance is checked for this file, not whether a transaction was needed to find that
    // it has no record.
    EXPECT_EQ(countOf(message::kDataBeginTransaction), countOf(message::kDataEndTransaction));
    EXPECT_EQ(dialogRuns, 0);
}

TEST(SweepNameTerminals, TheNameGivesReferenceResponseShortedAndGrounded)
{
    // Two terminals of 5000 characters each: neither may be cut.
    const QString longName = QString(5000, u'A') + "-" + QString(5000, u'B');
    // Empty parts between dashes are skipped, so "--X" has X as its reference. The response ends
    // at a blank, so "A-  B C" gives B. "[short" without its closing bracket and "GND" with
    // nothing after it give no terminals. In "A-B [short [X] ] GND Y" the shorted text runs on
    // past the inner bracket and loses brackets and blanks, giving XGNDY, while Y is also read as
    // grounded.
    const struct
    {
        QString name;
        QString reference;
        QString response;
        QString shorted;
        QString grounded;
    } cases[] = {
        {"H1-X1 [short X2 X3]", "H1", "X1", "X2X3", ""},
        {"H1-X1 GND X0", "H1", "X1", "", "X0"},
        {"H1-H0", "H1", "H0", "", ""},
        {"Sweep", "Sweep", "", "", ""},
        {"", "", "", "", ""},
        {"-", "", "", "", ""},
        {"---", "", "", "", ""},
        {"--X", "X", "", "", ""},
        {"A-", "A", "", "", ""},
        {"A-  B C", "A", "B", "", ""},
        {"H1-X1 [short", "H1", "X1", "", ""},
        {"H1-X1 GND", "H1", "X1", "", ""},
        {"A-B [short [X] ] GND Y", "A", "B", "XGNDY", "Y"},
        {longName, QString(5000, u'A'), QString(5000, u'B'), "", ""},
    };
    for (const auto& c : cases) {
        const SweepNameTerminals terminals = TerminalsOfSweepName(c.name);
        // Cut to 30 characters so that a failure of the long name stays readable.
        const std::string trace = c.name.left(30).toStdString();
        EXPECT_EQ(terminals.reference, c.reference) << trace;
        EXPECT_EQ(terminals.response, c.response) << trace;
        EXPECT_EQ(terminals.shorted, c.shorted) << trace;
        EXPECT_EQ(terminals.grounded, c.grounded) << trace;
    }
}

// Called on the class itself, so no helper or bus is needed.
TEST(SetIfEmpty, FillsOnlyAnEmptyText)
{
    QString empty;
    CExportHelper::SetIfEmpty(empty, "x");
    EXPECT_EQ(empty, "x");
    QString kept = "y";
    CExportHelper::SetIfEmpty(kept, "x");
    EXPECT_EQ(kept, "y");
}

class ParseDateTimeTest : public ::testing::Test
{
protected:
    // The user locale outlives a test. Setting it back here, which also happens after a failed
    // check, keeps the German locale out of the tests that follow.
    void TearDown() override { SetUserLocale(std::nullopt); }
};

TEST_F(ParseDateTimeTest, ReadsTheFilesFormsAndTheLocalesOnly)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // The year-first form is read under both locales, the dotted form under the German one. An
    // invalid QDateTime as the expected value stands for a refusal: 2019-02-30 is no day, 99:99 no
    // time, and an empty time is refused instead of being read as midnight.
    const struct
    {
        QLocale locale;
        const char* date;
        const char* time;
        QDateTime expected;
    } cases[] = {
        {QLocale::c(), "2019-05-14", "10:23:45", QDateTime(QDate(2019, 5, 14), QTime(10, 23, 45))},
        {QLocale::c(), "2019-05-14", "10:23", QDateTime(QDate(2019, 5, 14), QTime(10, 23))},
        {german, "14.05.2019", "10:23", QDateTime(QDate(2019, 5, 14), QTime(10, 23))},
        {german, "14.05.2019", "10:23:45", QDateTime(QDate(2019, 5, 14), QTime(10, 23, 45))},
        {german, "2019-05-14", "10:23:45", QDateTime(QDate(2019, 5, 14), QTime(10, 23, 45))},
        {QLocale::c(), "x", "y", QDateTime()},
        {QLocale::c(), "2019-02-30", "10:00", QDateTime()},
        {QLocale::c(), "2019-05-14", "99:99", QDateTime()},
        {QLocale::c(), "", "", QDateTime()},
        {german, "14.05.2019", "", QDateTime()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time + " " + c.locale.name().toStdString());
        SetUserLocale(c.locale);
        QDateTime result;
        const bool read = ParseDateTime(c.date, c.time, result);
        EXPECT_EQ(read, c.expected.isValid());
        // The result is compared only after a successful read; what a refusal leaves in it is not
        // fixed here.
        if (read) {
            EXPECT_EQ(result, c.expected);
            // The texts name no time zone, so the moment is taken as local time.
            EXPECT_EQ(result.timeSpec(), Qt::LocalTime);
        }
    }
}

// A test made from a template keeps "$(Phase)" in its stored name; the legend shows the name
// with the property filled in, and so does everything of the export the user reads.
TEST_F(ExportBusTest, TheTestGoesByTheNameTheLegendShows)
{
    testing_kit::SampleMeasurementFile sample = TemplateTestSample();
    sample.records.front().sweeps.front().points = testing_kit::SampleMeasurementFile::points(3);
    ASSERT_TRUE(openSample(sample));
    // keyOf is given the stored name, placeholder included; the filled-in name is expected only in
    // what the user gets to see.
    legend.selectSweep(keyOf("HV open circuit $(Phase)"));
    ASSERT_EQ(ShownSweepName(keyOf("HV open circuit $(Phase)")), "HV open circuit A");

    QStringList testNames;
    whileDialog = [&](CExportTestDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            testNames.append(controlOf<QLineEdit>(dialog, 1479)->text());
            EXPECT_EQ(controlOf<QLineEdit>(dialog, 1491)->text(), "A");
            testing_kit::saveScreenshot(dialog, QStringLiteral("export_test_dialog_template_test"));
            controlOf<QPushButton>(dialog, LYTLayoutDialog::IDOK)->click();
        });
        return dialog.DoModal();
    };
    CXfraExport cigre;
    ASSERT_TRUE(cigre.Export(path("t.xfra"), 0));
    // The list also proves that the export brought up one dialog.
    EXPECT_EQ(testNames, QStringList{"HV open circuit A"});
    QFile written(path("t.xfra"));
    // Opened without the Text flag, so line ends are not translated and the "\r\n" checked below
    // is what was written.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readLine().startsWith("identifier: HV open circuit A\r\n"));
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked()[0].text, "The test \"HV open circuit A\" has been exported to " + path("t.xfra"));

    // The sfraData writer shows no dialog: its trace and its message take the same name.
    ASSERT_TRUE(CDobleExport().Export(path("t.sfra"), 0));
    ZemiXML::XmlDocument document;
    ASSERT_TRUE(ZemiXML::LoadDocument(document, path("t.sfra")));
    EXPECT_EQ(ZemiXML::GetChildText(ZemiXML::SelectSingleNode(document, "/sfraData/testSetup/traceName")),
              "HV open circuit A");
    ASSERT_EQ(prompt->asked().size(), 2);
    EXPECT_EQ(prompt->asked()[1].text, "The test \"HV open circuit A\" has been exported to " + path("t.sfra"));

    // The name proposed for the file.
    EXPECT_EQ(DefaultExportFileName(), "__HV open circuit A_2026-12-18_08.47");
}
