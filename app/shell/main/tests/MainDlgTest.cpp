/*
 * Drives the shell's main dialog through start-up, link supervision, layout, view tabs, model
 * registration and graph settings. Most tests share a fixture that sets up a temporary session,
 * scripted prompts and shortened times, then puts a counting data manager on the bus; start()
 * afterwards creates the dialog. Start-up reads the configuration, the view and model files and
 * the command line while the dialog is being created, so a test must put those in place, and
 * attach recorders that should hear start-up, beforehand. Recorders on the bus turn messages into
 * lists that the tests compare for content and order. At the end the dialog goes before the bus
 * does.
 */
#include "app/shell/main/tests/CommandRecorder.h"
#include "app/shell/main/MainDlg.h"
#include "testing/MainDialogSession.h"

#include "app/setup/graphdlg/GraphSettingsDlg.h"
#include "app/setup/graphdlg/GraphTypeDlg.h"
#include "platform/controls/edits/VLDEdit.h"

#include "app/shell/bottom/ButtomWnd.h"
#include "app/shell/tabs/CustomTab.h"
#include "app/shell/tabs/NameplateTab.h"
#include "app/shell/views/tests/ViewsFixture.h"
#include "common/messages/GraphRecords.h"
#include "common/ui/KGraphCtrl.h"
#include "graph/models/BaseModel.h"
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
#include "testing/ModalCanceller.h"
#include "testing/RealLegend.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/ResourceBundle.h"
#include "testing/ScriptedPrompt.h"
#include "testing/Screenshots.h"
#include "testing/TempAppData.h"
#include "testing/TimeScale.h"
#include "testing/Workers.h"
#include "tools/instrument-sim/InstrumentSimulator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

using testing_kit::pumpUntil;

namespace {

// Counts the link tests and closes that the main dialog asks of the real data manager.
class LinkCountingDataManager : public CZEMIComDataManager
{
public:
    // Raised before the base class is asked, so an attempt counts even when the link is down. That
    // lets a test wait for "three tests made" without an instrument.
    std::atomic<int> tests{0};
    // Lets the destruction test show that the dialog's end closes the link exactly once.
    std::atomic<int> closes{0};

    bool TestConnection() override
    {
        ++tests;
        // The real result goes back unchanged, so the dialog reacts as it would to an uncounted
        // data manager.
        return CZEMIComDataManager::TestConnection();
    }
    bool CloseDataCommunication() override
    {
        ++closes;
        return CZEMIComDataManager::CloseDataCommunication();
    }
};

// The main dialog as the top-level window's creation starts it, with its protected state open to
// the tests.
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

    // Keeps what the start-up itself answered, apart from what Create() returns. The test without
    // a data manager ignores Create()'s result and reads this flag instead. It stays false if
    // start-up never ran.
    bool started = false;

protected:
    bool OnInitDialog() override
    {
        started = CMainDlg::OnInitDialog();
        return started;
    }
};

// Records the menu items the menu manager is asked to delete.
class MenuManagerRecorder : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(MenuManagerRecorder)

public:
    // Holds copies of the message data, so the entries can be compared after the sender's own data
    // has gone.
    QList<tagDELETEMENUITEM_DATA> deleted;

private:
    void OnDeleteMenuItem(IZEMIDataItem* item)
    {
        // The cast is unchecked: it holds because the message map below routes just the delete
        // message here, whose data is this structure. Mapping another message to this handler
        // would need another type.
        deleted.append(*static_cast<const tagDELETEMENUITEM_DATA*>(item->GetData()));
    }
};

ZEMI_BEGIN_SUBMAP(MenuManagerRecorder)
    ZEMI_ON_MESSAGE(message::kMenuDeleteMenuItem, 0, OnDeleteMenuItem)
ZEMI_END_SUBMAP()

// The log as the main thread wrote it: the state thread writes its lines while start-up goes on.
std::string withoutStateThreadLines(const std::string& log)
{
    // Works by line prefix, since the lines of both threads can interleave in any order. For
    // example "Entered x\nLoading Views:\n" becomes "Loading Views:\n", which makes consecutive
    // main-thread lines comparable as one block.
    std::string kept;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("Entered ") || line.starts_with("Leaving "))
            continue;
        // getline removes the line end, so it is put back here. A last line without one gains it,
        // and an empty line is kept as a bare line end.
        kept += line + '\n';
    }
    return kept;
}

// Controls carry their template number in the object name: 1001 is looked up as "ctl1001". The
// search goes through nested children too, so a control that sits in a child window is found from
// the dialog. The answer is null when no such child exists or when it is not of the requested
// Widget class.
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
        // A fatal failure here skips the test body, but TearDown still runs; its two resets work
        // on empty members as well.
        ASSERT_TRUE(m_session.ready());
        // The session has to be ready first. The fixture never deletes this object and keeps a
        // bare pointer to it, which tests go on using after the dialog has gone, for as long as
        // m_rig exists.
        dm = new LinkCountingDataManager();
        m_rig.emplace(dm);
    }

    void TearDown() override
    {
        // The program's order: the main dialog goes before the data manager.
        dialog.reset();
        m_rig.reset();
    }

    StartedMainDlg& start()
    {
        dialog = std::make_unique<StartedMainDlg>();
        // The filter goes on before Create(), so commands that start-up itself posts to the dialog
        // are recorded too.
        dialog->installEventFilter(&commands);
        // These checks do not abort, because the fatal gtest macros can only be used in functions
        // that return void and this one returns the dialog.
        EXPECT_TRUE(dialog->Create());
        EXPECT_TRUE(dialog->started);
        return *dialog;
    }

    // The look of the Measure button as a number: 2 while disconnected, 1 while connected but with
    // nothing that can be measured, 0 when a measurement can start. It needs a dialog that has
    // been started.
    int measureState() { return controlOf<CStateButton>(*dialog, CMainDlg::IDC_MEASURE)->GetActiveState(); }

    // Writes a file into a folder of the application data (made when missing); its path.
    QString writeAppDataFile(const char* folder, const QString& name, const QByteArray& text)
    {
        const QString directory = QDir(m_session.appDataDir()).filePath(QLatin1String(folder));
        EXPECT_TRUE(QDir().mkpath(directory));
        const QString path = QDir(directory).filePath(name);
        QFile file(path);
        // Truncating lets a test write the same file name again with new content, as the
        // service-mode cases do with one document after another.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file object is local, so the text is flushed and the file closed on return, before a
        // dialog can read it.
        file.write(text);
        return path;
    }

    // The three custom views of the loading check: "MyView.view" with two graphs, "my view.view"
    // and a hidden one; the path of the first.
    QString writeThreeCustomViews()
    {
        const QString myView = writeAppDataFile(kCustomViewsFolder, QStringLiteral("MyView.view"), kImpedanceView);
        writeAppDataFile(kCustomViewsFolder, QStringLiteral("my view.view"), kViewB);
        writeAppDataFile(kCustomViewsFolder, QStringLiteral("Hidden.view"), kHiddenView);
        // The key is the file name in lower case although the file is "Hidden.view". With the
        // value "1" the view is still loaded and keeps its presets, but gets no page in the tab
        // control.
        SetConfigString(QStringLiteral("CustomView"), QStringLiteral("hidden.view"), QStringLiteral("1"));
        return myView;
    }

    // Reads the captions from the tab strip in page order, with the nameplate page at index 0. It
    // uses the fixture's dialog without a check, so it may only be called while one exists.
    QStringList pageCaptions() const
    {
        QStringList captions;
        CTabCtrlSSL* tabs = dialog->GetTabCtrl();
        for (int index = 0; index < tabs->GetSSLPageCount(); ++index)
            captions.append(tabs->tabBar()->tabText(index));
        return captions;
    }

    // Declared first and therefore destroyed last, so the folder and session outlast the other
    // members.
    testing_kit::MainDialogSession m_session;
    // Answers message boxes by script and records them. Without it a prompt raised during a test
    // would wait for a person.
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    // Scaled periods last a quarter of their normal length, so a 1000 ms period would take 250 ms.
    // Tests that wait in periods must ask for the scaled length, as pumpPeriods does.
    testing_kit::ScopedTimeScale m_scale{0.25};
    LinkCountingDataManager* dm = nullptr;
    std::optional<testing_kit::BusRig> m_rig;
    CommandRecorder commands;
    // TearDown empties this explicitly. Left to member destruction, m_stdout would go first
    // because it is declared later.
    std::unique_ptr<StartedMainDlg> dialog;
    // What start-up writes to standard output, when a test captures it. The log window gives
    // the stream back to it when the dialog ends, so it outlives the dialog.
    std::optional<StdoutCapture> m_stdout;
};

