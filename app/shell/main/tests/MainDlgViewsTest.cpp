// The main dialog's view handlers on the real bus in a temporary application-data folder: the
// analyzer tabs chosen in the analyzers dialog, the routing to them, the graph-setting presets,
// the panes, the custom views managed in the views dialog, and the commands for pictures and
// reports.
#include "app/shell/main/MainDlg.h"
#include "testing/MainDialogSession.h"

#include "app/setup/graphdlg/CustomViewDlg.h"
#include "app/setup/graphdlg/GraphTypeDlg.h"
#include "app/setup/graphdlg/ModelDlg.h"
#include "app/setup/report/PrintReportDlg.h"
#include "app/setup/graphdlg/ModelOptionsDlg.h"
#include "app/shell/analyzers/AnalyzersDlg.h"
#include "app/shell/bottom/ButtomWnd.h"
#include "app/shell/main/ReportDialogLink.h"
#include "app/shell/program/App.h"
#include "app/shell/program/SplitterDlg.h"
#include "app/shell/tabs/AnalyzerTab.h"
#include "app/shell/tabs/CustomTab.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/AnalyzerMessages.h"
#include "common/messages/BusRecords.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/GraphRecords.h"
#include "common/messages/GraphWindowMessages.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/ModelRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/ui/KGraphCtrl.h"
#include "config/ZemiConfig.h"
#include "platform/ControlIds.h"
#include "platform/WindowMessage.h"
#include "platform/controls/grid/GridCells.h"
#include "platform/controls/tabs/TabCtrl.h"
#include "testing/AnalyzerManagerStandIn.h"
#include "testing/BusRig.h"
#include "testing/FileSizeLimit.h"
#include "testing/GridClicks.h"
#include "testing/ProgramEnvironment.h"
#include "testing/Screenshots.h"
#include "testing/ScriptedPrompt.h"
#include "testing/TimeScale.h"
#include "testing/WaitDialogRecorder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using testing_kit::AnalyzerManagerStandIn;
using testing_kit::RecordingAnalyzer;

// Hears the broadcasts the view handlers send, by name.
class ViewTrafficRecorder : public DataClientWindow<QObject>
{
    // The bus finds the handlers through this map. Four broadcasts go to the log, while the two
    // selection requests are answered and left out of it, so a test can expect an empty log even
    // when some window asks for the selection.
    ZEMI_DECLARE_SUBMAP(ViewTrafficRecorder)

public:
    // Names in order of arrival, repeats included. Tests clear the list just before the step they
    // measure, because starting the dialog and earlier commands may leave entries of their own.
    QStringList heard;
    // The legend's selection as this recorder answers it.
    QString selectedFile = QStringLiteral("file-1");
    QString selectedSweep = QStringLiteral("sweep-1");

    // Takes the plain C string of the message constants and compares whole names, so one broadcast
    // is not counted for another that merely contains its name.
    int count(const char* name) const { return static_cast<int>(heard.count(QString::fromLatin1(name))); }

private:
    void OnHeard(IZEMIDataItem* item)
    {
        heard.append(item->GetName());
    }
    // The request carries the address of the asker's QString, and the answer is written through
    // it. There is no null check, so the sender must supply a string.
    void OnSelectedFile(IZEMIDataItem* item) { *static_cast<QString*>(item->GetData()) = selectedFile; }
    void OnSelectedSweep(IZEMIDataItem* item) { *static_cast<QString*>(item->GetData()) = selectedSweep; }
};

// A broadcast not listed here is not logged. A test that wants to count another message has to add
// its line first.
ZEMI_BEGIN_SUBMAP(ViewTrafficRecorder)
    ZEMI_ON_MESSAGE(message::kGraphRepaint, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphReapplyModels, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphRecalcModels, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphReapplyModel, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphGetSelectedFile, 1, OnSelectedFile)
    ZEMI_ON_MESSAGE(message::kGraphGetSelectedSweep, 1, OnSelectedSweep)
ZEMI_END_SUBMAP()

// The main dialog with the two layouts counted: the whole one and the bottom window's.
class LayoutCountingMainDlg : public CMainDlg
{
public:
    // The counters are raised before the base class does the real work, so geometry and visibility
    // can be checked in the same test. The pane test zeroes both before each message and expects
    // that laying out the whole window does not raise the bottom count.
    int rebuilds = 0;
    int bottomLayouts = 0;

    void RebuildLayout() override
    {
        ++rebuilds;
        CMainDlg::RebuildLayout();
    }
    void LayoutBottomPanes() override
    {
        ++bottomLayouts;
        CMainDlg::LayoutBottomPanes();
    }
};

// Runs the step on the next modal dialog to show (another than the one in front now), once.
// The polling timer goes with the fixture when no dialog ever shows.
class ModalScript
{
public:
    // The timers have no parent, so they are deleted here. This also ends the polling of a step
    // that found no dialog, and with it any use of what the step captured. A QPointer turns null
    // when its timer is already gone, and deleting null does nothing.
    ~ModalScript()
    {
        for (const QPointer<QTimer>& timer : m_timers)
            delete timer.data();
    }

