// The top-level window's commands, bus answers, accelerators, legend pane and close, started
// in-process on the real bus, graph library and data helpers, in a temporary data folder.
#include "app/shell/main/tests/CommandRecorder.h"
#include "app/shell/LogDlg.h"
#include "app/shell/main/MainDlg.h"
#include "app/shell/program/App.h"
#include "app/shell/program/LegendDlg.h"
#include "app/shell/program/MainMenu.h"
#include "app/shell/program/SplitterDlg.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/BusRecords.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/IndexerMessages.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/LegendRecords.h"
#include "common/messages/MenuMessages.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/ZEMIAppValues.h"
#include "config/ZemiConfig.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "platform/ControlIds.h"
#include "platform/Prompt.h"
#include "platform/WindowMessage.h"
#include "testing/BusRig.h"
#include "testing/ModalCanceller.h"
#include "testing/ProgramEnvironment.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/ScriptedPrompt.h"
#include "testing/WaitDialogRecorder.h"
#include "testing/Workers.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>

using testing_kit::pumpUntil;

namespace {

// Names of two entries under "Models" in the configuration. The close tests read them back: "1" or
// "0" after a close that went through, still empty after one that was refused.
constexpr char kImpedanceModel[] = "B9A35377-10C4-4d92-B373-4079B3DD0E77";
constexpr char kAdmittanceModel[] = "FA125DDA-DFC3-411a-9BDC-C5C031785AA0";

// The real data manager, noting what is sent on the main thread (name and the record's texts
// that the tests look at) and how often the link is closed.
class TrafficDataManager : public CZEMIComDataManager
{
public:
    // One noted send. The text stays empty for a null record and for a message that describe() has
    // no case for, so an empty text does not mean that nothing was sent.
    struct Sent
    {
        QString name;
        QString text;
    };

    // Hands out a copy made under the lock, so a caller can loop over it while further sends are
    // being noted.
    QList<Sent> sent() const
    {
        std::lock_guard lock(m_mutex);
        return m_sent;
    }
    // The texts of the sends of the message, in order.
    QStringList textsOf(const char* name) const
    {
        // Entries with an empty text are kept, so the size of the result counts the sends even of
        // a message that describe() has no case for; the focus-tab check relies on that.
        QStringList texts;
        for (const Sent& entry : sent()) {
            if (entry.name == QLatin1String(name))
                texts.append(entry.text);
        }
        return texts;
    }
    // Drops the noted sends but leaves the count of link closes. Tests call it after start-up, so
    // that what they count afterwards comes from their own step.
    void forget()
    {
        std::lock_guard lock(m_mutex);
        m_sent.clear();
    }
    int linkCloses() const { return m_linkCloses; }

    // Notes the send before passing it on. The text is therefore what the sender put in, even if a
    // receiver fills the record later, and a send made from inside a handler is listed after the
    // one that caused it.
    bool SendMessageW(const QString& name, int param, void* data, QObject* sender, int kind) override
    {
        note(name, data);
        return CZEMIComDataManager::SendMessageW(name, param, data, sender, kind);
    }
    QString SendMsg(const QString& name, void* data, QObject* sender) override
    {
        note(name, data);
        return CZEMIComDataManager::SendMsg(name, data, sender);
    }
    bool CloseDataCommunication() override
    {
        ++m_linkCloses;
        return CZEMIComDataManager::CloseDataCommunication();
    }

private:
    // The record arrives as a bare pointer, so the message name alone decides the cast. A new case
    // must name the exact type that senders of that message pass, or the read is undefined.
    static QString describe(const QString& name, void* data)
    {
        if (data == nullptr)
            return QString();
        if (name == QLatin1String(message::kZemiAllocateSweep)) {
            const auto* request = static_cast<const tagALLOCATESWEEP_DATA*>(data);
            // An empty file key still leaves the bar in place: a sweep S2 asked for without a key
            // reads "|S2".
            return request->fileKey + QLatin1Char('|') + request->sweepName;
        }
        if (name == QLatin1String(message::kMenuActivateState)) {
            const auto* state = static_cast<const tagACTIVATESTATE_DATA*>(data);
            return state->menu + QLatin1Char('|') + state->state;
        }
        // These three messages pass a plain QString instead of a record, so the string itself is
        // the text.
        if (name == QLatin1String(message::kZemiSaveNewSweep) || name == QLatin1String(message::kGraphSelectSweep)
            || name == QLatin1String(message::kZemiRemoveSweep))
            return *static_cast<const QString*>(data);
        return QString();
    }