TEST_F(MainDlgTest, TemplateHoldsEveryControlByItsId)
{
    StartedMainDlg& dlg = start();
    for (int id : {1001, 1002, 1003, 1005, 1006, 1007, 1008, 1016, 1020, 1027, 1028, 1029, 1031, 1092, 1087, 1172, 1174,
                   1173, 1175, 1189}) {
        SCOPED_TRACE(id);
        EXPECT_NE(controlOf(dlg, id), nullptr);
    }
    // These three labels come up without text straight after start-up.
    for (int id : {1008, 1016, 1189}) {
        auto* label = controlOf<QLabel>(dlg, id);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->text().isEmpty());
    }
    // isVisibleTo asks whether the control would show if the dialog did. The dialog is never shown
    // in this test, so plain isVisible would be false for every control.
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
    // The filter bar exists as a hidden child, but it is not handed to the bottom window as its
    // filter. Having the widget and having it placed are two separate things here.
    EXPECT_EQ(bottom->GetFilter(), nullptr);

    // Stop shows its only look from the start.
    EXPECT_EQ(controlOf<CStateButton>(dlg, CMainDlg::IDC_STOP)->GetActiveState(), 0);
    // Three looks match the values 0 to 2 that measureState() can answer in these tests.
    EXPECT_EQ(controlOf<CStateButton>(dlg, CMainDlg::IDC_MEASURE)->GetStateCount(), 3);
}

TEST_F(MainDlgTest, JoinsTheBusWithItsHelpersModelsWindowAndFilterBar)
{
    // Written before start(), because the models window has to come up with this width already in
    // force.
    SetConfigString(QStringLiteral("GraphSettings"), QStringLiteral("DefaultCurveWidth"), QStringLiteral("3"));
    StartedMainDlg& dlg = start();
    EXPECT_TRUE(dlg.IsInitialized());
    for (quint16 id : {CMainDlg::kOpenHelper, CMainDlg::kRecordingHelper, CMainDlg::kUploadHelper, CMainDlg::kStoreHelper})
        EXPECT_NE(dm->GetHelperManager(id), nullptr) << id;
    // Number 2 lies between the helper ids in use (0, 1, 3 and 4) and has no helper of its own.
    EXPECT_EQ(dm->GetHelperManager(2), nullptr);
    // The models window answers on the bus, with the configured default width.
    int width = 0;
    // The answer is written through the pointer. Starting from 0 makes an unanswered message fail
    // the check instead of passing by chance.
    ZEMISendMessage(message::kGraphGetDefaultWidth, &width);
    EXPECT_EQ(width, 3);
    // Offering no model is refused with the text "ERROR", so the caller of this request gets its
    // result as a string.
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
    // Of the states tried, just 2 shows Connect. The unlisted number 7 behaves like 0 and 1, so
    // the choice depends on one value and not on a list of known ones. Going 0, 2, 1 also swaps
    // the buttons in both directions.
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
    // A missing connection decides first: the first row gives 2 although a sweep is selected. Once
    // connected, any single obstacle gives 1: the sweep is measured already, it is read-only, or
    // none is selected. Only a selected, unmeasured, writable sweep gives 0.
    const Case cases[] = {
        {"disconnected", false, true, false, false, 2},
        {"ready", true, true, false, false, 0},
        {"measured", true, true, true, false, 1},
        {"read-only", true, true, false, true, 1},
        {"nothing selected", true, false, false, false, 1},
    };
    StartedMainDlg& dlg = start();
    // Start-up has already applied the disconnected look, before any flag is set by hand.
    EXPECT_EQ(measureState(), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.m_bConnected = c.connected;
        dlg.m_bSweepSelected = c.selected;
        dlg.m_bSweepMeasured = c.measured;
        dlg.m_bReadOnly = c.readOnly;
        // Setting the flags alone changes nothing on screen; this call derives the look of the
        // button from them.
        dlg.UpdateStateButtons();
        EXPECT_EQ(measureState(), c.state);
    }
}

TEST_F(MainDlgTest, LayoutPutsTheActionColumnRightOfTheTabsAndFollowsThePanes)
{
    StartedMainDlg& dlg = start();
    dlg.resize(1000, 700);
    // Called by hand because Qt holds back resize events for a window that is not visible, so
    // resize() alone would not lay out the controls.
    dlg.UpdateLayout();
    QWidget* workspace = controlOf(dlg, CMainDlg::IDC_TAB_WORKSPACE);
    QWidget* measure = controlOf(dlg, CMainDlg::IDC_MEASURE);
    QWidget* connect = controlOf(dlg, CMainDlg::IDC_CONNECT);
    EXPECT_GT(measure->x(), workspace->geometry().right());
    EXPECT_LT(measure->y(), connect->y());
    // Each pair shares one rectangle, so swapping Measure for Stop or Connect for Disconnect moves
    // nothing else in the column.
    EXPECT_EQ(controlOf(dlg, CMainDlg::IDC_STOP)->geometry(), measure->geometry());
    EXPECT_EQ(controlOf(dlg, CMainDlg::IDC_DISCONNECT)->geometry(), connect->geometry());
    // QRect::bottom() is the last row inside the rectangle, top + height - 1. The bottom window
    // therefore begins at that value plus one, with neither gap nor overlap.
    EXPECT_EQ(dlg.GetBottomWindow()->geometry().top(), workspace->geometry().bottom() + 1);
    EXPECT_GT(dlg.GetMinWidth(), 0);
    EXPECT_GT(dlg.GetMinHeight(), 0);

    // Without actions and panes the tabs take the whole dialog.
    const int widthWithActions = workspace->width();
    dlg.m_bActionsShown = false;
    dlg.m_bModelsShown = false;
    // The flags are merely wishes until the layout is rebuilt, which hides the controls and hands
    // their room to the tabs.
    dlg.RebuildLayout();
    EXPECT_FALSE(measure->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.GetBottomWindow()->isVisibleTo(&dlg));
    EXPECT_GT(workspace->width(), widthWithActions);
    // The tabs now reach into the strip at the lower edge that the bottom window had occupied in
    // the dialog's 700 rows.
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
    // A second rebuild with nothing changed must end in the same geometry, so rebuilding can be
    // repeated freely.
    dlg.RebuildLayout();
    EXPECT_EQ(models->geometry(), dlg.GetBottomWindow()->rect());
}

