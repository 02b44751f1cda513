// The main dialog's file and test commands on the real bus, with the real file store, open helper,
// legend, new-test sheet and dialogs: the file dialog and the indexer's viewer answered by the
// test, modal dialogs ended by scripted steps as they show.
#include "app/setup/newtest/FromTemplateTpl.h"
#include "app/setup/newtest/NewTestIds.h"
#include "app/setup/newtest/TemplateSheet.h"
#include "app/shell/main/MainDlg.h"
#include "testing/MainDialogSession.h"
#include "app/shell/program/App.h"
#include "app/shell/program/LegendDlg.h"
#include "app/shell/program/SplitterDlg.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/SweepEditRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/MeasDefaults.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/ui/FileChooser.h"
#include "config/ZemiConfig.h"
#include "platform/ControlIds.h"
#include "platform/Prompt.h"
#include "platform/WindowMessage.h"
#include "testing/BusRig.h"
#include "testing/BusStandIns.h"
#include "testing/ModalSteps.h"
#include "testing/ProgramRig.h"
#include "testing/ProgramEnvironment.h"
#include "testing/RealLegend.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/ScriptedPrompt.h"
#include "testing/TimeScale.h"
#include "testing/Workers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>

#include <sys/stat.h>

namespace {

// Hears, at priority 1, the file store's document messages and the announcements and openings of
// files, in the order sent: "name key" with the file id of a DATA_ record, else the path.
class FileTrafficRecorder : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(FileTrafficRecorder)

public:
    QStringList heard;
    // The ids of the documents created.
    QStringList createdIds;
    // The flag of each "ZEMI_OpenFile".
    QList<bool> openFlags;

    // The names heard, without their keys.
    QStringList names() const
    {
        // Cuts at the first space, so a path with spaces does no harm, while a message name must
        // not contain one.
        QStringList result;
        for (const QString& entry : heard)
            result.append(entry.section(QLatin1Char(' '), 0, 0));
        return result;
    }

private:
    // A message without data is still recorded, with an empty key after the space.
    void hearFile(const char* name, IZEMIDataItem* item)
    {
        const auto* file = static_cast<const tagFILE_DATA*>(item->GetData());
        heard.append(QString::fromLatin1(name) + QLatin1Char(' ') + (file ? file->fileId : QString()));
    }
    // The ids stay in the order of creation. The tests use them to follow one document through its
    // commit and close, and to tell a refused document from the one made after it.
    void OnCreateFile(IZEMIDataItem* item)
    {
        hearFile(message::kDataCreateFile, item);
        createdIds.append(static_cast<const tagFILE_DATA*>(item->GetData())->fileId);
    }
    void OnCommitFile(IZEMIDataItem* item) { hearFile(message::kDataCommitFile, item); }
    void OnCloseFile(IZEMIDataItem* item) { hearFile(message::kDataCloseFile, item); }
    void OnNewFile(IZEMIDataItem* item)
    {
        heard.append(QString::fromLatin1(message::kZemiNewFile) + QLatin1Char(' ')
                     + *static_cast<const QString*>(item->GetData()));
    }
    void OnOpenFile(IZEMIDataItem* item)
    {
        const auto* open = static_cast<const tagOPENFILE_DATA*>(item->GetData());
        heard.append(QString::fromLatin1(message::kZemiOpenFile) + QLatin1Char(' ') + open->path);
        // One flag for each opening only, so its index counts the openings and not the entries of
        // heard.
        openFlags.append(open->showWaitDialog);
    }
};

ZEMI_BEGIN_SUBMAP(FileTrafficRecorder)
    ZEMI_ON_MESSAGE(message::kDataCreateFile, 1, OnCreateFile)
    ZEMI_ON_MESSAGE(message::kDataCommitFile, 1, OnCommitFile)
    ZEMI_ON_MESSAGE(message::kDataCloseFile, 1, OnCloseFile)
    ZEMI_ON_MESSAGE(message::kZemiNewFile, 1, OnNewFile)
    ZEMI_ON_MESSAGE(message::kZemiOpenFile, 1, OnOpenFile)
ZEMI_END_SUBMAP()

// Answers "ZEMI_Working" busy while told so, as the file store does while it loads.
class BusyStoreStandIn : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(BusyStoreStandIn)

public:
    bool busy = false;
    int asked = 0;

private:
    void OnWorking(IZEMIDataItem* item)
    {
        // Counted whether busy or not, so a test can tell a command that asked once from one that
        // kept asking.
        ++asked;
        // Writes only the busy answer. When not busy the item stays as it came, so an answer given
        // by another client is not overwritten.
        if (busy)
            *static_cast<bool*>(item->GetData()) = true;
    }
};

ZEMI_BEGIN_SUBMAP(BusyStoreStandIn)
    ZEMI_ON_MESSAGE(message::kZemiWorking, 1, OnWorking)
ZEMI_END_SUBMAP()

