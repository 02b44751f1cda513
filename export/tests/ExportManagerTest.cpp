// The export manager: the filter list over its writers, the save dialog it asks for, the
// extension rule and the folder it keeps, the question before replacing a renamed file and the
// default name of the selected test.
#include "export/tests/ExportFixture.h"

#include "common/files/ZEMIPaths.h"
#include "config/ZemiConfig.h"
#include "testing/Screenshots.h"

#include <QtCore/QFile>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

namespace {

QString storedExportFolder()
{
    return GetConfigString(QStringLiteral("Settings"), QStringLiteral("ExportFilePath"), QStringLiteral("<none>"));
}

} // namespace

TEST(ExportFilterList, ListsEveryFormatInListOrderWithIndexesFromOne)
{
    // The exporter without formats and the null entry use up no index, so z follows x directly:
    // indexes 1 and 2 are x's formats 0 and 1, and index 3 is z's format 0.
    FakeExport x({"X (*.x)|*.x|", "X (*.y)|*.y|"});
    FakeExport y({});
    FakeExport z({"Z (*.z)|*.z|"});
    const ExportFilterList list = BuildExportFilterList({&x, &y, nullptr, &z});
    EXPECT_EQ(list.text, "X (*.x)|*.x|X (*.y)|*.y|Z (*.z)|*.z|");
    const struct
    {
        int index;
        IBaseExport* exporter;
        int format;
    } cases[] = {{1, &x, 0}, {2, &x, 1}, {3, &z, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(list.exporters.value(c.index), c.exporter);
        // The default -1 keeps a missing index from passing as format 0.
        EXPECT_EQ(list.formats.value(c.index, -1), c.format);
    }
    EXPECT_EQ(list.exporters.size(), 3);
    // Each pattern is listed in both cases so that files such as "A.X" are shown where matching
    // minds the case.
    EXPECT_EQ(QtNameFiltersOfEntries(list.entries), (QStringList{"X (*.x *.X)", "X (*.y *.Y)", "Z (*.z *.Z)"}));
}

// The search covers the whole path and minds the case: "F/x.xml/b" stays as it is because its
// folder holds ".xml", whereas "F/a.XML" gets a second extension.
TEST(ExportPaths, TheExtensionIsAppendedWhenThePathDoesNotHoldItAnywhere)
{
    const struct
    {
        const char* chosen;
        const char* written;
    } cases[] = {{"F/a.xml.old", "F/a.xml.old"},
                 {"F/a.txt", "F/a.txt.xml"},
                 {"F/a.XML", "F/a.XML.xml"},
                 {"F/b", "F/b.xml"},
                 {"F/x.xml/b", "F/x.xml/b"}};
    for (const auto& c : cases)
        EXPECT_EQ(PathWithExportExtension(c.chosen, ".xml"), c.written) << c.chosen;
    EXPECT_EQ(PathWithExportExtension("F/b", ""), "F/b");
}

// Both separators count, whichever comes last, and the folder keeps it. A bare file name has an
// empty folder.
TEST(ExportPaths, TheFolderRunsToTheLastSeparatorOfEitherKind)
{
    const struct
    {
        const char* path;
        const char* folder;
    } cases[] = {{"/x/a.xml", "/x/"}, {"C:\\x\\a.xml", "C:\\x\\"}, {"/x\\y/z\\a", "/x\\y/z\\"}, {"a.xml", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(ExportFolderOf(c.path), c.folder) << c.path;
}

TEST_F(ExportBusTest, TheSaveDialogStartsInTheFolderWithTheLastFilterChosen)
{
    auto* x = new FakeExport({"X (*.x)|*.x|", "X (*.y)|*.y|"}, {".x", ".y"});
    // The log is shared with the exporter, so it can still be read after the manager has released
    // its writers.
    const auto log = x->log;
    makeManager({x});

    exportChosen(path("a"), 2);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].mode, FileChoiceRequest::Mode::Save);
    EXPECT_EQ(requests[0].title, "Export to File");
    // The first request preselects filter 1. The choice of filter 2 made here shows up as the
    // preselection of the next request.
    EXPECT_EQ(requests[0].filterIndex, 1);
    EXPECT_EQ(requests[0].nameFilters.size(), 2);
    // No file selected: the documents folder without a name.
    EXPECT_EQ(requests[0].proposedPath, ZmGetZemiDocumentsPath());
    // Filter 2, counted from one, reaches the writer as format 1, counted from zero, and "a" gets
    // that format's extension ".y".
    EXPECT_EQ(log->exported, (QList<QPair<QString, int>>{{path("a.y"), 1}}));

    exportChosen(path("b"), 1);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].filterIndex, 2);
    // The folder of the first export is now proposed in place of the documents folder.
    EXPECT_EQ(requests[1].proposedPath, path(QString()));

    manager.reset();
    EXPECT_EQ(log->releases, 1);
    // A new manager starts at filter 1 again: the last filter lives in the manager, unlike the
    // folder, which is stored in the configuration.
    makeManager({new FakeExport({"X (*.x)|*.x|"}, {".x"})});
    exportChosen(path("c"), 1);
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[2].filterIndex, 1);
}