// The main dialog as a person sees it at start-up with the views loaded and the first view tab
// in front: Measure red while disconnected, the view's graphs stacked under their captions.
TEST_F(MainDlgTest, ScreenshotShowsMeasureRedWhileDisconnected)
{
    writeThreeCustomViews();
    StartedMainDlg& dlg = start();
    dlg.resize(1000, 700);
    dlg.show();
    CBaseViewTab* page = dlg.GetViewTab(0);
    ASSERT_NE(page, nullptr);
    // Page 0 is the nameplate, so view tab 0 is page 1 of the tab control. The two numberings are
    // one apart throughout these tests.
    ASSERT_TRUE(dlg.GetTabCtrl()->ActivateSSLPage(1));
    ASSERT_EQ(dlg.GetTabCtrl()->GetSSLPage(1), page);
    // Lets pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    const QImage picture = dlg.grab().toImage();
    EXPECT_FALSE(testing_kit::saveScreenshot(picture, QStringLiteral("main-dialog")).isEmpty());

    QWidget* measure = controlOf(dlg, CMainDlg::IDC_MEASURE);
    // Positions have to be mapped into the dialog, since the picture was taken of the whole
    // dialog. Using them directly as pixels holds at a device pixel ratio of one.
    const QPoint centre = measure->mapTo(&dlg, measure->rect().center());
    EXPECT_EQ(QColor(picture.pixel(centre)), QColor(255, 0, 0));
    EXPECT_TRUE(picture.rect().contains(measure->geometry()));

    // The tab strip shows its captions above the page.
    QTabBar* strip = dlg.GetTabCtrl()->tabBar();
    EXPECT_EQ(strip->height(), strip->sizeHint().height());
    // Compares the row just below the strip with the top row of the page, both in dialog
    // coordinates, so the page cannot cover the captions.
    EXPECT_LE(strip->mapTo(&dlg, QPoint(0, strip->height())).y(), page->mapTo(&dlg, QPoint(0, 0)).y());

    ASSERT_TRUE(page->isVisible());
    // Limited to direct children, so that an equally numbered control deeper inside the page
    // cannot be taken for the view's own caption or graph.
    QWidget* caption = page->findChild<QWidget*>(QStringLiteral("ctl233"), Qt::FindDirectChildrenOnly);
    QWidget* graph = page->findChild<QWidget*>(QStringLiteral("ctl235"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(graph, nullptr);
    EXPECT_GE(graph->y(), caption->geometry().bottom());
    EXPECT_TRUE(page->rect().contains(caption->geometry()));
    EXPECT_TRUE(page->rect().contains(graph->geometry()));
    const QRect pageRect(page->mapTo(&dlg, QPoint(0, 0)), page->size());
    EXPECT_TRUE(picture.rect().contains(pageRect));
    EXPECT_EQ(picture.pixelColor(graph->mapTo(&dlg, graph->rect().center())), QColor(Qt::white));
}

TEST_F(MainDlgTest, DestructionTakesPanesDownBeforeTheHelpersAndClosesTheLink)
{
    StartedMainDlg& dlg = start();
    QStringList order;
    // Notes the moment an object is destroyed by appending its name to the list. The name is
    // captured by value because the parameter is gone by then, while the list is captured by
    // reference and has to outlive the objects. The assertion leaves just the lambda, not the
    // whole test.
    const auto watch = [&order](QObject* object, const QString& name) {
        ASSERT_NE(object, nullptr) << name.toStdString();
        QObject::connect(object, &QObject::destroyed, [&order, name] { order.append(name); });
    };
    watch(controlOf(*dlg.GetBottomWindow(), CMainDlg::IDC_MODELS), QStringLiteral("models"));
    watch(controlOf(*dlg.GetBottomWindow(), CMainDlg::IDC_FILTER), QStringLiteral("filter"));
    // The data manager hands out an interface, while the destroyed signal belongs to QObject,
    // hence the cast. A helper that is no QObject gives null and is caught inside watch.
    watch(dynamic_cast<QObject*>(dm->GetHelperManager(CMainDlg::kOpenHelper)), QStringLiteral("open"));
    watch(dynamic_cast<QObject*>(dm->GetHelperManager(CMainDlg::kRecordingHelper)), QStringLiteral("recording"));
    watch(dynamic_cast<QObject*>(dm->GetHelperManager(CMainDlg::kUploadHelper)), QStringLiteral("upload"));
    watch(dynamic_cast<QObject*>(dm->GetHelperManager(CMainDlg::kStoreHelper)), QStringLiteral("store"));
    // A QPointer turns null when its object dies, so it can be checked after the dialog has gone.
    QPointer<CLogDlg> log = dlg.GetLogWindow();
    ASSERT_TRUE(log);
    EXPECT_FALSE(log->isVisible());

    dialog.reset();
    // The panes must go while the helpers are still there, and the helpers then leave in the fixed
    // order open, recording, upload, store.
    EXPECT_EQ(order, QStringList({"models", "filter", "open", "recording", "upload", "store"}));
    EXPECT_EQ(dm->closes.load(), 1);
    EXPECT_FALSE(log);
    // The helpers have also left the data manager's table, so it holds no pointer to a destroyed
    // one.
    for (quint16 id : {0, 1, 3, 4})
        EXPECT_EQ(dm->GetHelperManager(id), nullptr) << id;
}

// The main thread holds a tick unanswered when the dialog goes: the destruction does not wait
// for it, the thread ends and the tick never runs.
TEST_F(MainDlgTest, DestroyedWhileATickWaitsForTheMainThread)
{
    StartedMainDlg& dlg = start();
    // The limit keeps a thread that never posts from hanging the test; normally the loop ends at
    // the first tick.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Yields without running the event loop on purpose. Pumping events here would let the main
    // thread answer the tick, and the situation under test would be lost.
    while (dlg.TicksPosted() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // The count stays at one because the thread posts no further tick while the first is
    // unanswered.
    ASSERT_EQ(dlg.TicksPosted(), 1);
    const int tests = dm->tests.load();

    const auto before = std::chrono::steady_clock::now();
    dialog.reset();
    // Had the destructor waited for the answer, it would have waited for its own thread, which is
    // the one that must give it. The two seconds tell an immediate end from one that runs into a
    // time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    // Runs whatever is still queued. A tick that had survived the dialog would raise the test
    // count now.
    QCoreApplication::processEvents();
    EXPECT_EQ(dm->tests.load(), tests);
}

TEST_F(MainDlgTest, LogWindowIsCreatedOnDemandAndShownOrHidden)
{
    StartedMainDlg& dlg = start();
    CLogDlg* log = dlg.GetLogWindow();
    ASSERT_NE(log, nullptr);
    dlg.ShowLogWindow(true);
    // Showing reuses the existing window instead of making a second one, and hiding below leaves
    // the pointer valid.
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
    // The order matters, because the configured folder stays set once the second row has written
    // it. The first row therefore has to run without it. The second shows that the configured
    // folder wins over the given one, and that its closing slash is not doubled: "/conf/" and
    // "Test1" give "/conf/Test1.zemi".
    const Case cases[] = {
        {"given folder", QStringLiteral("Test1"), QStringLiteral("/data/tests"), QString(),
         QStringLiteral("/data/tests/Test1.zemi")},
        {"configured folder", QStringLiteral("Test1"), QStringLiteral("/data/tests"), QStringLiteral("/conf/"),
         QStringLiteral("/conf/Test1.zemi")},
    };
    StartedMainDlg& dlg = start();
    QList<FileChoiceRequest> asked;
    QStringList answer{QStringLiteral("/chosen/file.zemi")};
    // The chooser is global and this lambda refers to local variables, so the previous one has to
    // be put back before the test ends. An empty answer stands for a cancel, with filter index 0.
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
    // The list was last cleared at the start of the second case, so it holds that request and this
    // one.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].proposedPath.endsWith(QStringLiteral(".zemi")));
    // Rules out a proposal made of the bare extension, which would mean that no name had been
    // generated.
    EXPECT_FALSE(asked[1].proposedPath.endsWith(QStringLiteral("/.zemi")));
    SetFileChooser(previous);
}

TEST_F(MainDlgTest, ListFilesMatchesWithoutRegardToCaseAndSortsSo)
{
    StartedMainDlg& dlg = start();
    const QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QDir folder(scratch.path());
    for (const char* name : {"b.view", "A.VIEW", "c.txt"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Folders and links with a matching name are listed like files, even a link whose target does
    // not exist. Callers must be ready for names that cannot be opened.
    ASSERT_TRUE(folder.mkdir(QStringLiteral("d.view")));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("missing")), folder.filePath(QStringLiteral("e.view"))));
    QStringList names;
    dlg.ListFiles(folder.path(), QStringLiteral("*.view"), names);
    EXPECT_EQ(names, QStringList({"A.VIEW", "b.view", "d.view", "e.view"}));
    dlg.ListFiles(folder.filePath(QStringLiteral("nowhere")), QStringLiteral("*.view"), names);
    // The list is replaced, not extended: the four names from the call before are gone when the
    // folder does not exist.
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(MainDlgTest, DeleteMenuItemAsksTheMenuManager)
{
    StartedMainDlg& dlg = start();
    MenuManagerRecorder menuManager;
    // Attached after start-up, so that just the request made below is counted.
    ASSERT_TRUE(m_rig->attach(menuManager));
    dlg.DeleteMenuItem(40123);
    ASSERT_EQ(menuManager.deleted.size(), 1);
    // The number travels as text: 40123 is sent as the item "40123" of the menu "MAIN_MENU".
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
        // The inner block ends the dialog before the configuration and the session are taken down.
        CMainDlg dlg;
        EXPECT_FALSE(dlg.InitDataManagers());
        EXPECT_FALSE(dlg.IsInitialized());
        // With no data manager there is no link to ask, and the answer is false instead of a
        // crash.
        EXPECT_FALSE(dlg.CheckConnectionAlive());
    }
    // Configuration and session are global, so they are reset here for the tests that follow in
    // the same process. The fixture is not used, which leaves this to the test.
    UninitializeConfig();
    SetSession(QString());
}

// Without a data manager start-up says so and stops before any pane, thread or page exists.
TEST(MainDlgWithoutBus, StartUpStopsAtTheDataManagers)
{
    testing_kit::TempAppData appData;
    SetSession(QStringLiteral("ZEMI"));
    ASSERT_TRUE(QDir().mkpath(appData.appDataDir()));
    const testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    {
        StartedMainDlg dlg;
        // The result is left unchecked, because the test is about the start-up's own answer, which
        // StartedMainDlg keeps.
        dlg.Create();
        EXPECT_FALSE(dlg.started);
        ASSERT_EQ(prompt->asked().size(), 1);
        EXPECT_EQ(prompt->asked().first().text, QStringLiteral("Error init data manager"));
        EXPECT_EQ(dlg.GetBottomWindow(), nullptr);
        EXPECT_EQ(dlg.GetNameplateTab(), nullptr);
        // A thread that was never started reports 1. After a complete start-up the value is 0,
        // which means idle.
        EXPECT_EQ(dlg.GetThreadState(), 1);
        // The log window already exists at this point, so it is created before the data managers
        // are set up.
        EXPECT_NE(dlg.GetLogWindow(), nullptr);
    }
    UninitializeConfig();
    SetSession(QString());
}

TEST(MainDlgMenus, SearchesWalkTheSubMenus)
{
    QMenu root;
    // The number stored as the action's data is the command id that FindMenuOfCommand searches
    // for. The captions play no part.
    root.addAction(QStringLiteral("one"))->setData(1);
    QMenu* file = root.addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("two"))->setData(2);
    file->addSeparator();
    QMenu* recent = file->addMenu(QStringLiteral("Recent"));
    recent->addAction(QStringLiteral("three"))->setData(3);

    // The answer is the menu that holds the item directly, not the one where the search began:
    // command 3 is found in "Recent", two levels below the root.
    EXPECT_EQ(CMainDlg::FindMenuOfCommand(&root, 1), &root);
    EXPECT_EQ(CMainDlg::FindMenuOfCommand(&root, 3), recent);
    EXPECT_EQ(CMainDlg::FindMenuOfCommand(&root, 99), nullptr);
    EXPECT_EQ(CMainDlg::FindMenuOfSubMenu(&root, recent), file);
    EXPECT_EQ(CMainDlg::FindMenuOfSubMenu(&root, file), &root);
    // The search only goes downwards, so starting at "Recent" cannot find its own parent "File".
    EXPECT_EQ(CMainDlg::FindMenuOfSubMenu(recent, file), nullptr);
    // Separators count as positions: "two" is at 0, the separator at 1 and "Recent" at 2. Only
    // direct sub menus are considered, so the root answers -1 for "Recent".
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
        // Opened before start(), so that the dialog's state thread finds a working link from its
        // first tick.
        ASSERT_TRUE(dm->CreateDataCommunication(1, nullptr));
        // Drops whatever was exchanged while the link was opened, so later counts start at zero.
        m_sim.clearReceivedLines();
    }
    // Counts lines that equal "IS_ALIVE" exactly; each stands for one link test that reached the
    // instrument.
    int isAliveCount() const { return static_cast<int>(m_sim.receivedLines().count(QStringLiteral("IS_ALIVE"))); }
    static void pumpPeriods(int periods)
    {
        // The condition is never met, so this runs the event loop for the whole time. A plain
        // sleep would leave the main thread unable to answer ticks, and a missing link test would
        // prove nothing.
        testing_kit::pumpUntil([] { return false; }, periods * platform::scaledMilliseconds(CStateThread::kTickPeriodMs));
    }

    // Belongs to the derived class, yet it outlives dialog and bus, because TearDown ends those
    // before any member is destroyed.
    instrument_sim::InstrumentSimulator m_sim;
};

