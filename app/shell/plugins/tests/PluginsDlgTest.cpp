// The plug-ins dialog over the host loaded with the test plug-ins of testplugins/dialog (B needs
// A, C needs B, T needs the system plug-in S): which plug-ins it lists, how its check boxes follow
// the dependencies after each answer, what OK and Cancel store, the description shown.
#include "app/shell/plugins/PluginsDlg.h"
#include "app/shell/plugins/tests/PluginFixture.h"
#include "platform/ControlIds.h"
#include "platform/Prompt.h"
#include "testing/ResourceBundle.h"
#include "testing/ScriptedPrompt.h"
#include "testing/Screenshots.h"

#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <memory>

namespace {

// Runs the plug-ins dialog over a real plug-in manager and follows a choice through its three
// stages. A click changes a check box and the choices the list records, OK writes those choices to
// the stored settings, and only a separate ApplyPluginSelection on the manager starts or stops
// plug-ins, which the journal then shows. Each test calls open first, since it prepares the
// settings, the manager and the dialog that the helpers read. Dependency questions go to the
// scripted prompt, so an answer has to be queued before the click that asks for it.
class PluginsDialog : public PluginFixture
{
protected:
    // Loads the dialog's plug-ins with the settings, starts the enabled ones and opens the dialog
    // over them.
    void open(const QList<std::pair<QString, QString>>& choices,
              const QList<std::pair<QString, QString>>& systemValues = {{"S", "false"}})
    {
        // The settings come before the start because StartPlugins decides from them which plug-ins
        // run. With the default S=false, S stays stopped and T, which needs it, is not listed.
        storeSettings(choices, systemValues);
        m_manager.SetPluginFolderName(testPluginFolder("dialog"));
        ASSERT_TRUE(m_manager.LoadPlugins());
        ASSERT_TRUE(m_manager.StartPlugins());
        // Drops the "create" events of the start, so a later takeJournal returns just what the
        // test itself caused.
        takeJournal();
        m_dialog = std::make_unique<CPluginsDlg>();
        // The manager is set before Create because the rows are expected to be there as soon as
        // Create returns.
        m_dialog->SetPluginManager(&m_manager);
        ASSERT_TRUE(m_dialog->Create());
    }

    void TearDown() override
    {
        // The dialog goes first: it holds a pointer to the manager, and its choices are keyed by
        // pointers to plug-in descriptions. The base class comes last, so the journal variable is
        // still set while the plug-ins unload.
        m_dialog.reset();
        m_manager.UnloadPlugins();
        PluginFixture::TearDown();
    }

    CZmPluginListCtrl& list() const { return *m_dialog->GetList(); }

    QTreeWidgetItem* row(const char* name) const
    {
        QTreeWidgetItem* item = list().FindItemByName(QString::fromLatin1(name));
        EXPECT_NE(item, nullptr) << name;
        return item;
    }

    // The user clicks the row's check box.
    void click(const char* name, bool checked) const
    {
        // A dependency question is asked and answered inside this call, so tests can look at the
        // prompt and the rows right after it.
        row(name)->setCheckState(CZmPluginListCtrl::kNameColumn, checked ? Qt::Checked : Qt::Unchecked);
    }

    QStringList rows() const
    {
        QStringList names;
        for (int index = 0; index < list().topLevelItemCount(); ++index)
            names.append(list().topLevelItem(index)->text(CZmPluginListCtrl::kNameColumn));
        return names;
    }

    QStringList checkedRows() const
    {
        QStringList names;
        for (int index = 0; index < list().topLevelItemCount(); ++index) {
            const QTreeWidgetItem* item = list().topLevelItem(index);
            if (item->checkState(CZmPluginListCtrl::kNameColumn) == Qt::Checked)
                names.append(item->text(CZmPluginListCtrl::kNameColumn));
        }
        return names;
    }

    // The recorded choices by name, "A=0".
    QStringList choices() const
    {
        QStringList recorded;
        for (auto choice = list().GetChoices().cbegin(); choice != list().GetChoices().cend(); ++choice)
            recorded.append(ZmPluginText(choice.key()->name) + QLatin1Char('=') + QString::number(choice.value()));
        // The choices are keyed by pointer, so their own order says nothing about names; sorting
        // gives the tests a fixed list to compare with.
        recorded.sort();
        return recorded;
    }

    void press(int button) const { m_dialog->findChild<QPushButton*>(platform::controlName(button))->click(); }

    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    CZmPluginManager m_manager;
    std::unique_ptr<CPluginsDlg> m_dialog;
};

const QList<std::pair<QString, QString>> kAllRunning{{"A", "true"}, {"B", "true"}, {"C", "true"}};
const QList<std::pair<QString, QString>> kNoneRunning{{"A", "false"}, {"B", "false"}, {"C", "false"}};

} // namespace

