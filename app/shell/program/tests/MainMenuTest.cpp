// The main menu as a user finds it in the whole program: every item found through the menu bar
// runs its command in the main dialog (the dialog it opens shows, or the message it sends goes
// out), the keys do the same, and the places the plug-ins' items go after are where they look.
#include "app/setup/graphdlg/CustomViewDlg.h"
#include "app/setup/graphdlg/GraphSettingsDlg.h"
#include "app/setup/graphdlg/SweepSettingsDlg.h"
#include "app/setup/newtest/TemplateSheet.h"
#include "app/setup/report/PrintReportDlg.h"
#include "app/setup/sweep/MeasSettingsDlg.h"
#include "app/shell/LogDlg.h"
#include "app/shell/dialogs/AboutDlg.h"
#include "app/shell/dialogs/ChangeStandardDlg.h"
#include "app/shell/dialogs/FilenameSettingsDlg.h"
#include "app/shell/dialogs/OutputVoltageDlg.h"
#include "app/shell/language/LanguageDlg.h"
#include "app/shell/plugins/PluginsDlg.h"
#include "app/shell/main/MainDlg.h"
#include "app/shell/main/tests/CommandRecorder.h"
#include "app/shell/main/tests/UrlOpenRecorder.h"
#include "app/shell/program/MainMenu.h"
#include "app/shell/program/SplitterDlg.h"
#include "common/bus/ZEMIDataClient.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/AnalyzerMessages.h"
#include "common/messages/ExportMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/GraphWindowMessages.h"
#include "common/messages/ImportMessages.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/ModelRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/ui/FileChooser.h"
#include "links/ZEMICommRS232Dialog.h"
#include "platform/controls/tabs/TabCtrl.h"
#include "testing/ModalSteps.h"
#include "testing/ProgramRig.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/Screenshots.h"
#include "testing/Workers.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

using testing_kit::ProgramRig;
using testing_kit::pumpUntil;

namespace {

constexpr int kEffectLimitMs = 10000;

// Hears, first of all subscribers, the messages by which the main dialog's handlers hand a
// command on, and counts each.
class CommandMessageListener : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(CommandMessageListener)

public:
    int count(const char* name) const { return m_heard.count(QString::fromLatin1(name)); }

private:
    void OnHeard(IZEMIDataItem* item) { m_heard.append(item->GetName()); }

    QStringList m_heard;
};

ZEMI_BEGIN_SUBMAP(CommandMessageListener)
    ZEMI_ON_MESSAGE(message::kZemiImport, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kZemiExport, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kZemiCloseFile, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphMoveNextSweep, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphMovePrevSweep, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphMoveNextFile, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphMovePrevFile, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphChangeModel, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphModifyLabels, 1, OnHeard)
    ZEMI_ON_MESSAGE(message::kAnalyzerChangeAnalyzer, 1, OnHeard)
ZEMI_END_SUBMAP()

// What shows that an item's command ran: made ready before the item is triggered, then asked.
struct Effect
{
    std::function<void()> arrange;
    std::function<bool()> seen;
};

// One item: the menu's title and the item's text as the program shows them in English, its
// command, its key (if any) and what shows it ran. An item without an effect of its own in this
// state (Stop with nothing measured, the error curves) shows only that the command arrived.
struct MenuCase
{
    const char* menu;
    const char* item;
    int command;
    std::optional<QKeyCombination> key;
    Effect effect;
};

class MainMenuTest : public ::testing::Test
{
protected:
    // The program with the shipped plug-ins of the list running.
    explicit MainMenuTest(const QStringList& plugins = {})
        : m_rig(ProgramRig::Prompts::Scripted, plugins)
    {
    }

    void SetUp() override
    {
        testing_kit::SampleMeasurementFile sample;
        sample.addSweep(QStringLiteral("S1")).points = testing_kit::SampleMeasurementFile::points(20);
        m_file = m_folder.filePath(QStringLiteral("menu.zemi"));
        ASSERT_TRUE(sample.write(m_file));
        ASSERT_TRUE(m_rig.start({m_file}));
        QString newest;
        ZEMISendMessage(message::kGraphSelectSweep, &newest);
        ASSERT_TRUE(m_listener.AttachDataManager(&m_listener));
        m_rig.mainDlg()->installEventFilter(&m_commands);
        m_previousChooser = SetFileChooser([this](const FileChoiceRequest& request) {
            m_chooserTitles.append(request.title);
            return FileChoice();
        });
    }

