// The main dialog's side of the plug-ins and of the small dialogs: the plug-ins loaded at start-up
// and unloaded by the close before the models are saved, and the commands that open the plug-ins
// dialog, the about box and the settings dialogs, on the real bus.
#include "app/shell/dialogs/AboutDlg.h"
#include "app/shell/dialogs/ChangeStandardDlg.h"
#include "app/shell/dialogs/FilenameSettingsDlg.h"
#include "app/shell/dialogs/OutputVoltageDlg.h"
#include "app/shell/main/MainDlg.h"
#include "app/shell/plugins/PluginsDlg.h"
#include "app/shell/plugins/tests/PluginFixture.h"
#include "app/shell/program/App.h"
#include "app/shell/views/tests/ViewsFixture.h"
#include "common/messages/ModelRecords.h"
#include "config/ZemiConfig.h"
#include "platform/WindowMessage.h"
#include "testing/BusRig.h"
#include "testing/ResourceBundle.h"
#include "testing/ScriptedPrompt.h"
#include "testing/TimeScale.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <functional>
#include <optional>

namespace {

// Hears the close's request for the registered models, which comes right before they are saved,
// and notes the plug-in events journaled by then.
class ModelsSaveWatcher : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(ModelsSaveWatcher)

public:
    std::function<void()> onHeard;

private:
    void OnRegisteredModels(IZEMIDataItem*)
    {
        if (onHeard)
            onHeard();
    }
};

ZEMI_BEGIN_SUBMAP(ModelsSaveWatcher)
    ZEMI_ON_MESSAGE(message::kGraphRegisteredModels, 1, OnRegisteredModels)
ZEMI_END_SUBMAP()

class MainDlgPlugins : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        SetSession(QStringLiteral("ZEMI"));
        ASSERT_TRUE(m_bundle.registered());
        m_rig.emplace();
        // The log window hands what it shows on to the capture, so the capture outlives it.
        m_log.emplace();
        dialog = std::make_unique<CMainDlg>();
        ASSERT_TRUE(dialog->Create());
        m_startLog = m_log->text();
        ASSERT_TRUE(dialog->IsStarted());
        ASSERT_TRUE(m_rig->attach(watcher));
    }

    void TearDown() override
    {
        dialog.reset();
        m_log.reset();
        m_rig.reset();
        UninitializeConfig();
        SetSession(QString());
        PluginFixture::TearDown();
    }

    void command(int id) { platform::sendWindowMessage(dialog.get(), WM_COMMAND, static_cast<quintptr>(id), 0); }

    // Loads and starts the plug-ins of the test folder in the dialog's host.
    void loadTestPlugins(const char* folder)
    {
        storeSettings({{"A", "true"}, {"B", "true"}, {"C", "true"}});
        CZmPluginManager& manager = dialog->GetPluginManager();
        manager.SetPluginFolderName(testPluginFolder(folder));
        ASSERT_TRUE(manager.LoadPlugins());
        ASSERT_TRUE(manager.StartPlugins());
        takeJournal();
    }

    // Runs the message with a look at the modal dialog it opens, which is then closed.
    template <typename Dialog>
    bool opensModal(const std::function<void()>& send, const std::function<void(Dialog&)>& look = {})
    {
        bool shown = false;
        hotkeysWhileShown = true;
        QTimer::singleShot(0, [&] {
            auto* modal = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            shown = modal != nullptr;
            hotkeysWhileShown = app.HotkeysEnabled();
            if (modal == nullptr)
                return;
            if (look)
                look(*modal);
            modal->reject();
        });
        send();
        // The look runs now when nothing was shown.
        QCoreApplication::processEvents();
        return shown;
    }

    testing_kit::ScopedResourceBundle m_bundle;
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    testing_kit::ScopedTimeScale m_scale{0.1};
    CApp app;
    std::optional<testing_kit::BusRig> m_rig;
    ModelsSaveWatcher watcher;
    std::optional<StdoutCapture> m_log;
    std::unique_ptr<CMainDlg> dialog;
    std::string m_startLog;
    bool hotkeysWhileShown = true;
};

} // namespace

