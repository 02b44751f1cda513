// The instrument commands of the main dialog in the whole program against the simulated
// instrument: connect, disconnect, the port settings, the firmware upload and the shutdown.
#include "app/shell/main/MainDlg.h"

#include "app/shell/program/App.h"
#include "app/shell/program/SplitterDlg.h"
#include "common/bus/IZEMIComDataManager.h"
#include "common/bus/ZEMIDataClient.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/ui/FileChooser.h"
#include "common/ui/ZEMIWaitDialog.h"
#include "platform/WindowMessage.h"
#include "testing/ModalCanceller.h"
#include "testing/ProgramRig.h"
#include "testing/Workers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using testing_kit::ProgramRig;
using testing_kit::pumpUntil;

namespace {

// Drives the running dialog by button clicks or window messages, then compares what the simulator
// received with the dialog's buttons, title and connection state. Results that arrive later are
// awaited with pumpUntil, which keeps events running until a condition holds or the time is up.
// File choice, wait texts, power-off and the model variable are replaced by scoped objects that
// put the previous value back when destroyed, so each must exist before the command that uses it.
// The list here is the exact order of lines a connect has to send.
const QStringList kConnectTranscript{"*RST",     "gen:gainx=1.000000", "HANDSHAKE",  "VER:HW?",
                                     "VER:SW?",  "VER:FPGA?",          "CAL:DATE?", "SERIAL:READ?"};

// The received lines without the link tests, which come whenever the dialog is idle.
QStringList withoutLinkTests(QStringList lines)
{
    // The list came in by value, so the caller's own list keeps its link tests.
    lines.removeAll(QStringLiteral("IS_ALIVE"));
    return lines;
}

// Whether the terminal can be opened by nobody but its holder: a port that the link still holds
// refuses a second exclusive open.
bool portIsFree(const QString& path)
{
    // O_NOCTTY keeps the port from becoming the controlling terminal of the test process, and
    // O_NONBLOCK keeps the open from waiting for a carrier. Any failure counts as not free, a
    // missing path included.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The framework builds a new fixture for each test, so every test has its own rig and none
// inherits a connection.
class InstrumentCommands : public ::testing::Test
{
protected:
    // Dereferences the pointer unchecked, so call it only after rig.start() has succeeded.
    CMainDlg& dlg() { return *rig.mainDlg(); }
    // isHidden() asks about the control's own flag, so the answer does not depend on its parents
    // being on screen. A control that does not exist counts as not shown.
    bool shown(int id) { return rig.control(id) != nullptr && !rig.control(id)->isHidden(); }
    // Whether the data manager holds a link that answers.
    bool linkAlive() { return rig.app().GetDataManager()->TestConnection(); }

    ProgramRig rig;
};

TEST_F(InstrumentCommands, ConnectRunsTheHandshakeAndDisconnectFreesThePort)
{
    ASSERT_TRUE(rig.start());
    EXPECT_EQ(rig.title(), QStringLiteral("ZEMI (Disconnected)"));
    ASSERT_TRUE(shown(CMainDlg::IDC_CONNECT));
    EXPECT_FALSE(shown(CMainDlg::IDC_DISCONNECT));

    ASSERT_TRUE(rig.connect());
    // The first link test marks the end of the handshake; reading the lines earlier could catch a
    // partial transcript.
    ASSERT_TRUE(pumpUntil([&] { return rig.sim().receivedLines().contains(QStringLiteral("IS_ALIVE")); }, 5000));
    const QStringList lines = rig.sim().receivedLines();
    EXPECT_EQ(lines.mid(0, kConnectTranscript.size()), kConnectTranscript);
    // The transcript has eight lines, so index 8 is the first line after it. value() gives an
    // empty string when the list is too short, which fails the check instead of reading past the
    // end.
    EXPECT_EQ(lines.value(kConnectTranscript.size()), QStringLiteral("IS_ALIVE"));
    EXPECT_FALSE(shown(CMainDlg::IDC_CONNECT));
    EXPECT_TRUE(shown(CMainDlg::IDC_DISCONNECT));
    EXPECT_EQ(dlg().GetConnectionState(), 0);
    EXPECT_TRUE(linkAlive());

    ASSERT_TRUE(rig.click(CMainDlg::IDC_DISCONNECT));
    ASSERT_TRUE(pumpUntil([&] { return rig.title() == QStringLiteral("ZEMI (Disconnected)"); }, 5000));
    EXPECT_TRUE(shown(CMainDlg::IDC_CONNECT));
    EXPECT_FALSE(shown(CMainDlg::IDC_DISCONNECT));
    EXPECT_FALSE(dlg().IsConnected());
    EXPECT_FALSE(linkAlive());
    EXPECT_TRUE(portIsFree(rig.sim().portPath()));
    // Connect is usable again and connects a second time.
    rig.sim().clearReceivedLines();
    ASSERT_TRUE(rig.connect());
    // Link tests are taken out so that they cannot shift the positions being compared.
    EXPECT_EQ(withoutLinkTests(rig.sim().receivedLines()).mid(0, kConnectTranscript.size()), kConnectTranscript);
}

TEST_F(InstrumentCommands, ConnectWithoutAPortAndThePortDialogCancelledLeavesNoLink)
{
    ASSERT_TRUE(rig.start({}, false));
    // Must exist before the click, because the modal dialog opens while the click is being handled
    // and would otherwise wait for a user.
    testing_kit::ModalCanceller canceller(QStringLiteral("RS323Dlg"));
    ASSERT_TRUE(rig.click(CMainDlg::IDC_CONNECT));
    // Runs what the click left in the queue, so the checks see the settled state.
    QApplication::processEvents();
    EXPECT_GE(canceller.cancelled(), 1);
    EXPECT_TRUE(shown(CMainDlg::IDC_CONNECT));
    EXPECT_FALSE(shown(CMainDlg::IDC_DISCONNECT));
    EXPECT_TRUE(rig.control(CMainDlg::IDC_CONNECT)->isEnabled());
    EXPECT_EQ(dlg().GetConnectionState(), CMainDlg::kDisconnected);
    EXPECT_FALSE(linkAlive());
    EXPECT_TRUE(rig.sim().receivedLines().isEmpty());
    EXPECT_EQ(rig.title(), QStringLiteral("ZEMI (Disconnected)"));
}

TEST_F(InstrumentCommands, ConnectDoesNothingWhileItsButtonIsDisabled)
{
    ASSERT_TRUE(rig.start());
    rig.control(CMainDlg::IDC_CONNECT)->setEnabled(false);
    // The command goes straight to the dialog, since a disabled button would swallow a click. This
    // shows that the handler itself looks at the button's state.
    platform::sendWindowMessage(&dlg(), WM_COMMAND, CMainDlg::kConnectCommand, 0);
    EXPECT_TRUE(rig.sim().receivedLines().isEmpty());
    EXPECT_EQ(dlg().GetConnectionState(), CMainDlg::kDisconnected);
}

TEST_F(InstrumentCommands, PortSettingsAreRefusedWhileConnected)
{
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.connect());
    platform::sendWindowMessage(&dlg(), WM_COMMAND, 40008, 0);
    ASSERT_FALSE(rig.prompt().asked().isEmpty());
    EXPECT_EQ(rig.prompt().asked().last().text,
              QStringLiteral("This function can only be performed while disconnected.\nPlease disconnect and try again."));
    // The low four bits of a message box type hold the button set; the mask drops icon and other
    // flags. A type of 0x31, for example, is reduced to 0x1.
    EXPECT_EQ(rig.prompt().asked().last().type & 0xF, static_cast<unsigned>(platform::prompt::Ok));
    EXPECT_TRUE(dlg().IsConnected());
}

TEST_F(InstrumentCommands, DisconnectRetriesFromTheQueueWhileTheLinkTestHoldsTheLock)
{
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.connect());
    std::atomic<bool> release{false};
    std::atomic<bool> held{false};
    // The lock has to be held by a second thread, because the click is handled on this one and
    // must find the lock taken by someone else.
    std::thread holder([&] {
        std::lock_guard lock(dlg().GetStateLock());
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // Without this wait the click could run before the holder has the lock, and the disconnect
    // would go through at once.
    while (!held)
        std::this_thread::yield();
    // The handler must not block on the lock: release is set on this same thread only after the
    // click returns, so a blocking wait would never end.
    ASSERT_TRUE(rig.click(CMainDlg::IDC_DISCONNECT));
    // Not run yet: the link stays and the command waits in the queue.
    EXPECT_EQ(dlg().GetConnectionState(), 0);
    release = true;
    holder.join();
    // Pumping lets the queued command run again, now with the lock free.
    ASSERT_TRUE(pumpUntil([&] { return dlg().GetConnectionState() == CMainDlg::kDisconnected; }, 5000));
    EXPECT_FALSE(linkAlive());
}

// --- Firmware ----------------------------------------------------------------------------------

class FirmwareChooser
{
public:
    // Installs a chooser that answers with the given path and records what it was asked. The
    // installed function keeps a pointer to this object, so the object must stay where it is until
    // its destructor has run.
    explicit FirmwareChooser(QString path)
        : m_previous(SetFileChooser([this, path](const FileChoiceRequest& request) {
            requests.append(request.title);
            filters = request.nameFilters;
            FileChoice choice;
            // An empty path leaves the choice without paths, which stands for a cancelled dialog.
            if (!path.isEmpty())
                choice.paths = {path};
            return choice;
        }))
    {
    }
    ~FirmwareChooser() { SetFileChooser(m_previous); }
    QStringList requests;
    QStringList filters;

private:
    FileChooser m_previous;
};

// The user restarts the instrument into its boot loader when the upload's wait dialog asks.
class RestartOnRequest
{
public:
    // The observer keeps references to this object and to the simulator, so the simulator must
    // outlive it.
    explicit RestartOnRequest(instrument_sim::InstrumentSimulator& sim)
        : m_previous(SetWaitDialogTextObserver([this, &sim](int controlId, const QString& text) {
            // Texts of other controls are left out, so the list holds one control's texts in the
            // order they appeared.
            if (controlId != 1006)
                return;
            texts.append(text);
            // The restart happens inside the notification, while the upload is still waiting for
            // it; this is what lets the upload go on to its reboot step.
            if (text == QStringLiteral("Please restart your ZEMI instrument..."))
                sim.restart();
        }))
    {
    }
    ~RestartOnRequest() { SetWaitDialogTextObserver(std::move(m_previous)); }
    QStringList texts;

private:
    WaitDialogTextObserver m_previous;
};

TEST_F(InstrumentCommands, FirmwareUploadSendsTheChosenFileAndReconnects)
{
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.connect());
    QTemporaryDir folder;
    const QString firmware = folder.filePath(QStringLiteral("fw.txt"));
    {
        // The inner block closes the file, which flushes it to disk before the upload reads it.
        QFile file(firmware);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("S00600004844521B\r\nS1130000285F245F2212226A000424290008237C2A\r\nS9030000FC\r\n");
    }
    FirmwareChooser chooser(firmware);
    RestartOnRequest restarter(rig.sim());
    // Set beforehand, because the question comes up while the command below is still being
    // handled.
    rig.prompt().answer(platform::prompt::AnswerYes);
    bool busyDuringUpload = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // The timer can fire only if the upload keeps events running. Requiring a recorded text
        // ties the busy state to the upload and not to something before it.
        if (!restarter.texts.isEmpty() && dlg().GetStateManager().IsBusy())
            busyDuringUpload = true;
    });
    probe.start(5);
    // The checks follow without pumping, so the whole upload has to finish within this call.
    platform::sendWindowMessage(&dlg(), WM_COMMAND, 40144, 0);
    probe.stop();
    ASSERT_EQ(chooser.requests, QStringList{QStringLiteral("Load Firmware file")});
    EXPECT_EQ(chooser.filters, QStringList{QStringLiteral("Text files (*.txt)")});
    EXPECT_TRUE(busyDuringUpload);
    // The file's line ends are not part of the recorded lines.
    EXPECT_EQ(rig.sim().records(),
              (QStringList{"S00600004844521B", "S1130000285F245F2212226A000424290008237C2A", "S9030000FC"}));
    // Three records give the percentages in whole numbers: 100/3 is 33, 200/3 is 66 and 300/3 is
    // 100.
    EXPECT_EQ(restarter.texts.mid(0, 6),
              (QStringList{"Please restart your ZEMI instrument...", "Reboot detected...", "Uploading new firmware... 33%",
                           "Uploading new firmware... 66%", "Uploading new firmware... 100%",
                           "Upload completed... Loading new firmware"}));
    // The upload helper disconnected and connected again through this dialog: the link closed
    // and opened anew, each showing its step.
    EXPECT_EQ(restarter.texts.mid(6, 2), (QStringList{"Disconnecting.", "Connecting to host."}));
    // The reconnect may still be under way when the command returns, so its end is awaited here.
    ASSERT_TRUE(pumpUntil([&] { return dlg().IsConnected() && rig.title() == QStringLiteral("ZEMI (Connected)"); },
                          20000));
    EXPECT_EQ(dlg().GetConnectionState(), 0);
    EXPECT_FALSE(dlg().GetStateManager().IsBusy());
}