TEST_F(PluginsDialog, ListsNeitherSystemPluginsNorThoseNeedingAStoppedOne)
{
    struct Case
    {
        const char* name;
        QString system;
        QStringList listed;
    };
    // T needs S. Stopped as a system plug-in, S hides itself and T; running as one, it hides only
    // itself; as an ordinary plug-in it is listed along with T, even though it is not running.
    const Case cases[] = {
        {"system plug-in stopped", "false", {"A", "B", "C"}},
        {"system plug-in running", "true", {"A", "B", "C", "T"}},
        {"no system plug-in", "", {"A", "B", "C", "S", "T"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(kAllRunning, {{"S", c.system}});
        EXPECT_EQ(rows(), c.listed);
        // S and T stay unchecked where they are listed, because no choice is stored for them and
        // so they were not started.
        EXPECT_EQ(checkedRows(), (QStringList{"A", "B", "C"}));
        EXPECT_EQ(list().topLevelItem(0)->text(CZmPluginListCtrl::kVersionColumn), QStringLiteral("1.0"));
        EXPECT_TRUE(prompt->asked().isEmpty());
        // TearDown runs once per test, not per case, so each case closes its dialog and unloads
        // the plug-ins before the next open.
        m_dialog.reset();
        m_manager.UnloadPlugins();
    }
}

TEST_F(PluginsDialog, UncheckingANeededPluginAskedYesUnchecksItsDependentsAndOkStopsAllThree)
{
    open(kAllRunning);
    prompt->answer(platform::prompt::AnswerYes);
    click("A", false);

    // One question covers the whole chain: B needs A and C needs B, so a single yes unchecks all
    // three.
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked().front().mainInstruction, QStringLiteral("Plugin Dependency"));
    EXPECT_EQ(prompt->asked().front().type, 0x34u);
    EXPECT_TRUE(checkedRows().isEmpty());
    EXPECT_EQ(choices(), (QStringList{"A=0", "B=0", "C=0"}));

    press(CPluginsDlg::IDOK);
    for (const char* name : {"A", "B", "C"})
        EXPECT_EQ(storedChoice(QString::fromLatin1(name)), QStringLiteral("false")) << name;
    EXPECT_TRUE(m_manager.ApplyPluginSelection());
    // Dependents stop before what they need. There are no "unload" events, as a stopped plug-in
    // stays loaded.
    EXPECT_EQ(takeJournal(), (QStringList{"delete C", "delete B", "delete A"}));
}

TEST_F(PluginsDialog, AnswerNoSetsTheCheckBoxBackAndRecordsNothing)
{
    struct Case
    {
        const char* name;
        QList<std::pair<QString, QString>> running;
        const char* clicked;
        bool checked;
        QStringList checkedAfter;
    };
    const Case cases[] = {
        {"unchecking a needed plug-in", kAllRunning, "A", false, {"A", "B", "C"}},
        {"checking a plug-in with stopped dependencies", kNoneRunning, "C", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.running);
        // The prompt keeps its questions across the cases of a test, so the check is for one more
        // than before.
        const auto asked = prompt->asked().size();
        prompt->answer(platform::prompt::AnswerNo);
        click(c.clicked, c.checked);
        EXPECT_EQ(prompt->asked().size(), asked + 1);
        EXPECT_EQ(checkedRows(), c.checkedAfter);
        EXPECT_TRUE(choices().isEmpty());
        const QString before = storedChoice(QString::fromLatin1(c.clicked));
        // With no choice recorded, OK has to leave the stored value as it was: "true" for A in the
        // first case, "false" for C in the second.
        press(CPluginsDlg::IDOK);
        EXPECT_EQ(storedChoice(QString::fromLatin1(c.clicked)), before);
        m_dialog.reset();
        m_manager.UnloadPlugins();
    }
}

TEST_F(PluginsDialog, CheckingAPluginAskedYesChecksWhatItNeedsFirst)
{
    open(kNoneRunning);
    prompt->answer(platform::prompt::AnswerYes);
    click("C", true);
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(checkedRows(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(choices(), (QStringList{"A=1", "B=1", "C=1"}));

    press(CPluginsDlg::IDOK);
    EXPECT_TRUE(m_manager.ApplyPluginSelection());
    // The sorted choices cannot show an order, but the journal does: A starts before B and B
    // before C.
    EXPECT_EQ(takeJournal(), (QStringList{"create A", "create B", "create C"}));
}

TEST_F(PluginsDialog, OpeningAsksNothingAndCancelWritesNothing)
{
    // B runs while the A it needs does not: the start does not enforce dependencies.
    open({{"A", "false"}, {"B", "true"}, {"C", "false"}});
    EXPECT_EQ(checkedRows(), (QStringList{"B"}));
    // B is checked over an unchecked A, yet filling the list raises no question; only a later
    // change does.
    EXPECT_TRUE(prompt->asked().isEmpty());
    EXPECT_TRUE(choices().isEmpty());

    // A change without dependents is recorded, then thrown away.
    click("B", false);
    EXPECT_EQ(choices(), (QStringList{"B=0"}));
    press(CPluginsDlg::IDCANCEL);
    EXPECT_EQ(storedChoice(QStringLiteral("B")), QStringLiteral("true"));
    EXPECT_TRUE(m_manager.ApplyPluginSelection());
    EXPECT_TRUE(m_manager.FindLoaderByName(QStringLiteral("B"))->IsStarted());
}

TEST_F(PluginsDialog, SelectedRowShowsItsDescriptionAndDependenciesUntilDeselected)
{
    open(kAllRunning);
    list().setCurrentItem(row("B"));
    EXPECT_EQ(list().GetDescription(), QStringLiteral("D\r\n\r\nDependencies:\r\nA\r\n"));
    // The list's text has \r\n line ends, while the edit control gives its plain text back with \n
    // alone.
    EXPECT_EQ(m_dialog->GetDescriptionWnd()->toPlainText(), QStringLiteral("D\n\nDependencies:\nA\n"));
    list().setCurrentItem(row("A"));
    // A needs nothing, so the heading stays with no names under it.
    EXPECT_EQ(list().GetDescription(), QStringLiteral("D\r\n\r\nDependencies:\r\n"));
    // Clearing the selection leaves the current item in place, so the description has to follow
    // the selection.
    list().clearSelection();
    EXPECT_TRUE(list().GetDescription().isEmpty());
    EXPECT_TRUE(m_dialog->GetDescriptionWnd()->toPlainText().isEmpty());
}

TEST_F(PluginsDialog, ScreenshotShowsThreeRowsAndTheSelectedDescription)
{
    testing_kit::ScopedResourceBundle bundle;
    ASSERT_TRUE(bundle.registered());
    open(kAllRunning);
    m_dialog->resize(420, 380);
    list().setCurrentItem(row("C"));
    const QImage picture = m_dialog->grab().toImage();
    testing_kit::saveScreenshot(picture, QStringLiteral("plugins-dialog"));
    EXPECT_EQ(rows().size(), 3);
    EXPECT_EQ(m_dialog->Banner()->Title(), QStringLiteral("Available Plugins"));
    EXPECT_FALSE(m_dialog->Banner()->Icon().isNull());
    QPlainTextEdit* description = m_dialog->findChild<QPlainTextEdit*>(platform::controlName(CPluginsDlg::kDescriptionId));
    ASSERT_EQ(description, m_dialog->GetDescriptionWnd());
    // Only direct dependencies are named: C shows B, but not the A that B needs.
    EXPECT_EQ(description->toPlainText(), QStringLiteral("D\n\nDependencies:\nB\n"));
    // isVisibleTo asks whether the control would show along with the dialog, so the dialog need
    // not be on screen.
    EXPECT_TRUE(description->isVisibleTo(m_dialog.get()));
}

TEST_F(PluginsDialog, TextsComeFromThePluginLibrarysTranslation)
{
    const QString previousLanguage = GetZmLanguage();
    // The language is global to the process, so it is set before the dialog builds its texts and
    // put back at the end for the other tests.
    SetZmLanguage(QStringLiteral("de-DE"));
    const QString folder = m_appData.appDataDir() + QStringLiteral("/Language/Plugins/ZmPluginLib");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile texts(folder + QStringLiteral("/de-DE.lng"));
    ASSERT_TRUE(texts.open(QIODevice::WriteOnly));
    texts.write("Available plugins = {Verf\xC3\xBCgbare Plugins}\nD = {Beschreibung}\nDependencies = {Abh\xC3\xA4ngigkeiten}\n");
    // Closing flushes the translations to disk before open makes the dialog that reads them.
    texts.close();

    open(kAllRunning);
    list().setCurrentItem(row("B"));
    EXPECT_EQ(list().headerItem()->text(CZmPluginListCtrl::kNameColumn), QStringLiteral("Verfügbare Plugins"));
    // The plug-in's own description "D" is looked up as a key too; the colon, the line breaks and
    // the name A are not translated.
    EXPECT_EQ(list().GetDescription(), QStringLiteral("Beschreibung\r\n\r\nAbhängigkeiten:\r\nA\r\n"));
    SetZmLanguage(previousLanguage);
}