    // Has to be called before the action that opens the dialog, since that action returns only
    // after the dialog has closed. The zero-interval timer keeps firing in the dialog's own event
    // loop, and that is how the step gets to run while the caller is still waiting.
    void onNext(std::function<void(QWidget*)> step)
    {
        // Remembers the dialog in front now, so a step armed from inside one dialog waits for the
        // next. As a QPointer it turns null when that dialog is destroyed, so a new dialog at the
        // same address is not taken for the old one.
        QPointer<QWidget> current = QApplication::activeModalWidget();
        auto* timer = new QTimer();
        timer->setInterval(0);
        m_timers.append(timer);
        // The timer is also the context object of the connection, so deleting it drops the lambda
        // with everything it captured. The step is held by value because the caller's function
        // object may be gone by the time it runs.
        QObject::connect(timer, &QTimer::timeout, timer, [timer, current, step] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == current)
                return;
            // Stopped before the step runs: the step may click a button that opens another dialog,
            // and in that nested event loop a running timer would start the same step again on the
            // wrong dialog.
            timer->stop();
            step(modal);
        });
        timer->start();
    }

    // A dialog that must not show: each one that does is counted and cancelled.
    int refused = 0;
    // One call covers one dialog, as onNext stops after the first it finds. Rejecting it lets the
    // blocked sender return, so an unwanted dialog shows up as a count of 1 and not as a test that
    // hangs. The step uses this object, which must therefore outlive the wait.
    void refuseAny()
    {
        onNext([this](QWidget* modal) {
            ++refused;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
    }

private:
    QList<QPointer<QTimer>> m_timers;
};

// Finds the button by the object name derived from its control id, at any depth below the window.
// The result is null when there is no such button, and callers use it without asking, so the id
// has to exist in that window.
QAbstractButton* buttonOf(QWidget* window, int id)
{
    return window->findChild<QAbstractButton*>(platform::controlName(id));
}

// Chooses exactly the named analyzers in the analyzers dialog that the change command of the
// main dialog opens, and confirms.
void chooseAnalyzersIn(ModalScript& script, CMainDlg& dialog, const QStringList& names)
{
    // Armed before the command below is sent, because that call returns only once the dialog is
    // closed. The names are copied into the step.
    script.onNext([names](QWidget* modal) {
        auto* analyzers = dynamic_cast<CAnalyzersDlg*>(modal);
        ASSERT_NE(analyzers, nullptr);
        const CGridCtrl& grid = analyzers->Grid();
        // Row 0 is the header, so the analyzers begin at row 1. Column 0 holds the check box and
        // column 1 the name.
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            const auto* box = dynamic_cast<const CGridCheckCell*>(grid.GetCell(row, 0));
            ASSERT_NE(box, nullptr);
            // A click toggles the box, so only rows whose state differs from the wish are clicked.
            // With A and B checked and B and C wanted, A is clicked off, B is left alone and C is
            // clicked on.
            if (box->GetChecked() != names.contains(grid.GetItemText(row, 1)))
                testing_kit::clickGridCell(grid.GetWnd(), row, 0);
        }
        buttonOf(analyzers, LYTLayoutDialog::IDOK)->click();
    });
    platform::sendWindowMessage(&dialog, WM_COMMAND, 40147, 0);
}

// Builds the text of a view file with one graph per type, in the order given. For the name V and
// the types {1} it holds one graph of type 1 described as D1. The name goes in unescaped, so it
// must not contain markup characters.
QByteArray viewOfTypes(const QByteArray& name, const QList<int>& types)
{
    QByteArray text = "<ZemicoreView version=\"1\"><Name>" + name + "</Name>";
    for (const int type : types)
        text += "<GraphType><Description>D" + QByteArray::number(type) + "</Description><Type>"
            + QByteArray::number(type) + "</Type></GraphType>";
    return text + "</ZemicoreView>";
}

// Members are built from the top down and destroyed in reverse, so the session with its folder
// exists before the application object, the bus and the dialog, and outlasts them. The dialog is
// not created here: each test first writes its view and settings files and then calls start().
class MainDlgViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_session.ready());
        // The bus has to be up, and both listeners attached, before a dialog is created, or the
        // messages of its start would miss them.
        m_rig.emplace();
        ASSERT_TRUE(m_rig->attach(traffic));
        ASSERT_TRUE(m_rig->attach(manager));
    }

    void TearDown() override
    {
        // The dialog goes first, while the bus it talks on still exists. The bus follows while the
        // recorder and the manager attached to it are still alive, as they are members destroyed
        // later.
        dialog.reset();
        m_rig.reset();
        // A test may have installed a runner that refers to its own local variables. Clearing it
        // keeps a later test from calling into them.
        SetReportDialogRunner({});
    }

    // Starts the dialog on the views written so far, shown at the size of the acceptance view.
    LayoutCountingMainDlg& start()
    {
        // Views are loaded while the dialog starts, so a file written after this point gets no tab
        // by itself. The fixed size makes the geometry and picture checks repeatable.
        dialog = std::make_unique<LayoutCountingMainDlg>();
        EXPECT_TRUE(dialog->Create());
        EXPECT_TRUE(dialog->IsStarted());
        dialog->resize(1200, 800);
        dialog->show();
        // Delivers the events still queued after resize and show, so that a test reads settled
        // sizes and does not count this first layout as its own.
        QCoreApplication::sendPostedEvents();
        return *dialog;
    }

    QString customViewPath(const QString& name) const
    {
        return QDir(m_session.appDataDir()).filePath(QStringLiteral("CustomViews/") + name);
    }

    // Creates the folder if needed and replaces any file of that name. The file is closed when the
    // function returns, so its text is on disk before the dialog reads it. The returned path is
    // also the key by which FindCustomTab looks the view up.
    QString writeCustomView(const QString& name, const QByteArray& text)
    {
        QDir().mkpath(QDir(m_session.appDataDir()).filePath(QStringLiteral("CustomViews")));
        const QString path = customViewPath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return path;
    }

    // A missing file and an empty one both give an empty array, so tests that care about existence
    // ask QFile::exists as well.
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The command as a button, menu or accelerator delivers it.
    void command(int id) { platform::sendWindowMessage(dialog.get(), WM_COMMAND, static_cast<quintptr>(id), 0); }

    // The first entry is the nameplate page, which is why tests compare captions().mid(1): the
    // view tabs first, then the analyzer tabs.
    QStringList captions() const
    {
        QStringList texts;
        CTabCtrlSSL* tabs = dialog->GetTabCtrl();
        for (int index = 0; index < tabs->GetSSLPageCount(); ++index)
            texts.append(tabs->tabBar()->tabText(index));
        return texts;
    }

    // Translates a page into the index that the focus message expects. The nameplate is page 0, so
    // the first view tab is page 1 although GetViewTab counts it as 0. A page that is not in the
    // control gives -1.
    int pageOf(QWidget* page) const
    {
        CTabCtrlSSL* tabs = dialog->GetTabCtrl();
        for (int index = 0; index < tabs->GetSSLPageCount(); ++index) {
            if (tabs->GetSSLPage(index) == page)
                return index;
        }
        return -1;
    }

    void chooseAnalyzers(const QStringList& names) { chooseAnalyzersIn(script, *dialog, names); }

    // The message carries a pointer to the index and not the index itself. The local copy only has
    // to live as long as the call, since the page is changed by the time it returns.
    void sendFocusTab(int index)
    {
        int page = index;
        ZEMISendMessage(message::kAppFocusTab, &page);
    }

    // The position in the list is the preset's number, as the buttons are read in the order of
    // kPresetButtons. The third place stands for preset 2, whose values are kept in the section
    // GraphSetting2.
    QList<bool> pressedButtons() const
    {
        QList<bool> pressed;
        for (int id : CMainDlg::kPresetButtons)
            pressed.append(buttonOf(dialog.get(), id)->isChecked());
        return pressed;
    }

    // The frequency axis (axis 1) of the tab's first graph.
    static tagAXIS_SETTINGS axesOf(CBaseViewTab* tab)
    {
        // A missing tab or graph gives the record's default values instead of a crash. Callers
        // check the axis count before they index into the limits.
        tagAXIS_SETTINGS axes;
        if (IKGraphCtrl* graph = tab != nullptr ? tab->GetGraph(0) : nullptr)
            graph->GetAxisSettings(&axes);
        return axes;
    }

    testing_kit::MainDialogSession m_session;
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    testing_kit::ScopedTimeScale m_scale{0.1};
    CApp app;
    std::optional<testing_kit::BusRig> m_rig;
    ViewTrafficRecorder traffic;
    AnalyzerManagerStandIn manager{{{QStringLiteral("A"), true}, {QStringLiteral("B"), false}, {QStringLiteral("C"), false}}};
    ModalScript script;
    std::unique_ptr<LayoutCountingMainDlg> dialog;
};

