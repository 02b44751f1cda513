/*
 * Tests translation through gettext catalogues, from choosing a locale to translated strings,
 * dialogs, menus and message-box buttons. The suite compiles a small German catalogue with msgfmt
 * into the program folder, and the tests switch the one shared CGettext object to it. Since that
 * object keeps its language between tests, each fixture test ends by going back to English. The
 * message-box tests also use a configuration session in a temporary folder, because their language
 * is read from there. The last tests need no catalogue: they check locale identifiers and text
 * conversions.
 */
#include "common/settings/Gettext.h"
#include "config/ZemiConfig.h"
#include "platform/Library.h"
#include "testing/ScriptedPrompt.h"
#include "testing/TempAppData.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

namespace {

// The entry with the empty msgid is the catalogue's header; its charset tells gettext how to read
// letters such as "Ö". In this raw string "\t" stays as two characters, and msgfmt turns it into a
// tab. "Same" is a key whose translation equals the key.
const char* const kGermanCatalogue = R"(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

msgid "Yes"
msgstr "Ja"

msgid "No"
msgstr "Nein"

msgid "Open"
msgstr "Öffnen"

msgid "Settings"
msgstr "Einstellungen"

msgid "Options"
msgstr "Optionen"

msgid "File"
msgstr "Datei"

msgid "&Open\tCtrl+O"
msgstr "Ö&ffnen\tStrg+O"

msgid "Same"
msgstr "Same"
)";

QString languageFolder()
{
    return QDir(platform::programFolder()).filePath(QStringLiteral("Language"));
}

// A German catalogue compiled into the program folder for the suite, removed afterwards. gettext
// remembers a catalogue it did not find for the rest of the process, so it exists before any
// test asks for German.
class Gettext : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        // This must be noted before mkpath creates the folder, as the clean-up uses it to decide
        // how much to remove.
        s_hadLanguageFolder = QDir(languageFolder()).exists();
        const QString messages = languageFolder() + QStringLiteral("/de-DE/LC_MESSAGES");
        // The build ships a German catalogue there: it is put back afterwards. A catalogue is
        // replaced by a new file, never rewritten in place: gettext maps the file it read, and a
        // mapped file changing under it reads as garbage.
        QFile shipped(messages + QStringLiteral("/Zemi.mo"));
        // An empty array stands for no shipped catalogue, and TearDownTestSuite tests for exactly
        // that.
        s_shippedCatalogue = shipped.open(QIODevice::ReadOnly) ? shipped.readAll() : QByteArray();
        shipped.close();
        shipped.remove();
        ASSERT_TRUE(QDir().mkpath(messages));
        QTemporaryDir sources;
        const QString po = sources.filePath(QStringLiteral("de.po"));
        QFile file(po);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kGermanCatalogue);
        // Closing writes out the buffered text; msgfmt is another process and reads only what has
        // reached the file.
        file.close();
        ASSERT_EQ(QProcess::execute(QStringLiteral("msgfmt"),
                                    {QStringLiteral("-o"), messages + QStringLiteral("/Zemi.mo"), po}),
                  0);
    }

    static void TearDownTestSuite()
    {
        // There are three ways back: restore the shipped catalogue, remove only the German folder
        // when the language folder was there before, or remove the whole language folder.
        if (!s_shippedCatalogue.isEmpty()) {
            // QSaveFile writes to a temporary file and renames it on commit, so a catalogue still
            // mapped by gettext is not changed underneath it. After a short write commit is not
            // called, and the partial file is dropped.
            QSaveFile shipped(languageFolder() + QStringLiteral("/de-DE/LC_MESSAGES/Zemi.mo"));
            if (shipped.open(QIODevice::WriteOnly) && shipped.write(s_shippedCatalogue) == s_shippedCatalogue.size())
                shipped.commit();
        } else if (s_hadLanguageFolder)
            QDir(languageFolder() + QStringLiteral("/de-DE")).removeRecursively();
        else
            QDir(languageFolder()).removeRecursively();
        CGettext::Get()->SetLocale("en");
    }

