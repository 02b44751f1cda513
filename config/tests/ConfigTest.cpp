/*
 * Runs the configuration store and the ini file wrapper against real files. Tests of stored
 * entries share a fixture that selects a session and supplies the paths; they lay out documents on
 * disk, call the public functions, then check what reads back or what the files hold. The store's
 * state outlives a single test, so session, boot path and held documents are reset after each one.
 * Results on disk are often parsed with pugixml directly, so that a fault in the store's own
 * reading cannot hide one in its writing.
 */
#include "config/IniFile.h"
#include "config/ZemiConfig.h"
#include "platform/Library.h"
#include "testing/TempAppData.h"
#include "testing/TestFiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <thread>
#include <vector>

namespace {

struct Entry
{
    QString section;
    QString name;
    QString value;
};

// A document of the store's format; entries of one section share its element.
QByteArray configDocument(const std::vector<Entry>& entries)
{
    // The map gathers the entries of each section but sorts its keys; the separate list keeps the
    // sections in order of first appearance.
    QMap<QString, QString> sections;
    QStringList order;
    for (const Entry& entry : entries) {
        if (!sections.contains(entry.section))
            order.append(entry.section);
        // Both values go into one arg() call, so a "%2" inside a name is not taken for a
        // placeholder. Escaping covers the double quote, which would otherwise end the attribute.
        sections[entry.section] += QStringLiteral("<Config name=\"%1\">%2</Config>")
                                       .arg(entry.name.toHtmlEscaped(), entry.value.toHtmlEscaped());
    }
    QString text = QStringLiteral("<?xml version=\"1.0\"?><ZemicoreAppData><ConfigStrings>");
    for (const QString& section : order)
        text += QStringLiteral("<%1>%2</%1>").arg(section, sections[section]);
    text += QStringLiteral("</ConfigStrings></ZemicoreAppData>");
    return text.toUtf8();
}

using testing_kit::readFile;
using testing_kit::writeFile;

// GoogleTest builds a new fixture object for each test, so each one starts with its own
// TempAppData and no documents from the test before.
class ConfigStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session has to lead the store to the very folder that folder() names, or files
        // written through the path helpers below would go unseen.
        SetSession(QStringLiteral("ZEMI"));
        // Saving does not create the folder, so it must exist before a test writes.
        ASSERT_TRUE(QDir().mkpath(folder()));
    }

    void TearDown() override
    {
        // Drops documents that a bracket may still hold, without saving them into a folder that is
        // about to go away.
        UninitializeConfig();
        SetBootFile(QString());
        SetSession(QString());
    }

    QString folder() const { return m_appData.appDataDir(); }
    QString userFile() const { return folder() + QStringLiteral("/UserAppData.xml"); }
    QString applicationFile() const { return folder() + QStringLiteral("/AppData.xml"); }
    QString bootFile() const { return m_appData.dataHome() + QStringLiteral("/Boot.xml"); }

private:
    testing_kit::TempAppData m_appData;
};

TEST_F(ConfigStore, FirstWriteCreatesTheUserDocument)
{
    ASSERT_FALSE(QFile::exists(userFile()));

    EXPECT_EQ(SetConfigString("S", "it's", "v"), 1);

    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(userFile().toUtf8().constData()));
    const pugi::xml_node root = document.document_element();
    EXPECT_STREQ(root.name(), "ZemicoreAppData");
    // One child at each level shows that the missing parents were created once and that nothing
    // else was added beside them.
    ASSERT_EQ(std::distance(root.begin(), root.end()), 1);
    const pugi::xml_node strings = root.first_child();
    EXPECT_STREQ(strings.name(), "ConfigStrings");
    ASSERT_EQ(std::distance(strings.begin(), strings.end()), 1);
    const pugi::xml_node section = strings.first_child();
    EXPECT_STREQ(section.name(), "S");
    ASSERT_EQ(std::distance(section.begin(), section.end()), 1);
    const pugi::xml_node entry = section.first_child();
    EXPECT_STREQ(entry.name(), "Config");
    EXPECT_STREQ(entry.attribute("name").value(), "it's");
    EXPECT_STREQ(entry.text().get(), "v");

    EXPECT_EQ(GetConfigString("S", "it's", "default"), "v");
}