class MainDlgFilesTest : public ::testing::Test
{
protected:
    // The legend, the recorder, the viewer and the file chooser are in place before the dialog is
    // created, so there is somebody to answer from its first message on.
    void SetUp() override
    {
        ASSERT_TRUE(m_session.ready());
        m_rig.emplace();
        ASSERT_TRUE(m_rig->attach(legend));
        ASSERT_TRUE(legend.create());
        ASSERT_TRUE(m_rig->attach(traffic));
        ASSERT_TRUE(m_rig->attach(viewer));
        // Each file dialog takes the front entry of chosenFiles. An empty entry, like an empty
        // queue, counts as cancelled, but an empty entry uses up its turn: with {} and then {t1}
        // queued, the first dialog is cancelled and the second one gets t1.
        m_previousChooser = SetFileChooser([this](const FileChoiceRequest& request) {
            fileRequests.append(request);
            FileChoice choice;
            if (!chosenFiles.empty()) {
                choice.paths = chosenFiles.front();
                chosenFiles.pop_front();
            }
            choice.filterIndex = choice.paths.isEmpty() ? 0 : 1;
            return choice;
        });
        dialog = std::make_unique<CMainDlg>();
        ASSERT_TRUE(dialog->Create());
        ASSERT_TRUE(dialog->IsStarted());
    }

    // The dialog goes first; the legend then closes its files and itself while the bus is still
    // there. The chooser is put back because the one set in SetUp holds a pointer to this fixture
    // and must not outlive it.
    void TearDown() override
    {
        dialog.reset();
        legend.closeAllFiles();
        legend.destroy();
        m_rig.reset();
        SetFileChooser(std::move(m_previousChooser));
    }

    // Returns when the command is done, including the dialogs it opens. Whatever is to answer
    // those dialogs must therefore be queued in steps, chosenFiles or prompt beforehand.
    void command(int id) { platform::sendWindowMessage(dialog.get(), WM_COMMAND, static_cast<quintptr>(id), 0); }

    // Looks the control up by the name made from its id; null when the dialog has no such control.
    QWidget* control(int id) const { return dialog->findChild<QWidget*>(platform::controlName(id)); }

    QString tmpPath(const QString& name) const { return QDir(m_files.path()).filePath(name); }

    // A sheet step: the single-test page with the name, confirmed.
    static ModalSteps::Step singleTestNamed(const QString& name)
    {
        // The name is captured by value, because the step runs later, when the sheet shows. A
        // dialog of another type makes the reference cast throw instead of passing as the sheet.
        return [name](QDialog& shown) {
            auto& sheet = dynamic_cast<CTemplateSheet&>(shown);
            sheet.SetActivePage(0);
            auto* edit = sheet.GetPage(0)->findChild<QLineEdit*>(platform::controlName(newtest_id::kSweepName));
            ASSERT_NE(edit, nullptr);
            edit->setText(name);
            sheet.accept();
        };
    }

    // A sheet step: the from-measurement page on the source file, confirmed.
    static ModalSteps::Step fromMeasurement(const QString& source)
    {
        // Page 1 takes a source file where page 0 takes a name. The path is given straight to the
        // page, so the file chooser is not asked for it and chosenFiles needs an entry only for
        // the new file.
        return [source](QDialog& shown) {
            auto& sheet = dynamic_cast<CTemplateSheet&>(shown);
            auto* page = dynamic_cast<CFromTemplateTpl*>(sheet.GetPage(1));
            ASSERT_NE(page, nullptr);
            page->LoadSourceFile(source);
            sheet.SetActivePage(1);
            sheet.accept();
        };
    }

    // A new test "Test 1" written to the path: the sheet, the nameplate and the path confirmed.
    void newSingleTest(const QString& path)
    {
        // The answers are queued in the order the command needs them: the sheet, then the
        // nameplate. The save path waits in a queue of its own, so its place among the two steps
        // does not matter.
        steps.add(singleTestNamed(QStringLiteral("Test 1")));
        steps.end(LYTLayoutDialog::IDOK);
        chosenFiles.push_back({path});
        command(CMainDlg::IDC_NEW_TEST);
    }

    // Whether the file store still holds a document of the id.
    static bool storeHolds(const QString& fileId)
    {
        // The query goes out with an id and an empty path, and the store fills in the path of a
        // document it knows. A path still empty afterwards means that there is none.
        tagFILE_DATA query;
        query.fileId = fileId;
        ZEMISendMessage(message::kDataQueryFile, &query);
        return !query.path.isEmpty();
    }

    // The prompt's list keeps growing through a test. A test notes its size before a command and
    // passes that as from, to get only the questions asked since then.
    QStringList questionsAsked(qsizetype from = 0) const
    {
        QStringList texts;
        for (qsizetype index = from; index < prompt->asked().size(); ++index)
            texts.append(prompt->asked().at(index).text);
        return texts;
    }

    // The key of the legend's file of the path.
    QString legendKeyOf(const QString& path) const
    {
        // Compares the name without folder and last suffix, so "/x/T1.zemi" is found as "T1". Two
        // files of that name in different folders would not be told apart: the first one is
        // returned. The result is empty when none fits.
        for (const QString& key : legend.fileIds()) {
            if (legend.fileName(key) == QFileInfo(path).completeBaseName())
                return key;
        }
        return QString();
    }

    static QString setting(const char* key)
    {
        return GetConfigString(QStringLiteral("Settings"), QLatin1String(key), QStringLiteral("<none>"));
    }