TEST_F(MainDlgLinkTest, IdleTestsTheLinkOncePerPeriodAndBusyHaltsTheTests)
{
    connectLink();
    // Taken before the dialog exists, so the measured span covers the whole life of the thread and
    // the limit below cannot come out too small.
    const auto started = std::chrono::steady_clock::now();
    StartedMainDlg& dlg = start();
    ASSERT_TRUE(pumpUntil([&] { return isAliveCount() >= 3; }));
    EXPECT_TRUE(dlg.IsConnected());
    // Never more than one test per period of quiet.
    const auto periods = (std::chrono::steady_clock::now() - started)
        / std::chrono::milliseconds(platform::scaledMilliseconds(CStateThread::kTickPeriodMs));
    // The division drops the started period: 3.4 periods count as 3, and the one added allows for
    // the tick within the remainder.
    EXPECT_LE(dlg.TicksPosted(), periods + 1);

    dlg.EnterBusyState();
    EXPECT_TRUE(dlg.GetStateManager().IsBusy());
    // Entering twice does not stack, since the single LeaveBusyState below is enough to return to
    // idle.
    dlg.EnterBusyState();
    // Cleared once busy has begun, so a test made just before does not count against the quiet
    // time.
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
    // Starts from a state other than disconnected, so that the later disconnect is a visible
    // change of the dialog.
    dlg.SetConnectionState(0);
    ASSERT_TRUE(pumpUntil([&] { return dlg.IsConnected(); }));
    EXPECT_EQ(measureState(), 1);

    instrument_sim::Reply dropped;
    // The simulator swallows the question without an answer, which looks to the dialog like an
    // instrument that has gone silent while the port remains open.
    dropped.drop = true;
    m_sim.setReply(QStringLiteral("IS_ALIVE"), dropped);
    // Waits for both the message and the disconnect command, because they need not arrive in the
    // same turn of the event loop.
    ASSERT_TRUE(pumpUntil([&] { return !prompt->asked().isEmpty() && !commands.commands.isEmpty(); }));
    const int posted = dlg.TicksPosted();
    // Two more ticks pass with the link still dead. They give a second report the chance to appear
    // before the prompts are counted.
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
    // Three failed tests, but the link was never seen alive. Only the step from connected to lost
    // raises the message and the disconnect command.
    ASSERT_TRUE(pumpUntil([&] { return dm->tests.load() >= 3; }));
    EXPECT_TRUE(prompt->asked().isEmpty());
    EXPECT_TRUE(commands.commands.isEmpty());
    EXPECT_FALSE(dlg.IsConnected());
    EXPECT_EQ(measureState(), 2);
}

// --- Pages and start-up ------------------------------------------------------------------------

TEST_F(MainDlgTest, StartUpLoadsTheViewsIntoTabsAfterTheNameplatePage)
{
    const QString myView = writeThreeCustomViews();
    // Has to be in place before start(), because the views are loaded and logged while the dialog
    // is being created.
    m_stdout.emplace();
    start();
    const std::string log = withoutStateThreadLines(m_stdout->text());
    // The standard folder is empty (made on the way), then the custom views in name order.
    EXPECT_NE(log.find("Loading Views:\n"
                       "Finished loading views\n\n"
                       "Loading Views:\n"
                       "  Loading View File:Hidden.view\n"
                       "  Loading View File:my view.view\n"
                       "  Loading View File:MyView.view\n"
                       "Finished loading views\n\n"),
              std::string::npos)
        << log;
    EXPECT_TRUE(QDir(m_session.appDataDir()).exists(QLatin1String(kStandardViewsFolder)));
    // "Hidden.view" appears in the log above but has no caption here: a hidden view is read and
    // then gets no page.
    EXPECT_EQ(pageCaptions(), (QStringList{"Nameplate (Alt+N)", "B", "Impedance (Ctrl+1)"}));
    EXPECT_EQ(dialog->GetTabCtrl()->GetSSLPage(0), dialog->GetNameplateTab());
    ASSERT_EQ(dialog->GetViewTabCount(), 2);
    // An index past the last view tab answers null, so callers can step through the tabs until
    // then.
    EXPECT_EQ(dialog->GetViewTab(2), nullptr);
    CCustomTab* impedance = dialog->FindCustomTab(myView);
    ASSERT_NE(impedance, nullptr);
    EXPECT_EQ(impedance->GetViewPath(), myView);
    EXPECT_EQ(dialog->GetViewTab(1), impedance);
    EXPECT_EQ(dialog->FindViewTab(impedance->GetIdent()), impedance);
    // Views are found by name without regard to case as well as by their identifier, and both ways
    // lead to the same object.
    EXPECT_EQ(dialog->FindView(QStringLiteral("IMPEDANCE")), dialog->FindView(impedance->GetIdent()));
    EXPECT_NE(dialog->FindPresets(QStringLiteral("hidden")), nullptr);
    EXPECT_TRUE(controlOf<QAbstractButton>(*dialog, CMainDlg::IDC_PRESET_1)->isChecked());

    // The dialog's end takes its view tabs with it.
    QPointer<CCustomTab> watched = impedance;
    dialog.reset();
    EXPECT_FALSE(watched);
}

// The graph-setting buttons in preset order are 1087, 1172, 1174, 1173, 1175: the first checked
// in that order names the preset, which is not the order of the ids.
TEST_F(MainDlgTest, TheFirstCheckedGraphSettingButtonNamesThePreset)
{
    StartedMainDlg& dlg = start();
    struct Case
    {
        std::vector<int> checked;
        int preset;
    };
    // With 1173 and 1174 checked the answer is 2, because 1174 stands third in preset order and
    // 1173 fourth, although 1173 is the smaller id. With 1175 and 1173 it is 3. No checked button
    // gives -1, which callers must not use as an index.
    const Case cases[] = {
        {{}, -1},
        {{1087}, 0},
        {{1172}, 1},
        {{1174}, 2},
        {{1173}, 3},
        {{1175}, 4},
        {{1173, 1174}, 2},
        {{1175, 1173}, 3},
        {{1087, 1175}, 0},
    };
    for (const Case& entry : cases) {
        // Sets every button in each case, the unchecked ones included, so nothing carries over
        // from the case before.
        for (int id : CMainDlg::kPresetButtons)
            controlOf<QAbstractButton>(dlg, id)->setChecked(std::ranges::count(entry.checked, id) > 0);
        EXPECT_EQ(dlg.CheckedPresetIndex(), entry.preset) << ::testing::PrintToString(entry.checked);
    }
}

TEST_F(MainDlgTest, TheCheckedPresetIsAppliedToTheViewTabsWithOneRepaint)
{
    writeAppDataFile(kCustomViewsFolder, QStringLiteral("MyView.view"), kImpedanceView);
    StartedMainDlg& dlg = start();
    ViewBroadcastRecorder repaints;
    // Attached after start-up, so repaints caused by loading the views are not counted.
    m_rig->attach(repaints);
    CBaseViewTab* tab = dlg.GetViewTab(0);
    ASSERT_NE(tab, nullptr);
    // Points at the presets the dialog itself uses, not at a copy, so the changes made below take
    // effect with the next apply.
    TabPresets* presets = dlg.FindPresets(tab->GetIdent());
    ASSERT_NE(presets, nullptr);
    (*presets)[1].autoScale = false;
    (*presets)[1].minimum = 30;
    (*presets)[1].maximum = 3000;

    for (int id : CMainDlg::kPresetButtons)
        controlOf<QAbstractButton>(dlg, id)->setChecked(false);
    // With no button checked nothing is applied, and no repaint is sent either.
    EXPECT_FALSE(dlg.ApplyCheckedPreset());
    EXPECT_EQ(repaints.repaints, 0);

    controlOf<QAbstractButton>(dlg, CMainDlg::IDC_PRESET_2)->setChecked(true);
    EXPECT_TRUE(dlg.ApplyCheckedPreset());
    EXPECT_EQ(repaints.repaints, 1);
    EXPECT_EQ((*presets)[1].name, QStringLiteral("Impedance"));
    tagAXIS_SETTINGS axes;
    tab->GetGraph(0)->GetAxisSettings(&axes);
    // The range of 30 to 3000 given to preset 1 arrives in entry 1 of the first graph's axis
    // settings, stored as float.
    EXPECT_EQ(axes.minimum[1], 30.0F);
    EXPECT_EQ(axes.maximum[1], 3000.0F);
}