TEST_F(ExportBusTest, AFilterWithoutWriterStopsWithTheUntranslatedMessageAndStoresNothing)
{
    auto* x = new FakeExport({"X (*.x)|*.x|"}, {".x"});
    const auto log = x->log;
    makeManager({x});
    // There is one writer with one format, so filter 7 belongs to none.
    exportChosen(path("a.x"), 7);
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked()[0].text, "An error occured when trying to export to the file.\nThe export operation failed.");
    // The type packs buttons and icon into one number; the mask leaves the icon alone to compare.
    EXPECT_EQ(prompt->asked()[0].type & platform::prompt::IconMask, unsigned{platform::prompt::IconStop});
    EXPECT_TRUE(log->exported.isEmpty());
    EXPECT_EQ(storedExportFolder(), "<none>");
    // The chosen filter is still the one preselected next.
    nextChoice = FileChoice{};
    ZEMISendMessage(message::kZemiExport, nullptr);
    EXPECT_EQ(requests.last().filterIndex, 7);
}

TEST_F(ExportBusTest, CancellingTheDialogExportsAndShowsNothing)
{
    auto* x = new FakeExport({"X (*.x)|*.x|"}, {".x"});
    const auto log = x->log;
    makeManager({x});
    // An empty choice is how the chooser reports a cancel.
    nextChoice = FileChoice{};
    ZEMISendMessage(message::kZemiExport, nullptr);
    EXPECT_EQ(requests.size(), 1);
    EXPECT_TRUE(log->exported.isEmpty());
    EXPECT_TRUE(prompt->asked().isEmpty());
    EXPECT_EQ(storedExportFolder(), "<none>");
}