    void TearDown() override
    {
        SetFileChooser(m_previousChooser);
    }

    // The item of that menu and text, found as a user finds it: through the menu bar.
    QAction* itemOf(const char* menu, const char* item) const
    {
        for (QAction* title : m_rig.window()->GetMenuBar()->actions()) {
            if (title->text() != QLatin1String(menu) || title->menu() == nullptr)
                continue;
            for (QAction* entry : title->menu()->actions()) {
                if (entry->text().section(QLatin1Char('\t'), 0, 0) == QLatin1String(item))
                    return entry;
            }
        }
        return nullptr;
    }

    CMainDlg& dlg() const { return *m_rig.mainDlg(); }

    // A modal dialog of the class shows (and is cancelled), no other one.
    template <class Dialog>
    Effect dialogShows()
    {
        auto shown = std::make_shared<bool>();
        auto unexpectedBefore = std::make_shared<int>();
        return {[this, shown, unexpectedBefore] {
                    *shown = false;
                    *unexpectedBefore = m_steps.unexpected;
                    m_steps.addFor<Dialog>([shown](Dialog& dialog) {
                        *shown = true;
                        dialog.EndDialog(LYTLayoutDialog::IDCANCEL);
                    });
                },
                [this, shown, unexpectedBefore] { return *shown && m_steps.unexpected == *unexpectedBefore; }};
    }
    // The file chooser is asked with the title (and cancelled).
    Effect chooserAsks(const QString& title)
    {
        auto before = std::make_shared<qsizetype>();
        return {[this, before] { *before = m_chooserTitles.size(); },
                [this, before, title] { return m_chooserTitles.mid(*before) == QStringList{title}; }};
    }
    // The question is asked, once, and answered.
    Effect asks(const QString& question, int answer)
    {
        auto before = std::make_shared<qsizetype>();
        return {[this, before, answer] {
                    m_rig.prompt().answer(answer);
                    *before = m_rig.prompt().asked().size();
                },
                [this, before, question] {
                    const auto asked = m_rig.prompt().asked();
                    return asked.size() == *before + 1 && asked.last().text == question;
                }};
    }
    // The main dialog hands the command on with the message.
    Effect sends(const char* name)
    {
        auto before = std::make_shared<int>();
        return {[this, before, name] { *before = m_listener.count(name); },
                [this, before, name] { return m_listener.count(name) > *before; }};
    }
    // A picture goes to the clipboard.
    static Effect copiesAPicture()
    {
        return {[] { QGuiApplication::clipboard()->clear(); },
                [] { return !QGuiApplication::clipboard()->image().isNull(); }};
    }
    // The page of the index comes to the front, from another page.
    Effect bringsPage(int index)
    {
        return {[this, index] { dlg().GetTabCtrl()->ActivateSSLPage(index == 1 ? 2 : 1); },
                [this, index] { return dlg().GetTabCtrl()->GetSSLActivePage() == index; }};
    }
    Effect checksPreset(int buttonId)
    {
        const auto button = [this, buttonId] { return qobject_cast<QAbstractButton*>(m_rig.control(buttonId)); };
        return {[button] {
                    if (QAbstractButton* preset = button())
                        preset->setChecked(false);
                },
                [button] { return button() != nullptr && button()->isChecked(); }};
    }
    // The effect, with the file's test selected first, as the earlier moves through the legend
    // may have left another selection.
    static Effect onTheTest(Effect effect)
    {
        return {[arrange = effect.arrange] {
                    QString newest;
                    ZEMISendMessage(message::kGraphSelectSweep, &newest);
                    if (arrange)
                        arrange();
                },
                effect.seen};
    }
    static Effect holds(std::function<void()> arrange, std::function<bool()> seen)
    {
        return {std::move(arrange), std::move(seen)};
    }

    // Runs the case's arrangement and the action, and waits for the command to reach the main
    // dialog and the case's effect to show.
    ::testing::AssertionResult runs(const MenuCase& c, int command, const std::function<void()>& act)
    {
        if (c.effect.arrange)
            c.effect.arrange();
        const qsizetype before = m_commands.commands.count(command);
        act();
        if (!pumpUntil([&] { return m_commands.commands.count(command) > before; }, kEffectLimitMs))
            return ::testing::AssertionFailure() << "command " << command << " never reached the main dialog";
        if (c.effect.seen && !pumpUntil(c.effect.seen, kEffectLimitMs))
            return ::testing::AssertionFailure() << "command " << command << " ran without its effect";
        return ::testing::AssertionSuccess();
    }

