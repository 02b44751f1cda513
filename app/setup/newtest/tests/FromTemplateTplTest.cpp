// The page that repeats the tests of an existing measurement file: loading a source through the
// file store, editing the list, writing the new file, the indexer's search and the checks before
// the file is made.
#include "app/setup/newtest/FromTemplateTpl.h"
#include "app/setup/newtest/NewTestIds.h"
#include "app/setup/newtest/tests/NewTestFixture.h"
#include "common/settings/MeasDefaults.h"
#include "platform/WindowMessage.h"
#include "platform/controls/edits/FileEditCtrl.h"
#include "testing/TimeScale.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

#include <sys/stat.h>

namespace {

using namespace newtest_id;
using newtest_test::NewTestFixture;

class FromTemplateTplTest : public NewTestFixture
{
protected:
    void SetUp() override
    {
        // The page is a member and so already built here; the declarations are in place before any
        // test loads a source. Expectations of "Tap" in this file rest on this line, as the sample
        // source declares Phase alone.
        NewTestFixture::SetUp();
        writeApplicationDeclarations({QStringLiteral("Phase"), QStringLiteral("Tap")});
    }

    // The page initialised and shown on its own, as the user sees it in the sheet.
    void showPage()
    {
        page.resize(480, 360);
        page.show();
        // Lets the show and layout events run, so that the cell rectangles used for mouse clicks
        // are those of the visible grid.
        QCoreApplication::processEvents();
    }

    QStringList rowNames() const
    {
        QStringList names;
        // The helper is const and the grid accessor is not; the grid is only read here.
        CGridCtrl& grid = const_cast<CFromTemplateTpl&>(page).GetGrid();
        // Starts below the header row and reads the name as shown, with its references resolved.
        // testNames gives the text as written, so the two differ for "HV $(Phase)", shown as "HV
        // A".
        for (int row = 1; row < grid.GetRowCount(); ++row)
            names.append(grid.GetItemText(row, 1));
        return names;
    }

    QStringList testNames() const
    {
        QStringList names;
        for (const auto& test : page.GetTests())
            names.append(test.name);
        return names;
    }

    QList<bool> checkedFlags() const
    {
        QList<bool> flags;
        for (const auto& test : page.GetTests())
            flags.append(test.checked);
        return flags;
    }

    bool cellChecked(int row)
    {
        // A missing cell, or one of another kind, counts as not checked instead of crashing the
        // test.
        const auto* cell = dynamic_cast<const CGridCheckCell*>(page.GetGrid().GetCell(row, 0));
        return cell != nullptr && cell->GetChecked();
    }

    QTableView* view() { return static_cast<QTableView*>(page.GetGrid().GetWnd()); }

    QPoint cellCentre(int row, int column)
    {
        // The grid's row number serves as the model row without a shift, since the header is row 0
        // of the model as well.
        return view()->visualRect(view()->model()->index(row, column)).center();
    }

    // Types the text into the name cell of the row as the user does; the name the row holds
    // afterwards and whether the editor began with the raw name.
    QString rename(int row, const QString& text, QString* editorStart = nullptr)
    {
        EXPECT_TRUE(page.GetGrid().EditCell(row, 1));
        QLineEdit* editor = nullptr;
        // The view may have more than one line edit below it; the first visible one is taken as
        // the open editor.
        for (QLineEdit* candidate : view()->findChildren<QLineEdit*>()) {
            if (candidate->isVisible() && editor == nullptr)
                editor = candidate;
        }
        // The failure is recorded without ending the test, and the empty name makes the caller's
        // comparison fail as well.
        if (editor == nullptr) {
            ADD_FAILURE() << "no editor";
            return {};
        }
        if (editorStart != nullptr)
            *editorStart = editor->text();
        editor->setText(text);
        // Return commits the text, which the cell may refuse. The result is therefore read from
        // the page and not taken from the argument.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        // Grid row 1 is test 0.
        return page.GetTests()[static_cast<std::size_t>(row - 1)].name;
    }