protected:
    void TearDown() override { CGettext::Get()->SetLocale("en"); }

    CGettext* gettext() const { return CGettext::Get(); }

private:
    static inline bool s_hadLanguageFolder = false;
    static inline QByteArray s_shippedCatalogue;
};

TEST_F(Gettext, TranslatesKeysOfTheChosenLanguage)
{
    gettext()->SetLocale("de-DE");

    EXPECT_EQ(gettext()->Translate("Yes"), QStringLiteral("Ja"));
    EXPECT_EQ(gettext()->Translate(QStringLiteral("No")), QStringLiteral("Nein"));
    EXPECT_EQ(gettext()->Translate("Open"), QStringLiteral("Öffnen"));
    // A key without a translation comes back as it is, also when it holds a character outside
    // ASCII.
    EXPECT_EQ(gettext()->Translate("nope"), QStringLiteral("nope"));
    EXPECT_EQ(gettext()->TranslateToUTF16("Grad °"), QStringLiteral("Grad °"));
    // An empty text needs care: gettext answers the empty key with the catalogue's header, which
    // must not reach the user.
    EXPECT_EQ(gettext()->Translate(QString()), QString());

    gettext()->SetLocale("en");
    EXPECT_EQ(gettext()->Translate("Yes"), QStringLiteral("Yes"));
}

TEST_F(Gettext, EveryFormOfTheLocaleReachesTheCatalogue)
{
    const std::vector<std::function<void()>> switches = {
        [this] { gettext()->SetLocale("de-DE"); },
        [this] { gettext()->SetLocale(QStringLiteral("de-DE")); },
        [this] { gettext()->SetLocale(LCID(0x0407)); },
        // A bare language falls back to its country's catalogue.
        [this] { gettext()->SetLocale("de"); },
    };
    for (size_t i = 0; i < switches.size(); ++i) {
        // Going back to English first makes each form prove itself; otherwise the German left by
        // the form before would let a broken one pass.
        gettext()->SetLocale("en");
        switches[i]();
        EXPECT_EQ(gettext()->Translate("Yes"), QStringLiteral("Ja")) << "form " << i;
    }
}

TEST_F(Gettext, TranslatesUnderThePlainCLocaleAndKeepsTheDecimalPoint)
{
    // GNU gettext translates nothing while the message locale is "C", so SetLocale has to get past
    // that state for the lookup to work.
    std::setlocale(LC_ALL, "C");

    gettext()->SetLocale("de-DE");

    EXPECT_EQ(gettext()->Translate("Yes"), QStringLiteral("Ja"));
    // A null locale name only asks for the current setting. The numeric part must stay "C", as a
    // German one would print 0.5 as "0,5" and upset code that writes or parses numbers.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    char number[16];
    std::snprintf(number, sizeof number, "%g", 0.5);
    EXPECT_STREQ(number, "0.5");
    // The empty name takes the locale from the environment again, so later tests do not run under
    // "C".
    std::setlocale(LC_ALL, "");
}

TEST_F(Gettext, ListsEnglishAndTheInstalledCatalogues)
{
    QStringList languages;
    gettext()->GetInstalledLanguages(languages);

    // English comes first and has no catalogue in this suite. The exact comparison holds only
    // while German is the one catalogue in the program folder.
    EXPECT_EQ(languages, QStringList({QStringLiteral("en"), QStringLiteral("de-DE")}));
}

