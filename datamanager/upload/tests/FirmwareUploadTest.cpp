// The firmware upload against a real data manager on the real link library, talking to the
// simulated instrument's boot loader over a pseudo-terminal.
#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/upload/ZEMIFWUploadManager.h"

#include "common/bus/ZEMISend.h"
#include "common/ui/ZEMIWaitDialog.h"
#include "common/messages/ZemiMessages.h"
#include "config/ZemiConfig.h"
#include "platform/Prompt.h"
#include "testing/BusRig.h"
#include "testing/ScriptedPrompt.h"
#include "testing/TempAppData.h"
#include "testing/TimeScale.h"
#include "tools/instrument-sim/InstrumentSimulator.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* stream)
{
    *stream << '"' << text.toStdString() << '"';
}

namespace {

using instrument_sim::BootLoader;
namespace prompt = platform::prompt;

const QString kQuestion = QStringLiteral(
    "Firmware updates must be performed via the USB cable.\nAre you connected via the USB cable?");
const QString kRestart = QStringLiteral("Please restart your ZEMI instrument...");
const QString kRebootDetected = QStringLiteral("Reboot detected...");
const QString kCompleted = QStringLiteral("Upload completed... Loading new firmware");
const QString kLostLink =
    QStringLiteral("Firmware upload failed.\nThe connection to the ZEMI instrument was lost.");

QString progress(int percent)
{
    return QStringLiteral("Uploading new firmware... %1%").arg(percent);
}

// The main window's part in an upload: it owns the wait dialog, and on "ZEMI_Disconnect" and
// "ZEMI_Connect" it closes the link and connects anew, at the link's real time-outs, when it is
// given the data manager.
class MainWindowStandIn : public DataClientWindow<QWidget>
{
    ZEMI_DECLARE_SUBMAP(MainWindowStandIn)

public:
    struct Heard
    {
        QString name;
        bool onMainThread = false;
    };

    QList<Heard> heard;
    CZEMIComDataManager* reconnectThrough = nullptr;

