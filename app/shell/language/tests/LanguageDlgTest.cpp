// The language dialogs over the program folder's real "Language" folder, and the start-up's
// language step with a resource loader that finds no bundle.
#include "app/shell/language/LanguageDlg.h"
#include "app/shell/program/App.h"
#include "app/shell/program/MainMenu.h"
#include "app/shell/program/SplitterDlg.h"

#include "common/settings/Gettext.h"
#include "config/ZemiConfig.h"
#include "language/ZemiLanguage/ZemiLanguage.h"
#include "platform/ControlIds.h"
#include "platform/Library.h"
#include "platform/Prompt.h"
#include "testing/ScopedConfig.h"
#include "testing/ScriptedPrompt.h"
#include "testing/Screenshots.h"

#include <QtCore/QDir>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

QString languageFolderPath()
{
    return QDir(platform::programFolder()).filePath(QStringLiteral("Language"));
}

// Language sub-folders made in the program folder for a test and removed after it; a folder
// there already (the shipped catalogue's) stays as it is.
class LanguageFolders
{
public:
    // Only folders created here are noted in m_made, which is how the destructor knows what it may
    // remove.
    explicit LanguageFolders(const QStringList& names)
    {
        for (const QString& name : names) {
            const QString path = QDir(languageFolderPath()).filePath(name);
            if (QDir(path).exists())
                continue;
            EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
            m_made.append(path);
        }
    }
    ~LanguageFolders()
    {
        for (const QString& path : std::as_const(m_made))
            QDir(path).removeRecursively();
    }
    // A copy would hold the same paths and remove the folders while the original still needs them.
    LanguageFolders(const LanguageFolders&) = delete;
    LanguageFolders& operator=(const LanguageFolders&) = delete;

private:
    QStringList m_made;
};

// The fallback "(none)" tells a missing key apart from any language that was stored.
QString storedLanguage()
{
    return GetConfigString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("(none)"));
}

QStringList entriesOf(const QComboBox& list)
{
    QStringList entries;
    for (int index = 0; index < list.count(); ++index)
        entries.append(list.itemText(index));
    return entries;
}

// Finds a button by the object name derived from its control id. The result is null if the dialog
// has no such button, and the callers use it without asking.
QPushButton* buttonOf(QWidget& dialog, int id)
{
    return dialog.findChild<QPushButton*>(platform::controlName(id));
}

class LanguageDialogs : public ::testing::Test
{
protected:
    // The locale belongs to the whole process, so a test that switched to German would otherwise
    // change the texts seen by the next one.
    void TearDown() override { CGettext::Get()->SetLocale("en"); }

    testing_kit::ScopedConfig m_config;
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    // The shipped German catalogue's folder, a folder named with "_" and one no locale is known by.
    LanguageFolders m_folders{{QStringLiteral("de-DE"), QStringLiteral("fr_FR"), QStringLiteral("Klingon")}};
};

TEST_F(LanguageDialogs, ChangeDialogListsTheKnownLanguagesPreselectsTheCurrentAndAsksForARestart)
{
    SetConfigString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("de-DE"));
    CChangeLangDlg dialog;
    // Creates and fills the dialog without waiting for an answer, so the test can look at it and
    // press the buttons itself.
    ASSERT_TRUE(dialog.Create());

    auto* list = dialog.findChild<QComboBox*>(platform::controlName(CLanguageDlg::kLanguageList));
    ASSERT_EQ(list, dialog.GetLanguageList());
    // "Klingon" is missing as no locale is known by that name, and "fr_FR" appears as "fr-FR".
    // English comes first and is listed under its full name "en-US".
    EXPECT_EQ(dialog.GetIsoNames(), (QStringList{"en-US", "de-DE", "fr-FR"}));
    EXPECT_EQ(entriesOf(*list), (QStringList{"English (United States)", "German (Germany)", "French (France)"}));
    // The stored "de-DE" is the second of the three names.
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(dialog.Banner()->Title(), QStringLiteral("Change language"));
    EXPECT_EQ(dialog.Banner()->Caption(), QStringLiteral("Use the combo box to select language"));

    // OK with the same language still stores it and asks for the restart.
    buttonOf(dialog, CLanguageDlg::IDOK)->click();
    EXPECT_EQ(storedLanguage(), QStringLiteral("de-DE"));
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked().front().text,
              QStringLiteral("You need to restart the application for the changes to have effect."));
}