TEST_F(InstrumentCommands, FirmwareUploadCancelledOrGivenAFolderSendsNothing)
{
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.connect());
    QTemporaryDir folder;
    // The empty string is the cancelled dialog; the folder is an existing path that is not a file.
    for (const QString& answer : {QString(), folder.path()}) {
        SCOPED_TRACE(answer.toStdString());
        FirmwareChooser chooser(answer);
        // Waits out work left from connecting or from the previous round, which the idle check
        // below would otherwise mistake for a started upload.
        ASSERT_TRUE(pumpUntil([&] { return dlg().GetThreadState() == CStateThread::kIdle; }, 5000));
        rig.sim().clearReceivedLines();
        platform::sendWindowMessage(&dlg(), WM_COMMAND, 40144, 0);
        // Exactly one request also shows that the folder does not make the dialog ask again.
        EXPECT_EQ(chooser.requests.size(), 1);
        EXPECT_EQ(dlg().GetThreadState(), CStateThread::kIdle);
        EXPECT_TRUE(rig.sim().loaderInput().isEmpty());
        EXPECT_TRUE(dlg().IsConnected());
    }
}

// --- Shutdown ----------------------------------------------------------------------------------

// Answers the close request busy a number of times, as a store that is still saving does.
class BusyCloseAnswerer : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(BusyCloseAnswerer)