    QStringList names() const
    {
        QStringList result;
        for (const Heard& entry : heard)
            result.append(entry.name);
        return result;
    }

private:
    void OnGetMainDialog(IZEMIDataItem* item) { *static_cast<QObject**>(item->GetData()) = this; }
    void OnDisconnect(IZEMIDataItem*)
    {
        note(QString::fromLatin1(message::kZemiDisconnect));
        if (reconnectThrough != nullptr)
            reconnectThrough->CloseDataCommunication();
    }
    void OnConnect(IZEMIDataItem*)
    {
        note(QString::fromLatin1(message::kZemiConnect));
        if (reconnectThrough != nullptr) {
            testing_kit::ScopedTimeScale realTimeouts(1.0);
            reconnectThrough->CreateDataCommunication(1, nullptr);
        }
    }
    void note(const QString& name) { heard.append({name, QThread::currentThread() == qApp->thread()}); }
};

ZEMI_BEGIN_SUBMAP(MainWindowStandIn)
    ZEMI_ON_MESSAGE(message::kZemiGetMainDialog, 0, OnGetMainDialog)
    ZEMI_ON_MESSAGE(message::kZemiDisconnect, 0, OnDisconnect)
    ZEMI_ON_MESSAGE(message::kZemiConnect, 0, OnConnect)
ZEMI_END_SUBMAP()

// What the loader must have received for the lines: the escape once, then each line twice (the
// link writes every raw line twice), each time ended by one carriage return and no line feed.
QByteArray expectedLoaderInput(const QStringList& lines)
{
    QByteArray bytes("\x1B");
    for (const QString& line : lines)
        bytes += (line + QLatin1Char('\r')).toLatin1().repeated(2);
    return bytes;
}

// Distinct data records, then the end record.
QStringList firmwareLines(int count)
{
    QStringList lines;
    for (int i = 0; i + 1 < count; ++i)
        lines.append(QStringLiteral("S105%1AA00").arg(i, 4, 16, QLatin1Char('0')).toUpper());
    if (count > 0)
        lines.append(QStringLiteral("S9030000FC"));
    return lines;
}

class FirmwareUploadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSession(QStringLiteral("ZEMI"));
        ASSERT_TRUE(QDir().mkpath(m_appData.appDataDir()));
        ASSERT_TRUE(m_sim.isRunning());
        ASSERT_TRUE(m_files.isValid());
        m_rig.emplace();
        dm = m_rig->dm();
        ASSERT_TRUE(m_rig->addHelper(CreateFWUploadHelperManager(), 3));
        m_mainWindow = std::make_unique<MainWindowStandIn>();
        ASSERT_TRUE(m_rig->attach(*m_mainWindow));
        // The user restarts the instrument when the wait dialog asks for it.
        m_previousObserver = SetWaitDialogTextObserver([this](int controlId, const QString& text) {
            if (controlId != 1006)
                return;
            m_waitTexts.append(text);
            if (text == kRestart) {
                m_sim.restart(m_loader);
                if (m_whileRestarting)
                    m_whileRestarting();
            }
        });
    }

    void TearDown() override
    {
        SetWaitDialogTextObserver(std::move(m_previousObserver));
        m_rig.reset();
        dm = nullptr;
        m_mainWindow.reset();
        UninitializeConfig();
        SetSession(QString());
    }

    // Connects at the link's real time-outs: scaled, the reset's 200 ms and the handshake's 100 ms
    // run out on a loaded machine, and after a failed connect the data manager asks for the port
    // in its dialog, which no one answers here.
    void connect()
    {
        SetConfigString(QStringLiteral("Communication"), QStringLiteral("RS232Port"), m_sim.portPath());
        testing_kit::ScopedTimeScale realTimeouts(1.0);
        ASSERT_TRUE(dm->CreateDataCommunication(1, nullptr));
        // The link shows its own texts while it connects.
        m_waitTexts.clear();
    }

    QString writeFirmware(const QByteArray& content)
    {
        const QString path = m_files.filePath(QStringLiteral("firmware.s19"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }

    // Asks for the upload as the main window does; returns when the handler has.
    static void requestUpload(const QString& path)
    {
        QString data = path;
        ZEMISendMessage(message::kZemiUploadFW, &data);
    }

    QStringList promptTexts() const
    {
        QStringList texts;
        for (const auto& asked : m_prompt->asked())
            texts.append(asked.text);
        return texts;
    }

    static bool dialogShown()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(widget) != nullptr && widget->isVisible())
                return true;
        }
        return false;
    }

    testing_kit::TempAppData m_appData;
    testing_kit::ScopedTimeScale m_timeScale{0.1};
    testing_kit::ScriptedPrompt::Installation m_prompt = testing_kit::ScriptedPrompt::install();
    instrument_sim::InstrumentSimulator m_sim;
    BootLoader m_loader;
    // Runs on the main thread just after the restart.
    std::function<void()> m_whileRestarting;
    QTemporaryDir m_files;
    std::optional<testing_kit::BusRig> m_rig;
    CZEMIComDataManager* dm = nullptr;
    std::unique_ptr<MainWindowStandIn> m_mainWindow;
    QStringList m_waitTexts;
    WaitDialogTextObserver m_previousObserver;
};

TEST_F(FirmwareUploadTest, UploadsEachLineOnceAsARecordAndReconnects)
{
    struct Case
    {
        const char* name;
        QByteArray file;
        QStringList lines;
        QList<int> percents;
        // The file ends with an end record, so the new firmware starts and answers the reconnection.
        bool firmwareStarts;
    };
    QList<int> eachPercent;
    for (int percent = 1; percent <= 100; ++percent)
        eachPercent.append(percent);
    const QStringList hundred = firmwareLines(100);
    const Case cases[] = {
        {"three lines ended by CR LF",
         "S00600004844521B\r\nS1130000285F245F2212226A000424290008237C2A\r\nS9030000FC\r\n",
         {"S00600004844521B", "S1130000285F245F2212226A000424290008237C2A", "S9030000FC"},
         {33, 66, 100},
         true},
        {"a hundred lines ended by LF, the last by none", hundred.join(QLatin1Char('\n')).toLatin1(), hundred,
         eachPercent, true},
        {"an empty file", "", {}, {}, false},
    };
    connect();

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_waitTexts.clear();
        m_mainWindow->heard.clear();
        m_mainWindow->reconnectThrough = test.firmwareStarts ? dm : nullptr;
        m_sim.clearReceivedLines();
        m_prompt->answer(prompt::AnswerYes);
        const int askedBefore = static_cast<int>(m_prompt->asked().size());

        requestUpload(writeFirmware(test.file));

        const auto asked = m_prompt->asked().mid(askedBefore);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].text, kQuestion);
        EXPECT_EQ(asked[0].type, 0x24u);
        QStringList waitTexts = {kRestart, kRebootDetected};
        for (int percent : test.percents)
            waitTexts.append(progress(percent));
        waitTexts.append(kCompleted);
        // The link's own texts of the reconnection follow.
        EXPECT_EQ(m_waitTexts.mid(0, m_waitTexts.indexOf(QStringLiteral("Disconnecting."))), waitTexts);
        EXPECT_EQ(m_sim.loaderInput(), expectedLoaderInput(test.lines));
        EXPECT_EQ(m_sim.records(), test.lines);
        // Both reached the main window on its own thread before the handler returned.
        ASSERT_EQ(m_mainWindow->names(), (QStringList{message::kZemiDisconnect, message::kZemiConnect}));
        EXPECT_TRUE(m_mainWindow->heard[0].onMainThread);
        EXPECT_TRUE(m_mainWindow->heard[1].onMainThread);
        EXPECT_FALSE(dialogShown());
        if (test.firmwareStarts) {
            EXPECT_TRUE(m_sim.receivedLines().contains(QStringLiteral("*RST")));
            EXPECT_EQ(dm->GetSWVersion(), "B02");
        }
    }
}