TEST_F(LanguageDialogs, EachDialogStoresTheChosenEntryOrNothingOnCancel)
{
    struct Case
    {
        const char* name;
        // A factory instead of an object, because the cases use two dialog classes and each dialog
        // must be created after the case's setting is stored.
        std::function<CLanguageDlg*()> make;
        QString current;
        int expectedSelection;
        int choose;
        int button;
        QString stored;
        int prompts;
    };
    // In the second case "xx-XX" matches no listed name, so entry 0 is selected; entry 2 is then
    // chosen, and OK stores "fr-FR" and prompts once. In the third, "fr-FR" preselects entry 2,
    // and cancelling after a switch to entry 0 leaves the setting alone.
    const Case cases[] = {
        // The start-up dialog selects the first entry whatever the setting, and says nothing after.
        {"set, folder with underscore", [] { return new CSetLangDlg(); }, QStringLiteral("fr-FR"), 0, 2,
         CLanguageDlg::IDOK, QStringLiteral("fr-FR"), 0},
        {"change, unknown current", [] { return new CChangeLangDlg(); }, QStringLiteral("xx-XX"), 0, 2,
         CLanguageDlg::IDOK, QStringLiteral("fr-FR"), 1},
        {"change, cancelled", [] { return new CChangeLangDlg(); }, QStringLiteral("fr-FR"), 2, 0,
         CLanguageDlg::IDCANCEL, QStringLiteral("fr-FR"), 0},
        {"set, cancelled", [] { return new CSetLangDlg(); }, QStringLiteral("de-DE"), 0, 1, CLanguageDlg::IDCANCEL,
         QStringLiteral("de-DE"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored before the dialog is made, as the preselection is worked out while the dialog is
        // being created.
        SetConfigString(QStringLiteral("Settings"), QStringLiteral("Language"), c.current);
        // The recorded prompts add up over the cases, so each case is judged by the difference.
        const int promptsBefore = static_cast<int>(prompt->asked().size());
        std::unique_ptr<CLanguageDlg> dialog(c.make());
        ASSERT_TRUE(dialog->Create());
        EXPECT_EQ(dialog->GetLanguageList()->currentIndex(), c.expectedSelection);
        dialog->GetLanguageList()->setCurrentIndex(c.choose);
        buttonOf(*dialog, c.button)->click();
        EXPECT_EQ(storedLanguage(), c.stored);
        EXPECT_EQ(static_cast<int>(prompt->asked().size()) - promptsBefore, c.prompts);
    }
}

TEST_F(LanguageDialogs, BannerIconsComeWithTheProgramAndShowInTheBanner)
{
    struct Case
    {
        std::function<CLanguageDlg*()> make;
        QString screenshot;
    };
    const Case cases[] = {
        {[] { return new CSetLangDlg(); }, QStringLiteral("language-dialog-set")},
        {[] { return new CChangeLangDlg(); }, QStringLiteral("language-dialog-change")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenshot.toStdString());
        std::unique_ptr<CLanguageDlg> dialog(c.make());
        ASSERT_TRUE(dialog->Create());
        dialog->resize(360, 200);
        ASSERT_FALSE(dialog->Banner()->Icon().isNull());
        // grab() paints the dialog into a picture without it having to be on the screen.
        const QImage picture = dialog->grab().toImage();
        testing_kit::saveScreenshot(picture, c.screenshot);
        // The globe's sea blue stands at the banner's right end, where the icon is drawn.
        const QRect banner = dialog->Banner()->geometry();
        bool seaFound = false;
        // Searches the rightmost strip of the banner and stops at the first hit. The colour must
        // match exactly, so an icon scaled or blended over its whole area would not be found.
        for (int x = banner.right() - 48; x <= banner.right() && !seaFound; ++x) {
            for (int y = banner.top(); y <= banner.bottom() && !seaFound; ++y)
                seaFound = picture.pixelColor(x, y) == QColor(40, 110, 200);
        }
        EXPECT_TRUE(seaFound);
    }
}

// The shipped German catalogue, as the program finds it with "Settings"/"Language" "de-DE".
TEST_F(LanguageDialogs, TheShippedGermanCatalogueTranslatesTheProgramsTexts)
{
    // Switches the whole process to German. The lookups below, the menu and the dialog at the end
    // all depend on it.
    CGettext::Get()->SetLocale("de-DE");
    struct Case
    {
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {"ZEMI (Disconnected)", "ZEMI (Getrennt)"},
        {"File already opened.", "Die Datei ist bereits geöffnet."},
        {"Nameplate (Alt+N)", "Typenschild (Alt+N)"},
        {"Cancel", "Abbrechen"},
        {"The resource file (ZEMIResource.rcc) not found or corrupt.\nReinstall or check your settings.",
         "Die Ressourcendatei (ZEMIResource.rcc) fehlt oder ist beschädigt.\n"
         "Installieren Sie das Programm neu oder prüfen Sie Ihre Einstellungen."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZmTranslate(c.english), QString::fromUtf8(c.german)) << c.english;
    EXPECT_EQ(CSplitterDlg::MakeTitle(0, true, false, false, 0), QStringLiteral("ZEMI (Verbunden) (Servicemodus)"));

    // The menu in German: every entry translated, and no two entries of one menu (nor two titles
    // of the bar) share their Alt letter.
    const std::unique_ptr<QMenuBar> germanBar(LoadMenuResource(kMainMenuResource));
    CGettext::Get()->SetLocale("en");
    const std::unique_ptr<QMenuBar> englishBar(LoadMenuResource(kMainMenuResource));
    // Back to German, as the dialog created at the end takes its texts from the current locale.
    CGettext::Get()->SetLocale("de-DE");
    QMenuBar& german = *germanBar;
    QMenuBar& english = *englishBar;
    // The letter after the first "&", in lower case so that "&D" and "&d" count as the same key.
    // "&Datei" gives "d". Without an "&", or with one at the very end, the result is a null
    // character.
    const auto mnemonicOf = [](const QString& text) {
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
    };
    const auto expectTranslatedWithDistinctMnemonics = [&](const QList<QAction*>& translated,
                                                           const QList<QAction*>& source) {
        // The ASSERT keeps the index valid for both lists. It only leaves this lambda, not the
        // test.
        ASSERT_EQ(translated.size(), source.size());
        // A new set for each call, so a letter may be used again in another menu but not twice in
        // the same one.
        QSet<QChar> taken;
        for (qsizetype i = 0; i < translated.size(); ++i) {
            if (translated[i]->isSeparator())
                continue;
            const QString text = translated[i]->text();
            SCOPED_TRACE(text.toStdString());
            // The comparison covers the whole text, so an entry that happens to be spelled the
            // same in both languages would fail as untranslated.
            EXPECT_NE(text, source[i]->text());
            const QChar mnemonic = mnemonicOf(text);
            EXPECT_FALSE(mnemonic.isNull());
            EXPECT_FALSE(taken.contains(mnemonic));
            taken.insert(mnemonic);
        }
    };
    expectTranslatedWithDistinctMnemonics(german.actions(), english.actions());
    // Both sizes are checked again here, because a failed size check inside the lambda does not
    // stop the test.
    for (qsizetype i = 0; i < german.actions().size() && i < english.actions().size(); ++i)
        expectTranslatedWithDistinctMnemonics(german.actions()[i]->menu()->actions(), english.actions()[i]->menu()->actions());
    EXPECT_EQ(german.actions().first()->text(), QStringLiteral("&Datei"));

    CChangeLangDlg dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sprache auswählen"));
    EXPECT_EQ(dialog.Banner()->Title(), QStringLiteral("Sprache ändern"));
    EXPECT_EQ(buttonOf(dialog, CLanguageDlg::IDCANCEL)->text(), QStringLiteral("Abbrechen"));
}

// A resource loader whose bundle is missing a given number of times.
class MissingBundle : public zemilanguage::IResource
{
public:
    // With 1 the first Load fails and the second succeeds; with 0 the first one already works.
    explicit MissingBundle(int failures)
        : m_failures(failures)
    {
    }
    int loads = 0;
    bool attached = false;

    bool Load() override { return ++loads > m_failures; }
    bool Unload() override { return true; }
    bool AttachResources() override
    {
        // Attaching follows the last load: it works only once the number of loads has passed the
        // number of failures. The flag lets a test see whether start-up got that far.
        attached = loads > m_failures;
        return attached;
    }
    void DetachResources() override {}
    // Does nothing, as the tests keep their loaders as local variables and nobody else may delete
    // them.
    void Release() override {}

private:
    int m_failures;
};

// Ends every start-up language dialog the way the list says, in order; records how many came.
class LanguageDialogDriver : public QObject
{
public:
    explicit LanguageDialogDriver(QList<int> results)
        : m_results(std::move(results))
    {
        // The timer fires once an event loop runs, which is the one of the modal dialog that
        // start-up waits in. Naming this object as the context drops the pending call when the
        // driver is destroyed.
        QTimer::singleShot(0, this, [this] { Drive(); });
    }
    int shown = 0;

private:
    void Drive()
    {
        // Only an active start-up language dialog is answered. For anything else the driver looks
        // again on the next turn of the loop.
        if (auto* dialog = qobject_cast<CSetLangDlg*>(QApplication::activeModalWidget())) {
            ++shown;
            // Once the list is used up, further dialogs are cancelled, so that an unexpected one
            // ends start-up instead of holding the test forever.
            const int result = m_results.isEmpty() ? CLanguageDlg::IDCANCEL : m_results.takeFirst();
            buttonOf(*dialog, result)->click();
        }
        // Keeps watching, since a new dialog may follow the one just closed. The limit of ten ends
        // the polling if they keep coming.
        if (shown < 10)
            QTimer::singleShot(0, this, [this] { Drive(); });
    }
    QList<int> m_results;
};

// The loader of the process is put back after each test.
class StartUpLanguage : public LanguageDialogs
{
protected:
    void TearDown() override
    {
        // The test's loader was a local variable and is already gone at this point, so the process
        // must get its own loader back before anything uses it again.
        CApp::SetResourceLoader(m_previous);
        LanguageDialogs::TearDown();
    }

    // The process's own loader is kept from the first call; later ones replace the test's loaders.
    void useLoader(zemilanguage::IResource* loader)
    {
        zemilanguage::IResource* previous = CApp::SetResourceLoader(loader);
        // std::exchange returns the old flag, false on the first call only. Later calls get back a
        // loader of the test, which must not replace the saved one.
        if (!std::exchange(m_saved, true))
            m_previous = previous;
    }

private:
    zemilanguage::IResource* m_previous = nullptr;
    bool m_saved = false;
};

TEST_F(StartUpLanguage, WithoutTheBundleTheDialogIsShownUntilTheLoadWorksOrIsCancelled)
{
    struct Case
    {
        const char* name;
        int failures;
        QList<int> answers;
        bool started;
        int dialogs;
    };
    // In the second case the first load fails, OK is answered, and the second load works after one
    // dialog. In the third, two loads fail, the first dialog is answered with OK and the second
    // with Cancel, so start-up gives up after two dialogs.
    const Case cases[] = {
        {"bundle there", 0, {}, true, 0},
        {"found after one OK", 1, {CLanguageDlg::IDOK}, true, 1},
        {"still missing after OK, then cancelled", 5, {CLanguageDlg::IDOK, CLanguageDlg::IDCANCEL}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MissingBundle loader(c.failures);
        useLoader(&loader);
        // Has to exist before SelectLanguage is called, because that call does not return while a
        // dialog waits for its answer.
        LanguageDialogDriver driver(c.answers);
        CApp app;
        EXPECT_EQ(app.SelectLanguage(), c.started);
        EXPECT_EQ(driver.shown, c.dialogs);
        // The resources are attached exactly when the language step reports success.
        EXPECT_EQ(loader.attached, c.started);
    }
}

TEST_F(StartUpLanguage, ACancelledDialogEndsStartUpWithTheLanguageErrorAndNoWindow)
{
    // Far more failures than the test makes loads, so the bundle is never found.
    MissingBundle loader(1000);
    useLoader(&loader);
    LanguageDialogDriver driver({CLanguageDlg::IDCANCEL});
    CApp app;

    EXPECT_FALSE(app.InitInstance());

    EXPECT_EQ(driver.shown, 1);
    // One message in all: cancelling reports the error once. The ASSERT guards front() below.
    ASSERT_EQ(prompt->asked().size(), 1);
    const testing_kit::ScriptedPrompt::Asked asked = prompt->asked().front();
    EXPECT_EQ(asked.text, QStringLiteral("The resource file (ZEMIResource.rcc) not found or corrupt.\n"
                                         "Reinstall or check your settings."));
    EXPECT_EQ(asked.caption, QStringLiteral("Language error"));
    // The type also holds the buttons, so the icon is masked out before it is compared.
    EXPECT_EQ(asked.type & platform::prompt::IconMask, platform::prompt::IconStop);
    // Top-level widgets may still exist at this point. What counts is that none of them is
    // visible.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible()) << window->metaObject()->className();
    // Nothing of the data manager's start ran.
    EXPECT_EQ(app.GetDataManager(), nullptr);
}

} // namespace