    void note(const QString& name, void* data)
    {
        // Leaves before the record is looked at, so a worker's data is never read here and the
        // list holds the order of a single thread, which the order checks need.
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            return;
        std::lock_guard lock(m_mutex);
        m_sent.append({name, describe(name, data)});
    }

    // Mutable so that the const sent() can lock it.
    mutable std::mutex m_mutex;
    QList<Sent> m_sent;
    // Atomic because the count is raised and read without the mutex.
    std::atomic<int> m_linkCloses{0};
};

// A client of "ZEMI_CloseApplication" that answers busy to its first asks, or cancels, and notes
// what a person would see at each ask.
class CloseApplicationClient : public DataClientWindow<QObject>
{
    // Belongs with the ZEMI_BEGIN_SUBMAP block below the class, which ties the close message to
    // OnCloseApplication; without that entry no ask would be noted.
    ZEMI_DECLARE_SUBMAP(CloseApplicationClient)

public:
    struct Seen
    {
        bool windowShown = false;
        bool waitDialogShown = false;
    };

    // How many asks, from the first on, are answered busy. With 0 the client is never busy and,
    // unless it cancels, just counts the asks.
    int busyAsks = 0;
    // While set, each ask is refused, whatever busyAsks says.
    bool cancel = false;
    // Set by the tests that care whether the window is visible; left empty, windowShown is noted
    // as false. The QPointer turns null by itself when the window is deleted.
    QPointer<QWidget> window;
    QList<Seen> asks;

private:
    void OnCloseApplication(IZEMIDataItem* item)
    {
        auto* request = static_cast<tagCLOSEAPP_DATA*>(item->GetData());
        // Noted before the answer is chosen, so the size of the list is the number of the present
        // ask, counted from 1.
        asks.append({window && window->isVisible(), closingDialogShown()});
        // With busyAsks at 3, the sizes 1, 2 and 3 answer busy and the fourth ask does not.
        if (asks.size() <= busyAsks)
            request->busy = true;
        // The flags are only ever raised here, never cleared, so an answer already given by
        // another client stands.
        if (cancel)
            request->cancel = true;
    }

    // Finds the wait dialog by what it shows: a visible top-level widget whose control 1006 is a
    // label reading "Closing Application". A dialog that exists but is hidden does not count.
    static bool closingDialogShown()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            const auto* message = top->findChild<QLabel*>(platform::controlName(1006));
            if (top->isVisible() && message && message->text() == QLatin1String("Closing Application"))
                return true;
        }
        return false;
    }
};

ZEMI_BEGIN_SUBMAP(CloseApplicationClient)
    ZEMI_ON_MESSAGE(message::kZemiCloseApplication, 0, OnCloseApplication)
ZEMI_END_SUBMAP()

// Takes the key presses that reach it.
class KeyTaker : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // Counts key presses only. The shortcut override and the release that pressKey also sends are
    // not counted, so one stroke adds one at most.
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Counted on arrival, before the line edit decides what to do with the key. A stroke taken
        // earlier as an accelerator leaves the count as it was.
        ++keys;
        QLineEdit::keyPressEvent(event);
    }
};

// Answers the path when the file was written and an empty string when it was not, so the result
// can go straight onto a command line. Without a sweep the file is still written, just empty of
// tests.
QString writeCommandsSample(const QString& path, bool withSweep = true)
{
    testing_kit::SampleMeasurementFile sample;
    if (withSweep)
        sample.addSweep(QStringLiteral("S1")).points = testing_kit::SampleMeasurementFile::points(20);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return sample.write(path) ? path : QString();
}