TEST_F(ConfigStore, NamesWithQuotesAreFound)
{
    // Either kind of quote, both together, a bracket and the empty name. The empty one is found
    // because its name attribute exists and has empty text.
    const QStringList names{"it's", "say \"hi\"", "'\"", "a]b", ""};
    std::vector<Entry> shipped;
    for (const QString& name : names)
        shipped.push_back({"Q", name, "shipped " + name});
    writeFile(applicationFile(), configDocument(shipped));

    for (const QString& name : names) {
        EXPECT_EQ(GetConfigString("Q", name, "default"), "shipped " + name) << name.toStdString();
        // No boot document is set, and the user document lacks the name, so each write appends a
        // new entry there and leaves the shipped one in place.
        EXPECT_EQ(SetConfigString("Q", name, "user " + name), 1) << name.toStdString();
    }
    for (const QString& name : names)
        EXPECT_EQ(GetConfigString("Q", name, "default"), "user " + name) << name.toStdString();

    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(userFile().toUtf8().constData()));
    // Five names must give five elements: fewer would mean that two names were taken for one, more
    // that a write added a duplicate.
    EXPECT_EQ(document.select_nodes("//Config").size(), static_cast<size_t>(names.size()));
}

TEST_F(ConfigStore, BootBeatsUserBeatsApplication)
{
    // The entry "a" is in one document, "b" in two and "c" in all three, so each expected value
    // names the document that has to win.
    writeFile(applicationFile(), configDocument({{"S", "a", "app"}, {"S", "b", "app"}, {"S", "c", "app"}}));
    writeFile(userFile(), configDocument({{"S", "b", "user"}, {"S", "c", "user"}}));
    writeFile(bootFile(), configDocument({{"S", "c", "boot"}}));
    SetBootFile(bootFile());

    // The same lookups run once with documents loaded per call and once with those held by a
    // bracket; the order of priority must not differ.
    for (bool bracketed : {false, true}) {
        SCOPED_TRACE(bracketed ? "inside a bracket" : "per call");
        if (bracketed)
            StartConfigRead();
        EXPECT_EQ(GetConfigString("S", "a", "default"), "app");
        EXPECT_EQ(GetConfigString("S", "b", "default"), "user");
        EXPECT_EQ(GetConfigString("S", "c", "default"), "boot");
        EXPECT_EQ(GetConfigString("S", "missing", "default"), "default");
        EXPECT_EQ(GetConfigString("T", "a", "default"), "default");
        // Section names are compared with case, so "s" does not reach "S".
        EXPECT_EQ(GetConfigString("s", "a", "default"), "default");
        if (bracketed)
            EndConfigRead();
    }
}

TEST_F(ConfigStore, EntriesInLaterSectionElementsAreFound)
{
    // Every element on the path counts, not only the first of its name.
    writeFile(userFile(), "<ZemicoreAppData><ConfigStrings><S><Config name=\"a\">1</Config></S></ConfigStrings>"
                          "<ConfigStrings><S/><S><Config name=\"b\">2</Config></S></ConfigStrings>"
                          "</ZemicoreAppData>");

    // The search has to pass the first ConfigStrings, whose S lacks "b", and then the empty S of
    // the second, before it gets to the entry.
    EXPECT_EQ(GetConfigString("S", "b", "default"), "2");
    EXPECT_EQ(SetConfigString("S", "b", "3"), 1);
    EXPECT_EQ(GetConfigString("S", "b", "default"), "3");

    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(userFile().toUtf8().constData()));
    // A count of one shows that the write changed the entry it found and did not append another to
    // the first section.
    EXPECT_EQ(document.select_nodes("//Config[@name='b']").size(), 1u);
}

TEST_F(ConfigStore, EmptyEntryReadsEmptyButNumbersTakeTheDefault)
{
    writeFile(applicationFile(), configDocument({{"S", "e", "7"}}));
    writeFile(userFile(), configDocument({{"S", "e", ""}}));

    // The empty user entry hides the "7" of the application document, because being found counts
    // and not having text.
    EXPECT_EQ(GetConfigString("S", "e", "default"), "");
    // The number form sees the same empty text and takes its default, not the "7" below; the
    // default's colon then becomes the given separator.
    EXPECT_EQ(GetConfigStringNumSep(".", "S", "e", "1:5"), "1.5");
}

TEST_F(ConfigStore, WritesLeaveTheApplicationDocumentAlone)
{
    writeFile(applicationFile(), configDocument({{"S", "a", "app"}}));
    const QByteArray shipped = readFile(applicationFile());

    EXPECT_EQ(SetConfigString("S", "a", "mine"), 1);

    // Comparing the bytes also catches a rewrite that would keep the content but change the
    // layout.
    EXPECT_EQ(readFile(applicationFile()), shipped);
    EXPECT_EQ(GetConfigString("S", "a", "default"), "mine");
    EXPECT_TRUE(readFile(userFile()).contains("mine"));
}

