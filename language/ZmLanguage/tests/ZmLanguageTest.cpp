/*
 * Checks the translation table against real files. LngFile writes a file into a temporary folder,
 * loads it and compares either the looked-up texts or the bytes on disk. PluginFile lays out one
 * file per language and checks which of them is chosen. Both hold the object in a smart pointer
 * that ends it through Delete, because the interface's destructor is protected. The last test
 * takes the factory from the shared library by name instead and ends the object by hand.
 */
#include "language/ZmLanguage/ZmLanguage.h"

#include "common/settings/ZEMIAppValues.h"
#include "config/ZemiConfig.h"
#include "platform/Library.h"
#include "testing/TempAppData.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A failed ASSERT leaves only this function: the failure is recorded, but the calling test goes
// on.
void writeFile(const QString& path, const QByteArray& content)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    // The destructor flushes and closes the file on return, before the caller loads it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // The marker tells a file that cannot be opened from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct Deleter
{
    void operator()(zmlanguage::IZmLanguage* language) const { language->Delete(); }
};
using Language = std::unique_ptr<zmlanguage::IZmLanguage, Deleter>;

Language createLanguage()
{
    return Language(CreateZmLanguage());
}

class LngFile : public ::testing::Test
{
protected:
    // The Plugin folder does not exist until writeFile creates it, which
    // CreatesTheFileAndItsFolderForTheFirstKey relies on.
    QString path() const { return m_dir.filePath(QStringLiteral("Plugin/de-DE.lng")); }