// Each test gets its own program environment, bus and data manager. The window is not made in
// SetUp, because some tests must first store settings, set the model or attach clients.
class TopLevelCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.ready());
        // Made once the environment is ready and handed to the rig. The fixture keeps the plain
        // pointer to read the notes and never deletes it itself, so it is of use only while the
        // rig is there.
        dm = new TrafficDataManager();
        m_rig.emplace(dm);
    }

    void TearDown() override
    {
        // The order matters: the application first lets go of the window, then the window is taken
        // down while the bus still runs, since its end may still send messages, and the rig goes
        // last.
        m_program.app().SetMainWindow(nullptr);
        // Null when SetUp stopped early or the test made no window.
        if (window) {
            window->hide();
            window->DestroyWindow();
        }
        window.reset();
        m_rig.reset();
    }

    // Makes the window with the files on its command line; Create starts it unless `modal`.
    void makeWindow(const QStringList& files)
    {
        m_program.app().SetCommandLine(files);
        window = std::make_unique<CSplitterDlg>();
        window->SetCommandLine(m_program.app().GetCommandLine());
    }

    void startWindow(const QStringList& files = {})
    {
        makeWindow(files);
        ASSERT_TRUE(window->Create());
        // Wider than the least width of 900, so tests start from a size that is not clamped.
        window->resize(1200, 800);
        window->show();
        m_program.app().SetMainWindow(window.get());
        // Lets whatever creating and showing the window has posted run now, so that a test starts
        // from a settled window.
        QApplication::processEvents();
    }

    // To be called only while the window is up: once it has ended, GetMainDlg() answers null and
    // there is nothing to refer to.
    CMainDlg& mainDlg() const { return *window->GetMainDlg(); }
    QWidget* control(int id) const { return window->GetSubDlgItem(id); }

    // Sends the key as the window system would deliver it to the widget.
    static void pressKey(QWidget* widget, Qt::KeyboardModifiers modifiers, Qt::Key key)
    {
        // Qt announces a key with a shortcut override before the press, so both are sent in that
        // order. The events are delivered at once; the processEvents at the end runs what they
        // posted.
        QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
        QApplication::sendEvent(widget, &override);
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(widget, &release);
        QApplication::processEvents();
    }

    // A log window that was never made counts as not shown.
    bool logWindowShown() const { return mainDlg().GetLogWindow() && mainDlg().GetLogWindow()->isVisible(); }

    // Runs the sweep-settings dialog the next modal run opens: names the sweep and presses OK,
    // or presses Cancel when the name is empty.
    static void answerSweepDialog(const QString& name)
    {
        // Must be called before the click that opens the dialog. That click returns only after the
        // dialog has closed, so the answer has to be waiting in the queue for the dialog's own
        // event loop to run it.
        QTimer::singleShot(0, [name] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            if (!name.isEmpty())
                dialog->findChild<QLineEdit*>(platform::controlName(1028))->setText(name);
            dialog->findChild<QPushButton*>(platform::controlName(name.isEmpty() ? 2 : 1))->click();
        });
    }

    // Declared first, so it is in place before the environment and the window exist and is
    // destroyed after them; a question asked during either still meets the script.
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    testing_kit::ProgramEnvironment m_program;
    TrafficDataManager* dm = nullptr;
    // Optional because the rig needs the data manager, which is made only in SetUp, and because
    // TearDown has to end it at a chosen moment.
    std::optional<testing_kit::BusRig> m_rig;
    std::unique_ptr<CSplitterDlg> window;
};

TEST_F(TopLevelCommandsTest, AnswersTheWindowServicesAndTakesTheIndexerState)
{
    startWindow();
    struct Case
    {
        const char* message;
        unsigned expected;
    };
    for (const Case& c : {Case{message::kZemiGetMenuResource, 360}, Case{message::kZemiGetDynamicMenuStart, 40959},
                          Case{message::kZemiGetDynamicMenuEnd, 45055}}) {
        // The answer is written through the pointer. Starting from 0, which no case expects, a
        // message that nobody answers fails.
        unsigned answer = 0;
        ZEMISendMessage(c.message, &answer);
        EXPECT_EQ(answer, c.expected) << c.message;
    }
    EXPECT_EQ(ZEMIGetMainWnd(), window.get());
    // Children of either pane and of the window itself; null for an id nobody has.
    EXPECT_EQ(ZEMIGetSubDlgItem(CLegendDlg::IDC_ADD_SWEEP), control(CLegendDlg::IDC_ADD_SWEEP));
    EXPECT_EQ(ZEMIGetSubDlgItem(CMainDlg::IDC_MEASURE), mainDlg().findChild<QWidget*>(platform::controlName(1003)));
    EXPECT_EQ(ZEMIGetSubDlgItem(CSplitterDlg::IDC_SPLITTER), window->GetSplitter());
    EXPECT_EQ(ZEMIGetSubDlgItem(4242), nullptr);

    struct IndexerCase
    {
        int paused;
        int filesLeft;
        const char* title;
    };
    // The cases lie on both sides of the point where the count appears: with the indexer running,
    // 3 files left are shown and 2 are not; paused, 5 are shown and 2 leave only the word that it
    // is paused.
    for (const IndexerCase& c : {IndexerCase{1, 5, "ZEMI (Disconnected) (Indexer paused! 5 files left)"},
                                 IndexerCase{1, 2, "ZEMI (Disconnected) (Indexer paused!)"},
                                 IndexerCase{0, 3, "ZEMI (Disconnected) (Indexing files: 3 files left)"},
                                 IndexerCase{0, 2, "ZEMI (Disconnected)"}}) {
        int paused = c.paused;
        int filesLeft = c.filesLeft;
        ZEMISendMessage(message::kIndexerPaused, &paused);
        ZEMISendMessage(message::kIndexerProgressReport, &filesLeft);
        // Asked for directly, so the check does not depend on when the window would refresh its
        // title by itself.
        window->UpdateTitle();
        EXPECT_EQ(window->windowTitle(), QLatin1String(c.title));
    }
}