// --- Analyzers -------------------------------------------------------------------------------------

TEST_F(MainDlgViewsTest, AnalyzerTabsFollowTheChoiceAndEachIsAddedOnce)
{
    // Gives the dialog one ordinary view, so the test also shows that analyzer tabs are placed
    // after the views and that changing the choice leaves V alone.
    writeCustomView(QStringLiteral("View1.view"), viewOfTypes("V", {1}));
    start();
    RecordingAnalyzer* a = manager.analyzer(0);
    testing_kit::WaitDialogRecorder waits;

    chooseAnalyzers({"A", "B"});
    // mid(1) skips the nameplate page.
    EXPECT_EQ(captions().mid(1), (QStringList{"V", "A", "B"}));
    ASSERT_EQ(dialog->GetAnalyzerTabs().size(), 2);
    CAnalyzerTab* tabOfA = dialog->GetAnalyzerTabs()[0];
    EXPECT_EQ(tabOfA->GetAnalyzer(), a);
    EXPECT_EQ(a->panelHost(), tabOfA);
    EXPECT_EQ(manager.journal.filter(QRegularExpression(QStringLiteral("^activate "))), (QStringList{"activate A", "activate B"}));
    // A's page starts it, builds its panel, sizes it, and only then is A activated.
    const QStringList ofA = manager.journal.filter(QRegularExpression(QStringLiteral("^(A\\.|activate A)")));
    EXPECT_EQ(ofA.mid(0, 4), (QStringList{"A.Start", "A.CreatePanel", "A.OnPanelSize", "activate A"}));
    EXPECT_TRUE(waits.messages().contains(QStringLiteral("Adding/Removing analyzers...")));
    // One flag per registered analyzer in registry order: A and B are on and C is off, hence 1, 1,
    // 0. The dialog's choice is written back into the manager's own array.
    EXPECT_EQ(manager.flags, (std::vector<unsigned char>{1, 1, 0}));

    // The same choice again changes nothing.
    manager.journal.clear();
    // The boxes already match, so no row is clicked and the dialog is confirmed as it stands. The
    // journal must stay empty: a kept analyzer is neither stopped nor started again.
    chooseAnalyzers({"A", "B"});
    EXPECT_EQ(manager.journal, QStringList());
    EXPECT_EQ(captions().mid(1), (QStringList{"V", "A", "B"}));

    // With A and B shown, adding C makes exactly one new tab.
    manager.journal.clear();
    chooseAnalyzers({"A", "B", "C"});
    EXPECT_EQ(manager.journal.filter(QRegularExpression(QStringLiteral("^activate "))), (QStringList{"activate C"}));
    EXPECT_EQ(captions().mid(1), (QStringList{"V", "A", "B", "C"}));
    EXPECT_EQ(dialog->GetAnalyzerTabs().size(), 3);
    // This count covers both kinds of tab: the view V and the analyzers A, B and C make 4, while
    // GetAnalyzerTabs holds just the 3 analyzers.
    EXPECT_EQ(dialog->GetViewTabCount(), 4);

    // Dropping A: deactivated first, then its panel goes and it stops.
    manager.journal.clear();
    chooseAnalyzers({"B", "C"});
    // The whole journal is compared without a filter, so it also shows that B and C, which stay,
    // receive no call at all.
    EXPECT_EQ(manager.journal, (QStringList{"deactivate A", "A.DestroyPanel", "A.Stop"}));
    EXPECT_EQ(captions().mid(1), (QStringList{"V", "B", "C"}));
    EXPECT_EQ(dialog->GetViewTabCount(), 3);
    EXPECT_EQ(manager.flags, (std::vector<unsigned char>{0, 1, 1}));
}

TEST_F(MainDlgViewsTest, CancelledChoiceAndBadRecordsChangeNothing)
{
    start();
    chooseAnalyzers({"A"});
    // Drops the calls made while A was added, so that anything found in the journal later comes
    // from the steps under test.
    manager.journal.clear();

    // Cancel in the dialog.
    script.onNext([](QWidget* modal) { buttonOf(modal, LYTLayoutDialog::IDCANCEL)->click(); });
    command(40147);
    EXPECT_EQ(manager.journal, QStringList());
    EXPECT_EQ(dialog->GetAnalyzerTabs().size(), 1);

    // Records no dialog may be shown for.
    IBaseAnalyzer* registry[] = {manager.analyzer(0), manager.analyzer(1)};
    unsigned char flags[] = {0, 1};
    // The fields are the count, the flags and the analyzers. Each record breaks a single condition
    // and keeps the others valid, so a case fails only if that one check is missing.
    tagANALYZERSELECT_DATA none{0, flags, registry};
    tagANALYZERSELECT_DATA negative{-1, flags, registry};
    tagANALYZERSELECT_DATA noFlags{2, nullptr, registry};
    tagANALYZERSELECT_DATA noAnalyzers{2, flags, nullptr};
    const struct
    {
        const char* name;
        void* data;
    } cases[] = {{"no data", nullptr}, {"count 0", &none}, {"negative count", &negative},
                 {"no flags", &noFlags}, {"no analyzers", &noAnalyzers}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A guard of its own for each case. Leaving the loop body deletes its timer, which would
        // otherwise still be waiting and reject a dialog that belongs to a later case.
        ModalScript guard;
        guard.refuseAny();
        ZEMISendMessage(message::kAnalyzerSelectAnalyzer, c.data);
        EXPECT_EQ(guard.refused, 0);
        EXPECT_EQ(manager.journal, QStringList());
        EXPECT_EQ(dialog->GetAnalyzerTabs().size(), 1);
    }
}