// The program folder's plug-ins are loaded, and with no settings none of them is started.
TEST_F(MainDlgPlugins, StartUpLoadsTheProgramFoldersPluginsAndStartsNoneUnasked)
{
    const qsizetype shipped = QDir(QDir(platform::programFolder()).filePath(QStringLiteral("ZmPlugins")))
                                  .entryList({QStringLiteral("*.zmplugin")}, QDir::Files)
                                  .size();
    ASSERT_GT(shipped, 0);
    EXPECT_NE(m_startLog.find("Loaded " + std::to_string(shipped) + "plugins\n"), std::string::npos) << m_startLog;
    EXPECT_NE(m_startLog.find("\tPlugin loaded: 'Menu Manager'\n"), std::string::npos) << m_startLog;
    EXPECT_EQ(dialog->GetPluginManager().GetPluginFolderName(), QStringLiteral("ZmPlugins"));
    EXPECT_EQ(startedNames(dialog->GetPluginManager()), QStringList());
}

TEST_F(MainDlgPlugins, CloseUnloadsThePluginsLastFirstBeforeTheModelsAreSaved)
{
    loadTestPlugins("order");
    QStringList journalAtSave;
    watcher.onHeard = [&] { journalAtSave = takeJournal(); };
    ASSERT_TRUE(dialog->CanClose());
    EXPECT_EQ(journalAtSave, (QStringList{"delete C", "unload C", "delete A", "unload A", "delete B", "unload B"}));
    EXPECT_TRUE(dialog->GetPluginManager().GetPlugins().isEmpty());
}

TEST_F(MainDlgPlugins, PluginsCommandAppliesTheConfirmedChoice)
{
    loadTestPlugins("order");
    // C, which nothing needs, is switched off and the dialog confirmed.
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* plugins = qobject_cast<CPluginsDlg*>(QApplication::activeModalWidget());
        shown = plugins != nullptr;
        if (plugins == nullptr)
            return;
        plugins->GetList()->FindItemByName(QStringLiteral("C"))->setCheckState(CZmPluginListCtrl::kNameColumn,
                                                                              Qt::Unchecked);
        plugins->accept();
    });
    command(40159);
    EXPECT_TRUE(shown);
    EXPECT_EQ(takeJournal(), (QStringList{"delete C"}));
    EXPECT_EQ(storedChoice(QStringLiteral("C")), QStringLiteral("false"));

    // Cancelled: nothing changes.
    EXPECT_TRUE(opensModal<CPluginsDlg>([this] { command(40159); }));
    EXPECT_TRUE(takeJournal().isEmpty());
}

TEST_F(MainDlgPlugins, AboutBoxOpensByItsCommandAndTheWindowMenusAbout)
{
    struct Case
    {
        const char* name;
        unsigned message;
        unsigned wParam;
        bool opens;
    };
    // The version the application object sets at start-up.
    const QString previousVersion = GetZmVersion();
    SetZmVersion(QStringLiteral("2.7"));
    const Case cases[] = {
        {"menu command", WM_COMMAND, 40136, true},
        {"window menu About", WM_SYSCOMMAND, 0x0010, true},
        {"window menu About, system's low bits", WM_SYSCOMMAND, 0x0013, true},
        {"other window menu command", WM_SYSCOMMAND, 0xF120, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList texts;
        const bool shown = opensModal<CAboutDlg>(
            [&] { platform::sendWindowMessage(dialog.get(), c.message, c.wParam, 0); }, [&](CAboutDlg& about) {
                for (int id : {CAboutDlg::kVersion, CAboutDlg::kBuildWord, CAboutDlg::kBuildNumber, CAboutDlg::kNotice})
                    texts.append(about.GetLabel(id) != nullptr ? about.GetLabel(id)->text() : QString());
            });
        EXPECT_EQ(shown, c.opens);
        if (!c.opens)
            continue;
        ASSERT_EQ(texts.size(), 4);
        EXPECT_EQ(texts.mid(0, 3), (QStringList{"2.7", "build", "3"}));
        EXPECT_TRUE(texts.at(3).contains(QStringLiteral("2023"))) << texts.at(3).toStdString();
    }
    SetZmVersion(previousVersion);
}

TEST_F(MainDlgPlugins, SettingsCommandsOpenTheirDialogs)
{
    EXPECT_TRUE(opensModal<CChangeStandardDlg>([this] { command(40191); }));
    EXPECT_FALSE(hotkeysWhileShown);
    EXPECT_TRUE(opensModal<COutputVoltageDlg>([this] { command(40192); }));
    EXPECT_FALSE(hotkeysWhileShown);
    EXPECT_TRUE(opensModal<CFilenameSettingsDlg>([this] { command(40072); }));
    EXPECT_TRUE(app.HotkeysEnabled());
    EXPECT_TRUE(prompt->asked().isEmpty());
}