TEST_F(TopLevelCommandsTest, CommandsReachTheMainDialogFirstButCancelAndExit)
{
    startWindow();
    CommandRecorder seen;
    // The recorder is never emptied in this test, so each later list repeats the earlier commands
    // and adds the new ones at its end.
    mainDlg().installEventFilter(&seen);

    // Service mode: the menu manager is told, the main dialog saw the command first.
    window->OnCommand(CSplitterDlg::kServiceModeCommand);
    EXPECT_EQ(dm->textsOf(message::kMenuActivateState), QStringList{QStringLiteral("MAIN_MENU|SERVICE_MODE")});
    EXPECT_EQ(seen.commands, QList<int>{40111});

    // The window's picture: the client area less 100 pixels at the right.
    QGuiApplication::clipboard()->clear();
    window->OnCommand(CSplitterDlg::kWindowPictureCommand);
    EXPECT_EQ(seen.commands, (QList<int>{40111, 57634}));
    // The clipboard was cleared before the command, so an image left from earlier cannot pass for
    // this one.
    const QImage picture = QGuiApplication::clipboard()->image();
    const QRect client = window->ClientRect();
    EXPECT_EQ(picture.width(), client.width() - 100);
    EXPECT_EQ(picture.height(), client.height());

    // Cancel and exit are not forwarded: the main dialog gets only the close it runs, once each.
    CloseApplicationClient refuser;
    // The refusal keeps the window open, so that both commands can be tried one after the other on
    // the same window.
    refuser.cancel = true;
    ASSERT_TRUE(m_rig->attach(refuser));
    window->OnCommand(2);
    window->OnCommand(CMainDlg::kExitCommand);
    // Command 2 itself is missing from the list: cancel and exit each show up as one 40150, the
    // close that the main dialog runs.
    EXPECT_EQ(seen.commands, (QList<int>{40111, 57634, 40150, 40150}));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(TopLevelCommandsTest, WidthStaysAtLeast900UnlessTheModelIsTheSmallOne)
{
    startWindow();
    window->resize(600, 800);
    QApplication::processEvents();
    EXPECT_GE(window->minimumWidth(), 900);
    // The 600 asked for lies below the minimum, so the width ends exactly on the minimum instead
    // of somewhere above it.
    EXPECT_EQ(window->width(), window->minimumWidth());
    EXPECT_FALSE(window->isMaximized());
}

TEST_F(TopLevelCommandsTest, TheSmallModelStartsMaximisedWithoutTheLeastWidth)
{
    // Set before the window is made, because the model is looked at during start-up. The variable
    // belongs to the whole process, so it is removed at the end; otherwise later tests in the same
    // run would start as the small model.
    qputenv("BrName", "ZEMI150");
    // Start-up connects the small model: with no port stored it asks for one, and is cancelled.
    testing_kit::ModalCanceller portCanceller(QStringLiteral("RS323Dlg"));
    startWindow();
    EXPECT_TRUE(window->windowState().testFlag(Qt::WindowMaximized));
    EXPECT_LT(window->minimumWidth(), 900);
    qunsetenv("BrName");
}

TEST_F(TopLevelCommandsTest, PlacementIsRestoredAndWrittenBack)
{
    // The settings hold edges, not sizes: 1140 - 40 gives the width 1100 and 830 - 30 the height
    // 800. They must be stored before Create.
    SetConfigString(QStringLiteral("WindowSettings"), QStringLiteral("left"), QStringLiteral("40"));
    SetConfigString(QStringLiteral("WindowSettings"), QStringLiteral("top"), QStringLiteral("30"));
    SetConfigString(QStringLiteral("WindowSettings"), QStringLiteral("right"), QStringLiteral("1140"));
    SetConfigString(QStringLiteral("WindowSettings"), QStringLiteral("bottom"), QStringLiteral("830"));
    // startWindow would not do here, as it resizes the window to 1200 by 800 after creating it and
    // so covers up the restored placement.
    makeWindow({});
    ASSERT_TRUE(window->Create());
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(window->geometry(), QRect(40, 30, 1100, 800));

    window->setGeometry(50, 60, 1000, 700);
    // Ending the window is what writes the placement: right is 50 + 1000 = 1050 and bottom is 60 +
    // 700 = 760.
    window->DestroyWindow();
    EXPECT_EQ(GetConfigString(QStringLiteral("WindowSettings"), QStringLiteral("left"), QString()), QStringLiteral("50"));
    EXPECT_EQ(GetConfigString(QStringLiteral("WindowSettings"), QStringLiteral("right"), QString()), QStringLiteral("1050"));
    EXPECT_EQ(GetConfigString(QStringLiteral("WindowSettings"), QStringLiteral("bottom"), QString()), QStringLiteral("760"));
    EXPECT_EQ(GetConfigString(QStringLiteral("WindowSettings"), QStringLiteral("ShowMaximised"), QString()), QStringLiteral("0"));
}

TEST_F(TopLevelCommandsTest, AcceleratorsReachTheMainDialogOnlyWhileTheyAreOn)
{
    startWindow();
    // A child of the main dialog, so its keys pass the accelerators first, and the dialog deletes
    // it.
    auto* field = new KeyTaker(&mainDlg());
    field->show();
    ASSERT_FALSE(logWindowShown());

    // Ctrl+L shows the log window and hides it again; the key itself goes no further.
    pressKey(field, Qt::ControlModifier, Qt::Key_L);
    EXPECT_TRUE(logWindowShown());
    pressKey(field, Qt::ControlModifier, Qt::Key_L);
    EXPECT_FALSE(logWindowShown());
    EXPECT_EQ(field->keys, 0);

    {
        CHotkeyImob scope(false);
        // Accelerators stay off for the rest of this block. The scope object turns them on again
        // as it ends, which the Ctrl+L after the block shows.
        ASSERT_TRUE(DisableAppHotkeys());
        // Off: the key passes to the widget untranslated.
        pressKey(field, Qt::ControlModifier, Qt::Key_L);
        EXPECT_FALSE(logWindowShown());
        EXPECT_EQ(field->keys, 1);
    }
    pressKey(field, Qt::ControlModifier, Qt::Key_L);
    EXPECT_TRUE(logWindowShown());

    // A key that is no accelerator is the widget's.
    pressKey(field, Qt::AltModifier, Qt::Key_Z);
    // One press from the block with accelerators off and this one make two; the Ctrl+L in between
    // was taken before it got here.
    EXPECT_EQ(field->keys, 2);

    // Alt+N brings the nameplate page to the front.
    dm->forget();
    pressKey(field, Qt::AltModifier, Qt::Key_N);
    EXPECT_EQ(dm->textsOf(message::kAppFocusTab).size(), 1);

    // A modal dialog keeps its keys.
    QDialog modal(window.get());
    modal.setWindowModality(Qt::ApplicationModal);
    auto* modalField = new KeyTaker(&modal);
    pressKey(modalField, Qt::ControlModifier, Qt::Key_L);
    EXPECT_EQ(modalField->keys, 1);
    // The log window was still open from the last Ctrl+L, so had the key been translated it would
    // now be hidden.
    EXPECT_TRUE(logWindowShown());
}

TEST_F(TopLevelCommandsTest, TheExitKeyClosesThroughTheMainDialogsClose)
{
    startWindow();
    // With its default answers it neither delays nor refuses the close and only counts how often
    // it is asked.
    CloseApplicationClient asked;
    ASSERT_TRUE(m_rig->attach(asked));
    pressKey(&mainDlg(), Qt::ControlModifier, Qt::Key_Q);
    // The key may only start the close, so messages are pumped until the window has gone.
    EXPECT_TRUE(pumpUntil([this] { return !window->isVisible(); }));
    EXPECT_EQ(asked.asks.size(), 1);
    // The window ended and took its panes with it.
    EXPECT_EQ(window->GetMainDlg(), nullptr);
}

TEST_F(TopLevelCommandsTest, MenuItemsRunTheirCommandsAndShowTheirKeys)
{
    startWindow();
    QMenuBar* bar = window->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    QAction* logItem = nullptr;
    QAction* nameplateItem = nullptr;
    for (QAction* top : bar->actions()) {
        for (QAction* item : top->menu()->actions()) {
            // Each item carries its command number as its data, which finds it whatever its
            // caption says. An item without data reads as 0 and matches neither number.
            if (item->data().toInt() == 40019)
                logItem = item;
            if (item->data().toInt() == 40058)
                nameplateItem = item;
        }
    }
    ASSERT_TRUE(logItem && nameplateItem);
    // The key follows a tab in the caption. It is compared in Qt's native form, since the spelling
    // of Ctrl differs between platforms.
    EXPECT_TRUE(logItem->text().endsWith(QLatin1Char('\t') + QKeySequence(Qt::CTRL | Qt::Key_L).toString(QKeySequence::NativeText)));
    EXPECT_TRUE(nameplateItem->text().endsWith(QStringLiteral("\tAlt+N")));
    logItem->trigger();
    EXPECT_TRUE(logWindowShown());
    logItem->trigger();
    EXPECT_FALSE(logWindowShown());
}

TEST_F(TopLevelCommandsTest, ReadOnlySweepTurnsBothLegendButtonsOff)
{
    const QString file = writeCommandsSample(m_program.dataHome() + QStringLiteral("/ro.zemi"));
    startWindow({file});
    QWidget* addSweep = control(CLegendDlg::IDC_ADD_SWEEP);
    QWidget* deleteTest = control(CLegendDlg::IDC_DELETE_TEST);
    QString newest;
    // Sent with an empty id; the id of the sweep that is now selected is then asked for
    // separately.
    ZEMISendMessage(message::kGraphSelectSweep, &newest);
    QString sweepId;
    ZEMISendMessage(message::kGraphGetSelectedSweep, &sweepId);
    ASSERT_FALSE(sweepId.isEmpty());
    // Both buttons must be on first, or finding them off later would prove nothing.
    EXPECT_TRUE(addSweep->isEnabled());
    EXPECT_TRUE(deleteTest->isEnabled());

    tagSETREADONLY_DATA readOnly{sweepId, true};
    ZEMISendMessage(message::kGraphSetReadOnly, &readOnly);
    // Selected anew: the file first, then the sweep.
    QString fileId;
    ZEMISendMessage(message::kGraphGetSelectedFile, &fileId);
    ZEMISendMessage(message::kGraphSetSelectedFile, &fileId);
    ZEMISendMessage(message::kGraphSelectSweep, &sweepId);
    EXPECT_FALSE(addSweep->isEnabled());
    EXPECT_FALSE(deleteTest->isEnabled());
}

TEST_F(TopLevelCommandsTest, AddSweepAsksForANewSweepAndSelectsIt)
{
    const QString file = writeCommandsSample(m_program.dataHome() + QStringLiteral("/add.zemi"));
    startWindow({file});
    auto* addSweep = qobject_cast<QPushButton*>(control(CLegendDlg::IDC_ADD_SWEEP));
    ASSERT_TRUE(addSweep && addSweep->isEnabled());
    // Forgets the traffic of opening the file, which would otherwise mix with what the button
    // sends.
    dm->forget();

    // Cancelled: nothing is sent.
    answerSweepDialog(QString());
    addSweep->click();
    EXPECT_TRUE(dm->textsOf(message::kZemiAllocateSweep).isEmpty());
    EXPECT_TRUE(addSweep->isEnabled());
    EXPECT_TRUE(m_program.app().HotkeysEnabled());

    bool hotkeysOffWhileOpen = false;
    bool buttonGreyedWhileOpen = false;
    // Queued ahead of the answer below, so it looks at the button and the hotkeys while the dialog
    // is still open.
    QTimer::singleShot(0, [&] {
        hotkeysOffWhileOpen = !m_program.app().HotkeysEnabled();
        buttonGreyedWhileOpen = !addSweep->isEnabled();
    });
    answerSweepDialog(QStringLiteral("S2"));
    addSweep->click();
    EXPECT_TRUE(hotkeysOffWhileOpen);
    EXPECT_TRUE(buttonGreyedWhileOpen);
    EXPECT_TRUE(m_program.app().HotkeysEnabled());
    EXPECT_EQ(dm->textsOf(message::kZemiAllocateSweep), QStringList{QStringLiteral("|S2")});
    const QStringList saved = dm->textsOf(message::kZemiSaveNewSweep);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_FALSE(saved.first().isEmpty());
    // The sweep selected is the very one that was saved: the same id, sent once.
    EXPECT_EQ(dm->textsOf(message::kGraphSelectSweep), saved);
    // The band table and the name went into the sweep before it was selected.
    QStringList names;
    for (const TrafficDataManager::Sent& entry : dm->sent())
        names.append(entry.name);
    const qsizetype allocated = names.indexOf(QLatin1String(message::kZemiAllocateSweep));
    const qsizetype savedAt = names.indexOf(QLatin1String(message::kZemiSaveNewSweep));
    // Searched from the save onwards, so earlier sends of the same message do not count. A message
    // that was never sent gives -1, which fails the comparisons below.
    const qsizetype bandsAt = names.indexOf(QLatin1String(message::kZemiSetSweepBands), savedAt);
    const qsizetype selectedAt = names.indexOf(QLatin1String(message::kGraphSelectSweep), savedAt);
    EXPECT_LT(allocated, savedAt);
    EXPECT_LT(savedAt, bandsAt);
    EXPECT_LT(bandsAt, selectedAt);
}

TEST_F(TopLevelCommandsTest, DeleteTestSendsTheRemoveOnlyOnYes)
{
    const QString file = writeCommandsSample(m_program.dataHome() + QStringLiteral("/delete.zemi"));
    startWindow({file});
    QString newest;
    ZEMISendMessage(message::kGraphSelectSweep, &newest);
    auto* deleteTest = qobject_cast<QPushButton*>(control(CLegendDlg::IDC_DELETE_TEST));
    ASSERT_TRUE(deleteTest && deleteTest->isEnabled());
    dm->forget();

    // Scripted before the click, because the question is asked and answered while the click is
    // still running.
    prompt->answer(platform::prompt::AnswerNo);
    deleteTest->click();
    EXPECT_TRUE(dm->textsOf(message::kZemiRemoveSweep).isEmpty());
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked().first().text, QStringLiteral("Are you sure you want to delete the test?"));

    prompt->answer(platform::prompt::AnswerYes);
    deleteTest->click();
    // One remove carrying an empty id. A list with one empty text is not an empty list, so this
    // still proves that the message went out.
    EXPECT_EQ(dm->textsOf(message::kZemiRemoveSweep), QStringList{QString()});
    EXPECT_TRUE(m_program.app().HotkeysEnabled());
}