TEST_F(Gettext, TranslatesADialogAndAllItsControls)
{
    gettext()->SetLocale("de-DE");
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Settings"));
    auto* box = new QGroupBox(QStringLiteral("Options"), &dialog);
    auto* yes = new QPushButton(QStringLiteral("Yes"), box);
    auto* no = new QPushButton(QStringLiteral("&No"), box);
    auto* label = new QLabel(QStringLiteral("nope"), box);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(yes);
    layout->addWidget(no);
    layout->addWidget(label);

    // The count is of windows visited, not of texts changed: the dialog, the group box, two
    // buttons and the label make 5, though "&No" and "nope" have no translation.
    EXPECT_EQ(gettext()->TranslateWnd(&dialog, true), 5u);

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(box->title(), QStringLiteral("Optionen"));
    EXPECT_EQ(yes->text(), QStringLiteral("Ja"));
    // The mnemonic is part of the key, so "&No" has no translation.
    EXPECT_EQ(no->text(), QStringLiteral("&No"));
    EXPECT_EQ(label->text(), QStringLiteral("nope"));
}

TEST_F(Gettext, TranslatesOnlyTheWindowItselfWithoutRecursion)
{
    gettext()->SetLocale("de-DE");
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Settings"));
    auto* yes = new QPushButton(QStringLiteral("Yes"), &dialog);

    // Without recursion only the dialog counts, and the button keeps its text although "Yes" is in
    // the catalogue.
    EXPECT_EQ(gettext()->TranslateWnd(&dialog, false), 1u);

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(yes->text(), QStringLiteral("Yes"));
    EXPECT_EQ(gettext()->TranslateWnd(nullptr, true), 0u);
}

TEST_F(Gettext, TranslatesMenusByTheirWholeItemText)
{
    gettext()->SetLocale("de-DE");
    QMenu menu;
    QAction* open = menu.addAction(QStringLiteral("&Open\tCtrl+O"));
    // The catalogue has "Open" and "&Open\tCtrl+O" but not "&Open". The item stays as it is, which
    // shows that neither the mnemonic nor the accelerator is stripped or added for the lookup.
    QAction* openWithoutAccelerator = menu.addAction(QStringLiteral("&Open"));
    QAction* separator = menu.addSeparator();
    QAction* same = menu.addAction(QStringLiteral("Same"));
    QMenu* file = menu.addMenu(QStringLiteral("File"));
    QAction* inner = file->addAction(QStringLiteral("Yes"));

    gettext()->TranslateMenu(&menu);

    EXPECT_EQ(open->text(), QStringLiteral("Ö&ffnen\tStrg+O"));
    EXPECT_EQ(openWithoutAccelerator->text(), QStringLiteral("&Open"));
    EXPECT_TRUE(separator->isSeparator());
    // A separator has an empty text, so a plain lookup would put the catalogue's header on it.
    EXPECT_EQ(separator->text(), QString());
    EXPECT_EQ(same->text(), QStringLiteral("Same"));
    EXPECT_EQ(file->title(), QStringLiteral("Datei"));
    // The submenu's title and the items inside it are both translated, so the walk goes down into
    // submenus.
    EXPECT_EQ(inner->text(), QStringLiteral("Ja"));
    gettext()->TranslateMenu(nullptr);
}

// The message box takes its language from the configuration, whatever was set before.
class TransMessageBoxTest : public Gettext
{
protected:
    void SetUp() override
    {
        SetSession(QStringLiteral("ZEMI"));
        ASSERT_TRUE(QDir().mkpath(m_appData.appDataDir()));
    }

    // The configuration is shut down while m_appData still lives, since members are destroyed only
    // after TearDown. The base class then sets English again.
    void TearDown() override
    {
        UninitializeConfig();
        SetSession(QString());
        Gettext::TearDown();
    }

private:
    testing_kit::TempAppData m_appData;
};