TEST_F(ConfigStore, EntryOfTheBootDocumentIsWrittenThere)
{
    writeFile(bootFile(), configDocument({{"S", "c", "boot"}}));
    SetBootFile(bootFile());

    EXPECT_EQ(SetConfigString("S", "c", "changed"), 1);

    EXPECT_TRUE(readFile(bootFile()).contains("changed"));
    // Outside a bracket only the document that took the write is saved, so no user file appears.
    EXPECT_FALSE(QFile::exists(userFile()));
}

TEST_F(ConfigStore, SectionThatIsNoElementNameIsRefused)
{
    writeFile(userFile(), configDocument({{"S", "a", "1"}}));
    const QByteArray before = readFile(userFile());

    // Each breaks the rules for element names in its own way: a space, no character at all, a
    // leading digit and a markup character.
    for (const QString section : {"Rated Power", "", "1st", "a<b"}) {
        SCOPED_TRACE(section.toStdString());
        EXPECT_EQ(SetConfigString(section, "a", "2"), 0);
        EXPECT_EQ(GetConfigString(section, "a", "default"), "default");
        EXPECT_EQ(readFile(userFile()), before);
    }
}

TEST_F(ConfigStore, FailedSaveOutsideABracketReturnsZero)
{
    // With its folder gone the user document reads as empty and accepts the entry, so the call
    // gets as far as the save, and that is what fails.
    ASSERT_TRUE(QDir(folder()).removeRecursively());

    EXPECT_EQ(SetConfigString("S", "a", "v"), 0);

    // The failed save must not have brought the folder back.
    EXPECT_FALSE(QFileInfo::exists(folder()));
}

TEST_F(ConfigStore, DocumentWithAnotherRootTakesNoEntry)
{
    // An XML document has a single root element, so ZemicoreAppData cannot be added beside this
    // one and the write is refused before any save.
    writeFile(userFile(), "<Other/>");
    const QByteArray before = readFile(userFile());

    EXPECT_EQ(SetConfigString("S", "a", "v"), 0);

    EXPECT_EQ(readFile(userFile()), before);
}

TEST_F(ConfigStore, UnreadableDocumentsReadAsEmpty)
{
    writeFile(applicationFile(), configDocument({{"S", "a", "app"}}));
    writeFile(userFile(), "no XML at all");

    EXPECT_EQ(GetConfigString("S", "a", "default"), "app");
    // The unreadable text counts as an empty document, so this write replaces the file with a new
    // one that holds just the entry.
    EXPECT_EQ(SetConfigString("S", "b", "v"), 1);

    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(userFile().toUtf8().constData()));
    EXPECT_STREQ(document.select_node("/ZemicoreAppData/ConfigStrings/S/Config[@name='b']").node().text().get(),
                 "v");
}

TEST_F(ConfigStore, NestedBracketSavesAtTheOutermostEnd)
{
    writeFile(userFile(), configDocument({{"S", "a", "old"}}));
    const QByteArray before = readFile(userFile());

    StartConfigRead();
    StartConfigWrite();
    EXPECT_EQ(SetConfigString("S", "a", "new"), 1);
    EXPECT_EQ(GetConfigString("S", "a", "default"), "new");
    // The new value can be read already, but it lives in the held document alone.
    EXPECT_EQ(readFile(userFile()), before);
    EndConfigWrite();
    // The inner end takes the counter from 2 to 1, which saves nothing. It also shows that a write
    // bracket inside a read bracket does not save on its own.
    EXPECT_EQ(readFile(userFile()), before);
    EndConfigRead();

    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(userFile().toUtf8().constData()));
    const pugi::xpath_node_set entries = document.select_nodes("//Config[@name='a']");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_STREQ(entries.first().node().text().get(), "new");
}

TEST_F(ConfigStore, EndWithoutStartSavesNothing)
{
    EndConfigRead();
    // Without a start no user document is held, so the end has nothing to write out.
    EXPECT_FALSE(QFile::exists(userFile()));

    // The counter stayed at 0: one start and one end make a whole bracket.
    StartConfigWrite();
    EXPECT_EQ(SetConfigString("S", "a", "v"), 1);
    EXPECT_FALSE(QFile::exists(userFile()));
    EndConfigWrite();
    EXPECT_TRUE(readFile(userFile()).contains(">v<"));
}