    // The command of the key in the accelerator table: the item's own, or one of the same handler.
    static int commandOfKey(QKeyCombination key)
    {
        for (const tagACCELERATOR& accelerator : MainAccelerators()) {
            if (accelerator.key == key)
                return accelerator.command;
        }
        return 0;
    }

    // Every item of the bar and every key shown beside one runs its command in the main dialog,
    // with its effect.
    void expectEveryItemAndKeyRunsItsCommand();

    QTemporaryDir m_folder;
    ProgramRig m_rig;
    QString m_file;
    ModalSteps m_steps;
    CommandRecorder m_commands;
    CommandMessageListener m_listener;
    QStringList m_chooserTitles;
    FileChooser m_previousChooser;
};

void MainMenuTest::expectEveryItemAndKeyRunsItsCommand()
{
    // The report and the graph's picture are of a view: the first one is in front.
    ASSERT_TRUE(dlg().GetTabCtrl()->ActivateSSLPage(1));
    UrlOpenRecorder desktop(QStringLiteral("file"));
    const auto logShown = [this] { return dlg().GetLogWindow() && dlg().GetLogWindow()->isVisible(); };
    const auto connected = [this] { return dlg().IsConnected(); };
    const int no = platform::prompt::AnswerNo;

    // In an order the program's state allows: connected before measuring, the file closed and the
    // program ended last.
    const MenuCase cases[] = {
        {"&File", "&New Test...", 40046, {}, dialogShows<CTemplateSheet>()},
        {"&File", "&Open...", 40028, QKeyCombination(Qt::ControlModifier, Qt::Key_O), chooserAsks("Load File")},
        {"&File", "&Import...", 40076, {}, sends(message::kZemiImport)},
        {"&File", "&Export...", 40061, {}, sends(message::kZemiExport)},
        {"&File", "&Print Report...", 57607, QKeyCombination(Qt::ControlModifier, Qt::Key_P),
         dialogShows<CPrintReportDlg>()},
        {"&Edit", "Copy &Window", 57634, {}, copiesAPicture()},
        {"&Edit", "Copy &Legend", 40074, {}, copiesAPicture()},
        {"&Edit", "Copy &Graph", 40073, {}, copiesAPicture()},
        {"&Edit", "Copy &Right Pane", 40070, {}, copiesAPicture()},
        {"&View", "&Nameplate", 40058, QKeyCombination(Qt::AltModifier, Qt::Key_N), bringsPage(0)},
        {"&View", "View &1", 40059, QKeyCombination(Qt::AltModifier, Qt::Key_1), bringsPage(1)},
        {"&View", "View &2", 40060, QKeyCombination(Qt::AltModifier, Qt::Key_2), bringsPage(2)},
        {"&View", "View &3", 40127, QKeyCombination(Qt::AltModifier, Qt::Key_3), bringsPage(3)},
        {"&View", "Next &Test", 40064, QKeyCombination(Qt::NoModifier, Qt::Key_F7), sends(message::kGraphMoveNextSweep)},
        {"&View", "&Previous Test", 40065, QKeyCombination(Qt::ShiftModifier, Qt::Key_F7),
         sends(message::kGraphMovePrevSweep)},
        {"&View", "Next &File", 40066, QKeyCombination(Qt::NoModifier, Qt::Key_F8), sends(message::kGraphMoveNextFile)},
        {"&View", "Previous F&ile", 40067, QKeyCombination(Qt::ShiftModifier, Qt::Key_F8),
         sends(message::kGraphMovePrevFile)},
        {"&View", "&Log Window", 40019, QKeyCombination(Qt::ControlModifier, Qt::Key_L),
         holds([this] { dlg().ShowLogWindow(false); }, logShown)},
        {"&Instrument", "&Connect", 40016, {}, holds({}, connected)},
        {"&Instrument", "&Measure", 40020, {},
         onTheTest(asks("The test you have selected is already measured. Would you like to create a new test?", no))},
        {"&Instrument", "&Disconnect", 40017, {}, holds({}, [connected] { return !connected(); })},
        {"&Instrument", "&Stop", 40021, {}, {}},
        {"&Instrument", "Serial &Port...", 40008, {}, dialogShows<CZEMICommRS232Dialog>()},
        {"&Instrument", "&Output Voltage...", 40192, {}, dialogShows<COutputVoltageDlg>()},
        {"&Instrument", "Upload &Firmware...", 40144, {}, chooserAsks("Load Firmware file")},
        {"&Tests", "&Add Test...", 40043, {}, onTheTest(dialogShows<CMeasSettingsDlg>())},
        {"&Tests", "&Delete Test", 40044, {}, onTheTest(asks("Are you sure you want to delete the test?", no))},
        {"&Tests", "Edit &Nameplate...", 40045, {},
         onTheTest(asks("This is a previously created file. Are you sure you want to edit menu nameplate?", no))},
        {"&Tests", "Default &Bands...", 40039, {}, dialogShows<CMeasSettingsDlg>()},
        {"&Tests", "Test &Colour...", 40153, {}, onTheTest(dialogShows<CSweepSettingsDlg>())},
        {"&Graph", "Graph &Settings...", 40015, {},
         holds({}, [this] { return dlg().GetGraphSettingsDlg() && dlg().GetGraphSettingsDlg()->isVisible(); })},
        {"&Graph", "Preset &1", 40034, {}, checksPreset(CMainDlg::IDC_PRESET_1)},
        {"&Graph", "Preset &2", 40035, {}, checksPreset(CMainDlg::IDC_PRESET_2)},
        {"&Graph", "Preset &3", 40036, {}, checksPreset(CMainDlg::IDC_PRESET_3)},
        {"&Graph", "Preset &4", 40037, {}, checksPreset(CMainDlg::IDC_PRESET_4)},
        {"&Graph", "Preset &5", 40174, {}, checksPreset(CMainDlg::IDC_PRESET_5)},
        {"&Graph", "Change &Model", 40130, {}, sends(message::kGraphChangeModel)},
        {"&Graph", "Modify &Labels", 40109, {}, sends(message::kGraphModifyLabels)},
        {"&Graph", "Change &Analyzer", 40147, {}, sends(message::kAnalyzerChangeAnalyzer)},
        {"&Graph", "Show &Error Curves", 40057, {}, {}},
        {"&Graph", "Manage &Views...", 40132, {}, dialogShows<CCustomViewDlg>()},
        {"&Settings", "&Language...", 40014, {}, dialogShows<CChangeLangDlg>()},
        {"&Settings", "S&tandard...", 40191, {}, dialogShows<CChangeStandardDlg>()},
        {"&Settings", "&File Names...", 40072, {}, dialogShows<CFilenameSettingsDlg>()},
        {"&Settings", "&Plug-ins...", 40159, {}, dialogShows<CPluginsDlg>()},
        {"&Settings", "&Service Mode", 40111, {}, holds({}, [this] { return m_rig.window()->IsServiceMode(); })},
        {"&Help", "&User Manual", 57670, QKeyCombination(Qt::NoModifier, Qt::Key_F1),
         holds([&desktop] { desktop.opened.clear(); }, [&desktop] { return desktop.opened.size() == 1; })},
        {"&Help", "&About ZEMI...", 40136, {}, dialogShows<CAboutDlg>()},
        {"&File", "&Close File", 40052, {}, onTheTest(sends(message::kZemiCloseFile))},
        {"&File", "E&xit", 40150, QKeyCombination(Qt::ControlModifier, Qt::Key_Q),
         holds({}, [this] { return !m_rig.window()->isVisible(); })},
    };
    // No item of the menu bar is left untried.
    QList<int> itemCommands;
    for (QAction* title : m_rig.window()->GetMenuBar()->actions()) {
        for (QAction* entry : title->menu()->actions()) {
            if (!entry->isSeparator())
                itemCommands.append(entry->data().toInt());
        }
    }
    QList<int> tried;
    for (const MenuCase& c : cases)
        tried.append(c.command);
    std::sort(itemCommands.begin(), itemCommands.end());
    std::sort(tried.begin(), tried.end());
    EXPECT_EQ(itemCommands, tried);

    // Each menu as it drops down, for a person to look at.
    for (QAction* title : m_rig.window()->GetMenuBar()->actions())
        testing_kit::saveScreenshot(*title->menu(), QStringLiteral("menu-") + title->text().remove(QLatin1Char('&')));

    for (const MenuCase& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + " > " + c.item);
        QAction* item = itemOf(c.menu, c.item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->data().toInt(), c.command);
        // The item shows its key after a tab.
        const QString keyText = c.key ? QKeySequence(*c.key).toString(QKeySequence::NativeText) : QString();
        EXPECT_EQ(item->text().section(QLatin1Char('\t'), 1), keyText);
        // Exit ends the program: its key is pressed instead of the item.
        if (c.command != CSplitterDlg::kExitCommand)
            EXPECT_TRUE(runs(c, c.command, [item] { item->trigger(); })) << "the menu item";
        if (c.key) {
            const auto press = [this, &c] { QTest::keyClick(m_rig.window(), c.key->key(), c.key->keyboardModifiers()); };
            EXPECT_TRUE(runs(c, commandOfKey(*c.key), press)) << "the key";
        }
    }
}