TEST_F(MainDlgViewsTest, PanelReportsAndSizesReachTheAnalyzerOfThePage)
{
    writeCustomView(QStringLiteral("View1.view"), viewOfTypes("V", {1}));
    start();
    chooseAnalyzers({"A", "B"});
    RecordingAnalyzer* a = manager.analyzer(0);
    CAnalyzerTab* tabOfA = dialog->GetAnalyzerTabs()[0];
    // Brings A's page to the front. The steps below need its panel visible, both for the resize to
    // reach it and for the click on its grid.
    sendFocusTab(pageOf(tabOfA));
    ASSERT_TRUE(tabOfA->isVisible());

    // A resize of the window gives A's panel the page's new client area first.
    a->rootRectsAtPanelSize.clear();
    // The recorder notes the page's rectangle at the moment OnPanelSize is called. Comparing the
    // last entry with the final rectangle shows that the page had its new size before the analyzer
    // was told, so a panel laid out from it fits.
    dialog->resize(1000, 700);
    QCoreApplication::sendPostedEvents();
    ASSERT_FALSE(a->rootRectsAtPanelSize.isEmpty());
    EXPECT_EQ(a->rootRectsAtPanelSize.last(), tabOfA->rect());

    // The cell clicked must come back unchanged in the report, as row 1 and column 2, with the
    // grid itself as the sender. B also has a page, but it must hear nothing.
    ASSERT_TRUE(testing_kit::clickGridCell(a->grid()->GetWnd(), 1, 2));
    ASSERT_EQ(a->reports.size(), 1);
    EXPECT_EQ(a->reports[0].item, a->grid());
    EXPECT_EQ(a->reports[0].message.message, 0x4Eu);
    EXPECT_EQ(a->reports[0].message.row, 1);
    EXPECT_EQ(a->reports[0].message.column, 2);
    EXPECT_TRUE(manager.analyzer(1)->reports.isEmpty());

    // A button of the page that is no item of the panel never reaches A.
    QPushButton* foreign = platform::withControlId(new QPushButton(tabOfA), 1234);
    // Row and column are -1 because a button has no cells. The event is sent straight to the page,
    // so what is tested is the page's own check that the sender belongs to the analyzer's panel.
    ZmGuiItemEvent click(foreign, ZmGuiItemMessage{ZMGUI_COMMAND, ZMGUI_CLICKED, -1, -1});
    QCoreApplication::sendEvent(tabOfA, &click);
    EXPECT_EQ(a->reports.size(), 1);

    // The active page's error curve.
    manager.journal.clear();
    command(1031);
    // Compared with the whole journal: B has a tab too, but only the page in front may receive the
    // command.
    EXPECT_EQ(manager.journal, QStringList{"A.ShowErrorCurve(1)"});
}

TEST_F(MainDlgViewsTest, FocusTabActivatesThePageAndTellsEveryViewTab)
{
    writeCustomView(QStringLiteral("View1.view"), viewOfTypes("V", {1}));
    start();
    chooseAnalyzers({"A", "B"});
    // Presses a preset first, so the cases can show that changing the page leaves the pressed
    // button as it is.
    command(1174);
    const QList<bool> pressed = pressedButtons();
    const int pageOfB = pageOf(dialog->GetAnalyzerTabs()[1]);

    // The pages are the nameplate 0, V 1, A 2 and B 3, so pageOfB is 3 and 4 lies past the end.
    // The order of the cases matters: the nameplate case leaves page 0 active, and the two bad
    // indexes must keep it there and tell no analyzer.
    const struct
    {
        const char* name;
        int index;
        int activePage;
        QStringList journal;
    } cases[] = {
        {"analyzer B", pageOfB, pageOfB,
         {"A.OnTabActivate(0)", "A.ShowDialogs(0)", "B.OnTabActivate(1)", "B.ShowDialogs(1)"}},
        {"nameplate", 0, 0, {"A.OnTabActivate(0)", "A.ShowDialogs(0)", "B.OnTabActivate(0)", "B.ShowDialogs(0)"}},
        {"past the pages", pageOfB + 1, 0, {}},
        {"negative", -1, 0, {}},
    };
    // A page that shows for the first time also lays its panel out: only the tab calls count.
    const auto tabCalls = [this] {
        return manager.journal.filter(QRegularExpression(QStringLiteral("OnTabActivate|ShowDialogs")));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager.journal.clear();
        sendFocusTab(c.index);
        EXPECT_EQ(dialog->GetTabCtrl()->GetSSLActivePage(), c.activePage);
        EXPECT_EQ(tabCalls(), c.journal) << manager.journal.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(pressedButtons(), pressed);
    }
    manager.journal.clear();
    // A message without an index must be ignored as well.
    ZEMISendMessage(message::kAppFocusTab, nullptr);
    EXPECT_EQ(manager.journal, QStringList());

    // The user's click on a tab runs the same.
    dialog->GetTabCtrl()->tabBar()->setCurrentIndex(pageOfB);
    // A tab bar signals only when its current index really changes. Page 0 is still active from
    // the cases above, so moving to B counts as a change and the same four calls are expected.
    EXPECT_EQ(tabCalls(),
              (QStringList{"A.OnTabActivate(0)", "A.ShowDialogs(0)", "B.OnTabActivate(1)", "B.ShowDialogs(1)"}));
}

// --- Presets ---------------------------------------------------------------------------------------