TEST_F(MainDlgTest, DeletingAViewFileEndsItsTabAndRemovingTabsLeavesTheNameplate)
{
    const QString myView = writeThreeCustomViews();
    StartedMainDlg& dlg = start();
    // A path that does not exist answers false and leaves the tabs alone.
    EXPECT_FALSE(dlg.DeleteViewFile(myView + QStringLiteral(".none")));
    EXPECT_TRUE(dlg.DeleteViewFile(myView));
    // Both the file and its tab are gone, so the view does not come back at the next start-up.
    EXPECT_FALSE(QFile::exists(myView));
    EXPECT_EQ(pageCaptions(), (QStringList{"Nameplate (Alt+N)", "B"}));
    EXPECT_EQ(dlg.FindCustomTab(myView), nullptr);

    // Removes the views along with their tabs, while the nameplate page, which comes from no view
    // file, stays.
    dlg.RemoveTabs();
    EXPECT_EQ(pageCaptions(), QStringList{"Nameplate (Alt+N)"});
    EXPECT_EQ(dlg.GetViewTabCount(), 0);
    EXPECT_EQ(dlg.FindView(QStringLiteral("B")), nullptr);
}

TEST(MainDlgCommandLine, FilesAreSplitAtQuotesWhenThereAreAnyElseAtBlanks)
{
    struct Case
    {
        QString commandLine;
        QStringList files;
    };
    // A single quote character switches the whole line to splitting at quotes, after which the
    // pieces are trimmed and empty ones dropped. The sixth row gives " /x y.zemi ", two blanks and
    // "/z.zemi", of which two paths remain. In the last row "/a.zemi /b.zemi" stays together as
    // one path, although it would have been split had there been no quotes.
    const Case cases[] = {
        {QString(), {}},
        {QStringLiteral("   "), {}},
        {QStringLiteral("/a.zemi /b.zemi"), {"/a.zemi", "/b.zemi"}},
        {QStringLiteral("/a.zemi  /b.zemi "), {"/a.zemi", "/b.zemi"}},
        {QStringLiteral("\"/my files/a.zemi\""), {"/my files/a.zemi"}},
        {QStringLiteral("\" /x y.zemi \"  \"/z.zemi\""), {"/x y.zemi", "/z.zemi"}},
        // A quote anywhere decides: the text outside the quotes is one path, trimmed.
        {QStringLiteral("/a.zemi /b.zemi \"/c d.zemi\""), {"/a.zemi /b.zemi", "/c d.zemi"}},
    };
    for (const Case& entry : cases) {
        // Each case gets a new dialog that is never created as a window, so splitting the command
        // line needs no bus and no session.
        CMainDlg dlg;
        dlg.SetCommandLine(entry.commandLine);
        EXPECT_EQ(dlg.CommandLineFiles(), entry.files) << entry.commandLine.toStdString();
    }
}

// Watches what start-up sends on the bus, in order, and looks at the dialog when the first view
// folder is announced. It answers "GRAPH_FileExists" as a legend that has every file open.
class StartUpRecorder : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(StartUpRecorder)

public:
    QStringList events;
    // Called while the dialog's Create() is still running, so it must only read what exists by
    // then. It may be left empty.
    std::function<QString()> lookAtDialog;

private:
    void OnSetDefaultWidth(IZEMIDataItem*) { events.append(QStringLiteral("default width")); }
    void OnIdentBroadcast(IZEMIDataItem*)
    {
        events.append(QStringLiteral("views"));
        // The event was appended just before, so the count is 1 at the first view folder alone.
        // Later folders are noted without another look at the dialog.
        if (lookAtDialog && events.count(QStringLiteral("views")) == 1)
            events.append(lookAtDialog());
    }
    void OnStateMenuItem(IZEMIDataItem* item)
    {
        const auto* state = static_cast<const tagSTATEMENUITEM_DATA*>(item->GetData());
        // Joins the fields with bars so that one string shows the whole request, for example "menu
        // state|MAIN_MENU|(SM) |SERVICE_MODE|40100".
        events.append(QStringList{QStringLiteral("menu state"), state->menu, state->captionPrefix, state->state,
                                  state->item}
                          .join(QLatin1Char('|')));
    }
    void OnRegisteredModels(IZEMIDataItem*) { events.append(QStringLiteral("registered models")); }
    void OnApplyModel(IZEMIDataItem* item)
    {
        const auto* apply = static_cast<const tagAPPLYMODEL_DATA*>(item->GetData());
        events.append(QStringLiteral("apply ") + apply->model->GetUniqueIdent());
    }
    void OnFileExists(IZEMIDataItem* item)
    {
        auto* path = static_cast<QString*>(item->GetData());
        events.append(QStringLiteral("file ") + *path);
        // Emptying the sender's own string is the reply that the file is open already. The path
        // must be noted before this, since it is lost afterwards.
        path->clear();
    }
};

ZEMI_BEGIN_SUBMAP(StartUpRecorder)
    ZEMI_ON_MESSAGE(message::kGraphSetDefaultWidth, 0, OnSetDefaultWidth)
    ZEMI_ON_MESSAGE(message::kGraphIndentBroadcast, 0, OnIdentBroadcast)
    ZEMI_ON_MESSAGE(message::kMenuStateMenuItem, 0, OnStateMenuItem)
    ZEMI_ON_MESSAGE(message::kGraphRegistredModels, 0, OnRegisteredModels)
    ZEMI_ON_MESSAGE(message::kGraphApplyModel, 0, OnApplyModel)
    ZEMI_ON_MESSAGE(message::kGraphFileExists, 0, OnFileExists)
ZEMI_END_SUBMAP()

TEST_F(MainDlgTest, StartUpRunsItsStepsInOrder)
{
    writeAppDataFile("", QStringLiteral("AppData.xml"),
                     "<ZemicoreAppData><ServiceMode><Id>40100</Id><Id/><Id>40200</Id></ServiceMode>"
                     "</ZemicoreAppData>");
    writeThreeCustomViews();
    const QString impedance = QStringLiteral("B9A35377-10C4-4d92-B373-4079B3DD0E77");
    // The entry for this identifier with the value "1" is what makes start-up apply the model,
    // seen below as the "apply" event.
    SetConfigString(QStringLiteral("Models"), impedance, QStringLiteral("1"));
    StartUpRecorder recorder;
    ASSERT_TRUE(m_rig->attach(recorder));
    recorder.lookAtDialog = [this] {
        CButtomWnd* bottom = dialog->GetBottomWindow();
        return QStringLiteral("pages %1, thread %2, log %3, models %4")
            .arg(dialog->GetTabCtrl()->GetSSLPageCount())
            .arg(dialog->GetThreadState())
            .arg(dialog->GetLogWindow() != nullptr)
            .arg(bottom && bottom->GetModels() == dialog->GetModelsControl());
    };

    // Built by hand instead of through start(), because the command line has to be set between
    // construction and Create(). Assigning the member first also lets lookAtDialog reach the
    // dialog during Create().
    dialog = std::make_unique<StartedMainDlg>();
    dialog->installEventFilter(&commands);
    dialog->SetCommandLine(QStringLiteral("\"/data/a b.zemi\" \"/data/c.zemi\""));
    ASSERT_TRUE(dialog->Create());

    // Before the views: the log window, the models window in the bottom window, the state thread
    // idle and the nameplate page; after them the models, service mode, saved models and files.
    EXPECT_EQ(recorder.events, (QStringList{"default width", "views", "pages 1, thread 0, log 1, models 1", "views",
                                            "menu state|MAIN_MENU|(SM) |SERVICE_MODE|40100",
                                            "menu state|MAIN_MENU|(SM) |SERVICE_MODE|40200", "registered models",
                                            "apply " + impedance, "file /data/a b.zemi", "file /data/c.zemi"}));
    EXPECT_TRUE(dialog->started);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ZEMI (Disconnected)"));
    EXPECT_EQ(dialog->GetViewTabCount(), 2);
    EXPECT_FALSE(controlOf(*dialog, CMainDlg::IDC_STATIC_1008)->isVisibleTo(dialog.get()));
    EXPECT_EQ(dialog->GetThreadState(), 0);

    // The built-in models and the custom model's template are registered with the models window.
    tagREGISTEREDLIST_DATA registered;
    ZEMISendMessage(message::kGraphRegistredModels, &registered);
    ASSERT_NE(registered.models, nullptr);
    EXPECT_EQ(registered.models->size(), 5);

    // Each file the legend has open already is reported, none opened.
    ASSERT_EQ(prompt->asked().size(), 2);
    for (const testing_kit::ScriptedPrompt::Asked& asked : prompt->asked())
        EXPECT_EQ(asked.text, QStringLiteral("File already opened."));
    // Not instrument model 1: no connect command.
    QCoreApplication::processEvents();
    EXPECT_FALSE(commands.commands.contains(CMainDlg::kConnectCommand));
}

