// The main dialog's command routing, the commands that send one message, the log window's command
// and the frame of long commands, on the real bus in a temporary application-data folder.
#include "app/shell/main/tests/CommandRecorder.h"
#include "app/shell/LogDlg.h"
#include "app/shell/language/LanguageDlg.h"
#include "app/shell/main/LongCommand.h"
#include "app/shell/main/MainDlg.h"
#include "testing/MainDialogSession.h"
#include "app/shell/main/tests/UrlOpenRecorder.h"
#include "app/shell/program/App.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/AnalyzerMessages.h"
#include "common/messages/ExportMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/GraphWindowMessages.h"
#include "common/messages/ImportMessages.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/MenuMessages.h"
#include "common/messages/ModelRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/ui/FileChooser.h"
#include "config/ZemiConfig.h"
#include "platform/ControlIds.h"
#include "platform/WindowMessage.h"
#include "testing/BusRig.h"
#include "testing/ModalCanceller.h"
#include "testing/ModalSteps.h"
#include "testing/ResourceBundle.h"
#include "testing/ScriptedPrompt.h"
#include "testing/TempAppData.h"
#include "testing/TimeScale.h"
#include "testing/Workers.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

// Hears the messages that the one-message commands send, as "name" or "name:number".
class CommandTrafficRecorder : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(CommandTrafficRecorder)

public:
    QStringList heard;
    // Whether accelerators were on when each message arrived.
    QList<bool> hotkeysOn;

private:
    // Each entry of the map below leads here. Two messages have their payload read as a number and
    // added, so kAppFocusTab with 2 is kept as its name plus ":2"; the rest are kept by name
    // alone, whatever data they carry.
    void OnHeard(IZEMIDataItem* item)
    {
        QString entry = item->GetName();
        if (entry == QLatin1String(message::kAppFocusTab))
            entry += QLatin1Char(':') + QString::number(*static_cast<const int*>(item->GetData()));
        else if (entry == QLatin1String(message::kMenuMenuCmdProxy))
            entry += QLatin1Char(':') + QString::number(*static_cast<const unsigned*>(item->GetData()));
        heard.append(entry);
        // Without a CApp the accelerators count as on. One flag is added for each entry of heard,
        // so the two lists run in step until a test clears only one of them.
        hotkeysOn.append(CApp::Get() == nullptr || CApp::Get()->HotkeysEnabled());
    }
};

// A message that is not listed here leaves no trace, so an expected empty list means that none of
// these were sent, not that the bus stayed silent.
ZEMI_BEGIN_SUBMAP(CommandTrafficRecorder)
    ZEMI_ON_MESSAGE(message::kAnalyzerChangeAnalyzer, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphChangeModel, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphRecalcModels, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphRepaint, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphModifyLabels, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphMoveNextSweep, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphMovePrevSweep, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphMoveNextFile, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphMovePrevFile, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kZemiExport, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kZemiImport, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kAppFocusTab, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kMenuMenuCmdProxy, 1, OnHeard)
ZEMI_END_SUBMAP()