TEST_F(MainDlgViewsTest, PresetButtonAloneIsPressedAndItsPresetApplied)
{
    // The view's name becomes the start of its setting keys, in lower case and with the space as
    // an underscore: graph type 3 of My View reads my_view_custom_x_3_min.
    writeCustomView(QStringLiteral("My View.view"), viewOfTypes("My View", {3, 4}));
    // The settings are in place before the dialog starts. They are written for preset 2 alone, so
    // the other presets keep their built-in limits and the two can be told apart.
    StartConfigWrite();
    SetConfigString(QStringLiteral("GraphSetting2"), QStringLiteral("my_view_custom_x_3_min"), QStringLiteral("20"));
    SetConfigString(QStringLiteral("GraphSetting2"), QStringLiteral("my_view_custom_x_3_max"), QStringLiteral("2000"));
    SetConfigString(QStringLiteral("GraphSetting2"), QStringLiteral("my_view_custom_x_3_auto"), QStringLiteral("0"));
    EndConfigWrite();
    start();
    chooseAnalyzers({"A"});
    CBaseViewTab* myView = dialog->GetViewTab(0);
    ASSERT_NE(myView, nullptr);
    ASSERT_TRUE(myView->IsClass(QStringLiteral("CCustomTab")));

    // Command 1174 presses the third button and applies the stored 20 to 2000. Command 40034
    // presses the first, which has no stored values and gives 10 to 2000000. Command 40036 leads
    // to the third again, so the stored limits must come back after another preset was in force.
    const struct
    {
        int id;
        QList<bool> pressed;
        float minimum;
        float maximum;
    } cases[] = {
        {1174, {false, false, true, false, false}, 20.0F, 2000.0F},
        {40034, {true, false, false, false, false}, 10.0F, 2e6F},
        {40036, {false, false, true, false, false}, 20.0F, 2000.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        traffic.heard.clear();
        manager.journal.clear();
        command(c.id);
        EXPECT_EQ(pressedButtons(), c.pressed);
        // Exactly one repaint per command, however many graphs the view has.
        EXPECT_EQ(traffic.count(message::kGraphRepaint), 1);
        const tagAXIS_SETTINGS axes = axesOf(myView);
        // Checked with an assertion that ends the test, because the lines below read index 1.
        ASSERT_EQ(axes.count, 2);
        EXPECT_FLOAT_EQ(axes.minimum[1], c.minimum);
        EXPECT_FLOAT_EQ(axes.maximum[1], c.maximum);
        // Analyzer tabs have no presets.
        EXPECT_EQ(manager.journal, QStringList());
    }
}

TEST_F(MainDlgViewsTest, AxisScaleIsStoredInThePressedPresetOfTheActiveView)
{
    writeCustomView(QStringLiteral("My View.view"), viewOfTypes("My View", {3, 4}));
    start();
    // Scale changes are stored in the pressed preset, so one is pressed before any message is
    // sent. The third button makes GraphSetting2 the section to look in.
    command(1174);
    CBaseViewTab* myView = dialog->GetViewTab(0);
    sendFocusTab(1);
    const QString section = QStringLiteral("GraphSetting2");

    // The record holds the graph type, which axes are meant (x, y) and whether each is logarithmic
    // (x, y). So {4, 0, 1, 0, 1} names the y axis of type 4 and makes it logarithmic, which stores
    // 1 under my_view_custom_y_4_log.
    const struct
    {
        const char* name;
        tagAXISLOGLIN_DATA record;
        QString key;
        QString value;
    } cases[] = {
        {"frequency axis logarithmic", {3, 1, 0, 1, 0}, QStringLiteral("my_view_custom_x_3_log"), QStringLiteral("1")},
        {"frequency axis linear", {3, 1, 0, 0, 0}, QStringLiteral("my_view_custom_x_3_log"), QStringLiteral("0")},
        {"value axis logarithmic", {4, 0, 1, 0, 1}, QStringLiteral("my_view_custom_y_4_log"), QStringLiteral("1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        traffic.heard.clear();
        // The message takes a pointer to writable data while the case is const, so a copy is sent.
        tagAXISLOGLIN_DATA record = c.record;
        ZEMISendMessage(message::kGraphAxisLogLin, &record);
        // The default "none" tells a key that was not written from one that was stored as 0.
        EXPECT_EQ(GetConfigString(section, c.key, QStringLiteral("none")), c.value);
        // The preset is applied again.
        EXPECT_EQ(traffic.count(message::kGraphRepaint), 1);
    }
    const TabPresets* presets = dialog->FindPresets(myView->GetIdent());
    ASSERT_NE(presets, nullptr);
    // The second case set the axis back to linear, so the preset in memory must follow the last
    // message and agree with the file. The lines stand in the order of the view's graph types:
    // lines[0] is type 3 and lines[1] is type 4, the one made logarithmic.
    EXPECT_FALSE((*presets)[2].logarithmic);
    ASSERT_EQ((*presets)[2].lines.size(), 2U);
    EXPECT_TRUE((*presets)[2].lines[1].logarithmic);
    EXPECT_FALSE((*presets)[2].lines[0].logarithmic);
    // Only the pressed preset's section was written.
    EXPECT_EQ(GetConfigString(QStringLiteral("GraphSetting0"), QStringLiteral("my_view_custom_x_3_log"),
                              QStringLiteral("none")),
              QStringLiteral("none"));
}

TEST_F(MainDlgViewsTest, AxisScaleOfAGraphTypeNotShownWritesNothing)
{
    writeCustomView(QStringLiteral("My View.view"), viewOfTypes("My View", {3, 4}));
    start();
    command(1174);
    // Type 9 is not in the view, which has 3 and 4. The second record names a type that is shown
    // but neither axis, and the third is fully valid, so on the nameplate page it can be turned
    // down only because no view is active.
    tagAXISLOGLIN_DATA otherType{9, 1, 1, 1, 1};
    tagAXISLOGLIN_DATA noAxis{3, 0, 0, 1, 1};
    tagAXISLOGLIN_DATA shownType{3, 1, 1, 1, 1};
    const struct
    {
        const char* name;
        int page;
        void* data;
    } cases[] = {
        {"a type the tab does not show", 1, &otherType},
        {"no axis named", 1, &noAxis},
        {"no data", 1, nullptr},
        {"the nameplate page", 0, &shownType},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sendFocusTab(c.page);
        traffic.heard.clear();
        ZEMISendMessage(message::kGraphAxisLogLin, c.data);
        // With nothing stored there is no reason to apply the preset again, so not even a repaint
        // may be heard.
        EXPECT_EQ(traffic.heard, QStringList());
        // Both axes of both types are looked up, so a value stored for the wrong axis would be
        // noticed too.
        for (const char* key : {"my_view_custom_x_9_log", "my_view_custom_y_9_log", "my_view_custom_x_3_log",
                                "my_view_custom_y_3_log"})
            EXPECT_EQ(GetConfigString(QStringLiteral("GraphSetting2"), QLatin1String(key), QStringLiteral("none")),
                      QStringLiteral("none"))
                << key;
    }
}

// --- Panes -----------------------------------------------------------------------------------------

TEST_F(MainDlgViewsTest, PaneMessagesLayOutOnlyWhenTheirFlagChanges)
{
    start();
    QWidget* filter = dialog->findChild<QWidget*>(platform::controlName(CMainDlg::IDC_FILTER));
    QWidget* models = dialog->findChild<QWidget*>(platform::controlName(CMainDlg::IDC_MODELS));
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(models, nullptr);
    // These messages carry the flag in the pointer itself: null hides the pane and any other value
    // shows it. The address 1 is just a non-null value and must not be read through.
    void* const shown = reinterpret_cast<void*>(quintptr{1});
    // The cases run as one sequence, each starting from the state the last one left. The filter
    // starts hidden and the other panes shown. Legend and actions change the whole layout, filter
    // and models just the bottom window, and a repeated flag causes neither.
    const struct
    {
        const char* name;
        const char* message;
        void* flag;
        int rebuilds;
        int bottomLayouts;
    } cases[] = {
        {"filter shown", message::kZemiShowFilter, shown, 0, 1},
        {"filter shown again", message::kZemiShowFilter, shown, 0, 0},
        {"legend hidden", message::kZemiShowLegend, nullptr, 1, 0},
        {"legend hidden again", message::kZemiShowLegend, nullptr, 0, 0},
        {"actions hidden", message::kZemiShowActions, nullptr, 1, 0},
        {"actions shown", message::kZemiShowActions, shown, 1, 0},
        {"models hidden", message::kZemiShowModels, nullptr, 0, 1},
        {"models shown", message::kZemiShowModels, shown, 0, 1},
        {"filter hidden", message::kZemiShowFilter, nullptr, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->rebuilds = dialog->bottomLayouts = 0;
        ZEMISendMessage(c.message, c.flag);
        EXPECT_EQ(dialog->rebuilds, c.rebuilds);
        EXPECT_EQ(dialog->bottomLayouts, c.bottomLayouts);
        // Compared as a string_view so that the text counts. Two plain char pointers would be
        // compared by address.
        if (std::string_view(c.message) == message::kZemiShowFilter) {
            EXPECT_EQ(dialog->IsFilterShown(), c.flag != nullptr);
            EXPECT_EQ(filter->isVisible(), c.flag != nullptr);
            // The bottom window holds the pane just while it is shown. Hiding the widget alone
            // would leave its place reserved in the layout.
            EXPECT_EQ(dialog->GetBottomWindow()->GetFilter() != nullptr, c.flag != nullptr);
        } else if (std::string_view(c.message) == message::kZemiShowModels) {
            EXPECT_EQ(models->isVisible(), c.flag != nullptr);
            EXPECT_EQ(dialog->GetBottomWindow()->GetModels() != nullptr, c.flag != nullptr);
        }
    }
    // The shown filter bar stands at the right end of the bottom window, the models window left of it.
    ZEMISendMessage(message::kZemiShowFilter, shown);
    const QRect bottom = dialog->GetBottomWindow()->rect();
    EXPECT_EQ(filter->geometry().right(), bottom.right());
    EXPECT_EQ(models->geometry().left(), 0);
    // QRect::right() is the last pixel inside the rectangle, left plus width minus 1. A models
    // window 300 wide at 0 has right() 299, so the filter bar next to it without a gap starts at
    // 300.
    EXPECT_EQ(models->geometry().right() + 1, filter->geometry().left());
    // The actions follow their flag.
    ZEMISendMessage(message::kZemiShowActions, nullptr);
    EXPECT_FALSE(buttonOf(dialog.get(), CMainDlg::IDC_GRAPH_SETTINGS)->isVisible());
}

// --- Active tab for the libraries ------------------------------------------------------------------

TEST_F(MainDlgViewsTest, CustomTabIsTheActiveViewTabOrAMessageOnTheNameplatePage)
{
    writeCustomView(QStringLiteral("My View.view"), viewOfTypes("My View", {3}));
    start();
    sendFocusTab(0);
    // The 7 is there to show that the handler leaves this field alone, and the null tab that it
    // stays unset when no view is active.
    tagGETCUSTOMTAB_DATA record{7, nullptr};
    ZEMISendMessage(message::kZemiGetCustomTab, &record);
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked()[0].text, QStringLiteral("Please select the tab you want to make a export from."));
    EXPECT_EQ(record.unused, 7);
    EXPECT_EQ(record.tab, nullptr);

    sendFocusTab(1);
    ZEMISendMessage(message::kZemiGetCustomTab, &record);
    // The record holds the tab as an IBaseTab, so the expected pointer is converted first. With
    // several base classes the converted address can differ from that of the tab object.
    EXPECT_EQ(record.tab, static_cast<IBaseTab*>(dialog->GetViewTab(0)));
    // The prompts add up over the test, so a count that is still 1 means this request asked
    // nothing.
    EXPECT_EQ(prompt->asked().size(), 1);
    // Without a record nothing happens.
    ZEMISendMessage(message::kZemiGetCustomTab, nullptr);
    EXPECT_EQ(prompt->asked().size(), 1);
}

TEST_F(MainDlgViewsTest, ReportAndPictureCommandsWorkOnTheActiveViewTab)
{
    writeCustomView(QStringLiteral("My View.view"), viewOfTypes("My View", {3}));
    start();
    QList<QPair<QWidget*, IBaseTab*>> reports;
    // Takes the place of the real report dialog, so the commands return at once and no modal loop
    // runs. The lambda fills a local list, and TearDown removes it.
    SetReportDialogRunner([&](QWidget* parent, IBaseTab* tab) { reports.append({parent, tab}); });

    sendFocusTab(0);
    for (int id : {57607, 40187})
        command(id);
    EXPECT_TRUE(reports.isEmpty());
    // Emptied first, so that an image found afterwards could only come from the command.
    QGuiApplication::clipboard()->clear();
    command(40073);
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());

    sendFocusTab(1);
    for (int id : {57607, 40187})
        command(id);
    // Both commands must pass the main dialog as parent and the active view as tab, so the same
    // pair is expected twice.
    const QPair<QWidget*, IBaseTab*> expected{dialog.get(), dialog->GetViewTab(0)};
    EXPECT_EQ(reports, (QList<QPair<QWidget*, IBaseTab*>>{expected, expected}));

    command(40073);
    // The two picture commands are told apart by size: the first copies the active view's page,
    // the second the whole main dialog.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), dialog->GetViewTab(0)->size());
    command(40070);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), dialog->size());
}

