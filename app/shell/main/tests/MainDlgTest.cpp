#include "app/shell/main/MainDlg.h"

#include "app/shell/bottom/ButtomWnd.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/MenuMessages.h"
#include "common/messages/ModelRecords.h"
#include "common/ui/FileChooser.h"
#include "config/ZemiConfig.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "platform/WindowMessage.h"
#include "platform/controls/buttons/StateButton.h"
#include "platform/controls/tabs/TabCtrl.h"
#include "platform/controls/tabs/TabPage.h"
#include "testing/BusRig.h"
#include "testing/ResourceBundle.h"
#include "testing/ScriptedPrompt.h"
#include "testing/Screenshots.h"
#include "testing/TempAppData.h"
#include "testing/TimeScale.h"
#include "testing/Workers.h"
#include "tools/instrument-sim/InstrumentSimulator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

using testing_kit::pumpUntil;

namespace {

// Counts the link tests and closes that the main dialog asks of the real data manager.
class LinkCountingDataManager : public CZEMIComDataManager
{
public:
    std::atomic<int> tests{0};
    std::atomic<int> closes{0};

    bool TestConnection() override
    {
        ++tests;
        return CZEMIComDataManager::TestConnection();
    }
    bool CloseDataCommunication() override
    {
        ++closes;
        return CZEMIComDataManager::CloseDataCommunication();
    }
};

// The main dialog started as the top-level window's creation starts it, as far as the frame goes.
class StartedMainDlg : public CMainDlg
{
public:
    using CMainDlg::m_bActionsShown;
    using CMainDlg::m_bConnected;
    using CMainDlg::m_bFilterShown;
    using CMainDlg::m_bModelsShown;
    using CMainDlg::m_bReadOnly;
    using CMainDlg::m_bSweepMeasured;
    using CMainDlg::m_bSweepSelected;

    bool started = false;

protected:
    bool OnInitDialog() override
    {
        CMainDlg::OnInitDialog();
        ShowLogWindow(false);
        if (!InitDataManagers())
            return false;
        CreateBottomWindow();
        if (!CreateModelsControl() || !CreateFilterControl())
            return false;
        m_bLegendShown = m_bActionsShown = m_bModelsShown = true;
        m_bFilterShown = false;
        InitLayoutControls();
        RecordControlRects();
        RebuildLayout();
        StartStateThread();
        InitTabControl();
        InitStateButtons();
        UpdateStateButtons();
        started = true;
        return true;
    }
};

// Records the commands posted to a window.
class CommandRecorder : public QObject
{
public:
    QList<int> commands;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (platform::WindowMessage* message = platform::WindowMessage::match(event, WM_COMMAND))
            commands.append(static_cast<int>(message->wParam()));
        return QObject::eventFilter(watched, event);
    }
};

// Records the menu items the menu manager is asked to delete.
class MenuManagerRecorder : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(MenuManagerRecorder)

public:
    QList<tagDELETEMENUITEM_DATA> deleted;

private:
    void OnDeleteMenuItem(IZEMIDataItem* item)
    {
        deleted.append(*static_cast<const tagDELETEMENUITEM_DATA*>(item->GetData()));
    }
};

ZEMI_BEGIN_SUBMAP(MenuManagerRecorder)
    ZEMI_ON_MESSAGE(message::kMenuDeleteMenuItem, 0, OnDeleteMenuItem)
ZEMI_END_SUBMAP()

template <class Widget = QWidget>
Widget* controlOf(QWidget& dialog, int id)
{
    return dialog.findChild<Widget*>(QStringLiteral("ctl%1").arg(id));
}

// A main dialog on the real bus (data manager, helper managers, graph library) in a temporary
// application-data folder, with scripted prompts and time-outs scaled down.
class MainDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSession(QStringLiteral("ZEMI"));
        ASSERT_TRUE(QDir().mkpath(m_appData.appDataDir()));
        ASSERT_TRUE(m_bundle.registered());
        dm = new LinkCountingDataManager();
        m_rig.emplace(dm);
    }

    void TearDown() override
    {
        // The program's order: the main dialog goes before the data manager.
        dialog.reset();
        m_rig.reset();
        UninitializeConfig();
        SetSession(QString());
    }

    StartedMainDlg& start()
    {
        dialog = std::make_unique<StartedMainDlg>();
        dialog->installEventFilter(&commands);
        EXPECT_TRUE(dialog->Create());
        EXPECT_TRUE(dialog->started);
        return *dialog;
    }

    int measureState() { return controlOf<CStateButton>(*dialog, CMainDlg::IDC_MEASURE)->GetActiveState(); }

    testing_kit::TempAppData m_appData;
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    testing_kit::ScopedResourceBundle m_bundle;
    testing_kit::ScopedTimeScale m_scale{0.25};
    LinkCountingDataManager* dm = nullptr;
    std::optional<testing_kit::BusRig> m_rig;
    CommandRecorder commands;
    std::unique_ptr<StartedMainDlg> dialog;
};