// Cancels every modal dialog as soon as it shows, while it lives: commands that open a dialog
// (the views dialog, the analyzers dialog the analyzer library asks for) end at once.
class ModalDialogCanceller
{
public:
    ModalDialogCanceller()
    {
        // An interval of 0 fires on each pass of the event loop, also in the nested loop that a
        // modal dialog runs. That is how the dialog is ended while the command that opened it is
        // still waiting for it.
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            // Only the active modal widget is looked at, so dialogs opened on top of each other
            // end one per tick, the innermost first. A modal widget that is no QDialog is left
            // alone.
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->reject();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

class MainDlgCommandsTest : public ::testing::Test
{
protected:
    // The bus must exist before the dialog is created on it. The recorder joins last, so what the
    // dialog sends while it starts is not in heard when a test begins.
    void SetUp() override
    {
        ASSERT_TRUE(m_session.ready());
        m_rig.emplace();
        dialog = std::make_unique<CMainDlg>();
        ASSERT_TRUE(dialog->Create());
        ASSERT_TRUE(dialog->IsStarted());
        ASSERT_TRUE(m_rig->attach(recorder));
    }

    // The dialog goes while the bus still exists. Both resets do nothing on an empty member, so
    // this also works after a SetUp that stopped at a failed assertion.
    void TearDown() override
    {
        dialog.reset();
        m_rig.reset();
    }

    // The command as a button, menu or accelerator delivers it.
    void command(int id) { platform::sendWindowMessage(dialog.get(), WM_COMMAND, static_cast<quintptr>(id), 0); }

    testing_kit::MainDialogSession m_session;
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    testing_kit::ScopedTimeScale m_scale{0.1};
    CApp app;
    // Optional, so that the bus can be set up after the session was found ready and taken down in
    // TearDown ahead of the other members.
    std::optional<testing_kit::BusRig> m_rig;
    CommandTrafficRecorder recorder;
    std::unique_ptr<CMainDlg> dialog;
};

TEST_F(MainDlgCommandsTest, EachCommandIdSendsItsMessages)
{
    struct Case
    {
        int id;
        QStringList heard;
    };
    // Builds the same text as CommandTrafficRecorder::OnHeard. The default of -1 means "no
    // number", while 0 is a real one: heard(kAppFocusTab, 0) ends in ":0".
    const auto heard = [](const char* name, int number = -1) {
        return number < 0 ? QString::fromLatin1(name) : QStringLiteral("%1:%2").arg(QLatin1String(name)).arg(number);
    };
    const Case cases[] = {
        {40147, {heard(message::kAnalyzerChangeAnalyzer)}},
        {40130, {heard(message::kGraphChangeModel), heard(message::kGraphRecalcModels), heard(message::kGraphRepaint)}},
        {40109, {heard(message::kGraphModifyLabels)}},
        {40064, {heard(message::kGraphMoveNextSweep)}},
        {40065, {heard(message::kGraphMovePrevSweep)}},
        {40066, {heard(message::kGraphMoveNextFile)}},
        {40067, {heard(message::kGraphMovePrevFile)}},
        {40061, {heard(message::kZemiExport)}},
        {40181, {heard(message::kZemiExport)}},
        {40076, {heard(message::kZemiImport)}},
        {40077, {heard(message::kZemiImport)}},
        {40058, {heard(message::kAppFocusTab, 0)}},
        {40059, {heard(message::kAppFocusTab, 1)}},
        {40060, {heard(message::kAppFocusTab, 2)}},
        {40127, {heard(message::kAppFocusTab, 3)}},
        // The plug-in range, both ends, goes to the menu manager with the id.
        {40959, {heard(message::kMenuMenuCmdProxy, 40959)}},
        {45055, {heard(message::kMenuMenuCmdProxy, 45055)}},
        // Just outside the range: nothing.
        {40958, {}},
        {45056, {}},
    };
    // Must live through the whole loop: a command that opens a dialog returns only when the dialog
    // has ended, and nothing else here would end it.
    const ModalDialogCanceller canceller;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        recorder.heard.clear();
        command(c.id);
        // The whole list is compared, so an extra, a missing or a swapped message fails; for 40130
        // the order model, recalculation, repaint counts.
        EXPECT_EQ(recorder.heard, c.heard);
    }
}

TEST_F(MainDlgCommandsTest, RoutingKnowsEveryIdOfTheCommandTableAndNoOther)
{
    // Every id a button, menu or accelerator may give has a handler; the files and the port the
    // handlers ask for, and the dialogs they open, are cancelled at once.
    ModalSteps dialogs;
    const ModalDialogCanceller canceller;
    // An empty FileChoice has no paths, which is what a cancelled file dialog gives.
    const FileChooser previousChooser = SetFileChooser([](const FileChoiceRequest&) { return FileChoice{}; });
    testing_kit::ModalCanceller portCanceller(QStringLiteral("RS323Dlg"));
    // OnCommand is called directly because its result tells whether the id has a handler;
    // command() does not pass that result on.
    for (int id : {1002, 40016, 40031, 1020, 40017, 40033, 40008, 40022, 40144, 40192, 1003, 40020, 40032, 1005, 40012,
                   40021, 1027, 40046, 40048, 40023, 40028, 1029, 40052, 40053, 1028, 40045, 40049, 1182, 40043, 40050,
                   1181, 40044, 40051, 40039, 40040, 40153, 40154, 1001, 40176, 1092, 40015, 40024, 1087, 40034, 1172,
                   40035, 1174, 40036, 1173, 40037, 1175, 40174, 40132, 1031, 40057, 40062, 40073, 40070, 57607, 40187,
                   40159, 40136, 40191, 40072})
        EXPECT_TRUE(dialog->OnCommand(id)) << id;
    // 40958 and 45056 are the neighbours of the plug-in range 40959 to 45055, so they show that
    // both of its ends are exact.
    for (int id : {0, 2, 1000, 40958, 45056, 57634, 40111, 40074})
        EXPECT_FALSE(dialog->OnCommand(id)) << id;
    // The chooser is not tied to the fixture; left in place, it would answer later tests in the
    // same process too. The loops above use EXPECT, so a failing id does not skip this line.
    SetFileChooser(previousChooser);
}

TEST_F(MainDlgCommandsTest, LabelsAreModifiedWithAcceleratorsOff)
{
    command(40109);
    // The fixture is new and hotkeysOn was not cleared, so one entry means one message recorded in
    // the whole test. The flag was taken inside the command, while the check of app below sees the
    // state after it.
    ASSERT_EQ(recorder.hotkeysOn.size(), 1);
    EXPECT_FALSE(recorder.hotkeysOn.first());
    EXPECT_TRUE(app.HotkeysEnabled());
}

TEST_F(MainDlgCommandsTest, LogWindowCommandsShowAndHideIt)
{
    // Either id: made and shown, hidden, shown again.
    const bool expected[] = {true, false, true};
    // The ids are mixed on purpose: 40025 hides the window that 40019 showed, so both must act on
    // the same window and the same state.
    const int ids[] = {40019, 40025, 40019};
    for (size_t step = 0; step < std::size(ids); ++step) {
        command(ids[step]);
        // Also holds after the hiding step: a hidden log window is kept, not destroyed.
        ASSERT_NE(dialog->GetLogWindow(), nullptr);
        EXPECT_EQ(dialog->GetLogWindow()->isVisible(), expected[step]) << step;
    }
}

TEST_F(MainDlgCommandsTest, LanguageCommandShowsTheChangeDialogWithAcceleratorsOff)
{
    // Both flags start with the value that fails the test, so a callback that does not run cannot
    // pass unnoticed.
    bool shown = false;
    bool hotkeysWhileShown = true;
    // Queued before the command, because command() returns only after the modal dialog ends. The
    // callback runs in the dialog's own event loop, notes the state and rejects the dialog, which
    // lets the command go on.
    QTimer::singleShot(0, [&] {
        auto* language = qobject_cast<CChangeLangDlg*>(QApplication::activeModalWidget());
        shown = language != nullptr;
        hotkeysWhileShown = app.HotkeysEnabled();
        if (language != nullptr)
            language->reject();
    });
    command(40014);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(hotkeysWhileShown);
    EXPECT_TRUE(app.HotkeysEnabled());
    EXPECT_TRUE(prompt->asked().isEmpty());
}

TEST_F(MainDlgCommandsTest, HelpOpensTheManualOfTheProgramFolder)
{
    // Made for the "file" scheme, the one QUrl::fromLocalFile gives, and made before the command
    // so that the opening reaches it.
    UrlOpenRecorder desktop(QStringLiteral("file"));
    command(57670);
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.first(),
              QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/ZEMI Users manual.pdf")));
}

TEST_F(MainDlgCommandsTest, LongCommandRunsOnlyWithItsButtonEnabledAndGreysItMeanwhile)
{
    QWidget* measure = dialog->findChild<QWidget*>(platform::controlName(CMainDlg::IDC_MEASURE));
    ASSERT_NE(measure, nullptr);
    const tagLONGCOMMAND measureCommand{CMainDlg::IDC_MEASURE, true, 40020, true};

    measure->setEnabled(false);
    {
        // The frame has a scope of its own, so the checks after the brace see the state its
        // destructor leaves behind.
        CLongCommand frame(*dialog, measureCommand);
        EXPECT_FALSE(frame.Begin());
        EXPECT_TRUE(app.HotkeysEnabled());
    }
    // A frame whose Begin was refused must not switch on a button that was off before it.
    EXPECT_FALSE(measure->isEnabled());

    measure->setEnabled(true);
    {
        CLongCommand frame(*dialog, measureCommand);
        ASSERT_TRUE(frame.Begin());
        EXPECT_FALSE(measure->isEnabled());
        EXPECT_FALSE(app.HotkeysEnabled());
        // The link test waits meanwhile.
        std::atomic<bool> taken{true};
        std::thread other([&] {
            // Tried from a second thread because the thread that holds a lock cannot tell by
            // try_lock whether others are kept out. A lock gained by mistake is given back before
            // the thread ends.
            taken = dialog->GetStateLock().try_lock();
            if (taken)
                dialog->GetStateLock().unlock();
        });
        // Joined while the frame is still alive, so the attempt surely falls into the time the
        // frame holds the lock, and taken is final when it is read.
        other.join();
        EXPECT_FALSE(taken);
    }
    // The end of the frame's scope is what gives back the button and the accelerators; the test
    // calls nothing to end the command.
    EXPECT_TRUE(measure->isEnabled());
    EXPECT_TRUE(app.HotkeysEnabled());

    // A button that does not exist runs nothing.
    CLongCommand missing(*dialog, tagLONGCOMMAND{4242, false, 0, true});
    EXPECT_FALSE(missing.Begin());
}

TEST_F(MainDlgCommandsTest, LongCommandPostsItselfAgainWhileTheLinkTestHoldsTheLock)
{
    CommandRecorder posted;
    dialog->installEventFilter(&posted);
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    // The lock is taken and released on this one thread, which therefore has to stay alive until
    // the test sets release.
    std::thread linkTest([&] {
        dialog->GetStateLock().lock();
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        dialog->GetStateLock().unlock();
    });
    // Without this wait Begin could come first and get the lock, and the refusal would not be
    // tested.
    while (!held)
        std::this_thread::yield();
    {
        CLongCommand frame(*dialog, tagLONGCOMMAND{CMainDlg::IDC_MEASURE, true, 40020, true});
        // Begin has to return at once instead of waiting for the lock: release is set further down
        // on this same thread, so a waiting Begin would never end.
        EXPECT_FALSE(frame.Begin());
        EXPECT_TRUE(app.HotkeysEnabled());
    }
    // Released before the queue is pumped, so that the command posted again does not meet the same
    // held lock.
    release = true;
    linkTest.join();
    EXPECT_TRUE(testing_kit::pumpUntil([&] { return posted.commands.contains(40020); }));
    EXPECT_TRUE(dialog->findChild<QWidget*>(platform::controlName(CMainDlg::IDC_MEASURE))->isEnabled());
}

TEST_F(MainDlgCommandsTest, SelectionHandlersKeepTheFileBookkeeping)
{
    // The two lists are the dialog's state after the step. The steps build on each other, so a
    // step cannot be moved or taken out alone.
    struct Step
    {
        const char* message;
        const char* path;
        QStringList opened;
        QStringList made;
    };
    // The new file b stands in the made list first and joins the opened list when it is opened;
    // closing it takes it out of both.
    const Step steps[] = {
        {message::kZemiOpeningFile, "/data/a.zemi", {"/data/a.zemi"}, {}},
        // The load's second announcement of the same file.
        {message::kZemiOpeningFile, "/data/a.zemi", {"/data/a.zemi"}, {}},
        {message::kZemiNewFile, "/data/b.zemi", {"/data/a.zemi"}, {"/data/b.zemi"}},
        {message::kZemiNewFile, "/data/b.zemi", {"/data/a.zemi"}, {"/data/b.zemi"}},
        {message::kZemiOpeningFile, "/data/b.zemi", {"/data/a.zemi", "/data/b.zemi"}, {"/data/b.zemi"}},
        // Paths are spelled as on disk: another case is another file.
        {message::kZemiClosingFile, "/data/A.zemi", {"/data/a.zemi", "/data/b.zemi"}, {"/data/b.zemi"}},
        {message::kZemiClosingFile, "/data/b.zemi", {"/data/a.zemi"}, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.message) + " " + step.path);
        // The message carries a pointer to a QString that may be changed, so each step sends its
        // own copy of the path.
        QString path = QString::fromLatin1(step.path);
        ZEMISendMessage(step.message, &path);
        EXPECT_EQ(dialog->GetOpenedFiles(), step.opened);
        EXPECT_EQ(dialog->GetNewFiles(), step.made);
    }
}

} // namespace