TEST_F(MainDlgViewsTest, PrintCommandOpensTheReportDialogOnTheActiveViewTab)
{
    writeCustomView(QStringLiteral("My View.view"), viewOfTypes("My View", {3}));
    start();

    // On the nameplate page there is nothing to report.
    sendFocusTab(0);
    {
        // Kept in a block of its own, so its timer is gone before the report dialog is opened
        // below. A guard still waiting would reject that dialog before the script could read it.
        ModalScript guard;
        guard.refuseAny();
        command(57607);
        EXPECT_EQ(guard.refused, 0);
    }

    // On the view's page the program's own report dialog draws that view's one graph.
    sendFocusTab(1);
    QString report;
    bool reportDialogShown = false;
    // Capturing by reference works here because the command below does not return until the step
    // has run and the dialog is closed.
    script.onNext([&](QWidget* modal) {
        auto* reportDialog = dynamic_cast<CPrintReportDlg*>(modal);
        reportDialogShown = reportDialog != nullptr;
        if (reportDialog)
            report = reportDialog->BuildReportHtml();
        // Closes whatever dialog showed, even one of the wrong type, so the command returns and
        // the mismatch is reported by the check after it.
        qobject_cast<QDialog*>(modal)->reject();
    });
    command(57607);
    EXPECT_TRUE(reportDialogShown);
    // Each graph is embedded in the report as one PNG image, and the view has a single type, so
    // one image is expected. A failure prints just the first 400 characters, since image data is
    // long.
    EXPECT_EQ(report.count(QStringLiteral("src=\"data:image/png;base64,")), 1) << report.left(400).toStdString();
}