TEST_F(MainDlgTest, TemplateHoldsEveryControlByItsId)
{
    StartedMainDlg& dlg = start();
    for (int id : {1001, 1002, 1003, 1005, 1006, 1007, 1008, 1016, 1020, 1027, 1028, 1029, 1031, 1092, 1087, 1172, 1174,
                   1173, 1175, 1189}) {
        SCOPED_TRACE(id);
        EXPECT_NE(controlOf(dlg, id), nullptr);
    }
    for (int id : {1008, 1016, 1189}) {
        auto* label = controlOf<QLabel>(dlg, id);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->text().isEmpty());
    }
    EXPECT_FALSE(controlOf(dlg, CMainDlg::IDC_DISCONNECT)->isVisibleTo(&dlg));
    EXPECT_FALSE(controlOf(dlg, CMainDlg::IDC_STOP)->isVisibleTo(&dlg));
    EXPECT_TRUE(controlOf(dlg, CMainDlg::IDC_CONNECT)->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.GetTemplateId(), 172);
    EXPECT_EQ(dlg.GetLayoutName(), QStringLiteral("ZEMIMainDlg"));
    EXPECT_EQ(dlg.GetConnectionState(), CMainDlg::kDisconnected);
    EXPECT_FALSE(dlg.IsMeasuring());
    EXPECT_EQ(dlg.GetTabCtrl()->GetOutputWnd(), dlg.GetTabWorkspace());

    // The models window and the filter bar live in the bottom window; only the models are shown.
    CButtomWnd* bottom = dlg.GetBottomWindow();
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->height(), CMainDlg::kBottomWindowHeight);
    QWidget* models = controlOf(*bottom, CMainDlg::IDC_MODELS);
    QWidget* filter = controlOf(*bottom, CMainDlg::IDC_FILTER);
    ASSERT_NE(models, nullptr);
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(models->isVisibleTo(&dlg));
    EXPECT_FALSE(filter->isVisibleTo(&dlg));
    EXPECT_EQ(bottom->GetModels(), dlg.GetModelsControl());
    EXPECT_EQ(bottom->GetFilter(), nullptr);

    // Stop shows its only look from the start.
    EXPECT_EQ(controlOf<CStateButton>(dlg, CMainDlg::IDC_STOP)->GetActiveState(), 0);
    EXPECT_EQ(controlOf<CStateButton>(dlg, CMainDlg::IDC_MEASURE)->GetStateCount(), 3);
}

TEST_F(MainDlgTest, JoinsTheBusWithItsHelpersModelsWindowAndFilterBar)
{
    SetConfigString(QStringLiteral("GraphSettings"), QStringLiteral("DefaultCurveWidth"), QStringLiteral("3"));
    StartedMainDlg& dlg = start();
    EXPECT_TRUE(dlg.IsInitialized());
    for (quint16 id : {CMainDlg::kOpenHelper, CMainDlg::kRecordingHelper, CMainDlg::kUploadHelper, CMainDlg::kStoreHelper})
        EXPECT_NE(dm->GetHelperManager(id), nullptr) << id;
    EXPECT_EQ(dm->GetHelperManager(2), nullptr);
    // The models window answers on the bus, with the configured default width.
    int width = 0;
    ZEMISendMessage(message::kGraphGetDefaultWidth, &width);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(ZEMISendMsg(QString::fromLatin1(message::kGraphRegisterModel), nullptr), QStringLiteral("ERROR"));
}