// --- Calculation models at start-up ------------------------------------------------------------

// Records the fixed identifiers of the models offered to the models window, in order, and the
// models window's unregistrations.
class ModelRegistrationRecorder : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(ModelRegistrationRecorder)

public:
    QStringList registered;
    QStringList unregistered;

private:
    // Both are text requests; the recorder's empty reply adds nothing to the models window's.
    QString OnRegisterModel(IZEMIDataItem* item)
    {
        // A request without a model is noted as an empty identifier, so it still shows up in the
        // count.
        const auto* model = static_cast<const IBaseModel*>(item->GetData());
        registered.append(model ? model->GetUniqueIdent() : QString());
        return {};
    }
    QString OnUnregisterModel(IZEMIDataItem* item)
    {
        unregistered.append(*static_cast<const QString*>(item->GetData()));
        return {};
    }
};

ZEMI_BEGIN_SUBMAP(ModelRegistrationRecorder)
    ZEMI_ON_TEXTREPLY(message::kGraphRegisterModel, 0, OnRegisterModel)
    ZEMI_ON_TEXTREPLY(message::kGraphUnregisterModel, 0, OnUnregisterModel)
ZEMI_END_SUBMAP()

// A model file; the elements inside the root as given.
QByteArray customModelFile(const QByteArray& inside)
{
    // The content is inserted as it stands, which lets a test leave out an element and so produce
    // a file that is not accepted as a model.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZemicoreModel version=\"1\">" + inside + "</ZemicoreModel>";
}

// A complete small model with one formula and one unit. The identifier and name are inserted
// without escaping, so they must not contain markup characters.
QByteArray namedCustomModelFile(const QByteArray& ident, const QByteArray& name)
{
    return customModelFile("<Ident>" + ident + "</Ident><Name>" + name
                           + "</Name><Constants/><Calculations><Formula type=\"4\">ch1/ch0</Formula></Calculations>"
                             "<Units><Unit type=\"4\">Ohm</Unit></Units>");
}

const QString kCustomTemplateIdent = QStringLiteral("333AB9C4-CA3C-4631-987D-E5EA314AEFC4");
const QString kAdmittanceIdent = QStringLiteral("FA125DDA-DFC3-411a-9BDC-C5C031785AA0");
const QString kImpedanceIdent = QStringLiteral("B9A35377-10C4-4d92-B373-4079B3DD0E77");

// The registered models by display name, as the models window lists them.
QStringList registeredModelNames()
{
    tagREGISTEREDLIST_DATA registered;
    ZEMISendMessage(message::kGraphRegistredModels, &registered);
    QStringList names;
    // The pointer stays null when nobody on the bus answers, and the result is then an empty list.
    if (registered.models != nullptr) {
        for (IBaseModel* model : *registered.models)
            names.append(model->GetModelName());
    }
    // Sorted, so that comparisons do not depend on the order of registration.
    names.sort();
    return names;
}

// Answers the first model whose display name matches exactly, or null. The pointer refers to the
// registered model itself, so it must not be used once that model has been unregistered.
IBaseModel* registeredModelNamed(const QString& name)
{
    tagREGISTEREDLIST_DATA registered;
    ZEMISendMessage(message::kGraphRegistredModels, &registered);
    if (registered.models == nullptr)
        return nullptr;
    for (IBaseModel* model : *registered.models) {
        if (model->GetModelName() == name)
            return model;
    }
    return nullptr;
}

TEST_F(MainDlgTest, StartUpRegistersTheBuiltInModelsInOrderAndAppliesTheSavedOnes)
{
    writeAppDataFile("", QStringLiteral("AppData.xml"),
                     "<ZemicoreAppData><ServiceMode><Id>40111</Id><Id></Id><Id>X</Id></ServiceMode></ZemicoreAppData>");
    SetConfigString(QStringLiteral("Models"), kImpedanceIdent, QStringLiteral("1"));
    // Both recorders join before start(), since the registrations and the applying of saved models
    // happen while the dialog is created.
    ModelRegistrationRecorder registrations;
    ASSERT_TRUE(m_rig->attach(registrations));
    StartUpRecorder recorder;
    ASSERT_TRUE(m_rig->attach(recorder));

    start();

    ASSERT_EQ(registrations.registered.size(), 5);
    // The template for custom models is offered first and the other built-in models after it. The
    // list keeps the order of arrival, so a changed order would fail here.
    EXPECT_EQ(registrations.registered.mid(0, 3), (QStringList{kCustomTemplateIdent, kAdmittanceIdent, kImpedanceIdent}));
    EXPECT_TRUE(registrations.registered.at(3).startsWith(QStringLiteral("8FE085ED-B11A-")));
    EXPECT_TRUE(registrations.registered.at(4).startsWith(QStringLiteral("8FE085ED-B191-")));
    // Empty ids are skipped; any other text names an item.
    EXPECT_EQ(recorder.events.filter(QStringLiteral("menu state")),
              (QStringList{"menu state|MAIN_MENU|(SM) |SERVICE_MODE|40111", "menu state|MAIN_MENU|(SM) |SERVICE_MODE|X"}));
    EXPECT_EQ(recorder.events.filter(QStringLiteral("apply ")), QStringList{"apply " + kImpedanceIdent});
}

// Every non-empty "Id" of "ServiceMode" names a menu item; a document that is not the
// application data's adds none.
TEST_F(MainDlgTest, ServiceModeItemsComeFromTheApplicationData)
{
    struct Case
    {
        const char* name;
        QByteArray document;
        QStringList items;
    };
    // In the second row the first id is well formed, but the document is never closed. It adds no
    // item at all, so a document is taken whole or not at all.
    const Case cases[] = {
        {"ids", "<ZemicoreAppData><ServiceMode><Id>40111</Id><Id></Id><Id>X</Id></ServiceMode></ZemicoreAppData>",
         {"40111", "X"}},
        {"not XML", "<ZemicoreAppData><ServiceMode><Id>40111</Id>", {}},
        {"another root", "<Other><ServiceMode><Id>40111</Id></ServiceMode></Other>", {}},
        {"empty section", "<ZemicoreAppData><ServiceMode/></ZemicoreAppData>", {}},
    };
    // Started before the recorder joins, so the list holds just what the direct calls below send.
    start();
    StartUpRecorder recorder;
    ASSERT_TRUE(m_rig->attach(recorder));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAppDataFile("", QStringLiteral("AppData.xml"), c.document);
        recorder.events.clear();
        // Reads the document anew at each call, which is why the file can be exchanged between
        // cases without another start-up.
        dialog->ReadServiceMode();
        QStringList expected;
        for (const QString& item : c.items)
            expected.append(QStringLiteral("menu state|MAIN_MENU|(SM) |SERVICE_MODE|") + item);
        EXPECT_EQ(recorder.events, expected);
    }
}

// Applying a saved model hands the models window a clone at the end of the list, never the
// registered model itself.
TEST_F(MainDlgTest, ASavedModelIsAppliedAsAClone)
{
    SetConfigString(QStringLiteral("Models"), kImpedanceIdent, QStringLiteral("1"));
    start();

    IBaseModel* registered = nullptr;
    tagREGISTEREDLIST_DATA list;
    ZEMISendMessage(message::kGraphRegistredModels, &list);
    ASSERT_NE(list.models, nullptr);
    for (IBaseModel* model : *list.models) {
        // Compares the fixed identifier, which is the same for every run, to find the original
        // among the registered models.
        if (model->GetUniqueIdent() == kImpedanceIdent)
            registered = model;
    }
    ASSERT_NE(registered, nullptr);
    tagMODELLIST_DATA applied;
    ZEMISendMessage(message::kGraphAppliedModels, &applied);
    ASSERT_EQ(applied.models.size(), 1u);
    // A different object with the same model id: changes to the applied model leave the registered
    // one untouched, while the two can still be matched by id.
    EXPECT_NE(applied.models.front(), registered);
    EXPECT_EQ(applied.models.front()->GetModelId(), registered->GetModelId());
}