TEST_F(FirmwareUploadTest, InstrumentFailuresEndTheUploadAsTheyMust)
{
    struct Case
    {
        const char* name;
        BootLoader loader;
        // After the question; empty when the failure goes unreported.
        QString error;
        QStringList waitTexts;
        QByteArray loaderInput;
        QStringList records;
        bool reconnects;
    };
    const QStringList five = firmwareLines(5);
    BootLoader silent;
    silent.announce = false;
    BootLoader deaf;
    deaf.obeyEscape = false;
    BootLoader neverStarts;
    neverStarts.start = false;
    // The loader that ignores the escape goes on announcing itself after its case, so it comes
    // last: an announcement of it would otherwise reach the next case's upload before the
    // restart of its own loader does.
    const Case cases[] = {
        {"no reboot announced", silent, "No reboot detected. Or you are not connected via the USB cable", {kRestart},
         "", {}, false},
        {"new firmware never starts", neverStarts, "",
         {kRestart, kRebootDetected, progress(20), progress(40), progress(60), progress(80), progress(100), kCompleted},
         expectedLoaderInput(five), five, true},
        {"escape ignored", deaf, "The ZEMI instrument did not report ready for data upload.",
         {kRestart, kRebootDetected}, "\x1B", {}, false},
    };
    connect();
    const QString path = writeFirmware(five.join(QLatin1String("\r\n")).toLatin1());

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_waitTexts.clear();
        m_mainWindow->heard.clear();
        m_loader = test.loader;
        m_prompt->answer(prompt::AnswerYes);
        const int askedBefore = static_cast<int>(m_prompt->asked().size());

        requestUpload(path);

        const auto asked = m_prompt->asked().mid(askedBefore);
        ASSERT_EQ(asked.size(), test.error.isEmpty() ? 1 : 2) << asked.constLast().text.toStdString();
        EXPECT_EQ(asked[0].text, kQuestion);
        if (!test.error.isEmpty()) {
            EXPECT_EQ(asked[1].text, test.error);
            EXPECT_EQ(asked[1].type, 0x10u);
        }
        EXPECT_EQ(m_waitTexts, test.waitTexts);
        EXPECT_EQ(m_sim.loaderInput(), test.loaderInput);
        EXPECT_EQ(m_sim.records(), test.records);
        const QStringList reconnection = {message::kZemiDisconnect, message::kZemiConnect};
        EXPECT_EQ(m_mainWindow->names(), test.reconnects ? reconnection : QStringList());
        EXPECT_FALSE(dialogShown());
    }
}