TEST_F(TopLevelCommandsTest, SelectionStateFollowsTheLegendAndTheFileBookkeeping)
{
    const QString first = writeCommandsSample(m_program.dataHome() + QStringLiteral("/first.zemi"));
    startWindow({first});
    QWidget* nameplate = control(CMainDlg::IDC_EDIT_NAMEPLATE);
    QWidget* closeFile = control(CMainDlg::IDC_CLOSE_FILE);
    ASSERT_TRUE(nameplate && closeFile);
    // Opened from disk since the start, and not made since.
    EXPECT_EQ(mainDlg().GetOpenedFiles(), QStringList{first});
    EXPECT_TRUE(mainDlg().IsFileSelected());
    EXPECT_TRUE(mainDlg().IsPreviouslyCreated());
    EXPECT_TRUE(nameplate->isEnabled());
    EXPECT_TRUE(closeFile->isEnabled());

    QString newest;
    ZEMISendMessage(message::kGraphSelectSweep, &newest);
    EXPECT_TRUE(mainDlg().IsSweepSelected());
    EXPECT_TRUE(mainDlg().IsSweepMeasured());
    EXPECT_FALSE(mainDlg().IsSelectionReadOnly());

    // A file made since the start is no previously created one, even once opened.
    QString made = first;
    ZEMISendMessage(message::kZemiNewFile, &made);
    // Sent twice on purpose: the file must be listed once all the same.
    ZEMISendMessage(message::kZemiNewFile, &made);
    EXPECT_EQ(mainDlg().GetNewFiles(), QStringList{first});
    QString fileId = mainDlg().GetSelectedFileId();
    // The file is selected again, so that the state is worked out with the file now known as new.
    ZEMISendMessage(message::kGraphSetSelectedFile, &fileId);
    EXPECT_FALSE(mainDlg().IsPreviouslyCreated());

    // Closing the selected file turns its buttons off at once and forgets it.
    QString path = first;
    // Addressed to the main dialog alone, so what changes is its own bookkeeping and not the work
    // of other receivers.
    ZEMISendSingleMessage(&mainDlg(), message::kZemiClosingFile, &path);
    EXPECT_FALSE(nameplate->isEnabled());
    EXPECT_FALSE(closeFile->isEnabled());
    EXPECT_TRUE(mainDlg().GetOpenedFiles().isEmpty());
    EXPECT_TRUE(mainDlg().GetNewFiles().isEmpty());
}