TEST_F(MainDlgTest, ConnectionStateSwapsConnectAndDisconnect)
{
    struct Case
    {
        int state;
        bool connectShown;
    };
    StartedMainDlg& dlg = start();
    QWidget* connect = controlOf(dlg, CMainDlg::IDC_CONNECT);
    QWidget* disconnect = controlOf(dlg, CMainDlg::IDC_DISCONNECT);
    for (const Case& c : {Case{0, false}, Case{2, true}, Case{1, false}, Case{7, false}}) {
        SCOPED_TRACE(c.state);
        dlg.SetConnectionState(c.state);
        EXPECT_EQ(dlg.GetConnectionState(), c.state);
        EXPECT_EQ(connect->isVisibleTo(&dlg), c.connectShown);
        EXPECT_EQ(disconnect->isVisibleTo(&dlg), !c.connectShown);
    }
}

TEST_F(MainDlgTest, MeasureButtonFollowsConnectionAndSelection)
{
    struct Case
    {
        const char* name;
        bool connected;
        bool selected;
        bool measured;
        bool readOnly;
        int state;
    };
    const Case cases[] = {
        {"disconnected", false, true, false, false, 2},
        {"ready", true, true, false, false, 0},
        {"measured", true, true, true, false, 1},
        {"read-only", true, true, false, true, 1},
        {"nothing selected", true, false, false, false, 1},
    };
    StartedMainDlg& dlg = start();
    EXPECT_EQ(measureState(), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.m_bConnected = c.connected;
        dlg.m_bSweepSelected = c.selected;
        dlg.m_bSweepMeasured = c.measured;
        dlg.m_bReadOnly = c.readOnly;
        dlg.UpdateStateButtons();
        EXPECT_EQ(measureState(), c.state);
    }
}

TEST_F(MainDlgTest, LayoutPutsTheActionColumnRightOfTheTabsAndFollowsThePanes)
{
    StartedMainDlg& dlg = start();
    dlg.resize(1000, 700);
    dlg.UpdateLayout();
    QWidget* workspace = controlOf(dlg, CMainDlg::IDC_TAB_WORKSPACE);
    QWidget* measure = controlOf(dlg, CMainDlg::IDC_MEASURE);
    QWidget* connect = controlOf(dlg, CMainDlg::IDC_CONNECT);
    EXPECT_GT(measure->x(), workspace->geometry().right());
    EXPECT_LT(measure->y(), connect->y());
    EXPECT_EQ(controlOf(dlg, CMainDlg::IDC_STOP)->geometry(), measure->geometry());
    EXPECT_EQ(controlOf(dlg, CMainDlg::IDC_DISCONNECT)->geometry(), connect->geometry());
    EXPECT_EQ(dlg.GetBottomWindow()->geometry().top(), workspace->geometry().bottom() + 1);
    EXPECT_GT(dlg.GetMinWidth(), 0);
    EXPECT_GT(dlg.GetMinHeight(), 0);

    // Without actions and panes the tabs take the whole dialog.
    const int widthWithActions = workspace->width();
    dlg.m_bActionsShown = false;
    dlg.m_bModelsShown = false;
    dlg.RebuildLayout();
    EXPECT_FALSE(measure->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.GetBottomWindow()->isVisibleTo(&dlg));
    EXPECT_GT(workspace->width(), widthWithActions);
    EXPECT_GT(workspace->geometry().bottom(), 700 - CMainDlg::kBottomWindowHeight);

    dlg.m_bActionsShown = true;
    dlg.m_bModelsShown = true;
    dlg.RebuildLayout();
    EXPECT_TRUE(measure->isVisibleTo(&dlg));
    EXPECT_EQ(workspace->width(), widthWithActions);
    // Put back on its template rectangle by the rebuild, the models window fills the bottom
    // window again.
    QWidget* models = controlOf(*dlg.GetBottomWindow(), CMainDlg::IDC_MODELS);
    EXPECT_EQ(models->geometry(), dlg.GetBottomWindow()->rect());
    dlg.RebuildLayout();
    EXPECT_EQ(models->geometry(), dlg.GetBottomWindow()->rect());
}

TEST_F(MainDlgTest, ScreenshotShowsMeasureRedWhileDisconnected)
{
    StartedMainDlg& dlg = start();
    dlg.resize(1000, 700);
    dlg.show();
    QCoreApplication::processEvents();
    const QImage picture = dlg.grab().toImage();
    EXPECT_FALSE(testing_kit::saveScreenshot(picture, QStringLiteral("main-dialog")).isEmpty());
    QWidget* measure = controlOf(dlg, CMainDlg::IDC_MEASURE);
    const QPoint centre = measure->mapTo(&dlg, measure->rect().center());
    EXPECT_EQ(QColor(picture.pixel(centre)), QColor(255, 0, 0));
    EXPECT_TRUE(picture.rect().contains(measure->geometry()));
}