public:
    int busyAnswers = 0;
    bool cancel = false;
    int asked = 0;

private:
    // The reply is written into the request's own data. A cancel comes before busy and uses up
    // none of the busy answers; with neither, the request is left unchanged and the close may
    // proceed.
    void OnCloseApplication(IZEMIDataItem* item)
    {
        auto* request = static_cast<tagCLOSEAPP_DATA*>(item->GetData());
        ++asked;
        if (cancel) {
            request->cancel = true;
        } else if (busyAnswers > 0) {
            --busyAnswers;
            request->busy = true;
        }
    }
};

ZEMI_BEGIN_SUBMAP(BusyCloseAnswerer)
    ZEMI_ON_MESSAGE(message::kZemiCloseApplication, 0, OnCloseApplication)
ZEMI_END_SUBMAP()

// Sets the instrument model through the environment for the life of the object.
class ScopedInstrumentModel
{
public:
    // A null brand removes the variable instead of setting it to an empty value. Create the object
    // before the program starts, so the program sees the chosen model.
    explicit ScopedInstrumentModel(const char* brand)
        : m_had(qEnvironmentVariableIsSet("BrName"))
        , m_previous(qgetenv("BrName"))
    {
        if (brand != nullptr)
            qputenv("BrName", brand);
        else
            qunsetenv("BrName");
    }
    ~ScopedInstrumentModel()
    {
        if (m_had)
            qputenv("BrName", m_previous);
        else
            qunsetenv("BrName");
    }

private:
    // Kept apart from the value because qgetenv returns an empty array both for an unset variable
    // and for an empty one.
    bool m_had;
    QByteArray m_previous;
};