TEST_F(MainMenuTest, EveryItemAndKeyRunsItsCommandInTheMainDialog)
{
    expectEveryItemAndKeyRunsItsCommand();
}

// The bar the menu manager plug-in sets on the window, as a user finds it at a first start: the
// same items and keys, each running its command.
class MainMenuUnderTheMenuManagerTest : public MainMenuTest
{
protected:
    MainMenuUnderTheMenuManagerTest()
        : MainMenuTest({QStringLiteral("Menu Manager")})
    {
    }
};

TEST_F(MainMenuUnderTheMenuManagerTest, EveryItemAndKeyRunsItsCommandInTheMainDialog)
{
    // The window holds the manager's bar, not the one it made itself.
    const QList<QMenuBar*> bars = m_rig.window()->findChildren<QMenuBar*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(bars.size(), 2);
    EXPECT_FALSE(m_rig.window()->GetMenuBar()->isHidden());
    expectEveryItemAndKeyRunsItsCommand();
}

// The report is of a view's graphs: asked for on the nameplate page, which has none, it says so.
TEST_F(MainMenuTest, PrintReportOnTheNameplatePageSaysWhatItNeeds)
{
    ASSERT_TRUE(dlg().GetTabCtrl()->ActivateSSLPage(0));
    const qsizetype asked = m_rig.prompt().asked().size();
    QTest::keyClick(m_rig.window(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return m_rig.prompt().asked().size() > asked; }, kEffectLimitMs));
    EXPECT_EQ(m_rig.prompt().asked().last().text, QStringLiteral("Please select the view you want a report of."));
    EXPECT_TRUE(m_steps.shown.isEmpty());
}