TEST_F(ExportBusTest, AFileTheExtensionRuleNamedIsReplacedOnlyWhenTheUserSaysSo)
{
    auto* iec = new FakeExport({"IEC 60076-18(*.xml)|*.xml|"}, {".xml"});
    const auto log = iec->log;
    makeManager({iec});
    // Only the existence of the file matters, so it is created empty.
    QFile existing(path("a.txt.xml"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    prompt->answer(platform::prompt::AnswerNo);
    // The dialog could ask about "a.txt" only. The rule turns it into "a.txt.xml", a file the user
    // has not been asked about, so the manager has to ask.
    exportChosen(path("a.txt"), 1);
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked()[0].text, path("a.txt.xml") + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(prompt->asked()[0].type & platform::prompt::ButtonsMask, unsigned{platform::prompt::YesNo});
    EXPECT_TRUE(log->exported.isEmpty());
    // Answering No stops before the folder is stored as well as before the writer runs.
    EXPECT_EQ(storedExportFolder(), "<none>");

    prompt->answer(platform::prompt::AnswerYes);
    exportChosen(path("a.txt"), 1);
    EXPECT_EQ(prompt->asked().size(), 2);
    EXPECT_EQ(log->exported, (QList<QPair<QString, int>>{{path("a.txt.xml"), 0}}));

    // A name the dialog itself confirmed is not asked about again.
    exportChosen(path("a.txt.xml"), 1);
    EXPECT_EQ(prompt->asked().size(), 2);
    EXPECT_EQ(log->exported.size(), 2);
}

TEST_F(ExportBusTest, TheFolderIsStoredAfterAChoiceEvenWhenTheWriterFails)
{
    // The last argument makes the writer report failure.
    auto* failing = new FakeExport({"X (*.x)|*.x|"}, {".x"}, false);
    const auto log = failing->log;
    makeManager({failing});
    exportChosen(path("b"), 1);
    EXPECT_EQ(log->exported, (QList<QPair<QString, int>>{{path("b.x"), 0}}));
    // The folder is kept for the user's choice, not for a successful export.
    EXPECT_EQ(storedExportFolder(), path(QString()));
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked()[0].text, "Export operation failed.");
    EXPECT_EQ(prompt->asked()[0].buttons, QStringList{"OK"});
}

TEST_F(ExportBusTest, TheDefaultNameComesFromTheSelectedTest)
{
    testing_kit::SampleMeasurementFile sample;
    testing_kit::SampleSweep& sweep = sample.addSweep("A/B");
    sweep.date = "2019-05-14";
    sweep.time = "10:23:45";
    // As with Company, the later of two equal names counts, so "Sub:1" is used and loses its
    // colon. "A/B" loses its slash, and the date is the sweep's, not the nameplate's.
    sample.nameplate = {{"Location", "Old"}, {"Location", "Sub:1"}, {"Object", "T1"}, {"Date", "2020-01-02", "yyyy-MM-dd"}};
    ASSERT_TRUE(openSample(sample));
    legend.selectSweep(keyOf("A/B"));
    makeManager({new FakeExport({"X (*.x)|*.x|"}, {".x"})});
    EXPECT_EQ(manager->GetDefaultFileName(), "Sub1_T1_AB_2019-05-14_10.23.45");
    exportChosen(path("a"), 1);
    ASSERT_EQ(requests.size(), 1);
    // The preselected format's extension follows the name, so that the time's ".45" is no
    // extension to the dialog.
    EXPECT_EQ(requests[0].proposedPath, ZmGetZemiDocumentsPath() + "Sub1_T1_AB_2019-05-14_10.23.45.x");
    EXPECT_EQ(countOf(message::kDataBeginTransaction), countOf(message::kDataEndTransaction));

    // Entries named in lower case are other entries.
    testing_kit::SampleMeasurementFile lower;
    testing_kit::SampleSweep& other = lower.addSweep("A/B");
    other.date = "2019-05-14";
    other.time = "10:23:45";
    lower.nameplate = {{"location", "Sub"}, {"object", "T1"}};
    ASSERT_TRUE(openSample(lower, "lower.zemi"));
    // Both open files now have a sweep "A/B", so the key is taken from the end of the list rather
    // than looked up by name.
    legend.selectSweep(legend.sweeps().last().key);
    EXPECT_EQ(manager->GetDefaultFileName(), "__AB_2019-05-14_10.23.45");
}

TEST_F(ExportBusTest, NoDefaultNameWithoutASelectedTest)
{
    makeManager({});
    EXPECT_EQ(manager->GetDefaultFileName(), "");
    // Without a selection there is nothing to look up, so no transaction is begun; the selected
    // but unknown file below costs exactly one.
    EXPECT_EQ(countOf(message::kDataBeginTransaction), 0);

    // A file of the legend that the store does not hold has no test record to name.
    selectFile(legend.allocateFile(path("unknown.zemi")));
    EXPECT_EQ(manager->GetDefaultFileName(), "");
    EXPECT_EQ(countOf(message::kDataBeginTransaction), 1);
    EXPECT_EQ(countOf(message::kDataEndTransaction), 1);
}

TEST(ExportFileName, NoTextMakesTheNameLeaveItsFolder)
{
    const QString forbidden = QStringLiteral("<>:\"/\\|?*");
    const QString longText(10000, u'x');
    // Forbidden characters are dropped, except that a colon in the time becomes a dot. With them
    // in location, sweep and time, what remains is four separators and that dot, "____.". Dots and
    // blanks stay: once the slash is gone, ".." is just part of one file name.
    const struct
    {
        QString location;
        QString sweep;
        QString time;
        QString name;
    } cases[] = {
        {forbidden, forbidden, forbidden, "____."},
        {"..", "../..", "..", "..__....__.."},
        {"   ", "a\\b/c", "1:2", "   __abc__1.2"},
        {longText, "s", "", longText + "__s__"},
    };
    for (const auto& c : cases) {
        const QString name = BuildExportFileName(c.location, "", c.sweep, "", c.time);
        EXPECT_EQ(name, c.name) << c.location.left(20).toStdString();
        // Checked apart from the table, so a wrong expected name with a separator in it would
        // still fail.
        EXPECT_FALSE(name.contains(u'/') || name.contains(u'\\'));
    }
}

// The name proposed to the save dialog, as the user then sees it in the program's file dialog:
// the test named as the legend shows it, the time's ".47" never taken for an extension when
// another format is picked.
TEST_F(ExportBusTest, TheProposedNameKeepsItsTimeWhenAnotherFormatIsPicked)
{
    testing_kit::SampleMeasurementFile sample = TemplateTestSample();
    ASSERT_TRUE(openSample(sample));
    legend.selectSweep(keyOf("HV open circuit $(Phase)"));
    const QString folder = path("out/");
    // The folder must exist, since a stored folder that is gone would be replaced by the documents
    // folder.
    ASSERT_TRUE(QDir().mkpath(folder));
    SetConfigString("Settings", "ExportFilePath", folder);
    makeManager({});
    // The manager was made without writers; this gives it the program's own, whose formats the
    // dialog lists below.
    manager->CreateExporters();

    // Cancelled: only the request is wanted.
    nextChoice = FileChoice{};
    ZEMISendMessage(message::kZemiExport, nullptr);
    ASSERT_EQ(requests.size(), 1);
    const QString stem = folder + "__HV open circuit A_2026-12-18_08.47";
    EXPECT_EQ(requests[0].proposedPath, stem + ".xml");

    // The dialog is built from the request the manager really sent, so the two are tested
    // together.
    CZmFileDialog dialog(requests[0]);
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(name->text(), "__HV open circuit A_2026-12-18_08.47.xml");
    // These indexes are positions in the combo box and count from zero, unlike the request's
    // filter index.
    const struct
    {
        int index;
        const char* shown;
    } picks[] = {{3, "__HV open circuit A_2026-12-18_08.47.csv"},
                 {1, "__HV open circuit A_2026-12-18_08.47.xfra"},
                 {0, "__HV open circuit A_2026-12-18_08.47.xml"}};
    // The picks follow one another in the same dialog, so each must replace the extension of the
    // one before instead of adding to it, and the last returns to the starting name.
    for (const auto& pick : picks) {
        types->setCurrentIndex(pick.index);
        // Setting the index in code does not emit activated(), which Qt keeps for a choice by the
        // user, so it is sent by hand.
        emit types->activated(pick.index);
        EXPECT_EQ(name->text(), pick.shown);
    }
    testing_kit::saveScreenshot(dialog, QStringLiteral("export_save_dialog"));

    // The path the dialog gives back reaches the writer as it is.
    EXPECT_EQ(PathWithExportExtension(stem + ".csv", ".csv"), stem + ".csv");
}

TEST_F(ExportBusTest, AStoredFolderThatIsGoneGivesWayToTheDocumentsFolder)
{
    // One manager serves all the cases, so the stored folder has to be read anew for each request.
    makeManager({new FakeExport({"X (*.x)|*.x|"}, {".x"})});
    const struct
    {
        const char* what;
        QString stored;
        QString proposed;
    } cases[] = {
        {"a folder that exists", path("kept/"), path("kept/")},
        {"a folder that is gone", path("gone/"), ZmGetZemiDocumentsPath()},
        {"a file in place of the folder", path("plain"), ZmGetZemiDocumentsPath()},
    };
    // Only "kept" is created; "gone" never exists, and "plain" becomes a file, so a path that
    // merely exists is not enough.
    ASSERT_TRUE(QDir().mkpath(path("kept")));
    QFile plain(path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetConfigString("Settings", "ExportFilePath", c.stored);
        // Cleared so that the count and index 0 below refer to this case alone.
        requests.clear();
        nextChoice = FileChoice{};
        ZEMISendMessage(message::kZemiExport, nullptr);
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].proposedPath, c.proposed);
    }
}