// Records each power-off and whether the top-level window was still on screen then.
class ShutdownRecorder
{
public:
    // Counts power-off requests in place of the previous starter, so that one is not run while the
    // recorder lives.
    ShutdownRecorder()
        : m_previous(CMainDlg::SetShutdownStarter([this] {
            ++starts;
            if (window && window->isVisible())
                ++startsWhileShown;
        }))
    {
    }
    ~ShutdownRecorder() { CMainDlg::SetShutdownStarter(m_previous); }
    // A QPointer turns null when the window is destroyed, so the visibility test never touches a
    // dead window.
    QPointer<QWidget> window;
    int starts = 0;
    int startsWhileShown = 0;

private:
    CMainDlg::ShutdownStarter m_previous;
};

// Uses no fixture, because each case needs a fresh program started under its own model.
TEST(InstrumentShutdown, PowersOffOnlyAfterACompletedCloseOnModelOne)
{
    struct Case
    {
        const char* name;
        const char* brand;
        bool cancelClose;
        // After the cancelled close, the user ends the program as usual.
        bool exitLater;
        int expectedStarts;
    };
    const Case cases[] = {
        {"model 1, the store busy three times", "ZEMI150", false, false, 1},
        {"model 1, the close cancelled", "ZEMI150", true, false, 0},
        {"model 1, the close cancelled, the program ended later", "ZEMI150", true, true, 0},
        {"model 0", nullptr, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order of these objects matters: destruction runs backwards, so the program is gone
        // before the shutdown starter and the environment are put back.
        ScopedInstrumentModel model(c.brand);
        ShutdownRecorder recorder;
        ProgramRig program;
        ASSERT_TRUE(program.start());
        BusyCloseAnswerer answerer;
        answerer.busyAnswers = 3;
        answerer.cancel = c.cancelClose;
        ASSERT_TRUE(answerer.AttachDataManager(&answerer));
        recorder.window = program.window();
        platform::sendWindowMessage(program.mainDlg(), WM_COMMAND, 40022, 0);
        if (c.brand == nullptr) {
            // The condition is never true, so this simply runs events for 300 ms, giving an
            // unwanted close time to show itself.
            testing_kit::pumpUntil([] { return false; }, 300);
            EXPECT_EQ(answerer.asked, 0);
            EXPECT_FALSE(program.mainDlg()->IsClosed());
        } else if (c.cancelClose) {
            ASSERT_TRUE(pumpUntil([&] { return answerer.asked >= 1; }, 20000));
            testing_kit::pumpUntil([] { return false; }, 300);
            EXPECT_FALSE(program.mainDlg()->IsClosed());
            // The cancelled close must also drop the shutdown request, or a later ordinary exit
            // would power the machine off.
            EXPECT_FALSE(program.mainDlg()->IsShutdownRequested());
            if (c.exitLater) {
                // A close of its own, which goes through: the shutdown went with the cancelled one.
                answerer.cancel = false;
                // Posted, not sent, so the exit runs from the event loop pumped below.
                platform::postWindowMessage(program.window(), WM_COMMAND, CMainDlg::kExitCommand, 0);
                ASSERT_TRUE(pumpUntil([&] { return program.mainDlg() == nullptr; }, 20000));
                EXPECT_EQ(answerer.asked, 5) << "the cancel, three busy answers, then the close";
            }
        } else {
            // Three busy answers, then the close goes through and the window ends; the machine
            // powers off then, not before.
            ASSERT_TRUE(pumpUntil([&] { return answerer.asked >= 3; }, 20000));
            // At the third busy answer the close has not gone through yet, so no power-off may
            // have started.
            EXPECT_EQ(recorder.starts, 0);
            ASSERT_TRUE(pumpUntil([&] { return program.mainDlg() == nullptr; }, 20000));
            // Three busy answers and the one request that was let through make four.
            EXPECT_EQ(answerer.asked, 4);
            EXPECT_EQ(recorder.starts, 1);
        }
        // Takes the answerer out before the window is stopped; in the cancelled case its cancel
        // flag is still set.
        answerer.OnDestroyDataClient();
        program.stopWindow();
        // Counted after the window has stopped, so a power-off wrongly started by that final stop
        // would show up too.
        EXPECT_EQ(recorder.starts, c.expectedStarts);
        EXPECT_EQ(recorder.startsWhileShown, 0);
    }
}

} // namespace