TEST_F(MainDlgTest, CustomModelsRegisterWhatReadsAndReloadUnregistersOnlyWhatIsGone)
{
    const QByteArray identOfA = "AAAAAAAA-0000-0000-0000-00000000000A";
    writeAppDataFile("CustomModels", QStringLiteral("a.model"), namedCustomModelFile(identOfA, "Model A"));
    // b takes a's identifier: refused, and never kept.
    writeAppDataFile("CustomModels", QStringLiteral("b.model"), namedCustomModelFile(identOfA, "Model B"));
    // c has no name: not a model file.
    writeAppDataFile("CustomModels", QStringLiteral("c.model"),
                     customModelFile("<Ident>CCCCCCCC-0000-0000-0000-00000000000C</Ident><Constants/><Calculations/>"
                                     "<Units/>"));
    const QString d = writeAppDataFile("CustomModels", QStringLiteral("d.model"),
                                       namedCustomModelFile("DDDDDDDD-0000-0000-0000-00000000000D", "Model D"));
    // Not a model by its name.
    writeAppDataFile("CustomModels", QStringLiteral("notes.txt"), namedCustomModelFile("E", "Model E"));
    ModelRegistrationRecorder registrations;
    ASSERT_TRUE(m_rig->attach(registrations));
    m_stdout.emplace();

    start();

    // The five models of a plain start-up plus A and D. The files b, c and notes.txt add nothing.
    EXPECT_EQ(registeredModelNames().size(), 7);
    EXPECT_EQ(registeredModelNames().filter(QRegularExpression(QStringLiteral("^Model "))),
              (QStringList{"Model A", "Model D"}));
    // c is never offered; b is refused before the models window sees it.
    EXPECT_EQ(registrations.registered.mid(5), (QStringList{QString::fromLatin1(identOfA),
                                                            QStringLiteral("DDDDDDDD-0000-0000-0000-00000000000D")}));
    const std::string log = withoutStateThreadLines(m_stdout->text());
    const std::string folder = QDir(m_session.appDataDir()).filePath(QStringLiteral("CustomModels/")).toStdString();
    EXPECT_NE(log.find("Loading Custom Models:\n"
                       "  Loading Custom Model File:" + folder + "a.model -- SUCCESS\n"
                       "  Loading Custom Model File:" + folder + "b.model -- ERROR (Ident Taken)\n"
                       "  Loading Custom Model File:" + folder + "c.model -- not read\n"
                       "  Loading Custom Model File:" + folder + "d.model -- SUCCESS\n"
                       "Finished Loading Custom Models\n\n"),
              std::string::npos)
        << log;

    // The file of d goes: the reload unregisters d alone and offers nothing again.
    IBaseModel* modelA = registeredModelNamed(QStringLiteral("Model A"));
    ASSERT_NE(modelA, nullptr);
    // Fetched before the reload, because the model can no longer be asked afterwards.
    // Unregistering names a model by this id, not by the identifier in its file.
    const QString idOfD = registeredModelNamed(QStringLiteral("Model D"))->GetModelId();
    ASSERT_TRUE(QFile::remove(d));
    // Drops the start-up registrations, so any entry after the reload would be a model offered a
    // second time.
    registrations.registered.clear();
    dialog->LoadCustomModels();
    EXPECT_TRUE(registrations.registered.isEmpty());
    EXPECT_EQ(registrations.unregistered, QStringList{idOfD});
    EXPECT_EQ(registeredModelNamed(QStringLiteral("Model A")), modelA);
    EXPECT_EQ(registeredModelNamed(QStringLiteral("Model D")), nullptr);

    // A model already gone is not unregistered a second time.
    dialog->LoadCustomModels();
    EXPECT_EQ(registrations.unregistered, QStringList{idOfD});
}

// The models window announces a saved or deleted model file with "GRAPH_ReloadModels".
TEST_F(MainDlgTest, TheReloadMessageBringsTheCustomModelsInLineWithTheFolder)
{
    const QString a = writeAppDataFile("CustomModels", QStringLiteral("a.model"),
                                       namedCustomModelFile("AAAAAAAA-0000-0000-0000-00000000000A", "Model A"));
    start();
    writeAppDataFile("CustomModels", QStringLiteral("saved.model"),
                     namedCustomModelFile("EEEEEEEE-0000-0000-0000-00000000000E", "Model E"));
    ASSERT_TRUE(QFile::remove(a));

    // The list is compared directly after this call, with no events run in between, so the reload
    // has to be finished when the send returns. One file was added and one removed since start-up,
    // which covers both directions at once.
    ZEMISendMessage(message::kGraphReloadModels, nullptr);

    EXPECT_EQ(registeredModelNames().filter(QRegularExpression(QStringLiteral("^Model "))), QStringList{"Model E"});
}

// A measurement file of one sweep; its path.
QString writeMeasurementFile(const QString& path)
{
    testing_kit::SampleMeasurementFile sample;
    sample.addSweep(QStringLiteral("S1")).points = testing_kit::SampleMeasurementFile::points(20);
    // The folder is made first, because one of the callers writes into a subfolder that does not
    // exist yet.
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    EXPECT_TRUE(sample.write(path));
    return path;
}

// The command line's files open in order through the real open helper into the real legend, the
// graphs repainted after each; a file named twice opens once.
TEST_F(MainDlgTest, CommandLineFilesOpenInOrderIntoTheLegend)
{
    QTemporaryDir folder;
    const QString a = writeMeasurementFile(folder.filePath(QStringLiteral("a.zemi")));
    const QString b = writeMeasurementFile(folder.filePath(QStringLiteral("b.zemi")));
    const QString blank = writeMeasurementFile(folder.filePath(QStringLiteral("x y/a.zemi")));
    const QString missing = folder.filePath(QStringLiteral("missing.zemi"));
    const QString notMeasurement = folder.filePath(QStringLiteral("notes.zemi"));
    {
        // The block closes the file, so its text is on disk before a dialog tries to open it.
        QFile notes(notMeasurement);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("not a measurement");
    }
    auto quoted = [](const QString& path) { return QLatin1Char('"') + path + QLatin1Char('"'); };
    struct Case
    {
        const char* name;
        QString commandLine;
        QStringList opened;
        int alreadyOpen;
        QStringList notOpened;
    };
    // In the last row three of the five paths cannot be opened, yet b, which comes after them,
    // still opens. A failure is logged and the remaining paths are taken in turn. The first row
    // has no quotes and splits at the blank, so it relies on a temporary folder whose path
    // contains none.
    const Case cases[] = {
        {"two paths separated by a blank", a + QLatin1Char(' ') + b, {a, b}, 0, {}},
        {"one quoted path with a blank inside", quoted(blank), {blank}, 0, {}},
        {"a file named twice", quoted(a) + QLatin1Char(' ') + quoted(a), {a}, 1, {}},
        {"missing, folder and no measurement file among good ones",
         quoted(missing) + QLatin1Char(' ') + quoted(a) + QLatin1Char(' ') + quoted(folder.path()) + QLatin1Char(' ')
             + quoted(notMeasurement) + QLatin1Char(' ') + quoted(b),
         {a, b}, 0, {missing, folder.path(), notMeasurement}},
    };
    testing_kit::RealLegend legend;
    ASSERT_TRUE(m_rig->attach(legend));
    ASSERT_TRUE(legend.create());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The legend is shared by the cases. A file still held from the case before would be
        // reported as already open instead of being opened.
        legend.closeAllFiles();
        legend.journal.clear();
        // The prompts of all cases pile up in one list, so this index marks where the current case
        // begins.
        const qsizetype promptsBefore = prompt->asked().size();
        m_stdout.emplace();
        // Not done through start(), which leaves no moment to set the command line before
        // Create().
        dialog = std::make_unique<StartedMainDlg>();
        dialog->SetCommandLine(c.commandLine);
        ASSERT_TRUE(dialog->Create());

        // The legend names a file without its extension.
        QStringList held;
        for (const testing_kit::RealLegend::File& file : legend.files())
            held.append(file.name);
        QStringList expectedNames;
        for (const QString& path : c.opened) {
            // Only the last extension is cut: "a.zemi" becomes "a". The file in the folder "x y"
            // is therefore also held as "a", which is why its full path is checked as well.
            expectedNames.append(QFileInfo(path).completeBaseName());
            EXPECT_TRUE(legend.holdsFile(path)) << path.toStdString();
        }
        EXPECT_EQ(held, expectedNames);
        const std::string log = m_stdout->text();
        for (const QString& path : c.opened)
            EXPECT_NE(log.find("Opened file: " + path.toStdString() + "\n"), std::string::npos) << log;
        for (const QString& path : c.notOpened)
            EXPECT_NE(log.find("Could not open file: " + path.toStdString() + "\n"), std::string::npos) << log;
        // One repaint after each path of the command line, the last after the last opening.
        const QStringList heard = legend.names();
        // In the last case 2 opened, 0 already open and 3 refused make 5 paths. The comparison is
        // "at least", since start-up may ask for further repaints of its own.
        const qsizetype paths = c.opened.size() + c.alreadyOpen + c.notOpened.size();
        EXPECT_GE(heard.count(QString::fromLatin1(message::kGraphRepaint)), paths);
        EXPECT_GT(heard.lastIndexOf(QString::fromLatin1(message::kGraphRepaint)),
                  heard.lastIndexOf(QString::fromLatin1(message::kZemiOpenedFile)));
        QStringList alreadyOpen;
        for (qsizetype index = promptsBefore; index < prompt->asked().size(); ++index) {
            if (prompt->asked().at(index).text == QStringLiteral("File already opened."))
                alreadyOpen.append(prompt->asked().at(index).text);
        }
        EXPECT_EQ(alreadyOpen.size(), c.alreadyOpen);
        // Ended inside the loop, because the next case replaces m_stdout and the dialog's log
        // window must have given the stream back by then.
        dialog.reset();
    }
    legend.closeAllFiles();
}