TEST_F(MainDlgTest, DestructionTakesPanesDownBeforeTheHelpersAndClosesTheLink)
{
    StartedMainDlg& dlg = start();
    QStringList order;
    const auto watch = [&order](QObject* object, const QString& name) {
        ASSERT_NE(object, nullptr) << name.toStdString();
        QObject::connect(object, &QObject::destroyed, [&order, name] { order.append(name); });
    };
    watch(controlOf(*dlg.GetBottomWindow(), CMainDlg::IDC_MODELS), QStringLiteral("models"));
    watch(controlOf(*dlg.GetBottomWindow(), CMainDlg::IDC_FILTER), QStringLiteral("filter"));
    watch(dynamic_cast<QObject*>(dm->GetHelperManager(CMainDlg::kOpenHelper)), QStringLiteral("open"));
    watch(dynamic_cast<QObject*>(dm->GetHelperManager(CMainDlg::kRecordingHelper)), QStringLiteral("recording"));
    watch(dynamic_cast<QObject*>(dm->GetHelperManager(CMainDlg::kUploadHelper)), QStringLiteral("upload"));
    watch(dynamic_cast<QObject*>(dm->GetHelperManager(CMainDlg::kStoreHelper)), QStringLiteral("store"));
    QPointer<CLogDlg> log = dlg.GetLogWindow();
    ASSERT_TRUE(log);
    EXPECT_FALSE(log->isVisible());

    dialog.reset();
    EXPECT_EQ(order, QStringList({"models", "filter", "open", "recording", "upload", "store"}));
    EXPECT_EQ(dm->closes.load(), 1);
    EXPECT_FALSE(log);
    for (quint16 id : {0, 1, 3, 4})
        EXPECT_EQ(dm->GetHelperManager(id), nullptr) << id;
}

// The main thread holds a tick unanswered when the dialog goes: the destruction does not wait
// for it, the thread ends and the tick never runs.
TEST_F(MainDlgTest, DestroyedWhileATickWaitsForTheMainThread)
{
    StartedMainDlg& dlg = start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (dlg.TicksPosted() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(dlg.TicksPosted(), 1);
    const int tests = dm->tests.load();

    const auto before = std::chrono::steady_clock::now();
    dialog.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(dm->tests.load(), tests);
}

TEST_F(MainDlgTest, LogWindowIsCreatedOnDemandAndShownOrHidden)
{
    StartedMainDlg& dlg = start();
    CLogDlg* log = dlg.GetLogWindow();
    ASSERT_NE(log, nullptr);
    dlg.ShowLogWindow(true);
    EXPECT_EQ(dlg.GetLogWindow(), log);
    EXPECT_TRUE(log->isVisible());
    dlg.ShowLogWindow(false);
    EXPECT_FALSE(log->isVisible());
}

TEST_F(MainDlgTest, NewFilePathIsAskedThroughTheChooser)
{
    struct Case
    {
        const char* name;
        QString fileName;
        QString folder;
        QString configured;
        QString proposed;
    };
    const Case cases[] = {
        {"given folder", QStringLiteral("Test1"), QStringLiteral("/data/tests"), QString(),
         QStringLiteral("/data/tests/Test1.zemi")},
        {"configured folder", QStringLiteral("Test1"), QStringLiteral("/data/tests"), QStringLiteral("/conf/"),
         QStringLiteral("/conf/Test1.zemi")},
    };
    StartedMainDlg& dlg = start();
    QList<FileChoiceRequest> asked;
    QStringList answer{QStringLiteral("/chosen/file.zemi")};
    const FileChooser previous = SetFileChooser([&](const FileChoiceRequest& request) {
        asked.append(request);
        return FileChoice{answer, answer.isEmpty() ? 0 : 1};
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        if (!c.configured.isEmpty())
            SetConfigString(QStringLiteral("Settings"), QStringLiteral("NewFilePath"), c.configured);
        EXPECT_EQ(dlg.AskNewFilePath(c.fileName, c.folder), answer.first());
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].mode, FileChoiceRequest::Mode::Save);
        EXPECT_EQ(asked[0].nameFilters, QStringList{QStringLiteral("ZEMI Files (*.vey *.zemi)")});
        EXPECT_EQ(asked[0].proposedPath, c.proposed);
        EXPECT_EQ(asked[0].defaultSuffix, QStringLiteral("zemi"));
    }
    // Without a name the next output file name is proposed; a cancel answers empty.
    answer.clear();
    EXPECT_EQ(dlg.AskNewFilePath(QString(), QString()), QString());
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].proposedPath.endsWith(QStringLiteral(".zemi")));
    EXPECT_FALSE(asked[1].proposedPath.endsWith(QStringLiteral("/.zemi")));
    SetFileChooser(previous);
}