    testing_kit::MainDialogSession m_session;
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    testing_kit::ScopedTimeScale m_scale{0.1};
    CApp app;
    std::optional<testing_kit::BusRig> m_rig;
    testing_kit::RealLegend legend;
    FileTrafficRecorder traffic;
    testing_kit::IndexViewerStandIn viewer;
    ModalSteps steps;
    std::deque<QStringList> chosenFiles;
    QList<FileChoiceRequest> fileRequests;
    QTemporaryDir m_files;
    std::unique_ptr<CMainDlg> dialog;

private:
    // Kept only to be handed back in TearDown.
    FileChooser m_previousChooser;
};

TEST_F(MainDlgFilesTest, NewTestWritesAnnouncesAndOpensTheFile)
{
    const QString t1 = tmpPath(QStringLiteral("T1.zemi"));
    newSingleTest(t1);

    EXPECT_EQ(steps.shown, (QStringList{QStringLiteral("CTemplateSheet"), QStringLiteral("CNamePlateDlg")}));
    EXPECT_EQ(steps.unexpected, 0);
    ASSERT_EQ(traffic.createdIds.size(), 1);
    const QString fileId = traffic.createdIds.first();
    // The order matters: the document the file was made from is committed and closed before the
    // file is announced, and the announcement comes before the opening. What the legend shows is
    // thus loaded from the written file.
    EXPECT_EQ(traffic.names(),
              (QStringList{QString::fromLatin1(message::kDataCreateFile), QString::fromLatin1(message::kDataCommitFile),
                           QString::fromLatin1(message::kDataCloseFile), QString::fromLatin1(message::kZemiNewFile),
                           QString::fromLatin1(message::kZemiOpenFile)}));
    EXPECT_EQ(traffic.heard.at(3), QString::fromLatin1(message::kZemiNewFile) + QLatin1Char(' ') + t1);
    EXPECT_EQ(traffic.heard.at(4), QString::fromLatin1(message::kZemiOpenFile) + QLatin1Char(' ') + t1);
    EXPECT_EQ(traffic.openFlags, QList<bool>{true});
    // The id belongs to the document used for making the file. It is gone from the store although
    // the file itself is open in the legend by now.
    EXPECT_FALSE(storeHolds(fileId));

    // On disk: the test with the preset bands; in the legend: the file with its one test.
    QFile written(t1);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    // The expected number comes from the program's defaults, not from a constant here. The check
    // that it is above 0 keeps a file without bands from passing as 0 equal to 0.
    const int presetBands = ZEMIGetDefaultMeas()->GetCount();
    EXPECT_GT(presetBands, 0);
    EXPECT_EQ(text.count("<Band>"), presetBands) << text.constData();
    EXPECT_TRUE(legend.holdsFile(t1));
    const QString key = legendKeyOf(t1);
    ASSERT_FALSE(key.isEmpty());
    QStringList sweepNames;
    for (const QString& sweep : legend.sweepIds(key))
        sweepNames.append(legend.sweepName(sweep));
    EXPECT_EQ(sweepNames, QStringList{QStringLiteral("Test 1")});

    // The folder and the page are remembered; the file is among those made since the start.
    EXPECT_EQ(setting("NewFilePath"), QDir(m_files.path()).path() + QLatin1Char('/'));
    // The index of the sheet page that was confirmed: singleTestNamed uses page 0, and the
    // from-measurement test below expects "1" in the same way.
    EXPECT_EQ(setting("ActionIndex"), QStringLiteral("0"));
    EXPECT_TRUE(dialog->GetNewFiles().contains(t1));
    // The save dialog proposed the remembered folder and the ".zemi" suffix.
    ASSERT_EQ(fileRequests.size(), 1);
    EXPECT_EQ(fileRequests.first().mode, FileChoiceRequest::Mode::Save);
}

TEST_F(MainDlgFilesTest, FromAMeasurementTheSourceOpensBeforeTheNewFile)
{
    testing_kit::SampleMeasurementFile sample;
    sample.addNameplateText(QStringLiteral("Object"), QStringLiteral("T0"));
    sample.addSweep(QStringLiteral("A")).bands = {testing_kit::SampleBand{20, 2000}};
    const QString source = tmpPath(QStringLiteral("source.zemi"));
    ASSERT_TRUE(sample.write(source));
    const QString t1 = tmpPath(QStringLiteral("T1.zemi"));

    steps.add(fromMeasurement(source));
    steps.end(LYTLayoutDialog::IDOK);
    chosenFiles.push_back({t1});
    // The same sheet as for IDC_NEW_TEST, here reached by another command id.
    command(40046);

    EXPECT_EQ(steps.unexpected, 0);
    QStringList openings;
    for (const QString& entry : traffic.heard) {
        // Everything after the first space is kept, so a path that contains spaces stays whole.
        if (entry.startsWith(QLatin1String(message::kZemiOpenFile)))
            openings.append(entry.section(QLatin1Char(' '), 1));
    }
    // Order counts as well as content: the source has to be open before the file made from it.
    EXPECT_EQ(openings, (QStringList{source, t1}));
    EXPECT_EQ(traffic.openFlags, (QList<bool>{true, true}));
    EXPECT_TRUE(legend.holdsFile(source));
    EXPECT_TRUE(legend.holdsFile(t1));
    EXPECT_EQ(setting("ActionIndex"), QStringLiteral("1"));
}