TEST_F(TopLevelCommandsTest, ABusyStorePostponesTheCloseWhichThenEndsTheWindow)
{
    // One model stored as applied and the other not stored at all: the close must write "1" for
    // the first and "0" for the second.
    SetConfigString(QStringLiteral("Models"), QLatin1String(kImpedanceModel), QStringLiteral("1"));
    testing_kit::WaitDialogRecorder waitTexts;
    CloseApplicationClient busyClient;
    busyClient.busyAsks = 3;
    ASSERT_TRUE(m_rig->attach(busyClient));
    // Only made, not created: DoModal below starts the window itself and runs its loop.
    makeWindow({});
    busyClient.window = window.get();

    // What the main dialog holds as the window ends, before the panes go with it.
    struct AtTheEnd
    {
        // The starting values are ones that the checks at the end reject, so the test fails if the
        // finished signal never comes.
        bool closed = false;
        bool mainShown = true;
        int viewTabs = -1;
        int linkCloses = 0;
        qsizetype asksAfterASecondClose = 0;
    } atEnd;
    // The last moment at which the main dialog can be read; after the window has ended, its panes
    // are gone.
    QObject::connect(window.get(), &QDialog::finished, [&] {
        CMainDlg& main = mainDlg();
        atEnd.closed = main.IsClosed();
        atEnd.mainShown = main.isVisible();
        atEnd.viewTabs = main.GetViewTabCount();
        atEnd.linkCloses = dm->linkCloses();
        main.OnExitCommand();
        atEnd.asksAfterASecondClose = busyClient.asks.size();
    });
    QElapsedTimer clock;
    // Start-up pumps messages before the loop shows the window: the close is asked for once it
    // shows, as SIGTERM asks for it.
    QTimer starter;
    QObject::connect(&starter, &QTimer::timeout, [&] {
        if (!window->isVisible())
            return;
        starter.stop();
        clock.start();
        // Posted instead of called, so the close runs from the window's message loop and not
        // inside this timer's handler.
        platform::postWindowMessage(window.get(), WM_COMMAND, CSplitterDlg::kExitCommand, 0);
    });
    starter.start(10);
    // Should the close never end the loop, the test fails instead of hanging.
    QTimer safety;
    safety.setSingleShot(true);
    // -7 serves only as a mark that the time ran out, which the check after the loop tells apart
    // from a real close.
    QObject::connect(&safety, &QTimer::timeout, [&] { window->EndDialog(-7); });
    safety.start(30000);
    const int result = window->DoModal();
    const qint64 elapsed = clock.elapsed();

    EXPECT_NE(result, -7);
    // Three busy answers a second apart, the fourth ask closes.
    ASSERT_EQ(busyClient.asks.size(), 4);
    // Three busy answers mean three waits of a second, hence at least 3000 ms from the posted
    // command to the end of the loop.
    EXPECT_GE(elapsed, 3000);
    for (const CloseApplicationClient::Seen& seen : busyClient.asks) {
        EXPECT_TRUE(seen.windowShown);
        EXPECT_TRUE(seen.waitDialogShown);
    }
    // One text for four asks: the wait dialog is opened once and stays up between them.
    EXPECT_EQ(waitTexts.messages(), QStringList{QStringLiteral("Closing Application")});
    EXPECT_TRUE(atEnd.closed);
    EXPECT_FALSE(atEnd.mainShown);
    EXPECT_EQ(atEnd.viewTabs, 0);
    EXPECT_GE(atEnd.linkCloses, 1);
    EXPECT_EQ(GetConfigString(QStringLiteral("Models"), QLatin1String(kImpedanceModel), QString()), QStringLiteral("1"));
    EXPECT_EQ(GetConfigString(QStringLiteral("Models"), QLatin1String(kAdmittanceModel), QString()), QStringLiteral("0"));
    // A second close sends nothing.
    EXPECT_EQ(atEnd.asksAfterASecondClose, 4);
}