TEST_F(MainDlgTest, ListFilesMatchesWithoutRegardToCaseAndSortsSo)
{
    StartedMainDlg& dlg = start();
    const QDir folder(m_appData.dataHome());
    for (const char* name : {"b.view", "A.VIEW", "c.txt"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(folder.mkdir(QStringLiteral("d.view")));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("missing")), folder.filePath(QStringLiteral("e.view"))));
    QStringList names;
    dlg.ListFiles(folder.path(), QStringLiteral("*.view"), names);
    EXPECT_EQ(names, QStringList({"A.VIEW", "b.view", "d.view", "e.view"}));
    dlg.ListFiles(folder.filePath(QStringLiteral("nowhere")), QStringLiteral("*.view"), names);
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(MainDlgTest, DeleteMenuItemAsksTheMenuManager)
{
    StartedMainDlg& dlg = start();
    MenuManagerRecorder menuManager;
    ASSERT_TRUE(m_rig->attach(menuManager));
    dlg.DeleteMenuItem(40123);
    ASSERT_EQ(menuManager.deleted.size(), 1);
    EXPECT_EQ(menuManager.deleted[0].menu, QStringLiteral("MAIN_MENU"));
    EXPECT_EQ(menuManager.deleted[0].item, QStringLiteral("40123"));
}

// Without a data manager the helper managers have nobody to register with: start-up fails and
// none of them is left behind.
TEST(MainDlgWithoutBus, DataManagersFailWithoutADataManager)
{
    testing_kit::TempAppData appData;
    SetSession(QStringLiteral("ZEMI"));
    ASSERT_TRUE(QDir().mkpath(appData.appDataDir()));
    {
        CMainDlg dlg;
        EXPECT_FALSE(dlg.InitDataManagers());
        EXPECT_FALSE(dlg.IsInitialized());
        EXPECT_FALSE(dlg.CheckConnectionAlive());
    }
    UninitializeConfig();
    SetSession(QString());
}

TEST(MainDlgMenus, SearchesWalkTheSubMenus)
{
    QMenu root;
    root.addAction(QStringLiteral("one"))->setData(1);
    QMenu* file = root.addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("two"))->setData(2);
    file->addSeparator();
    QMenu* recent = file->addMenu(QStringLiteral("Recent"));
    recent->addAction(QStringLiteral("three"))->setData(3);

    EXPECT_EQ(CMainDlg::FindMenuOfCommand(&root, 1), &root);
    EXPECT_EQ(CMainDlg::FindMenuOfCommand(&root, 3), recent);
    EXPECT_EQ(CMainDlg::FindMenuOfCommand(&root, 99), nullptr);
    EXPECT_EQ(CMainDlg::FindMenuOfSubMenu(&root, recent), file);
    EXPECT_EQ(CMainDlg::FindMenuOfSubMenu(&root, file), &root);
    EXPECT_EQ(CMainDlg::FindMenuOfSubMenu(recent, file), nullptr);
    EXPECT_EQ(CMainDlg::FindSubMenuPosition(file, recent), 2);
    EXPECT_EQ(CMainDlg::FindSubMenuPosition(&root, recent), -1);
    EXPECT_EQ(CMainDlg::FindSubMenuPosition(nullptr, recent), -1);
}