    Language load(const QByteArray& content)
    {
        writeFile(path(), content);
        Language language = createLanguage();
        language->LoadLanguage(path());
        return language;
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(LngFile, ReadsKeysAndTextsAndResolvesEscapes)
{
    // Two layers of escapes meet here: `\\n` in the source is a backslash and an n in the file,
    // while `\r\n` is a real line end. The Ok line ends with a bare line feed, so both kinds of
    // line end are covered.
    const Language language = load("Title = { Hello world }\r\n"
                                   "A = B = {x}\r\n"
                                   "Ok = {a}b}\n"
                                   "Key = {}\r\n"
                                   "Plain = text\r\n"
                                   "no equals {y}\r\n"
                                   "= {z}\r\n"
                                   "Lines = {First\\nSecond\\r\\tEnd}\r\n"
                                   "Odd = {a\\xb}\r\n"
                                   "Trailing = {a\\}\r\n"
                                   "Path = {C:\\\\temp}\r\n"
                                   "Twice = {1}\r\n"
                                   "Twice = {2}\r\n"
                                   "Grad = {Grad \xc2\xb0}\r\n");
    // A is split at its first equals sign and its text starts at the brace, so B is dropped. Key
    // and Plain are entries with an empty text, which is returned as it is; only a missing key
    // gives back its own name.
    const struct
    {
        const char* key;
        QString text;
    } cases[] = {
        {"Title", QStringLiteral("Hello world")},
        {"A", QStringLiteral("x")},
        {"Ok", QStringLiteral("a}b")},
        {"Key", QString()},
        {"Plain", QString()},
        {"Lines", QStringLiteral("First\nSecond\r\tEnd")},
        {"Odd", QStringLiteral("a¤b")},
        {"Trailing", QStringLiteral("a¤")},
        {"Path", QStringLiteral("C:\\temp")},
        {"Twice", QStringLiteral("2")},
        {"Grad", QStringLiteral("Grad °")},
        // Ignored lines leave no key, so the key comes back.
        {"no equals {y}", QStringLiteral("no equals {y}")},
        {"", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(language->GetText(QString::fromUtf8(c.key)), c.text) << c.key;
}

TEST_F(LngFile, AddsAMissingKeyAfterTheOldLines)
{
    const Language language = load("Old = {o}\r\nZ = {z}\r\n");
    language->SetText(QStringLiteral("Memory"), QStringLiteral("m\\n"));

    EXPECT_EQ(language->GetText(QStringLiteral("New"), QStringLiteral("a\tb\nc")), QStringLiteral("a\tb\nc"));

    // The write takes in the whole table, so Memory appears too, ahead of New because it was added
    // first. Its text was stored in file form and is written untouched, while the tab and line
    // feed of New are escaped.
    EXPECT_EQ(readFile(path()), QByteArray("Old = {o}\r\nZ = {z}\r\nMemory = {m\\n}\r\nNew = {a\\tb\\nc}\r\n"));
    EXPECT_EQ(language->GetText(QStringLiteral("New")), QStringLiteral("a\tb\nc"));
    EXPECT_EQ(language->GetText(QStringLiteral("Memory")), QStringLiteral("m\n"));
}

TEST_F(LngFile, AFoundKeyOrAKeyWithoutDefaultLeavesTheFileAlone)
{
    const QByteArray content = "Old = {o}\r\n";
    const Language language = load(content);

    EXPECT_EQ(language->GetText(QStringLiteral("Old"), QStringLiteral("other")), QStringLiteral("o"));
    EXPECT_EQ(language->GetText(QStringLiteral("Missing")), QStringLiteral("Missing"));
    language->SetText(QStringLiteral("Memory"), QStringLiteral("m"));

    // Neither the lookup without a default nor SetText writes, so the bytes are still those the
    // test began with.
    EXPECT_EQ(readFile(path()), content);
}

TEST_F(LngFile, ADefaultWithBackslashesSurvivesAReload)
{
    {
        // This object is gone at the end of the block, so the text read back below can come only
        // from the file.
        const Language language = load("");
        EXPECT_EQ(language->GetText(QStringLiteral("Dir"), QStringLiteral("C:\\temp")), QStringLiteral("C:\\temp"));
    }
    EXPECT_EQ(readFile(path()), QByteArray("Dir = {C:\\\\temp}\r\n"));

    const Language reloaded = createLanguage();
    reloaded->LoadLanguage(path());
    EXPECT_EQ(reloaded->GetText(QStringLiteral("Dir")), QStringLiteral("C:\\temp"));
}

TEST_F(LngFile, CreatesTheFileAndItsFolderForTheFirstKey)
{
    // Neither the file nor its folders exist yet. LoadLanguage only keeps the path, and the first
    // GetText with a default creates them.
    const QString missing = QFileInfo(path()).path() + QStringLiteral("/new/fr-FR.lng");
    const Language language = createLanguage();
    language->LoadLanguage(missing);

    EXPECT_EQ(language->GetText(QStringLiteral("Hello"), QStringLiteral("Hello")), QStringLiteral("Hello"));

    EXPECT_EQ(readFile(missing), QByteArray("Hello = {Hello}\r\n"));
}

TEST_F(LngFile, KeepsANewKeyInMemoryWhenNoFileWasLoaded)
{
    const Language language = createLanguage();

    EXPECT_EQ(language->GetText(QStringLiteral("Key"), QStringLiteral("text")), QStringLiteral("text"));
    // This lookup has no default, so a lost entry would show as `Key` instead of `text`.
    EXPECT_EQ(language->GetText(QStringLiteral("Key")), QStringLiteral("text"));
}

TEST_F(LngFile, TranslatesOnlyWidgetsWhoseWholeTextIsAKey)
{
    const Language language = load("Title = {Titel}\r\nOk = {Gut}\r\nLines = {a\\nb}\r\n");
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Title"));
    auto* ok = new QPushButton(QStringLiteral("Ok"), &dialog);
    // The ampersand that marks the shortcut is part of the compared text, so the key `Ok` does not
    // match.
    auto* okay = new QPushButton(QStringLiteral("&Ok"), &dialog);
    auto* nested = new QWidget(&dialog);
    // The label is a grandchild of the dialog, so it is reached only when the walk goes on below
    // the direct children.
    auto* label = new QLabel(QStringLiteral("Lines"), nested);

    language->TranslateWnd(&dialog);

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Titel"));
    EXPECT_EQ(ok->text(), QStringLiteral("Gut"));
    EXPECT_EQ(okay->text(), QStringLiteral("&Ok"));
    // Escapes stay as they are stored.
    EXPECT_EQ(label->text(), QStringLiteral("a\\nb"));
}

class PluginFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetZmAppDataDir(m_appData.appDataDir());
        SetSession(QStringLiteral("ZEMI"));
        ASSERT_TRUE(QDir().mkpath(m_appData.appDataDir()));
        // Each file answers Hello with the name of its own language, so the looked-up text tells
        // which file was read.
        for (const char* language : {"en", "de-DE", "fr-FR"})
            writeFile(pluginFile(language), QByteArray("Hello = {") + language + "}\r\n");
    }

    void TearDown() override
    {
        // These values are held outside the fixture, so they are emptied here to keep them from
        // reaching later tests.
        SetZmLanguage(QString());
        SetZmAppDataDir(QString());
        UninitializeConfig();
        SetSession(QString());
    }

    QString pluginFile(const char* language) const
    {
        return m_appData.appDataDir() + QStringLiteral("/Language/Plugins/P/") + QLatin1String(language)
               + QStringLiteral(".lng");
    }

private:
    testing_kit::TempAppData m_appData;
};

TEST_F(PluginFile, ReadsTheFileOfTheCurrentLanguage)
{
    // The first case must stay first: nothing is configured yet, so the default `en` applies, and
    // a setting stored by a later case is not taken back between cases. In the last case the
    // language set directly wins over the configured one.
    const struct
    {
        const char* zmLanguage;
        const char* setting;
        const char* expected;
    } cases[] = {
        {"", nullptr, "en"},
        {"", "de-DE", "de-DE"},
        {"fr-FR", "de-DE", "fr-FR"},
    };
    for (const auto& c : cases) {
        SetZmLanguage(QString::fromLatin1(c.zmLanguage));
        if (c.setting) {
            ASSERT_EQ(SetConfigString(QStringLiteral("Settings"), QStringLiteral("Language"),
                                      QString::fromLatin1(c.setting)),
                      1);
        }
        const Language language = createLanguage();

        language->LoadPlugin(QStringLiteral("P"));

        EXPECT_EQ(language->GetText(QStringLiteral("Hello")), QString::fromLatin1(c.expected));
    }
}

TEST(ZmLanguageLibrary, IsReachedThroughItsFactoryByName)
{
    const std::unique_ptr<QLibrary> library = platform::loadProgramLibrary(QStringLiteral("libZmLanguage.so"));
    ASSERT_TRUE(library);
    using Factory = zmlanguage::IZmLanguage* (*)();
    // The factory has C linkage, so it is found under its plain, unmangled name.
    const auto create = reinterpret_cast<Factory>(library->resolve("CreateZmLanguage"));
    ASSERT_TRUE(create);

    zmlanguage::IZmLanguage* language = create();
    ASSERT_NE(language, nullptr);
    language->SetText(QStringLiteral("Key"), QStringLiteral("text"));
    EXPECT_EQ(language->GetText(QStringLiteral("Key")), QStringLiteral("text"));
    // Delete is a virtual call into the library, so the object is freed by the same module that
    // allocated it.
    language->Delete();
}

} // namespace