// --- Model dialogs ---------------------------------------------------------------------------------

TEST_F(MainDlgViewsTest, ModelDialogsRunForTheirRecordsOnly)
{
    start();
    // No record, no dialog.
    for (const char* name : {message::kGraphModifyModels, message::kGraphSetupModel}) {
        SCOPED_TRACE(name);
        ModalScript guard;
        guard.refuseAny();
        ZEMISendMessage(name, nullptr);
        EXPECT_EQ(guard.refused, 0);
    }

    // A default record is enough: the dialog has to open for any record given, and an empty list
    // is no reason to keep it closed.
    tagMODELLIST_DATA list;
    bool listShown = false;
    script.onNext([&](QWidget* modal) {
        listShown = dynamic_cast<CModelDlg*>(modal) != nullptr;
        qobject_cast<QDialog*>(modal)->reject();
    });
    ZEMISendMessage(message::kGraphModifyModels, &list);
    EXPECT_TRUE(listShown);
}

// --- Views -----------------------------------------------------------------------------------------

class ManagedViewsTest : public MainDlgViewsTest
{
protected:
    // Runs the base setup first, because the folder has to be ready before the files are written.
    // The dialog is still not started, so a test can add to the files.
    void SetUp() override
    {
        MainDlgViewsTest::SetUp();
        for (int number = 1; number <= 3; ++number) {
            // Number 1 gives A, 2 gives B and 3 gives C, so View2.view holds the view B with one
            // graph of type 2, and paths[1] is its file.
            const QByteArray name(1, static_cast<char>('A' + number - 1));
            paths.append(writeCustomView(QStringLiteral("View%1.view").arg(number), viewOfTypes(name, {number})));
        }
    }

    QStringList paths;
};

TEST_F(ManagedViewsTest, DroppedViewLosesItsFileAndTabAndANewOneGetsTheNextFile)
{
    start();
    ASSERT_EQ(captions().mid(1), (QStringList{"A", "B", "C"}));
    testing_kit::WaitDialogRecorder waits;
    // The files end at 3, so the new view goes to View4.view. The number 2 is not used again,
    // although B is dropped in the same run of the dialog.
    const QString viewD = customViewPath(QStringLiteral("View4.view"));

    // Each dialog is opened from the step of the one before, so each step is armed just before the
    // click that needs it. The dialog then in front is remembered by onNext and passed over.
    script.onNext([this](QWidget* modal) {
        auto* views = dynamic_cast<CCustomViewDlg*>(modal);
        ASSERT_NE(views, nullptr);
        // Finds B by its name, so the test does not depend on the order of the list. The click
        // selects the row that the remove button then works on.
        for (int row = 1; row < views->Grid().GetRowCount(); ++row) {
            if (views->Grid().GetItemText(row, 1) == QLatin1String("B"))
                testing_kit::clickGridCell(views->Grid().GetWnd(), row, 1);
        }
        buttonOf(views, CCustomViewDlg::kRemove)->click();
        // The new view D with one graph, through the view's and the graph's dialogs.
        script.onNext([this](QWidget* settingsModal) {
            settingsModal->findChild<QLineEdit*>(platform::controlName(CCustomViewSettingsDlg::kNameEdit))
                ->setText(QStringLiteral("D"));
            script.onNext([](QWidget* typeModal) {
                typeModal->findChild<QLineEdit*>(platform::controlName(CGraphTypeDlg::kDescriptionEdit))
                    ->setText(QStringLiteral("Impedance"));
                typeModal->findChild<QLineEdit*>(platform::controlName(CGraphTypeDlg::kTypeEdit))
                    ->setText(QStringLiteral("4"));
                buttonOf(typeModal, LYTLayoutDialog::IDOK)->click();
            });
            // This click returns only after the graph type dialog has been filled in and
            // confirmed, so the view already has its graph when OK is pressed on the next line.
            buttonOf(settingsModal, CCustomViewSettingsDlg::kAdd)->click();
            buttonOf(settingsModal, LYTLayoutDialog::IDOK)->click();
        });
        buttonOf(views, CCustomViewDlg::kAdd)->click();
        // Pressed after both the removal and the addition, so the main dialog handles them as one
        // change.
        buttonOf(views, LYTLayoutDialog::IDOK)->click();
    });
    // Cleared so that the counts and positions below belong to the command alone.
    traffic.heard.clear();
    command(40132);

    EXPECT_TRUE(waits.messages().contains(QStringLiteral("Adding/Removing views...")));
    EXPECT_TRUE(QFile::exists(viewD));
    EXPECT_TRUE(bytesOf(viewD).contains("<Name>D</Name>"));
    EXPECT_FALSE(QFile::exists(paths[1]));
    EXPECT_TRUE(QFile::exists(paths[0]));
    EXPECT_TRUE(QFile::exists(paths[2]));
    EXPECT_EQ(captions().mid(1), (QStringList{"A", "C", "D"}));
    EXPECT_EQ(dialog->FindCustomTab(paths[1]), nullptr);
    // The tab is found by the file's full path. An assertion that ends the test is needed, because
    // the next line uses the result.
    ASSERT_NE(dialog->FindCustomTab(viewD), nullptr);
    EXPECT_EQ(dialog->FindCustomTab(viewD)->GetGraphType(0), 4);
    // The models are applied again, recalculated, and the graphs repainted last (the models
    // window repaints on its own as well).
    const QString heard = traffic.heard.join(QLatin1Char(','));
    EXPECT_EQ(traffic.count(message::kGraphReapplyModels), 1) << heard.toStdString();
    EXPECT_EQ(traffic.count(message::kGraphRecalcModels), 1) << heard.toStdString();
    // indexOf gives -1 for a broadcast that was not heard. The order check alone would accept
    // that, as -1 is less than any position, so a separate check asks for at least 0.
    const qsizetype reapplied = traffic.heard.indexOf(QLatin1String(message::kGraphReapplyModels));
    const qsizetype recalculated = traffic.heard.indexOf(QLatin1String(message::kGraphRecalcModels));
    EXPECT_LT(reapplied, recalculated) << heard.toStdString();
    EXPECT_GE(reapplied, 0) << heard.toStdString();
    // Other repaints may come in between, so only the last one is looked up, and it must be the
    // final entry of the log.
    EXPECT_EQ(traffic.heard.lastIndexOf(QLatin1String(message::kGraphRepaint)), traffic.heard.size() - 1)
        << heard.toStdString();
    EXPECT_GT(traffic.heard.size() - 1, recalculated) << heard.toStdString();
    EXPECT_TRUE(prompt->asked().isEmpty());
}