TEST_F(TransMessageBoxTest, ShowsTheButtonsInTheConfiguredLanguage)
{
    // The language is only stored here and SetLocale is not called, so German buttons prove that
    // the message box reads the configuration itself.
    ASSERT_EQ(SetConfigString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("de-DE")), 1);
    auto prompt = testing_kit::ScriptedPrompt::install();
    prompt->answer(7);

    // 0x24 is 0x20, the question icon, plus 0x04, the Yes and No buttons. The prompt receives it
    // unchanged, whereas ZmMessageBox turns the question icon into 0x40.
    EXPECT_EQ(TransMessageBox(QStringLiteral("Delete?"), 0x24), 7);

    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked()[0].text, QStringLiteral("Delete?"));
    EXPECT_EQ(prompt->asked()[0].type, 0x24u);
    EXPECT_EQ(prompt->asked()[0].buttons, QStringList({QStringLiteral("Ja"), QStringLiteral("Nein")}));
}

TEST_F(TransMessageBoxTest, ShowsEnglishButtonsWhenNoLanguageIsSet)
{
    // German is set on purpose: with no language stored the box must switch to English, not keep
    // the language used last.
    gettext()->SetLocale("de-DE");
    auto prompt = testing_kit::ScriptedPrompt::install();

    TransMessageBox(QStringLiteral("Delete?"), 0x24);

    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked()[0].buttons, QStringList({QStringLiteral("Yes"), QStringLiteral("No")}));
}

TEST(GettextLocales, NamesAndIdentifiersMatch)
{
    struct Case
    {
        const char* name;
        LCID lcid;
        const char* iso;
        const char* text;
    };
    // Names match in any case, as "DE-de" shows. A bare language keeps its neutral identifier,
    // 0x0007 for "de" against 0x0407 for "de-DE", yet both lead to the same name and text. An
    // unknown or empty name gives 0, and 0 gives empty strings.
    const Case cases[] = {
        {"de-DE", 0x0407, "de-DE", "German (Germany)"},
        {"en-US", 0x0409, "en-US", "English (United States)"},
        {"es-ES", 0x0C0A, "es-ES", "Spanish (Spain)"},
        {"zh-CN", 0x0804, "zh-CN", "Chinese (China)"},
        {"DE-de", 0x0407, "de-DE", "German (Germany)"},
        // Bare languages take the names of their main country.
        {"de", 0x0007, "de-DE", "German (Germany)"},
        {"en", 0x0009, "en-US", "English (United States)"},
        {"xx-YY", 0, "", ""},
        {"", 0, "", ""},
    };
    CGettext* gettext = CGettext::Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gettext->CompatibleLocaleNameToLCID(c.name), c.lcid);
        EXPECT_EQ(gettext->CompatibleLocaleNameToLCID(QString::fromLatin1(c.name)), c.lcid);
        EXPECT_EQ(gettext->LCIDtoISO(c.lcid), QString::fromLatin1(c.iso));
        EXPECT_EQ(gettext->LCIDtoText(c.lcid), QString::fromLatin1(c.text));
    }
}

TEST(GettextConversions, InvalidOrEmptyInputGivesEmptyText)
{
    EXPECT_EQ(CGettext::UTF8toUTF16(QByteArray("Grad \xc2\xb0")), QStringLiteral("Grad °"));
    // The byte 0xff never occurs in UTF-8, and 0xc2 needs a second byte after it. The result is
    // empty as a whole, so the valid beginning "bad " or "cut " is not returned either.
    EXPECT_EQ(CGettext::UTF8toUTF16(QByteArray("bad \xff")), QString());
    EXPECT_EQ(CGettext::UTF8toUTF16(QByteArray("cut \xc2")), QString());
    EXPECT_EQ(CGettext::UTF8toUTF16(QByteArray()), QString());

    EXPECT_EQ(CGettext::UTF16toUTF8(QStringLiteral("Grad °")), QByteArray("Grad \xc2\xb0"));
    // 0xD800 is the first half of a surrogate pair; alone it is no character and has no UTF-8
    // form.
    EXPECT_EQ(CGettext::UTF16toUTF8(QString(QChar(0xD800))), QByteArray());
    EXPECT_EQ(CGettext::UTF16toUTF8(QString()), QByteArray());
}

} // namespace