TEST_F(TopLevelCommandsTest, ACloseRefusedByAClientLeavesEverythingOpen)
{
    startWindow();
    testing_kit::WaitDialogRecorder waitTexts;
    CloseApplicationClient refuser;
    refuser.cancel = true;
    refuser.window = window.get();
    ASSERT_TRUE(m_rig->attach(refuser));
    // Taken before the close, since the start may already have opened tabs and closed the link;
    // only a change from here on matters.
    const int tabs = mainDlg().GetViewTabCount();
    const int closes = dm->linkCloses();

    // The way of the title bar's close button, where other tests use the exit command or its key.
    window->close();
    QApplication::processEvents();

    ASSERT_EQ(refuser.asks.size(), 1);
    EXPECT_TRUE(refuser.asks.first().waitDialogShown);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(mainDlg().isVisible());
    EXPECT_FALSE(mainDlg().IsClosed());
    EXPECT_EQ(mainDlg().GetViewTabCount(), tabs);
    EXPECT_EQ(dm->linkCloses(), closes);
    // Nothing stored this entry beforehand, so its being empty shows that a refused close does not
    // write the models.
    EXPECT_TRUE(GetConfigString(QStringLiteral("Models"), QLatin1String(kImpedanceModel), QString()).isEmpty());
    // The wait dialog is gone again.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        const auto* message = top->findChild<QLabel*>(platform::controlName(1006));
        EXPECT_FALSE(top->isVisible() && message && message->text() == QLatin1String("Closing Application"));
    }
    // A window left disabled by the wait dialog would be visible but could not be used.
    EXPECT_TRUE(window->isEnabled());
}

} // namespace