TEST_F(FirmwareUploadTest, LostPortEndsTheUploadWithoutReconnection)
{
    QStringList five = firmwareLines(5);
    // The third record is longer than the line's buffers hold: it cannot be written before the
    // instrument has read the first two, and the instrument hangs up once it has. So the port
    // goes in the middle of the third record however fast either side runs.
    five[2] = QStringLiteral("S1") + QString(256 * 1024, QLatin1Char('A'));
    m_loader.dropAfterRecords = 2;
    connect();
    m_prompt->answer(prompt::AnswerYes);

    testing::internal::CaptureStdout();
    requestUpload(writeFirmware(five.join(QLatin1Char('\n')).toLatin1()));
    testing::internal::GetCapturedStdout();

    const auto asked = m_prompt->asked();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].text, kLostLink);
    EXPECT_EQ(asked[1].type, 0x10u);
    EXPECT_EQ(m_sim.records(), five.mid(0, 2));
    // The second copy of the second record may still have reached the port before it went.
    ASSERT_GE(m_waitTexts.size(), 4);
    EXPECT_EQ(m_waitTexts.mid(0, 4), (QStringList{kRestart, kRebootDetected, progress(20), progress(40)}));
    EXPECT_FALSE(m_waitTexts.contains(kCompleted));
    EXPECT_FALSE(m_waitTexts.contains(progress(80)));
    EXPECT_TRUE(m_mainWindow->heard.isEmpty());
    EXPECT_FALSE(dialogShown());
}

TEST_F(FirmwareUploadTest, RequestsThatStartNoUpload)
{
    enum class Request { NoPayload, Firmware, MissingFile, Folder };
    struct Case
    {
        const char* name;
        Request request;
        bool connected;
        int answer;
        // The texts asked, "%1" standing for the requested path.
        QStringList asked;
    };
    const QString unreadable = QStringLiteral("Could not read the firmware file\n%1");
    const Case cases[] = {
        {"no payload", Request::NoPayload, true, prompt::AnswerYes, {}},
        {"the user answers No", Request::Firmware, true, prompt::AnswerNo, {kQuestion}},
        {"no link", Request::Firmware, false, prompt::AnswerYes,
         {kQuestion, "You must be connected to the ZEMI instrument to perform the update"}},
        {"a file that does not exist", Request::MissingFile, true, prompt::AnswerYes, {kQuestion, unreadable}},
        {"a folder", Request::Folder, true, prompt::AnswerYes, {kQuestion, unreadable}},
    };
    const QString firmware = writeFirmware("S9030000FC\r\n");
    connect();

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        if (!test.connected)
            dm->CloseDataCommunication();
        m_sim.clearReceivedLines();
        m_waitTexts.clear();
        if (!test.asked.isEmpty())
            m_prompt->answer(test.answer);
        const int askedBefore = static_cast<int>(m_prompt->asked().size());

        QString path;
        switch (test.request) {
        case Request::NoPayload:
            ZEMISendMessage(message::kZemiUploadFW, nullptr);
            break;
        case Request::Firmware:
            path = firmware;
            break;
        case Request::MissingFile:
            path = m_files.filePath(QStringLiteral("missing.s19"));
            break;
        case Request::Folder:
            path = m_files.path();
            break;
        }
        if (test.request != Request::NoPayload)
            requestUpload(path);

        QStringList expected;
        for (const QString& text : test.asked)
            expected.append(text.contains(QLatin1String("%1")) ? text.arg(path) : text);
        QStringList texts;
        for (const auto& entry : m_prompt->asked().mid(askedBefore)) {
            texts.append(entry.text);
            EXPECT_EQ(entry.type, entry.text == kQuestion ? 0x24u : 0x10u);
        }
        EXPECT_EQ(texts, expected);
        EXPECT_TRUE(m_waitTexts.isEmpty());
        EXPECT_TRUE(m_sim.receivedLines().isEmpty());
        EXPECT_TRUE(m_sim.loaderInput().isEmpty());
        EXPECT_TRUE(m_mainWindow->heard.isEmpty());
        if (!test.connected)
            connect();
    }
}

TEST_F(FirmwareUploadTest, SecondRequestDuringAnUploadIsRefusedWithoutAQuestion)
{
    const QStringList lines = firmwareLines(3);
    const QString path = writeFirmware(lines.join(QLatin1Char('\n')).toLatin1());
    connect();
    m_whileRestarting = [path] { requestUpload(path); };
    m_prompt->answer(prompt::AnswerYes);

    requestUpload(path);

    EXPECT_EQ(promptTexts(), QStringList{kQuestion});
    EXPECT_EQ(m_waitTexts.count(kRestart), 1);
    EXPECT_EQ(m_waitTexts.constLast(), kCompleted);
    EXPECT_EQ(m_sim.loaderInput(), expectedLoaderInput(lines));
    EXPECT_EQ(m_mainWindow->names(), (QStringList{message::kZemiDisconnect, message::kZemiConnect}));
}

} // namespace