    QPushButton* button(int id) { return control<QPushButton>(page, id); }

    // The id of the last file the store closed.
    QString lastClosedFileId() const
    {
        const auto closes = legend.heardOf(QString::fromLatin1(message::kDataCloseFile));
        return closes.isEmpty() ? QString() : closes.last().key;
    }

    // Asks by beginning a transaction on the file: the store leaves the transaction id empty when
    // it does not know the file.
    static bool storeHolds(const QString& fileId)
    {
        tagTRANSACTION_DATA transaction;
        transaction.fileId = fileId;
        ZEMISendMessage(message::kDataBeginTransaction, &transaction);
        if (transaction.transaction.isEmpty())
            return false;
        // The transaction that the question opened is ended again, so that asking leaves nothing
        // open in the store.
        ZEMISendMessage(message::kDataEndTransaction, &transaction);
        return true;
    }

    CFromTemplateTpl page;
};

TEST_F(FromTemplateTplTest, LoadingListsTheTestsWithTheApplicationsPropertiesAndReleasesTheSource)
{
    const struct
    {
        const char* what;
        bool withLocation;
        const char* description;
    } cases[] = {
        {"with a location", true, "Sub - T1 - 2019-05-07"},
        {"without a location", false, " - T1 - 2019-05-07"},
    };
    // Both cases load into the same page, so the second one also shows that a load replaces the
    // lists: three names and not six.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString source = writeSource(sourceSample(c.withLocation));
        page.LoadSourceFile(source);

        EXPECT_EQ(testNames(), (QStringList{"A", "B", "C"}));
        EXPECT_EQ(rowNames(), (QStringList{"A", "B", "C"}));
        // A test without measured points is not repeated unless the user checks it.
        EXPECT_EQ(checkedFlags(), (QList<bool>{true, false, true}));
        EXPECT_EQ(QList<bool>({cellChecked(1), cellChecked(2), cellChecked(3)}), (QList<bool>{true, false, true}));
        EXPECT_EQ(page.GetDescription(), QString::fromLatin1(c.description));
        EXPECT_EQ(control<QLineEdit>(page, kDescription)->text(), QString::fromLatin1(c.description));
        EXPECT_EQ(page.GetSourceFile(), source);

        // The file declares Phase; the application adds Tap, and every test carries it.
        QStringList declared;
        for (const auto& declaration : page.GetDeclarations())
            declared.append(declaration.name);
        EXPECT_EQ(declared, (QStringList{"Phase", "Tap"}));
        const auto& tests = page.GetTests();
        EXPECT_EQ(tests[0].propertyNames, (QStringList{"Phase", "Tap"}));
        // Phase has its value from the source; Tap, which the application adds, starts empty.
        EXPECT_EQ(tests[0].propertyValues, (QStringList{"A", ""}));
        EXPECT_EQ(tests[1].propertyNames, (QStringList{"Phase", "Tap"}));
        EXPECT_EQ(tests[1].propertyValues, (QStringList{"", ""}));
        // Each test keeps its own bands.
        EXPECT_EQ(tests[0].bands->GetCount(), 1);
        EXPECT_EQ(tests[0].bands->GetHead()->startFrequency, 20);
        EXPECT_EQ(tests[1].bands->GetCount(), 2);
        EXPECT_EQ(tests[2].bands->GetHead()->startFrequency, 40);

        // The source was read and closed again; the legend never saw it.
        const QString sourceId = lastClosedFileId();
        // Without this check an empty id would let the next line pass, because the store knows no
        // file under it.
        EXPECT_FALSE(sourceId.isEmpty());
        EXPECT_FALSE(storeHolds(sourceId));
        EXPECT_TRUE(legend.files().isEmpty());
    }
}