TEST_F(ConfigStore, BootEntryWrittenInsideABracketIsSaved)
{
    writeFile(bootFile(), configDocument({{"S", "c", "boot"}}));
    SetBootFile(bootFile());

    StartConfigWrite();
    EXPECT_EQ(SetConfigString("S", "c", "changed"), 1);
    // Reads inside the bracket use the same held boot document that the write changed.
    EXPECT_EQ(GetConfigString("S", "c", "default"), "changed");
    EndConfigWrite();

    // This depends on the note, taken at the write, that the boot document changed; without it the
    // end would skip that file.
    EXPECT_TRUE(readFile(bootFile()).contains("changed"));
    EXPECT_EQ(GetConfigString("S", "c", "default"), "changed");
}

TEST_F(ConfigStore, FailedSaveAtTheBracketEndIsLogged)
{
    StartConfigWrite();
    // Succeeds although the folder is about to vanish, since the write only touches the held
    // document.
    EXPECT_EQ(SetConfigString("S", "a", "v"), 1);
    ASSERT_TRUE(QDir(folder()).removeRecursively());

    ::testing::internal::CaptureStdout();
    // The end returns nothing, so the log line is the one sign of the lost save. Its text goes to
    // standard output, which is captured around this call.
    EndConfigWrite();
    const std::string output = ::testing::internal::GetCapturedStdout();

    EXPECT_NE(output.find("cannot save"), std::string::npos) << output;
    EXPECT_NE(output.find(userFile().toStdString()), std::string::npos) << output;
}

TEST_F(ConfigStore, UninitializeDropsHeldDocumentsUnsaved)
{
    StartConfigWrite();
    EXPECT_EQ(SetConfigString("S", "a", "dropped"), 1);
    UninitializeConfig();

    EXPECT_FALSE(QFile::exists(userFile()));
    // Nothing is held any more, so this read goes to the disk, where the entry never arrived.
    EXPECT_EQ(GetConfigString("S", "a", "default"), "default");
    // Still inside the bracket, but nothing is held: the write is saved at once.
    EXPECT_EQ(SetConfigString("S", "a", "kept"), 1);
    EXPECT_TRUE(readFile(userFile()).contains("kept"));
    // The held documents are gone, so this end writes nothing and the entry saved above stays as
    // it is.
    EndConfigWrite();

    EXPECT_EQ(GetConfigString("S", "a", "default"), "kept");
}

TEST_F(ConfigStore, SessionSelectsTheFolder)
{
    writeFile(userFile(), configDocument({{"S", "a", "zemi"}}));
    SetSession("Other");
    // The new folder holds no documents, so the default comes back. Switching back finds the entry
    // again, as a session change moves or copies no files.
    EXPECT_EQ(GetConfigString("S", "a", "default"), "default");
    SetSession("ZEMI");
    EXPECT_EQ(GetConfigString("S", "a", "default"), "zemi");
}

TEST_F(ConfigStore, WithoutSessionTheProgramFolderHoldsTheDocuments)
{
    const QString shipped = platform::programFolder() + "/AppData.xml";
    const QString user = platform::programFolder() + "/UserAppData.xml";
    // The program folder is real and not temporary. Skipping keeps the test from overwriting
    // documents already there and from deleting them afterwards.
    if (QFile::exists(shipped) || QFile::exists(user))
        GTEST_SKIP() << "the program folder already holds the documents";
    // The destructor removes both files on any way out of the test body. It is set up after the
    // skip above, so a skipped run deletes nothing.
    struct Cleanup
    {
        QStringList files;
        ~Cleanup()
        {
            for (const QString& file : files)
                QFile::remove(file);
        }
    } cleanup{{shipped, user}};
    writeFile(shipped, configDocument({{"S", "a", "shipped"}}));
    SetSession(QString());

    EXPECT_EQ(GetConfigString("S", "a", "default"), "shipped");
    EXPECT_EQ(SetConfigString("S", "b", "v"), 1);
    EXPECT_TRUE(readFile(user).contains(">v<"));
    // The session's folder must stay untouched while no session is set.
    EXPECT_FALSE(QFile::exists(userFile()));
}