// The plug-ins put their items after menu entries named by command id, taking the first entry of
// that id in the menu: each anchor is there once, in the menu the plug-in's item belongs to.
TEST(MainMenuAnchors, EachAnchorIsOnceInTheMenuItsPlugInsItemBelongsTo)
{
    const std::unique_ptr<QMenuBar> menu(LoadMenuResource(kMainMenuResource));
    ASSERT_NE(menu, nullptr);
    QMenuBar& bar = *menu;
    struct Anchor
    {
        int command;
        const char* menu;
        // The entry that follows the anchor now.
        const char* next;
    };
    const Anchor anchors[] = {
        // Recent files: in the File menu, above Exit.
        {40012, "&File", "E&xit"},
        // The indexer's file search after Open, its folders after the file names.
        {40028, "&File", "&Close File"},
        {40072, "&Settings", "&Plug-ins..."},
        // The report plug-in's item after Close File.
        {40052, "&File", nullptr},
    };
    for (const Anchor& anchor : anchors) {
        SCOPED_TRACE(anchor.command);
        QList<std::pair<QString, qsizetype>> places;
        QMenu* anchorMenu = nullptr;
        for (QAction* title : bar.actions()) {
            const QList<QAction*> entries = title->menu()->actions();
            for (qsizetype at = 0; at < entries.size(); ++at) {
                if (entries[at]->data().toInt() == anchor.command) {
                    places.append({title->text(), at});
                    anchorMenu = title->menu();
                }
            }
        }
        ASSERT_EQ(places.size(), 1);
        EXPECT_EQ(places.first().first, QLatin1String(anchor.menu));
        if (anchor.next != nullptr) {
            const QAction* next = anchorMenu->actions().value(places.first().second + 1);
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->text().section(QLatin1Char('\t'), 0, 0), QLatin1String(anchor.next));
        }
    }
}

} // namespace