TEST_F(ManagedViewsTest, ViewWhoseRewriteFailsKeepsItsFile)
{
    start();
    // The contents are kept so that they can be compared byte by byte after the failed rewrite.
    QList<QByteArray> before;
    for (const QString& path : std::as_const(paths))
        before.append(bytesOf(path));

    // The dialog is confirmed without any change. The views are written again even so, and that
    // rewrite is the one made to fail.
    script.onNext([](QWidget* modal) { buttonOf(modal, LYTLayoutDialog::IDOK)->click(); });
    {
        // The opening tag of a view file alone takes 26 characters, so with a limit of 16 bytes no
        // view can be written in full. The limit ends with the block, before the results are read.
        testing_kit::FileSizeLimit limit(16);
        ASSERT_TRUE(limit.lowered());
        command(40132);
    }
    QStringList told;
    for (const auto& asked : prompt->asked())
        told.append(asked.text);
    for (int index = 0; index < paths.size(); ++index) {
        SCOPED_TRACE(paths[index].toStdString());
        EXPECT_TRUE(told.contains(QStringLiteral("Could not write to file %1.").arg(paths[index])));
        // A message alone is not enough: the old file must not be cut short or emptied by the
        // failed attempt either.
        EXPECT_EQ(bytesOf(paths[index]), before[index]);
    }
    EXPECT_EQ(captions().mid(1), (QStringList{"A", "B", "C"}));
}

TEST_F(ManagedViewsTest, CancelledViewsDialogChangesNothing)
{
    start();
    script.onNext([](QWidget* modal) {
        auto* views = dynamic_cast<CCustomViewDlg*>(modal);
        ASSERT_NE(views, nullptr);
        // Row 1 is the first view below the header. It is removed in the dialog's list before
        // cancelling, so the test shows that the files are touched on confirmation and not at the
        // click on remove.
        testing_kit::clickGridCell(views->Grid().GetWnd(), 1, 1);
        buttonOf(views, CCustomViewDlg::kRemove)->click();
        buttonOf(views, LYTLayoutDialog::IDCANCEL)->click();
    });
    traffic.heard.clear();
    command(40132);
    for (const QString& path : std::as_const(paths))
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_EQ(captions().mid(1), (QStringList{"A", "B", "C"}));
    // Not even a repaint is expected, so cancelling skips the whole refresh and not just the work
    // on the files.
    EXPECT_EQ(traffic.heard, QStringList());
}

// --- The picture of the window ---------------------------------------------------------------------

// The top-level window as the program starts it: the program folder's analyzer library loads the
// real analyzer manager with its built-in analyzers.
class TopLevelViewsPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.ready());
        // No recorder or manager is attached to the bus here, because the window brings the real
        // analyzer manager with it.
        m_rig.emplace();
    }

    void TearDown() override
    {
        // The window is missing if the test stopped before creating it. Otherwise it is hidden and
        // destroyed while the bus still exists, and the bus is taken down afterwards.
        if (window) {
            window->hide();
            window->DestroyWindow();
        }
        window.reset();
        m_rig.reset();
    }

    testing_kit::ScriptedPrompt::Installation m_prompt = testing_kit::ScriptedPrompt::install();
    testing_kit::ProgramEnvironment m_program;
    std::optional<testing_kit::BusRig> m_rig;
    ModalScript script;
    std::unique_ptr<CSplitterDlg> window;
};

TEST_F(TopLevelViewsPictureTest, WindowWithAnalyzersAndAPressedPresetLooksRight)
{
    window = std::make_unique<CSplitterDlg>();
    ASSERT_TRUE(window->Create());
    window->resize(1200, 800);
    window->show();
    QApplication::processEvents();
    CMainDlg* mainDlg = window->GetMainDlg();
    ASSERT_NE(mainDlg, nullptr);

    const QString correlation = QStringLiteral("Correlation analysis");
    // The script works on the dialog's visible names, so these must match the names of the
    // built-in analyzers to the letter. A name not found in the list would not be checked, and the
    // tab count below would be wrong.
    chooseAnalyzersIn(script, *mainDlg, {correlation, QStringLiteral("DL/T 911-2004 Analyzer")});
    platform::sendWindowMessage(mainDlg, WM_COMMAND, 1174, 0);
    ASSERT_EQ(mainDlg->GetAnalyzerTabs().size(), 2);
    CAnalyzerTab* tabOfA = mainDlg->GetAnalyzerTabs()[0];
    // Stays -1 if the analyzer has no page. The focus message would then change nothing.
    int page = -1;
    for (int index = 0; index < mainDlg->GetTabCtrl()->GetSSLPageCount(); ++index) {
        if (mainDlg->GetTabCtrl()->GetSSLPage(index) == tabOfA)
            page = index;
    }
    ZEMISendMessage(message::kAppFocusTab, &page);
    // Lets the new page lay out and paint itself before the picture is taken.
    QApplication::processEvents();

    const QImage picture = window->grab().toImage();
    // Saved ahead of the checks, so there is a picture to look at when one of them fails.
    testing_kit::saveScreenshot(picture, QStringLiteral("views-and-analyzers"));

    // The pressed preset button's corner shows the dark edge, a released one's the light edge.
    QWidget* pressed = buttonOf(mainDlg, 1174);
    QWidget* released = buttonOf(mainDlg, 1087);
    EXPECT_EQ(picture.pixel(pressed->mapTo(window.get(), QPoint(0, 0))), pressed->palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(picture.pixel(released->mapTo(window.get(), QPoint(0, 0))),
              released->palette().color(QPalette::Light).rgb());

    // The correlation analyzer's page shows its tables, each whole inside the page.
    EXPECT_EQ(mainDlg->GetTabCtrl()->tabBar()->tabText(page), correlation);
    EXPECT_FALSE(tabOfA->rect().isEmpty());
    int grids = 0;
    // Looks through all levels below the page. FromWnd gives null for a widget that is no grid,
    // and those are passed over.
    for (QWidget* child : tabOfA->findChildren<QWidget*>()) {
        if (CGridCtrl::FromWnd(child) == nullptr)
            continue;
        ++grids;
        EXPECT_TRUE(child->isVisible());
        // The grid may lie deeper than directly on the page, so its own geometry would be relative
        // to some other parent. Mapping its corner gives a rectangle that can be compared with the
        // page's.
        const QRect onPage(child->mapTo(tabOfA, QPoint(0, 0)), child->size());
        EXPECT_TRUE(tabOfA->rect().contains(onPage));
    }
    // Without this the loop would pass on a page that has no grids at all.
    EXPECT_GT(grids, 0);
}

} // namespace
