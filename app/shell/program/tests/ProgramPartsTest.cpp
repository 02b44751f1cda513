// The application object's folder copy, accelerator switch and the top-level window's title.
#include "app/shell/program/App.h"
#include "app/shell/program/MainMenu.h"
#include "app/shell/program/SplitterDlg.h"
#include "app/shell/program/TerminationSignals.h"
#include "app/shell/program/WndWatcher.h"
#include "platform/WindowMessage.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Makes the missing parent folders first, as QFile creates a file but no folder. The ASSERT inside
// needs a function that returns void, and on failure it leaves only this helper: the calling test
// goes on and fails later, at the contents it then misses.
void writeProgramTestFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike here.
// The tests therefore write contents of at least one byte to every file they compare.
QByteArray readProgramTestFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(CopyDefaultFolder, CopiesMatchingFilesOfOneLevelAnyCaseAndKeepsWhatIsThere)
{
    QTemporaryDir root;
    const QString source = root.filePath(QStringLiteral("source"));
    const QString target = root.filePath(QStringLiteral("target/deeper"));
    writeProgramTestFile(source + QStringLiteral("/a.view"), "a");
    // The capitals test both halves of the rule: the pattern *.view has to match this name, and
    // the copy has to keep its spelling.
    writeProgramTestFile(source + QStringLiteral("/B.VIEW"), "b");
    writeProgramTestFile(source + QStringLiteral("/c.txt"), "c");
    writeProgramTestFile(source + QStringLiteral("/kept.view"), "shipped");
    // The folder's own name matches the pattern too, so the copy has to tell files from folders
    // and not only compare names.
    writeProgramTestFile(source + QStringLiteral("/sub.view/inner.view"), "inner");
    // The same name with other contents on each side shows which one wins. It also means that the
    // target folder exists before the copy starts.
    writeProgramTestFile(target + QStringLiteral("/kept.view"), "the user's");

    CApp::CopyDefaultFolder(source, target, QStringLiteral("*.view"));

    EXPECT_EQ(readProgramTestFile(target + QStringLiteral("/a.view")), "a");
    EXPECT_EQ(readProgramTestFile(target + QStringLiteral("/B.VIEW")), "b");
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/c.txt")));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/sub.view")));
    EXPECT_EQ(readProgramTestFile(target + QStringLiteral("/kept.view")), "the user's");
}

TEST(CopyDefaultFolder, MakesNoFolderForASourceWithoutMatches)
{
    QTemporaryDir root;
    const QString source = root.filePath(QStringLiteral("source"));
    writeProgramTestFile(source + QStringLiteral("/notes.txt"), "n");
    // Two sources lead to nothing to copy: a folder with only notes.txt in it, and a folder that
    // does not exist. Both passes share one target path, so a folder made by the first would fail
    // the second as well.
    for (const QString& from : {source, root.filePath(QStringLiteral("missing"))}) {
        const QString target = root.filePath(QStringLiteral("target"));
        CApp::CopyDefaultFolder(from, target, QStringLiteral("*.model"));
        EXPECT_FALSE(QFileInfo::exists(target)) << from.toStdString();
    }
}

TEST(Hotkeys, AreOffFromADisableUntilTheScopeThatFollowsEnds)
{
    // Without an application object there is nothing to turn off.
    EXPECT_FALSE(DisableAppHotkeys());

    CApp app;
    EXPECT_TRUE(app.HotkeysEnabled());
    {
        // With false the scope leaves the keys on when it opens, but its end still turns them on
        // again. One such end undoes both disables made inside it.
        CHotkeyImob scope(false);
        EXPECT_TRUE(app.HotkeysEnabled());
        EXPECT_TRUE(DisableAppHotkeys());
        // A second disable while off succeeds again, as the main thread's lock is its own.
        EXPECT_TRUE(DisableAppHotkeys());
        EXPECT_FALSE(app.HotkeysEnabled());
    }
    EXPECT_TRUE(app.HotkeysEnabled());
    {
        // With true the scope itself turns the keys off as it opens, with no separate disable.
        CHotkeyImob scope(true);
        EXPECT_FALSE(app.HotkeysEnabled());
    }
    EXPECT_TRUE(app.HotkeysEnabled());
    // The keys are already on here, and enabling them again reports false: there was nothing to
    // undo.
    EXPECT_FALSE(app.EnableHotkeys());
}