TEST_F(FromTemplateTplTest, AReadOnlySourceLoadsWithoutOfferingToMakeItWritable)
{
    const QString source = writeSource(sourceSample());
    // Mode 0444 takes the write permission from everyone, the owner included.
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0444), 0);
    page.LoadSourceFile(source);
    EXPECT_EQ(testNames(), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(prompts->asked().isEmpty());
    struct stat status{};
    ASSERT_EQ(::stat(QFile::encodeName(source).constData(), &status), 0);
    // Comparing the mode after the load catches a page that made the file writable without asking.
    EXPECT_EQ(status.st_mode & 0777, 0444u);
}

TEST_F(FromTemplateTplTest, SourcesOfEveryShape)
{
    // Has a nameplate but no test record. With location and date empty, the description keeps its
    // separators: " - T9 - ".
    testing_kit::SampleMeasurementFile noRecord;
    noRecord.addNameplateText(QStringLiteral("Object"), QStringLiteral("T9"));
    testing_kit::SampleMeasurementFile many;
    QStringList manyNames;
    for (int i = 0; i < 300; ++i) {
        manyNames.append(QStringLiteral("S%1").arg(i));
        many.addSweep(manyNames.last());
    }
    testing_kit::SampleMeasurementFile unclosed;
    // The closing bracket is missing, so the name is expected to show as it is written. The sweep
    // after it has a complete reference and shows "LV B", which proves that the broken one does
    // not spoil its neighbours.
    unclosed.addSweep(QStringLiteral("HV $(Phase"));
    unclosed.addSweep(QStringLiteral("LV $(Phase)")).properties = {{QStringLiteral("Phase"), QStringLiteral("B")}};

    const struct
    {
        const char* what;
        QByteArray text; // written as it is when not empty
        testing_kit::SampleMeasurementFile sample;
        QStringList rows;
        const char* description;
    } cases[] = {
        {"not XML", "this is no measurement", {}, {}, ""},
        {"no test record", {}, noRecord, {}, " - T9 - "},
        {"hundreds of sweeps", {}, many, manyNames, " -  - "},
        {"a reference without its end", {}, unclosed, {"HV $(Phase", "LV B"}, " -  - "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // What an earlier file left must go either way.
        page.LoadSourceFile(writeSource(sourceSample(), {QStringLiteral("Phase")}, QStringLiteral("earlier.zemi")));
        // The page must really hold three tests first, or the empty lists expected below would
        // prove nothing about clearing.
        ASSERT_EQ(page.GetTests().size(), 3u);
        QString source = path(QStringLiteral("shape.zemi"));
        // A case with raw text is written to the path directly; the others are built from their
        // sample.
        if (c.text.isEmpty())
            source = writeSource(c.sample, {QStringLiteral("Phase")}, QStringLiteral("shape.zemi"));
        else
            testing_kit::writeFile(source, c.text);
        page.LoadSourceFile(source);
        EXPECT_EQ(rowNames(), c.rows);
        EXPECT_EQ(page.GetTests().size(), static_cast<std::size_t>(c.rows.size()));
        // One row more than the tests for the header: 300 sweeps make 301 rows.
        EXPECT_EQ(page.GetGrid().GetRowCount(), c.rows.size() + 1);
        if (c.text.isEmpty()) {
            EXPECT_EQ(page.GetDescription(), QString::fromLatin1(c.description));
            // Phase from the file and Tap from the application.
            EXPECT_EQ(page.GetDeclarations().size(), 2);
        } else {
            // The store refused the file: the page lists nothing, asks nothing and keeps
            // nothing of the earlier file for the new one.
            EXPECT_TRUE(prompts->asked().isEmpty());
            EXPECT_TRUE(page.GetDescription().isEmpty());
            EXPECT_TRUE(page.GetDeclarations().isEmpty());
            EXPECT_TRUE(page.GetNameplate().IsEmpty());
        }
    }
    // A file without test record keeps its nameplate for the new file.
    page.LoadSourceFile(writeSource(noRecord, {QStringLiteral("Phase")}, QStringLiteral("norecord.zemi")));
    // Stops the test on an empty nameplate, since the next line reads through the head entry.
    ASSERT_EQ(page.GetNameplate().GetCount(), 1);
    EXPECT_EQ(page.GetNameplate().GetHead()->value, QStringLiteral("T9"));
}

TEST_F(FromTemplateTplTest, ChoosingTheSourceWithTheFileDialog)
{
    page.Create();
    const QString source = writeSource(sourceSample());
    // Before a source is loaded the list is disabled, and with it the button that adds to it.
    EXPECT_FALSE(button(kAddTest)->isEnabled());
    EXPECT_FALSE(page.GetGrid().GetWnd()->isEnabled());

    // Cancelled: nothing changes.
    button(kLoadFile)->click();
    // chosenFiles is still unset, so this first click stands for a cancelled dialog. The request
    // is recorded all the same and its title, mode and filters can be checked.
    ASSERT_EQ(fileRequests.size(), 1);
    EXPECT_EQ(fileRequests[0].title, QStringLiteral("Load File"));
    EXPECT_EQ(fileRequests[0].mode, FileChoiceRequest::Mode::OpenOne);
    ASSERT_FALSE(fileRequests[0].nameFilters.isEmpty());
    EXPECT_TRUE(fileRequests[0].nameFilters[0].startsWith(QStringLiteral("ZEMI Files")));
    EXPECT_TRUE(fileRequests[0].nameFilters[0].contains(QStringLiteral("*.vey *.zemi")));
    EXPECT_TRUE(page.GetTests().empty());

    // From here on the file dialog answers with the source, and the same button fills the list.
    chosenFiles = {source};
    button(kLoadFile)->click();
    EXPECT_EQ(control<CFileEditCtrl>(page, kSourceFile)->GetText(), source);
    EXPECT_EQ(testNames(), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(button(kAddTest)->isEnabled());
    EXPECT_TRUE(page.GetGrid().GetWnd()->isEnabled());
    // No row is selected yet.
    EXPECT_FALSE(button(kDeleteTest)->isEnabled());
}

TEST_F(FromTemplateTplTest, EditingTheList)
{
    showPage();
    page.LoadSourceFile(writeSource(sourceSample()));

    // A name another row has is refused by the cell.
    EXPECT_EQ(rename(3, QStringLiteral("A")), QStringLiteral("C"));
    EXPECT_EQ(page.GetGrid().GetItemText(3, 1), QStringLiteral("C"));

    // A reference shows the property's value and is edited as written.
    EXPECT_EQ(rename(1, QStringLiteral("HV $(Phase)")), QStringLiteral("HV $(Phase)"));
    EXPECT_EQ(page.GetGrid().GetItemText(1, 1), QStringLiteral("HV A"));
    QString editorStart;
    // Entering the same text again changes nothing; the point is what the editor starts with, the
    // reference and not the shown "HV A".
    EXPECT_EQ(rename(1, QStringLiteral("HV $(Phase)"), &editorStart), QStringLiteral("HV $(Phase)"));
    EXPECT_EQ(editorStart, QStringLiteral("HV $(Phase)"));

    // New tests take the first free number and the default bands.
    const std::unique_ptr<CSweepBandList> defaults = ZEMIGetDefaultMeas();
    button(kAddTest)->click();
    button(kAddTest)->click();
    // No test is called "1" or "2" yet, so the two additions take these names in turn.
    EXPECT_EQ(testNames(), (QStringList{"HV $(Phase)", "B", "C", "1", "2"}));
    EXPECT_EQ(checkedFlags(), (QList<bool>{true, false, true, true, true}));
    ASSERT_EQ(page.GetTests()[3].bands->GetCount(), defaults->GetCount());
    EXPECT_EQ(page.GetTests()[3].bands->GetHead()->startFrequency, defaults->GetHead()->startFrequency);
    EXPECT_TRUE(page.GetTests()[3].propertyNames.isEmpty());

    // Deleting the first row; the rows below keep their own names for the uniqueness check.
    page.GetGrid().SelectRow(1);
    QCoreApplication::processEvents();
    // Selection and focus are both put on row 1, so that the button has one and the same row to
    // act on.
    page.GetGrid().SetFocusCell(1, 1);
    button(kDeleteTest)->click();
    EXPECT_EQ(testNames(), (QStringList{"B", "C", "1", "2"}));
    EXPECT_EQ(rowNames(), (QStringList{"B", "C", "1", "2"}));
    // Row 3 now holds "1". Its own name is accepted, while "2" in row 4 and "B" in row 1 are
    // refused. A check that still used the row numbers from before the deletion would take one row
    // for another here.
    EXPECT_EQ(rename(3, QStringLiteral("1")), QStringLiteral("1"));
    EXPECT_EQ(rename(3, QStringLiteral("2")), QStringLiteral("1"));
    EXPECT_EQ(rename(3, QStringLiteral("B")), QStringLiteral("1"));
    button(kAddTest)->click();
    // "1" and "2" are both in use, so the next free number is 3.
    EXPECT_EQ(testNames().last(), QStringLiteral("3"));
}

TEST_F(FromTemplateTplTest, ACheckBoxChangesTheTestOfItsOwnRow)
{
    showPage();
    page.LoadSourceFile(writeSource(sourceSample()));
    // C is selected; B's box is toggled (by the space bar on the focus cell, say, or a click).
    page.GetGrid().SelectRow(3);
    auto* boxB = dynamic_cast<CGridCheckCell*>(page.GetGrid().GetCell(2, 0));
    ASSERT_NE(boxB, nullptr);
    // Changes the cell alone; the page learns of it from the message that follows, with the row in
    // the first value and the column in the second.
    boxB->SetChecked(true);
    platform::postWindowMessage(&page, GRID_CHECK_CHANGED, 2, 0);
    QCoreApplication::processEvents();
    // B began unchecked. A page that went by the selected row would have read C, which was checked
    // already, and left B as it was.
    EXPECT_EQ(checkedFlags(), (QList<bool>{true, true, true}));

    // The user's click on A's box unchecks A alone.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(1, 0));
    QCoreApplication::processEvents();
    // A real click needs no posted message from the test: the grid reports the change itself.
    EXPECT_EQ(checkedFlags(), (QList<bool>{false, true, true}));
}

TEST_F(FromTemplateTplTest, ThePropertiesButtonEditsItsTest)
{
    showPage();
    page.LoadSourceFile(writeSource(sourceSample()));
    // Gives the name a reference to a property that has no value yet, so that the edit below shows
    // in the name cell too.
    rename(3, QStringLiteral("C $(Phase)"));
    // Stands in for the properties dialog and answers with a value for each of the two properties.
    properties.edit = [](QStringList& names, QStringList& values) {
        names = QStringList{QStringLiteral("Phase"), QStringLiteral("Tap")};
        values = QStringList{QStringLiteral("W"), QStringLiteral("5")};
    };
    // Column 2 holds the properties button.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(3, 2));
    QCoreApplication::processEvents();
    ASSERT_EQ(properties.definedAsked.size(), 1);
    // The second part of the record is the values handed to the dialog. They are those of test C,
    // both empty, and not the "A" of the first row.
    EXPECT_EQ(properties.definedAsked[0].second, (QStringList{"", ""}));
    EXPECT_EQ(page.GetTests()[2].propertyValues, (QStringList{"W", "5"}));
    EXPECT_EQ(page.GetTests()[0].propertyValues, (QStringList{"A", ""}));
    // The cell follows the new value at once: "C $(Phase)" with Phase set to W is shown as "C W".
    EXPECT_EQ(page.GetGrid().GetItemText(3, 1), QStringLiteral("C W"));
}

TEST_F(FromTemplateTplTest, TheNewFileRepeatsTheCheckedTestsWithoutTheirData)
{
    const struct
    {
        const char* what;
        bool uncheckAll;
        QStringList sweeps;
    } cases[] = {
        {"the checked tests", false, {"A", "C"}},
        {"none checked", true, {}},
    };
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new page for each case, so that the boxes unchecked in one cannot carry over to
        // another.
        CFromTemplateTpl sheetPage;
        sheetPage.Create();
        const QString source = writeSource(sourceSample());
        sheetPage.LoadSourceFile(source);
        if (c.uncheckAll) {
            for (int row = 1; row <= 3; ++row) {
                if (auto* box = dynamic_cast<CGridCheckCell*>(sheetPage.GetGrid().GetCell(row, 0)))
                    box->SetChecked(false);
                // The message is sent and not posted, so no event processing is needed before the
                // command runs.
                platform::sendWindowMessage(&sheetPage, GRID_CHECK_CHANGED, static_cast<quintptr>(row), 0);
            }
        }
        const QString target = path(QStringLiteral("new.zemi"));
        // Both cases write to the same path, and the file of the first must not be there for the
        // second.
        QFile::remove(target);
        // The answer has to be set before the run, because the dialog opens while the command is
        // running.
        answerNextDialog(LYTLayoutDialog::IDOK);
        ASSERT_TRUE(runCommand(sheetPage, target));

        // The nameplate: the source's entries with today as the test date.
        EXPECT_EQ(saved(target, "/Zemicore/Nameplate/TestDate/@type"), QStringList{"datetime"});
        EXPECT_EQ(saved(target, "/Zemicore/Nameplate/TestDate/@format"), QStringList{"yyyy-MM-dd"});
        EXPECT_EQ(saved(target, "/Zemicore/Nameplate/TestDate"), QStringList{today});
        EXPECT_EQ(saved(target, "/Zemicore/Nameplate/Location"), QStringList{"Sub"});
        EXPECT_EQ(saved(target, "/Zemicore/Nameplate/Company"), QStringList{"Grid Co"});
        EXPECT_EQ(saved(target, "/Zemicore/Declare/Properties/Property/@name"), (QStringList{"Phase", "Tap"}));
        // One test record with its date and time.
        EXPECT_EQ(saved(target, "/Zemicore/Zemi/TestRecord/Date").size(), 1);
        EXPECT_EQ(saved(target, "/Zemicore/Zemi/TestRecord/Time").size(), 1);
        EXPECT_EQ(saved(target, "/Zemicore/Zemi/TestRecord/Sweep/Name"), c.sweeps);
        // Each written sweep has one colour and one date, so the counts equal the number of
        // sweeps, zero in the case without checked tests.
        EXPECT_EQ(saved(target, "//Sweep/Color").size(), c.sweeps.size());
        EXPECT_EQ(saved(target, "//Sweep/Date").size(), c.sweeps.size());
        // Names, properties and bands are repeated, measured points are not.
        EXPECT_TRUE(saved(target, "//Sweep/Data").isEmpty());
        if (!c.sweeps.isEmpty()) {
            EXPECT_EQ(saved(target, "//Sweep[Name='A']/Properties/Property/@name"), (QStringList{"Phase", "Tap"}));
            EXPECT_EQ(saved(target, "//Sweep[Name='A']/Properties/Property"), (QStringList{"A", ""}));
            // Sweeps A and C have different start frequencies in the source, so these two lines
            // show that each took its own bands.
            EXPECT_EQ(saved(target, "//Sweep[Name='A']/BandSettings/Band/StartFreq"), QStringList{"20"});
            EXPECT_EQ(saved(target, "//Sweep[Name='C']/BandSettings/Band/StartFreq"), QStringList{"40"});
        }
        // The source stays as it was, and the command opens it beside the new file.
        EXPECT_TRUE(sheetPage.HasSourceFile());
        EXPECT_EQ(sheetPage.GetSourceFile(), source);
        EXPECT_EQ(documentsFolder, QDir(folder()).path() + QLatin1Char('/'));
        // The source still has all three sweeps, also B, which was not repeated.
        EXPECT_EQ(saved(source, "//Sweep/Name"), (QStringList{"A", "B", "C"}));
    }
}

TEST_F(FromTemplateTplTest, TheIndexerChoosesTheSourceOnceTheStoreIsFree)
{
    page.Create();
    const QString source = writeSource(sourceSample());
    standIns.viewerChoice = {source};

    // Free at once.
    button(kSearchIndex)->click();
    // With the store free, the viewer opens within the click itself; no waiting is needed before
    // the checks.
    EXPECT_EQ(standIns.viewerShown, 1);
    EXPECT_EQ(testNames(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(control<CFileEditCtrl>(page, kSourceFile)->GetText(), source);

    // Busy for a while: asked again after pauses, the program going on meanwhile.
    testing_kit::ScopedTimeScale faster(0.1);
    // Loads a path with no file behind it, so that the names checked after the wait come from the
    // second choice and are not left from the first.
    page.LoadSourceFile(path(QStringLiteral("missing.zemi")));
    standIns.workingAsked = 0;
    standIns.busyFor = 350;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // The ticker needs the event loop to fire, so its count shows whether the program went on
    // while the page was waiting.
    ticker.start(10);
    button(kSearchIndex)->click();
    // The click has returned and the viewer was not shown a second time, since the store is still
    // busy.
    EXPECT_EQ(standIns.viewerShown, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return standIns.viewerShown == 2; }, 10000));
    EXPECT_EQ(testNames(), (QStringList{"A", "B", "C"}));
    // At least two questions: one answered busy and one answered free. The upper limit shows that
    // the page pauses between them instead of asking without a break.
    EXPECT_GE(standIns.workingAsked, 2);
    EXPECT_LE(standIns.workingAsked, 5);
    EXPECT_GT(ticks, 0);

    // Nothing chosen in the viewer: the page stays as it was.
    standIns.busyFor = 0;
    standIns.viewerChoice.clear();
    button(kSearchIndex)->click();
    // The list of the search before is still there, because an empty choice loads nothing.
    EXPECT_EQ(testNames(), (QStringList{"A", "B", "C"}));
}

TEST_F(FromTemplateTplTest, FinishingNeedsASourceFile)
{
    // The page has neither been created nor given a source here, and Validate must still answer.
    EXPECT_FALSE(page.Validate());
    ASSERT_EQ(prompts->asked().size(), 1);
    EXPECT_EQ(prompts->asked()[0].text,
              QStringLiteral("No file has been selected as a template. Please select a file using the Load File button."));
    page.LoadSourceFile(writeSource(sourceSample()));
    EXPECT_TRUE(page.Validate());
    // The count is still one, so the successful check did not ask anything.
    EXPECT_EQ(prompts->asked().size(), 1);
}

// FolderOfPath is static and needs no page, so this test does without the fixture. The mixed path
// "C:\d/x\src.zemi" shows that the last separator counts, whichever kind it is; a path without one
// gives an empty folder.
TEST(FromTemplateFolder, TheFolderEndsAtTheLastSeparatorOfEitherKind)
{
    const struct
    {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/d/x/src.zemi", "/d/x/"},
        {"C:\\d\\src.zemi", "C:\\d\\"},
        {"C:\\d/x\\src.zemi", "C:\\d/x\\"},
        {"src.zemi", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFromTemplateTpl::FolderOfPath(QString::fromLatin1(c.path)), QString::fromLatin1(c.folder)) << c.path;
}

} // namespace
