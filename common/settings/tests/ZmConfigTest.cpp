/*
 * Checks the layered settings behind CZmConfig, using XML documents in a temporary folder. A read
 * looks in the session document, then the user's, then the application's, and ends with the
 * caller's default; what it finds outside the session is copied into it, and writes go there too.
 * CZmConfig objects share the documents and count references: a new object reloads the application
 * document, and the session is saved when the last one goes, so tests close a block before reading
 * the file. A registered IAppDataGlobal object takes over reads and writes.
 */
#include "common/settings/ZEMIAppValues.h"
#include "common/settings/ZmConfig.h"
#include "common/settings/ZmGlobal.h"
#include "testing/TestFiles.h"
#include "testing/TempAppData.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <map>

namespace {

// Sections are child elements of ConfigStrings, and their entries are Config elements with a name
// attribute.
QString document(const QString& entries)
{
    return QStringLiteral("<?xml version=\"1.0\"?><ZemicoreAppData><ConfigStrings>%1</ConfigStrings></ZemicoreAppData>")
        .arg(entries);
}

void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text.toUtf8());
}

using testing_kit::readFile;

class ZmConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(m_appData.appDataDir()));
        // Folder and session name are process-wide, so both are kept for TearDown to restore.
        m_previousFolder = GetZmAppDataDir();
        m_previousSession = GetZmSessionFile();
        SetZmAppDataDir(m_appData.appDataDir());
        SetZmSessionFile(QStringLiteral("ZEMI"));
    }

    void TearDown() override
    {
        SetZmAppDataDir(m_previousFolder);
        SetZmSessionFile(m_previousSession);
    }

    QString path(const char* name) const { return m_appData.appDataDir() + u'/' + QLatin1String(name); }
    QByteArray session() const { return readFile(path("ZEMI_Config.xml")); }

    testing_kit::TempAppData m_appData;
    QString m_previousFolder;
    QString m_previousSession;
};

} // namespace