TEST_F(ConfigStore, NumbersAreStoredWithAColon)
{
    EXPECT_EQ(SetConfigStringNumSep(",", "N", "x", "2,5"), 1);
    // Reading without a separator shows the stored form: "2,5" went in as "2:5", and the next line
    // turns it into "2.5" for a reader that uses a point.
    EXPECT_EQ(GetConfigString("N", "x", "default"), "2:5");
    EXPECT_EQ(GetConfigStringNumSep(".", "N", "x", "0"), "2.5");

    // No test here chooses a locale, so the forms without a separator use the system's. Building
    // the text from it keeps the test independent of the machine's settings.
    const QString separator = QLocale::system().decimalPoint();
    EXPECT_EQ(SetConfigStringNumSep("N", "y", "3" + separator + "25"), 1);
    EXPECT_EQ(GetConfigString("N", "y", "default"), "3:25");
    EXPECT_EQ(GetConfigStringNumSep("N", "y", "0"), "3" + separator + "25");

    // An empty separator matches nothing rather than every gap between characters.
    EXPECT_EQ(SetConfigStringNumSep("", "N", "z", "2.5"), 1);
    EXPECT_EQ(GetConfigString("N", "z", "default"), "2.5");
}

TEST_F(ConfigStore, ConcurrentWritesInsideABracketAllLand)
{
    constexpr int kThreads = 4;
    constexpr int kWrites = 200;
    StartConfigWrite();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kWrites; ++i) {
                // Thread and index make each name unique, from t0_0 to t3_199, so 800 entries are
                // expected and no thread overwrites another's.
                const QString name = QStringLiteral("t%1_%2").arg(t).arg(i);
                SetConfigString("Threads", name, name);
                GetConfigString("Threads", name, QString());
            }
        });
    }
    // All threads must be done before the bracket ends, since a later write would save on its own
    // and no longer test the shared documents.
    for (std::thread& thread : threads)
        thread.join();
    EndConfigWrite();

    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kWrites; ++i) {
            const QString name = QStringLiteral("t%1_%2").arg(t).arg(i);
            // The bracket is closed, so each lookup loads the file again, which proves that the
            // entry reached the disk.
            ASSERT_EQ(GetConfigString("Threads", name, "missing"), name);
        }
    }
}

TEST(ConfigOutputVoltage, FactorIsKeptInMemory)
{
    EXPECT_EQ(GetOutputVoltageFactor(), 1.0);
    SetOutputVoltageFactor(2.5);
    EXPECT_EQ(GetOutputVoltageFactor(), 2.5);
    // The factor is shared by the whole process, so it goes back to the initial value that the
    // first check expects.
    SetOutputVoltageFactor(1.0);
}

TEST(IniFile, WritesAndReadsBySection)
{
    QTemporaryDir dir;
    CIniFile ini(dir.filePath("settings.ini"));

    EXPECT_TRUE(ini.WriteString("Port", "Speed", "9600"));
    EXPECT_TRUE(ini.WriteString("Port", "Name", "ttyS0"));
    // The comma and semicolon make QSettings put quotes around the value, so it reads back as one
    // text and not as a list.
    EXPECT_TRUE(ini.WriteString("View", "Title", "a, b; c"));

    EXPECT_EQ(ini.GetString("Port", "Speed"), "9600");
    EXPECT_EQ(ini.GetString("View", "Title"), "a, b; c");
    EXPECT_EQ(ini.GetString("Port", "Missing", "default"), "default");
    EXPECT_EQ(ini.GetString("Missing", "Speed", "default"), "default");
    EXPECT_EQ(ini.GetSectionNames(), QStringList({"Port", "View"}));
    // Speed was written first, but the entries come back sorted by key.
    EXPECT_EQ(ini.GetSectionEntries("Port"), QStringList({"Name=ttyS0", "Speed=9600"}));
    EXPECT_TRUE(ini.HasEntries("View"));
    EXPECT_FALSE(ini.HasEntries("Missing"));
}

TEST(IniFile, ReadsAFileWrittenByHand)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("hand.ini");
    // Has what a person may type: a list without quotes, a key with no value, and spaces around
    // the equals sign.
    writeFile(path, "[Main]\nList=1, 2\nEmpty=\n\n[Other]\nKey = value\n");
    CIniFile ini;
    ini.SetFileName(path);

    // Here the value does arrive as a list and is joined again, unlike the quoted text in the test
    // above.
    EXPECT_EQ(ini.GetString("Main", "List"), "1, 2");
    // The key exists, so its empty text is returned in place of the default.
    EXPECT_EQ(ini.GetString("Main", "Empty", "default"), "");
    EXPECT_EQ(ini.GetString("Other", "Key"), "value");
    EXPECT_EQ(ini.GetSectionNames(), QStringList({"Main", "Other"}));
}

TEST(IniFile, ProgramIniFileSitsBesideTheProgram)
{
    // The test program has no extension, so ".ini" is appended.
    EXPECT_EQ(GetProgramIniFile(), QCoreApplication::applicationFilePath() + ".ini");
}

} // namespace