// The link to the simulated instrument, connected before the main dialog starts.
class MainDlgLinkTest : public MainDlgTest
{
protected:
    void connectLink()
    {
        ASSERT_TRUE(m_sim.isRunning());
        SetConfigString(QStringLiteral("Communication"), QStringLiteral("RS232Port"), m_sim.portPath());
        ASSERT_TRUE(dm->CreateDataCommunication(1, nullptr));
        m_sim.clearReceivedLines();
    }
    int isAliveCount() const { return static_cast<int>(m_sim.receivedLines().count(QStringLiteral("IS_ALIVE"))); }
    static void pumpPeriods(int periods)
    {
        testing_kit::pumpUntil([] { return false; }, periods * platform::scaledMilliseconds(CStateThread::kTickPeriodMs));
    }

    instrument_sim::InstrumentSimulator m_sim;
};

TEST_F(MainDlgLinkTest, IdleTestsTheLinkOncePerPeriodAndBusyHaltsTheTests)
{
    connectLink();
    const auto started = std::chrono::steady_clock::now();
    StartedMainDlg& dlg = start();
    ASSERT_TRUE(pumpUntil([&] { return isAliveCount() >= 3; }));
    EXPECT_TRUE(dlg.IsConnected());
    // Never more than one test per period of quiet.
    const auto periods = (std::chrono::steady_clock::now() - started)
        / std::chrono::milliseconds(platform::scaledMilliseconds(CStateThread::kTickPeriodMs));
    EXPECT_LE(dlg.TicksPosted(), periods + 1);

    dlg.EnterBusyState();
    EXPECT_TRUE(dlg.GetStateManager().IsBusy());
    dlg.EnterBusyState();
    m_sim.clearReceivedLines();
    const int tests = dm->tests.load();
    pumpPeriods(4);
    EXPECT_EQ(isAliveCount(), 0);
    EXPECT_EQ(dm->tests.load(), tests);
    // A test asked while busy changes nothing.
    EXPECT_FALSE(dlg.CheckConnectionAlive());
    EXPECT_TRUE(dlg.IsConnected());

    dlg.LeaveBusyState();
    EXPECT_EQ(dlg.GetThreadState(), CStateThread::kIdle);
    ASSERT_TRUE(pumpUntil([&] { return isAliveCount() >= 1; }));
    // Leaving while idle asks nothing of the thread.
    dlg.LeaveBusyState();
    EXPECT_EQ(dlg.GetThreadState(), CStateThread::kIdle);
}

TEST_F(MainDlgLinkTest, LostLinkIsReportedOnceAndDisconnects)
{
    connectLink();
    StartedMainDlg& dlg = start();
    dlg.SetConnectionState(0);
    ASSERT_TRUE(pumpUntil([&] { return dlg.IsConnected(); }));
    EXPECT_EQ(measureState(), 1);

    instrument_sim::Reply dropped;
    dropped.drop = true;
    m_sim.setReply(QStringLiteral("IS_ALIVE"), dropped);
    ASSERT_TRUE(pumpUntil([&] { return !prompt->asked().isEmpty() && !commands.commands.isEmpty(); }));
    const int posted = dlg.TicksPosted();
    ASSERT_TRUE(pumpUntil([&] { return dlg.TicksPosted() >= posted + 2; }));

    ASSERT_EQ(prompt->asked().size(), 1);
    const testing_kit::ScriptedPrompt::Asked asked = prompt->asked().first();
    EXPECT_EQ(asked.text, QStringLiteral("The connection to ZEMI has been lost. Please reconnect to the system."));
    EXPECT_EQ(asked.caption, QStringLiteral("Communication Error"));
    EXPECT_EQ(asked.type & platform::prompt::IconMask, static_cast<unsigned>(platform::prompt::IconStop));
    EXPECT_TRUE(asked.onMainThread);
    EXPECT_EQ(commands.commands, QList<int>{CMainDlg::kDisconnectCommand});
    EXPECT_FALSE(dlg.IsConnected());
    EXPECT_EQ(measureState(), 2);
}

TEST_F(MainDlgLinkTest, LinkDownFromTheStartIsNotReported)
{
    StartedMainDlg& dlg = start();
    dlg.SetConnectionState(0);
    ASSERT_TRUE(pumpUntil([&] { return dm->tests.load() >= 3; }));
    EXPECT_TRUE(prompt->asked().isEmpty());
    EXPECT_TRUE(commands.commands.isEmpty());
    EXPECT_FALSE(dlg.IsConnected());
    EXPECT_EQ(measureState(), 2);
}

} // namespace