TEST_F(ZmConfigTest, EntryOfTheApplicationDocumentIsCopiedIntoTheSessionOnce)
{
    writeFile(path("AppData.xml"), document("<Plugins><Config name=\"Grid\">true</Config></Plugins>"));
    {
        CZmConfig first;
        {
            CZmConfig second;
            EXPECT_EQ(second.GetConfigString("Plugins", "Grid", "false"), QStringLiteral("true"));
            EXPECT_EQ(second.GetConfigString("Plugins", "Grid", "false"), QStringLiteral("true"));
        }
        // The inner object has gone, but first still holds a reference, so nothing may be on disk
        // yet.
        EXPECT_FALSE(QFile::exists(path("ZEMI_Config.xml"))) << "saved before the last object went away";
    }
    const QByteArray saved = session();
    EXPECT_TRUE(saved.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>")) << saved.constData();
    // Two reads, one entry: the first copies it into the session and the second finds it there.
    EXPECT_EQ(saved.count("<Config "), 1) << saved.constData();
    EXPECT_TRUE(saved.contains("<Config name=\"Grid\">true</Config>")) << saved.constData();

    // A later session finds it in the session document and adds nothing.
    {
        CZmConfig config;
        EXPECT_EQ(config.GetConfigString("Plugins", "Grid", "false"), QStringLiteral("true"));
    }
    EXPECT_EQ(session(), saved);
}

// Drops its own reference at once, so that its calls run with no live object.
class DetachedConfig : public CZmConfig
{
public:
    DetachedConfig() { Release(); }
};

TEST_F(ZmConfigTest, WithoutALiveObjectReadsGiveTheDefaultAndWritesNothing)
{
    writeFile(path("AppData.xml"), document("<S><Config name=\"k\">stored</Config></S>"));
    {
        DetachedConfig config;
        EXPECT_EQ(config.GetConfigString("S", "k", "default"), QStringLiteral("default"));
        config.SetConfigString("S", "k", "written");
    }
    EXPECT_FALSE(session().contains("written")) << session().constData();
    // An ordinary object brings the documents back: the stored value is found, and the write made
    // in between has left no trace.
    CZmConfig config;
    EXPECT_EQ(config.GetConfigString("S", "k", "default"), QStringLiteral("stored"));
}

TEST_F(ZmConfigTest, NamesWithQuotesAreWrittenAndReadBack)
{
    // Single quotes, double quotes and both in one name, because a name has to survive the lookup
    // as well as the XML attribute that holds it.
    const QStringList names = {QStringLiteral("say \"hi\""), QStringLiteral("it's"), QStringLiteral("both '\"")};
    {
        CZmConfig config;
        for (const QString& name : names)
            config.SetConfigString("Names", name, name + " value");
        for (const QString& name : names)
            EXPECT_EQ(config.GetConfigString("Names", name, "none"), name + " value") << name.toStdString();
    }
    // The block above let go of the last reference and so saved the session; this object reads the
    // names back after that.
    CZmConfig config;
    for (const QString& name : names)
        EXPECT_EQ(config.GetConfigString("Names", name, "none"), name + " value") << name.toStdString();
}

TEST_F(ZmConfigTest, SessionComesBeforeUserBeforeApplication)
{
    writeFile(path("ZEMI_Config.xml"),
              document("<S><Config name=\"session\">from session</Config><Config name=\"empty\"/></S>"));
    writeFile(path("UserAppData.xml"), document("<S><Config name=\"session\">user</Config>"
                                                "<Config name=\"user\">from user</Config>"
                                                "<Config name=\"empty\">user</Config></S>"));
    writeFile(path("AppData.xml"), document("<S><Config name=\"session\">app</Config>"
                                            "<Config name=\"user\">app</Config>"
                                            "<Config name=\"app\">from app</Config></S>"));
    const QByteArray user = readFile(path("UserAppData.xml"));
    const QByteArray application = readFile(path("AppData.xml"));
    // The documents hold different texts for a shared name, so the value tells which one won:
    // "user" is not in the session and comes from the second document, "app" from the third, and
    // "missing" ends at the default.
    const std::map<QString, QString> expected = {
        {"session", "from session"}, {"user", "from user"}, {"app", "from app"},
        // An empty entry of the session is its value: no fall-back.
        {"empty", ""}, {"missing", "default"},
    };
    {
        CZmConfig config;
        for (const auto& [name, value] : expected)
            EXPECT_EQ(config.GetConfigString("S", name, "default"), value) << name.toStdString();
        // A name found nowhere has its default stored in the session, but not when that default is
        // empty.
        EXPECT_EQ(config.GetConfigString("S", "missing too", ""), QString());
    }
    const QByteArray saved = session();
    EXPECT_TRUE(saved.contains("<Config name=\"user\">from user</Config>")) << saved.constData();
    EXPECT_TRUE(saved.contains("<Config name=\"app\">from app</Config>")) << saved.constData();
    EXPECT_TRUE(saved.contains("<Config name=\"missing\">default</Config>")) << saved.constData();
    EXPECT_FALSE(saved.contains("missing too")) << saved.constData();
    // "session" and "empty" were there already, and the reads added "user", "app" and "missing": 2
    // + 3 = 5.
    EXPECT_EQ(saved.count("<Config "), 5) << saved.constData();
    EXPECT_EQ(readFile(path("UserAppData.xml")), user);
    EXPECT_EQ(readFile(path("AppData.xml")), application);
}

TEST_F(ZmConfigTest, WritesGoToTheSessionDocumentOnly)
{
    writeFile(path("UserAppData.xml"), document("<S><Config name=\"k\">user</Config></S>"));
    const QByteArray user = readFile(path("UserAppData.xml"));
    {
        CZmConfig config;
        config.SetConfigString("S", "k", "first");
        config.SetConfigString("S", "k", "second");
        config.SetConfigString("New", "n", "v");
        EXPECT_EQ(config.GetConfigString("S", "k", "default"), QStringLiteral("second"));
    }
    const QByteArray saved = session();
    // The second write to "k" replaced the first, which leaves one entry for "k" and one for "n".
    // The section New was created on demand.
    EXPECT_EQ(saved.count("<Config "), 2) << saved.constData();
    EXPECT_TRUE(saved.contains("<Config name=\"k\">second</Config>")) << saved.constData();
    EXPECT_TRUE(saved.contains("<New>")) << saved.constData();
    EXPECT_EQ(readFile(path("UserAppData.xml")), user);
}

TEST_F(ZmConfigTest, EveryNewReferenceReloadsTheApplicationDocument)
{
    writeFile(path("AppData.xml"), document("<S><Config name=\"k\">old</Config></S>"));
    CZmConfig first;
    writeFile(path("AppData.xml"), document("<S><Config name=\"k\">new</Config></S>"));
    CZmConfig second;
    // Creating second read the file again, and first sees the new value because the two share one
    // document.
    EXPECT_EQ(first.GetConfigString("S", "k", "default"), QStringLiteral("new"));
}

TEST_F(ZmConfigTest, SectionThatIsNoElementNameReadsTheDefault)
{
    {
        CZmConfig config;
        // The section becomes an XML element name, which can't hold a blank or start with a digit.
        // Such a read gives the default without storing it, and such a write is dropped.
        EXPECT_EQ(config.GetConfigString("no section", "k", "default"), QStringLiteral("default"));
        config.SetConfigString("1st", "k", "v");
        EXPECT_EQ(config.GetConfigString("1st", "k", "default"), QStringLiteral("default"));
    }
    EXPECT_FALSE(session().contains("<Config ")) << session().constData();
}

namespace {

// Records each call as text and gives a fixed answer, so a test can tell that CZmConfig asked this
// object and not the documents.
class FakeAppData : public IAppDataGlobal
{
public:
    QString GetConfigString(const QString& section, const QString& name, const QString& defaultValue,
                            int flags) override
    {
        calls.append(QStringLiteral("get %1/%2 %3 %4").arg(section, name, defaultValue).arg(flags));
        return QStringLiteral("answer");
    }

    void SetConfigString(const QString& section, const QString& name, const QString& value, int flags) override
    {
        calls.append(QStringLiteral("set %1/%2 %3 %4").arg(section, name, value).arg(flags));
    }

    QStringList calls;
};

class FakeAppDataType : public IZmCreatableTypeInfo
{
public:
    bool IsKindOf(IZmObject* object) const override { return dynamic_cast<FakeAppData*>(object) != nullptr; }
    IZmObject* CreateObject() const override { return new FakeAppData; }
};

} // namespace

TEST_F(ZmConfigTest, RegisteredApplicationDataObjectTakesOver)
{
    // The registry owns the object. This pointer is only borrowed to look at the calls and must
    // not be used after _Destroy.
    auto* fake = dynamic_cast<FakeAppData*>(CZmGlobal::_Create(new FakeAppDataType));
    ASSERT_NE(fake, nullptr);
    {
        CZmConfig config;
        EXPECT_EQ(config.GetConfigString("S", "k", "d"), QStringLiteral("answer"));
        config.SetConfigString("S", "k", "v");
    }
    // The trailing 1 is the flags argument that CZmConfig passes with both calls.
    EXPECT_EQ(fake->calls, QStringList({"get S/k d 1", "set S/k v 1"}));
    EXPECT_FALSE(QFile::exists(path("ZEMI_Config.xml")));
    EXPECT_TRUE(CZmGlobal::_Destroy(new CZmTypeInfo<FakeAppData>()));

    // Once it is gone the documents serve again.
    {
        CZmConfig config;
        config.SetConfigString("S", "k", "v");
    }
    EXPECT_TRUE(session().contains("<Config name=\"k\">v</Config>"));
}

TEST_F(ZmConfigTest, FailedSaveOfTheSessionIsLogged)
{
    const QString missingFolder = m_appData.appDataDir() + QStringLiteral("/missing");
    // This folder is not created, so the save has nowhere to put the file.
    SetZmAppDataDir(missingFolder);
    SetZmSessionFile(QStringLiteral("ZEMI"));
    ::testing::internal::CaptureStdout();
    {
        CZmConfig config;
        config.SetConfigString("S", "k", "v");
    }
    // The save happens when config is destroyed, so the captured output is fetched after the block
    // has ended.
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("cannot save " + (missingFolder + "/ZEMI_Config.xml").toStdString()), std::string::npos)
        << output;
}