TEST_F(MainDlgTest, InstrumentModelOnePostsTheConnectCommandAfterStartUp)
{
    const QByteArray previous = qgetenv("BrName");
    // Asked separately, because qgetenv gives an empty result both for an unset variable and for
    // one set to nothing, and the two have to be restored differently.
    const bool hadPrevious = qEnvironmentVariableIsSet("BrName");
    qputenv("BrName", "ZEMI150");
    // The connect runs from the queue: with no port stored it asks for one, and is cancelled.
    testing_kit::ModalCanceller portCanceller(QStringLiteral("RS323Dlg"));
    start();
    // Restored straight after start-up and before the checks, so the changed variable cannot reach
    // other tests.
    if (hadPrevious)
        qputenv("BrName", previous);
    else
        qunsetenv("BrName");
    // The connect command was posted, not run at once. It is handled here, while the canceller is
    // still there to close the port dialog that it opens.
    QCoreApplication::processEvents();
    EXPECT_TRUE(commands.commands.contains(CMainDlg::kConnectCommand));
}

// The graph-settings command over the custom views "My View.view" (graph types 4 and 5) and "B".
TEST_F(MainDlgTest, GraphSettingsOpenModelessOverEveryViewTabWithItsPresetsAndKeys)
{
    writeAppDataFile(kCustomViewsFolder, QStringLiteral("My View.view"), kImpedanceView);
    writeAppDataFile(kCustomViewsFolder, QStringLiteral("b.view"), kViewB);
    StartedMainDlg& dlg = start();
    ASSERT_EQ(dlg.GetViewTabCount(), 2);
    // Page 2 is the second view, "Impedance". The settings dialog has no page for the nameplate,
    // so the same view is its page 1 below.
    ASSERT_TRUE(dlg.GetTabCtrl()->ActivateSSLPage(2));
    EXPECT_TRUE(dlg.OnCommand(CMainDlg::IDC_GRAPH_SETTINGS));

    CGraphSettingsDlg* settings = dlg.GetGraphSettingsDlg();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_FALSE(settings->isModal());
    EXPECT_EQ(settings->parentWidget(), &dlg);
    ASSERT_EQ(settings->GetPageCount(), 2);
    // Pages in tab order; the active view tab's page in front.
    const tagGRAPH_TAB* impedance = settings->GetPage(1)->GetTabSettings();
    EXPECT_EQ(settings->GetPage(0)->GetTabSettings()->name, QStringLiteral("B"));
    EXPECT_EQ(impedance->name, QStringLiteral("Impedance"));
    EXPECT_EQ(settings->GetTabCtrl()->GetSSLActivePage(), 1);
    // The prefix comes from the file name, not from the view's name: "My View.view" becomes
    // "my_view", followed by "_custom".
    EXPECT_EQ(impedance->keyPrefix, QStringLiteral("my_view_custom"));
    ASSERT_EQ(impedance->presets.size(), 5U);
    TabPresets* presets = dlg.FindPresets(QStringLiteral("Impedance"));
    ASSERT_NE(presets, nullptr);
    for (size_t index = 0; index < 5; ++index) {
        const tagGRAPHSETTING_LIST& list = impedance->presets[index];
        // The settings dialog works on the dialog's own presets by pointer, so a saved change
        // needs no copying back. The presets must outlive the settings dialog.
        EXPECT_EQ(list.preset, &(*presets)[index]);
        ASSERT_EQ(list.graphs.size(), 2U);
        EXPECT_EQ(list.graphs[1].line, &(*presets)[index].lines[1]);
        EXPECT_EQ(list.graphs[0].type, 4);
        EXPECT_EQ(list.graphs[1].type, 5);
    }

    // Saved through the dialog, the keys are those the view's presets are read from.
    const tagSETTING_BLOCK& second = settings->GetPage(1)->GetBlock(1);
    // A click toggles, so it is made only if automatic scaling is on. The typed limits are meant
    // for the state without it.
    if (second.frequency.autoScale->isChecked())
        second.frequency.autoScale->click();
    second.frequency.minimum->setText(QStringLiteral("20"));
    second.frequency.maximum->setText(QStringLiteral("2000000"));
    settings->findChild<QPushButton*>(QStringLiteral("ctl1"))->click();
    EXPECT_FALSE(settings->isVisible());
    // Preset index 1 gives the section "GraphSetting1", and the key is the prefix followed by
    // "_x_4_max", where 4 is the type of the first graph. The typed 2000000 is stored in the short
    // form "2e6".
    EXPECT_EQ(GetConfigString(QStringLiteral("GraphSetting1"), QStringLiteral("my_view_custom_x_4_max"), QString()),
              QStringLiteral("2e6"));
    TabPresets readBack;
    // Read into a separate set of presets, which proves that the values come from the
    // configuration and not from the dialog's memory.
    dlg.LoadTabSettings(*dlg.FindView(QStringLiteral("Impedance")), readBack);
    EXPECT_EQ(readBack[1].homeMinimum, 20.0);
    EXPECT_EQ(readBack[1].homeMaximum, 2e6);
}

TEST_F(MainDlgTest, GraphSettingsAgainSaveTheOpenDialogAndEndItOnlyWhenItsPagesAccept)
{
    writeAppDataFile(kCustomViewsFolder, QStringLiteral("My View.view"), kImpedanceView);
    StartedMainDlg& dlg = start();
    dlg.OnCommand(CMainDlg::IDC_GRAPH_SETTINGS);
    QPointer<CGraphSettingsDlg> first = dlg.GetGraphSettingsDlg();
    ASSERT_TRUE(first);
    // Refers into the first settings dialog, so it must not be used once that dialog has ended
    // further down.
    const tagSETTING_LINE& row = first->GetPage(0)->GetBlock(0).lines[1];
    if (row.autoScale->isChecked())
        row.autoScale->click();
    // Equal limits are the edge case: the maximum has to be greater than the minimum, so 30 and 30
    // are refused.
    row.minimum->setText(QStringLiteral("30"));
    row.maximum->setText(QStringLiteral("30"));

    // Refused: the same dialog stays open with what the user typed.
    const qsizetype asked = prompt->asked().size();
    // This command number leads to the same settings as IDC_GRAPH_SETTINGS, as does 40024 below.
    // With a dialog open, the command first tries to save it.
    dlg.OnCommand(40015);
    ASSERT_EQ(prompt->asked().size(), asked + 1);
    EXPECT_EQ(prompt->asked().last().text, QStringLiteral("The maximum value must be greater than the minimum value."));
    ASSERT_TRUE(first);
    EXPECT_EQ(dlg.GetGraphSettingsDlg(), first.data());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(row.maximum->text(), QStringLiteral("30"));

    // Accepted: saved, ended, and a new one opens over the presets as they are now.
    row.maximum->setText(QStringLiteral("300"));
    dlg.OnCommand(40024);
    // The pointer is null right after the command, so the old dialog is deleted at once and not
    // left to the event loop.
    EXPECT_FALSE(first);
    CGraphSettingsDlg* second = dlg.GetGraphSettingsDlg();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(GetConfigString(QStringLiteral("GraphSetting0"), QStringLiteral("my_view_custom_y_5_max"), QString()),
              QStringLiteral("300"));
    EXPECT_EQ(second->GetPage(0)->GetBlock(0).lines[1].maximum->text(), QStringLiteral("300"));
}

TEST_F(MainDlgTest, GraphTypeRequestWritesBackOnlyAChosenType)
{
    start();
    struct Case
    {
        const char* name;
        int asked;
        bool ok;
        int after;
    };
    // No model is applied, so the list is empty: only a preset type can come back.
    const Case cases[] = {
        {"nothing chosen and no preset keeps -1", -1, true, -1},
        {"the preset comes back", 7, true, 7},
        {"cancel keeps the number", 5, false, 5},
    };
    for (const Case& c : cases) {
        int type = c.asked;
        QString banner;
        // Queued before the request, because the request does not return while the type list is
        // open. The timer fires inside the list's own event loop and closes it from there.
        QTimer::singleShot(0, [&c, &banner] {
            auto* list = dynamic_cast<CGraphTypesDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(list, nullptr);
            banner = list->Banner()->Title();
            if (c.ok)
                list->accept();
            else
                list->reject();
        });
        ZEMISendMessage(message::kGraphSelectGraphType, &type);
        // With nothing to choose from, accepting gives back the number that came in: 7 stays 7 and
        // -1 stays -1. Cancelling leaves the caller's variable unwritten.
        EXPECT_EQ(type, c.after) << c.name;
        EXPECT_EQ(banner, QStringLiteral("Available/Registered Graph types")) << c.name;
    }
    // A request without a number opens nothing.
    ZEMISendMessage(message::kGraphSelectGraphType, nullptr);
}

} // namespace