// The parts keep a fixed order, whichever of them are present: connection, service mode,
// measurement, indexer. Of the connection states tried, only 2 reads as disconnected. A small
// number of files left is not shown: 3 gives "Indexing files: 3 files left" but 2 gives nothing,
// and a paused indexer with 2 left shows the pause without the number.
TEST(SplitterDlgTitle, ShowsConnectionServiceModeMeasurementAndIndexer)
{
    struct Case
    {
        int connectionState;
        bool serviceMode;
        bool measuring;
        bool indexerPaused;
        int filesLeft;
        const char* title;
    };
    const Case cases[] = {
        {2, false, false, false, 0, "ZEMI (Disconnected)"},
        {0, false, false, false, 0, "ZEMI (Connected)"},
        {1, false, false, false, 0, "ZEMI (Connected)"},
        {2, true, false, false, 0, "ZEMI (Disconnected) (Service Mode)"},
        {0, false, true, false, 0, "ZEMI (Connected) (Measurement in progress...)"},
        {2, false, false, true, 5, "ZEMI (Disconnected) (Indexer paused! 5 files left)"},
        {2, false, false, true, 2, "ZEMI (Disconnected) (Indexer paused!)"},
        {2, false, false, false, 3, "ZEMI (Disconnected) (Indexing files: 3 files left)"},
        {2, false, false, false, 2, "ZEMI (Disconnected)"},
        {0, true, true, true, 7, "ZEMI (Connected) (Service Mode) (Measurement in progress...) (Indexer paused! 7 files left)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSplitterDlg::MakeTitle(c.connectionState, c.serviceMode, c.measuring, c.indexerPaused, c.filesLeft),
                  QString::fromLatin1(c.title));
}

TEST(WndWatcher, GreysTheWindowAndGivesItsStateBackWhenItLeaves)
{
    struct Case
    {
        const char* name;
        bool restore;
        bool stateToRestore;
        bool stateNow;
        bool resetBeforeLeaving;
        bool afterLeaving;
    };
    const Case cases[] = {
        {"greyed, then enabled again", true, true, false, false, true},
        {"no restore keeps the state now", false, true, false, false, false},
        {"restored to disabled", true, false, true, false, false},
        {"reset forgets the window", true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new button for each case, as a widget starts enabled and the case before may have left
        // its own disabled.
        QPushButton button;
        {
            // The watcher lives in a scope of its own, so that its destructor has given the state
            // back before the button is checked below.
            CWndWatcher watcher(&button);
            EXPECT_TRUE(watcher.IsValid());
            // Set applies the third value at once and keeps the second for the end. In "restored
            // to disabled" the button is enabled inside the scope and disabled after it.
            watcher.Set(c.restore, c.stateToRestore, c.stateNow);
            EXPECT_EQ(button.isEnabled(), c.stateNow);
            if (c.resetBeforeLeaving) {
                watcher.Reset();
                EXPECT_FALSE(watcher.IsValid());
            }
        }
        EXPECT_EQ(button.isEnabled(), c.afterLeaving);
    }

    // A window that goes while the command runs is not touched afterwards.
    CWndWatcher watcher(new QPushButton());
    // The watcher does not own the window: it has to notice by itself that the window was deleted
    // elsewhere. The two calls after this have no expectation of their own; they pass by not
    // touching the dead button.
    delete watcher.GetWnd();
    EXPECT_FALSE(watcher.IsValid());
    watcher.Set(true, true, false);
    watcher.Restore();
}

TEST(MainAccelerators, KeysGiveTheirCommands)
{
    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        // 0 stands for no command. Ctrl+L gives 40025 although the Log Window menu item carries
        // 40019, so a key's command has to be taken from the table and not from the item beside
        // which it is shown.
        int command;
    };
    const Case cases[] = {
        {Qt::AltModifier, Qt::Key_N, 40058},
        {Qt::AltModifier, Qt::Key_1, 40059},
        {Qt::AltModifier | Qt::KeypadModifier, Qt::Key_2, 40060},
        {Qt::AltModifier, Qt::Key_3, 40127},
        {Qt::ControlModifier, Qt::Key_L, 40025},
        {Qt::NoModifier, Qt::Key_F1, 57670},
        {Qt::ControlModifier, Qt::Key_Q, 40150},
        // Other modifiers, other keys: nothing.
        {Qt::NoModifier, Qt::Key_N, 0},
        {Qt::AltModifier | Qt::ShiftModifier, Qt::Key_N, 0},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_L, 0},
        {Qt::AltModifier, Qt::Key_4, 0},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(AcceleratorCommandOf(event), c.command) << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
    // No key gives two commands.
    const QList<tagACCELERATOR>& table = MainAccelerators();
    // Compares each pair once. In a table searched from the front, the later of two equal keys
    // would never be reached.
    for (qsizetype first = 0; first < table.size(); ++first) {
        for (qsizetype second = first + 1; second < table.size(); ++second)
            EXPECT_FALSE(table[first].key == table[second].key) << table[first].command;
    }
}

} // namespace

namespace {

// A window that counts the exit commands it receives.
class ExitCountingWindow : public QWidget
{
public:
    int exits = 0;

protected:
    bool event(QEvent* event) override
    {
        // Only the exit command is counted and consumed. Other events, the show event among them,
        // go on to QWidget, without which the window would not work as one.
        if (const auto* command = platform::WindowMessage::match(event, WM_COMMAND);
            command != nullptr && command->wParam() == CTerminationSignals::kExitCommand) {
            ++exits;
            return true;
        }
        return QWidget::event(event);
    }
};

} // namespace

TEST(TerminationSignals, ACloseAskedForWhileTheWindowStartsWaitsUntilItShows)
{
    ExitCountingWindow window;
    // Has to exist before the first raise, as SIGTERM's default action would end the test process.
    // Declared after the window, it is also destroyed before it.
    CTerminationSignals signalsToClose(&window);

    // Still starting: the signal is held, however long the start-up pumps messages.
    std::raise(SIGTERM);
    // Runs all 20 rounds, with no early end, because it has to show that nothing arrives.
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(window.exits, 0);

    // Shown: the held close arrives once.
    window.show();
    // Ends as soon as the command arrives; the 20 rounds only bound the wait if it never does.
    for (int round = 0; round < 20 && window.exits == 0; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(window.exits, 1);

    // From then on each signal closes at once.
    std::raise(SIGINT);
    for (int round = 0; round < 20 && window.exits == 1; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(window.exits, 2);
}