TEST_F(MainDlgFilesTest, ARefusedPassShowsTheSheetAgainAndClosesItsDocument)
{
    const QString t1 = tmpPath(QStringLiteral("T1.zemi"));
    struct Case
    {
        const char* what;
        // The first pass up to its refusal.
        std::function<void(ModalSteps& steps, std::deque<QStringList>& chosenFiles)> refuse;
    };
    // Each entry queues just the answers its first pass uses up. Only the last case reaches the
    // save dialog, so only that one queues a path answer, an empty one; t1, queued later, then
    // goes to the second pass in all three cases.
    const Case cases[] = {
        {"the page's check refuses an empty name",
         [](ModalSteps& steps, std::deque<QStringList>&) { steps.add(singleTestNamed(QString())); }},
        {"the nameplate is cancelled",
         [](ModalSteps& steps, std::deque<QStringList>&) {
             steps.add(singleTestNamed(QStringLiteral("Test 1")));
             steps.end(LYTLayoutDialog::IDCANCEL);
         }},
        {"no path is chosen",
         [](ModalSteps& steps, std::deque<QStringList>& chosenFiles) {
             steps.add(singleTestNamed(QStringLiteral("Test 1")));
             steps.end(LYTLayoutDialog::IDOK);
             chosenFiles.push_back({});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so the records of the case before are cleared by hand.
        // Otherwise createdIds.first() would name an older document.
        traffic.heard.clear();
        traffic.createdIds.clear();
        steps.shown.clear();
        c.refuse(steps, chosenFiles);
        // The second pass finishes.
        steps.add(singleTestNamed(QStringLiteral("Test 1")));
        steps.end(LYTLayoutDialog::IDOK);
        chosenFiles.push_back({t1});
        command(CMainDlg::IDC_NEW_TEST);

        EXPECT_EQ(steps.shown.count(QStringLiteral("CTemplateSheet")), 2);
        EXPECT_TRUE(steps.exhausted());
        EXPECT_EQ(steps.unexpected, 0);
        // Two documents in each case, also for the empty name: the document is made before the
        // page's check refuses, which is why each refusal has a document to close.
        ASSERT_EQ(traffic.createdIds.size(), 2);
        const QString refused = traffic.createdIds.first();
        // The refused document is closed before the second one is made, and never written.
        const qsizetype closed = traffic.heard.indexOf(QString::fromLatin1(message::kDataCloseFile) + QLatin1Char(' ') + refused);
        const qsizetype second = traffic.heard.indexOf(QString::fromLatin1(message::kDataCreateFile) + QLatin1Char(' ')
                                                       + traffic.createdIds.at(1));
        // indexOf gives -1 for a close that was never sent, and -1 would pass the comparison that
        // follows; this check rules that out.
        EXPECT_GE(closed, 0);
        EXPECT_LT(closed, second);
        EXPECT_FALSE(traffic.heard.contains(QString::fromLatin1(message::kDataCommitFile) + QLatin1Char(' ') + refused));
        EXPECT_FALSE(storeHolds(refused));
        EXPECT_TRUE(legend.holdsFile(t1));
        // All cases write to the same path. With the file still in the legend, holdsFile(t1) would
        // be true in the next case without anything having been opened.
        legend.closeAllFiles();
    }
}

TEST_F(MainDlgFilesTest, CancellingTheSheetLeavesNothing)
{
    steps.end(LYTLayoutDialog::IDCANCEL);
    command(40048);
    EXPECT_EQ(steps.shown, QStringList{QStringLiteral("CTemplateSheet")});
    // A document is made only once the sheet is confirmed, so a cancelled sheet leaves nothing to
    // close, and the page is not remembered either.
    EXPECT_TRUE(traffic.heard.isEmpty());
    EXPECT_EQ(setting("ActionIndex"), QStringLiteral("<none>"));
    // The button is back for the next command.
    EXPECT_TRUE(control(CMainDlg::IDC_NEW_TEST)->isEnabled());
}

TEST_F(MainDlgFilesTest, AFileThatCannotBeWrittenIsNeitherAnnouncedNorOpened)
{
    // The folder "missing" is not created, so the path can be chosen but not written.
    const QString missingFolder = tmpPath(QStringLiteral("missing/T1.zemi"));
    const qsizetype before = prompt->asked().size();
    newSingleTest(missingFolder);

    ASSERT_EQ(traffic.createdIds.size(), 1);
    const QString fileId = traffic.createdIds.first();
    // The store told the user why.
    EXPECT_GT(prompt->asked().size(), before);
    // The same start as a successful run: the commit is sent and fails, and the close still
    // follows, so the store does not keep the document. Only the announcement and the opening are
    // left out.
    EXPECT_EQ(traffic.names(),
              (QStringList{QString::fromLatin1(message::kDataCreateFile), QString::fromLatin1(message::kDataCommitFile),
                           QString::fromLatin1(message::kDataCloseFile)}));
    EXPECT_FALSE(storeHolds(fileId));
    EXPECT_FALSE(legend.holdsFile(missingFolder));
    EXPECT_FALSE(QFileInfo::exists(missingFolder));
}

TEST_F(MainDlgFilesTest, OnlyAFileOpenedFromDiskAsksBeforeItsNameplateIsEdited)
{
    const QString t1 = tmpPath(QStringLiteral("T1.zemi"));
    newSingleTest(t1);
    ASSERT_TRUE(legend.holdsFile(t1));
    ASSERT_TRUE(control(CMainDlg::IDC_EDIT_NAMEPLATE)->isEnabled());

    // Made since the start: the nameplate dialog at once.
    steps.shown.clear();
    // The prompt's list is not cleared between the parts of this test, so its size is noted and
    // only later questions are compared.
    qsizetype asked = prompt->asked().size();
    steps.end(LYTLayoutDialog::IDCANCEL);
    command(CMainDlg::IDC_EDIT_NAMEPLATE);
    EXPECT_EQ(questionsAsked(asked), QStringList{});
    EXPECT_EQ(steps.shown, QStringList{QStringLiteral("CNamePlateDlg")});

    // Closing the selected file turns both buttons off.
    command(CMainDlg::IDC_CLOSE_FILE);
    EXPECT_FALSE(legend.holdsFile(t1));
    EXPECT_FALSE(control(CMainDlg::IDC_EDIT_NAMEPLATE)->isEnabled());
    EXPECT_FALSE(control(CMainDlg::IDC_CLOSE_FILE)->isEnabled());
    // Closing makes the dialog forget that the file was made since the start. That is why the same
    // file, opened again below, brings the question.
    EXPECT_FALSE(dialog->GetNewFiles().contains(t1));

    // Opened again from disk: the question first; No shows nothing, Yes the dialog.
    chosenFiles.push_back({t1});
    command(40023);
    ASSERT_TRUE(legend.holdsFile(t1));
    ASSERT_TRUE(control(CMainDlg::IDC_EDIT_NAMEPLATE)->isEnabled());
    const QString question = QStringLiteral("This is a previously created file. Are you sure you want to edit T1 nameplate?");
    const struct
    {
        int answer;
        QStringList shown;
    } answers[] = {
        {platform::prompt::AnswerNo, {}},
        {platform::prompt::AnswerYes, {QStringLiteral("CNamePlateDlg")}},
    };
    // The question is asked anew after each answer: a No is not remembered, and a Yes whose
    // nameplate dialog is cancelled does not change the file's standing.
    for (const auto& a : answers) {
        SCOPED_TRACE(a.answer);
        steps.shown.clear();
        asked = prompt->asked().size();
        prompt->answer(a.answer);
        // A step is queued only where a dialog is expected; left over from the No case, it would
        // end the dialog of the next one.
        if (!a.shown.isEmpty())
            steps.end(LYTLayoutDialog::IDCANCEL);
        command(40045);
        EXPECT_EQ(questionsAsked(asked), QStringList{question});
        EXPECT_EQ(steps.shown, a.shown);
    }
}

TEST_F(MainDlgFilesTest, AReadOnlyFileTurnsNameplateAndCloseOffWhileSelected)
{
    QStringList paths;
    for (const char* name : {"locked.zemi", "open.zemi"}) {
        testing_kit::SampleMeasurementFile sample;
        sample.addSweep(QStringLiteral("S"));
        paths.append(tmpPath(QLatin1String(name)));
        ASSERT_TRUE(sample.write(paths.last()));
    }
    // The write permission is taken away only after the sample is on disk, since the sample has to
    // be written first.
    ASSERT_TRUE(QFile::setPermissions(paths.first(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QWidget* nameplate = control(CMainDlg::IDC_EDIT_NAMEPLATE);
    QWidget* closeFile = control(CMainDlg::IDC_CLOSE_FILE);

    // Kept read-only when the loader offers to write-enable it.
    prompt->answer(platform::prompt::AnswerNo);
    // The loader's question comes during this call, so the answer had to be queued before it.
    dialog->OpenFileFromCommandLine(paths.first());
    ASSERT_TRUE(legend.holdsFile(paths.first()));
    EXPECT_FALSE(nameplate->isEnabled());
    EXPECT_FALSE(closeFile->isEnabled());

    // The second file becomes the selected one while the locked file stays open. The buttons
    // follow the selected file, not whether a read-only file is open at all.
    dialog->OpenFileFromCommandLine(paths.last());
    EXPECT_TRUE(nameplate->isEnabled());
    EXPECT_TRUE(closeFile->isEnabled());
}

TEST_F(MainDlgFilesTest, OpenFileOpensTheChosenFilesInOrderAndRemembersTheFirstFolder)
{
    QStringList paths;
    // The files lie in two folders so that the remembered one can only be that of the first file:
    // "one/" and not "two/", where the last file lies.
    for (const char* name : {"one/a.zemi", "two/b.zemi", "two/c.zemi"}) {
        testing_kit::SampleMeasurementFile sample;
        sample.addSweep(QStringLiteral("S"));
        const QString path = tmpPath(QLatin1String(name));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_TRUE(sample.write(path));
        paths.append(path);
    }
    // Starts with a folder that differs from the expected result, so that both the proposal and
    // the later change can be seen.
    SetConfigString(QStringLiteral("Settings"), QStringLiteral("LoadFilePath"), m_files.path() + QLatin1Char('/'));
    // One entry with three paths, since the command asks once for many files. Three entries would
    // answer three separate file dialogs.
    chosenFiles.push_back(paths);
    command(40028);

    ASSERT_EQ(fileRequests.size(), 1);
    const FileChoiceRequest& request = fileRequests.first();
    EXPECT_EQ(request.mode, FileChoiceRequest::Mode::OpenMany);
    EXPECT_EQ(request.title, QStringLiteral("Load File"));
    EXPECT_EQ(request.proposedPath, m_files.path() + QLatin1Char('/'));
    ASSERT_FALSE(request.nameFilters.isEmpty());
    EXPECT_TRUE(request.nameFilters.first().contains(QLatin1String("*.vey *.zemi *.txt")))
        << request.nameFilters.first().toStdString();

    QStringList opened;
    for (const testing_kit::RealLegend::File& file : legend.files())
        opened.append(file.name);
    // The legend lists the files in the order they were opened, so this also checks that the
    // chosen order was kept.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(setting("LoadFilePath"), tmpPath(QStringLiteral("one/")));

    // Cancelled: nothing opens and the folder stays.
    chosenFiles.push_back({});
    command(40023);
    // Still the three files from before: an empty choice neither opens nor closes anything.
    EXPECT_EQ(legend.files().size(), 3);
    EXPECT_EQ(setting("LoadFilePath"), tmpPath(QStringLiteral("one/")));
}

TEST_F(MainDlgFilesTest, IndexViewerOpensItsFilesOnceTheStoreIsFree)
{
    QStringList paths;
    for (const char* name : {"x.zemi", "y.zemi"}) {
        testing_kit::SampleMeasurementFile sample;
        sample.addSweep(QStringLiteral("S"));
        paths.append(tmpPath(QLatin1String(name)));
        ASSERT_TRUE(sample.write(paths.last()));
    }
    viewer.chosenFiles = paths;
    BusyStoreStandIn store;
    ASSERT_TRUE(m_rig->attach(store));
    store.busy = true;

    // Busy: the viewer waits, the command comes again from the queue.
    command(CMainDlg::IDC_INDEX_VIEWER);
    EXPECT_TRUE(viewer.modes.isEmpty());
    // Asked once and not in a loop: the command gives way and waits in the event queue. It can
    // come again only when pumpUntil below handles events.
    EXPECT_EQ(store.asked, 1);
    // Set free before pumping, else the repeated command would find the store busy again and the
    // viewer would keep waiting.
    store.busy = false;
    EXPECT_TRUE(testing_kit::pumpUntil([&] { return !viewer.modes.isEmpty(); }));

    // One entry: putting the command off did not make the viewer open twice.
    EXPECT_EQ(viewer.modes, QList<int>{1});
    QStringList opened;
    for (const testing_kit::RealLegend::File& file : legend.files())
        opened.append(file.name);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

TEST_F(MainDlgFilesTest, MessagesOfTheLegendBringTheirDialogs)
{
    testing_kit::SampleMeasurementFile sample;
    sample.addSweep(QStringLiteral("S"));
    const QString path = tmpPath(QStringLiteral("s.zemi"));
    ASSERT_TRUE(sample.write(path));
    dialog->OpenFileFromCommandLine(path);
    const QString key = legendKeyOf(path);
    ASSERT_FALSE(key.isEmpty());
    const QString sweepId = legend.sweepIds(key).value(0);
    ASSERT_FALSE(sweepId.isEmpty());
    // The menu commands below carry no sweep id, so the sweep is selected first. The two messages
    // name their target themselves.
    legend.selectSweep(sweepId);

    struct Case
    {
        const char* what;
        std::function<void()> trigger;
        QString shown;
    };
    const Case cases[] = {
        {"the sweep colour command", [&] { command(40153); }, QStringLiteral("CSweepSettingsDlg")},
        {"the legend's sweep-settings request",
         [&] {
             // The message takes a pointer to a string that may be changed, so a copy is sent and
             // sweepId stays as it is for the other cases.
             QString id = sweepId;
             ZEMISendMessage(message::kZemiModSettings, &id);
         },
         QStringLiteral("CMeasSettingsDlg")},
        {"the default bands command", [&] { command(40039); }, QStringLiteral("CMeasSettingsDlg")},
        {"an edit request from another window",
         [&] {
             tagEDITNAMEPLATE_DATA request{key, nullptr, true};
             ZEMISendMessage(message::kZemiEditNameplate, &request);
         },
         QStringLiteral("CNamePlateDlg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        steps.shown.clear();
        // Queued before the trigger, which does not return until its dialog has ended. Each dialog
        // is cancelled, so no case changes the test for the next one.
        steps.end(LYTLayoutDialog::IDCANCEL);
        c.trigger();
        EXPECT_EQ(steps.shown, QStringList{c.shown});
        EXPECT_TRUE(steps.exhausted());
    }
}

TEST_F(MainDlgFilesTest, AFailedCloseIsReported)
{
    // No file of this name was ever opened; the message alone brings the report, and the text
    // repeats the whole path as it was sent.
    QString path = QStringLiteral("/data/T9.zemi");
    ZEMISendMessage(message::kGraphFailedCloseFile, &path);
    ASSERT_FALSE(prompt->asked().isEmpty());
    EXPECT_EQ(prompt->asked().last().text, QStringLiteral("Failed to close the file /data/T9.zemi."));
}

// Hears, at priority 1, the messages of the legend pane's add-test and delete-test commands (the
// allocation is a question the legend answers first, so the saving shows it was answered).
class SweepCommandRecorder : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(SweepCommandRecorder)

public:
    QStringList heard;

private:
    // Only the name is kept: the tests check which messages come and in what order, not what they
    // carry.
    void OnHeard(IZEMIDataItem* item) { heard.append(item->GetName()); }
};

ZEMI_BEGIN_SUBMAP(SweepCommandRecorder)
    ZEMI_ON_MESSAGE(message::kZemiSaveNewSweep, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphSelectSweep, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kZemiRemoveSweep, 1, OnHeard)
ZEMI_END_SUBMAP()

TEST_F(MainDlgFilesTest, WithoutTheLegendPaneAddAndDeleteDoNothing)
{
    // The fixture makes CMainDlg alone, without the CSplitterDlg around it, so there is no legend
    // pane to act on. Nothing is cleared between the ids, so after the last one the lists speak
    // for all four.
    for (int id : {1182, 40043, 1181, 40051}) {
        SCOPED_TRACE(id);
        command(id);
        EXPECT_TRUE(steps.shown.isEmpty());
        EXPECT_TRUE(prompt->asked().isEmpty());
    }
}

// The main dialog inside the top-level window, whose legend pane holds the add-test and
// delete-test buttons.
class MainDlgLegendPaneTest : public ::testing::Test
{
protected:
    // The recorder joins before the window exists, so heard also covers the start and the opening
    // of files. The exact list checked after adding a test shows that these sent none of the
    // recorded messages.
    void SetUp() override
    {
        ASSERT_TRUE(m_program.ready());
        m_rig.emplace();
        ASSERT_TRUE(m_rig->attach(sweeps));
        window = std::make_unique<CSplitterDlg>();
        ASSERT_TRUE(window->Create());
    }

    // The window may be missing when SetUp stopped early. It is hidden and destroyed while the bus
    // is still there, and the bus goes last.
    void TearDown() override
    {
        if (window) {
            window->hide();
            window->DestroyWindow();
        }
        window.reset();
        m_rig.reset();
    }

    // Sent to the main dialog inside the window, which passes the command on to the legend pane;
    // the top-level window is not the receiver.
    void command(int id)
    {
        platform::sendWindowMessage(window->GetMainDlg(), WM_COMMAND, static_cast<quintptr>(id), 0);
    }

    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    testing_kit::ProgramEnvironment m_program;
    std::optional<testing_kit::BusRig> m_rig;
    SweepCommandRecorder sweeps;
    ModalSteps steps;
    std::unique_ptr<CSplitterDlg> window;
};

TEST_F(MainDlgLegendPaneTest, AddAndDeleteRunTheLegendPanesCommands)
{
    testing_kit::SampleMeasurementFile sample;
    sample.addSweep(QStringLiteral("S1"));
    const QString path = m_program.dataHome() + QStringLiteral("/pane.zemi");
    ASSERT_TRUE(sample.write(path));
    window->GetMainDlg()->OpenFileFromCommandLine(path);
    // Checked as a precondition: with the button off, the steps below would say nothing about the
    // command.
    ASSERT_TRUE(window->GetSubDlgItem(CLegendDlg::IDC_ADD_SWEEP)->isEnabled());

    // Add: the measurement settings, then the new test saved and selected.
    steps.end(LYTLayoutDialog::IDOK);
    command(40043);
    EXPECT_EQ(steps.shown, QStringList{QStringLiteral("CMeasSettingsDlg")});
    EXPECT_EQ(sweeps.heard, (QStringList{QString::fromLatin1(message::kZemiSaveNewSweep),
                                         QString::fromLatin1(message::kGraphSelectSweep)}));
    // The test just added is the selected one, so there is something to delete.
    ASSERT_TRUE(window->GetSubDlgItem(CLegendDlg::IDC_DELETE_TEST)->isEnabled());

    // Delete: the question; only Yes removes the selected test.
    const struct
    {
        int answer;
        QStringList heard;
    } answers[] = {
        {platform::prompt::AnswerNo, {}},
        {platform::prompt::AnswerYes, {QString::fromLatin1(message::kZemiRemoveSweep)}},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.answer);
        // The messages of the adding, or of the case before, are still in the list.
        sweeps.heard.clear();
        const qsizetype asked = prompt->asked().size();
        prompt->answer(a.answer);
        command(40051);
        // One question more for each command, so a command that asks twice or not at all fails
        // here.
        ASSERT_EQ(prompt->asked().size(), asked + 1);
        EXPECT_EQ(prompt->asked().last().text, QStringLiteral("Are you sure you want to delete the test?"));
        EXPECT_EQ(sweeps.heard, a.heard);
    }
}

// A file that cannot be opened is told once, with its name and why, whichever road asked for it:
// the command line, Open, the index viewer, or a plain open request as the recent files send it.
// The good files beside it on the command line open.
TEST(UnopenableFiles, EachIsToldOnceWithItsReasonOnEveryRoad)
{
    QTemporaryDir folder;
    const auto pathOf = [&folder](const char* name) { return folder.filePath(QLatin1String(name)); };
    // True only when every byte was taken. The file closes as the lambda returns, so the content
    // is on disk before the program reads it.
    const auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    testing_kit::SampleMeasurementFile sample;
    sample.addSweep(QStringLiteral("S1")).points = testing_kit::SampleMeasurementFile::points(20);
    const QByteArray measurement = sample.text();
    // Cut short in the middle of its points: it breaks off on its last line.
    const QByteArray cutShort = measurement.left(measurement.indexOf("<Data>") + 12);
    const QString cutShortLine = QString::number(cutShort.count('\n') + 1);

    const QString first = pathOf("first.zemi");
    const QString second = pathOf("second.zemi");
    ASSERT_TRUE(writeFile(first, measurement) && writeFile(second, measurement));

    struct BadFile
    {
        QString path;
        QString reason;
    };
    // The order of this list is the order in which every road is given the files, and so the order
    // in which the messages are expected.
    QList<BadFile> badFiles{{pathOf("missing.zemi"), QStringLiteral("The file does not exist.")}};
    ASSERT_TRUE(writeFile(pathOf("locked.zemi"), measurement));
    // Mode 0 takes away all permissions, the owner's too. The probe below then finds out whether
    // this user is really refused, and only in that case does the file join the list.
    ASSERT_EQ(::chmod(QFile::encodeName(pathOf("locked.zemi")).constData(), 0), 0);
    // Whoever may read every file (root) reads this one too: no refusal to see then.
    if (QFile probe(pathOf("locked.zemi")); !probe.open(QIODevice::ReadOnly))
        badFiles.append({pathOf("locked.zemi"), QStringLiteral("You have no permission to read the file.")});
    // Plain text under the measurement suffix, so only the content can give it away.
    ASSERT_TRUE(writeFile(pathOf("notes.zemi"), "Winding H1-H2: check the tap changer first.\n"));
    badFiles.append({pathOf("notes.zemi"), QStringLiteral("The file is not a measurement file.")});
    ASSERT_TRUE(writeFile(pathOf("cut.zemi"), cutShort));
    badFiles.append({pathOf("cut.zemi"), QStringLiteral("The file is damaged: it breaks off at line ") + cutShortLine
                                             + QStringLiteral(" before it is complete.")});

    QStringList badPaths;
    QStringList expectedMessages;
    // Paths and messages are filled together and stay in step. Both values go into one arg call,
    // so a "%1" or "%2" inside a path is not taken for a placeholder.
    for (const BadFile& bad : badFiles) {
        badPaths.append(bad.path);
        expectedMessages.append(QStringLiteral("Could not open file %1.\n%2").arg(bad.path, bad.reason));
    }
    // The answer is the other way round from what one may expect: the string comes back empty when
    // the file is open. A copy is sent because the message changes it.
    const auto isOpen = [](const QString& path) {
        QString probe = path;
        ZEMISendMessage(message::kGraphFileExists, &probe);
        return probe.isEmpty();
    };

    // Only made here. The program starts in the first road, since the command line is one of the
    // roads under test.
    testing_kit::ProgramRig rig;
    QStringList chosen;
    // The chooser reads chosen by reference, so a road sets its files just before the command. For
    // the same reason the previous chooser must be back before this test's variables are gone.
    const FileChooser previousChooser = SetFileChooser([&chosen](const FileChoiceRequest&) {
        FileChoice choice;
        choice.paths = chosen;
        choice.filterIndex = 1;
        return choice;
    });
    testing_kit::IndexViewerStandIn viewer;
    const auto messagesSince = [&rig](qsizetype from) {
        QStringList texts;
        for (qsizetype index = from; index < rig.prompt().asked().size(); ++index)
            texts.append(rig.prompt().asked().at(index).text);
        return texts;
    };

    struct Road
    {
        const char* name;
        std::function<void()> open;
    };
    // The first entry must stay first: it starts the program whose main dialog the others use, and
    // it opens the two good files that are checked after each road.
    const Road roads[] = {
        {"the command line, between good files",
         [&] { ASSERT_TRUE(rig.start(QStringList{first} + badPaths + QStringList{second})); }},
        {"Open",
         [&] {
             chosen = badPaths;
             platform::sendWindowMessage(rig.mainDlg(), WM_COMMAND, 40028, 0);
         }},
        {"the index viewer",
         [&] {
             // Attached only in this road, as there is no running program to attach it to when the
             // viewer is made.
             ASSERT_TRUE(viewer.AttachDataManager(&viewer));
             viewer.chosenFiles = badPaths;
             platform::sendWindowMessage(rig.mainDlg(), WM_COMMAND, CMainDlg::kIndexViewerCommand, 0);
         }},
        {"a plain open request",
         [&] {
             for (const QString& path : badPaths) {
                 // A request of its own for each path, because the handler writes into it: the
                 // path comes back empty for these files.
                 tagOPENFILE_DATA request{true, path};
                 ZEMISendMessage(message::kZemiOpenFile, &request);
                 EXPECT_TRUE(request.path.isEmpty()) << path.toStdString();
             }
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const qsizetype before = rig.prompt().asked().size();
        road.open();
        // The whole list is compared, so each file is told exactly once, in the given order, and
        // the good files bring no message at all.
        EXPECT_EQ(messagesSince(before), expectedMessages);
        for (const QString& path : badPaths)
            EXPECT_FALSE(isOpen(path)) << path.toStdString();
        // The good files were opened by the first road only. Checked after every road, they also
        // show that failed openings do not close what is already open.
        EXPECT_TRUE(isOpen(first));
        EXPECT_TRUE(isOpen(second));
    }
    SetFileChooser(previousChooser);
}

} // namespace
