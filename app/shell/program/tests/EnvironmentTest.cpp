// The application object's filling of a new user's folders from the program folder, in a
// temporary home folder.
#include "app/shell/program/App.h"

#include "app/setup/models/ResponseModel.h"

#include "common/settings/ZEMIAppValues.h"
#include "config/ZemiConfig.h"
#include "platform/Library.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

QByteArray bytesOfFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// An environment variable set or removed for the life of the object.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const std::optional<QByteArray>& value)
        : m_name(name)
        , m_previous(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    ~ScopedVariable() { set(m_previous); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void set(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }

    const char* m_name;
    std::optional<QByteArray> m_previous;
};

// A new user: an empty home folder and no folder settings of its own.
class NewUserEnvironment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        SetZmBaseDir(CApp::GetProgramFolder());
    }
    void TearDown() override
    {
        UninitializeConfig();
        SetSession(QString());
    }

    QString appDataPath(const QString& name) const { return m_home.filePath(QStringLiteral(".local/share/ZEMI/") + name); }

    QTemporaryDir m_home;
    ScopedVariable m_homeVariable{"HOME", m_home.path().toLocal8Bit()};
    ScopedVariable m_dataHome{"XDG_DATA_HOME", std::nullopt};
    ScopedVariable m_configHome{"XDG_CONFIG_HOME", std::nullopt};
};

TEST_F(NewUserEnvironment, CopiesTheShippedDocumentsAndViewsAndKeepsTheUsersChanges)
{
    const QDir program(platform::programFolder());
    QStringList shipped = {QStringLiteral("AppData.xml"), QStringLiteral("UserAppData.xml"),
                           QStringLiteral("IndexSearch.xml"), QStringLiteral("Analyzer.xml"),
                           QStringLiteral("Properties.xml")};
    for (const QString& view : QDir(program.filePath(QStringLiteral("StandardViews"))).entryList({"*.view"}, QDir::Files))
        shipped.append(QStringLiteral("StandardViews/") + view);
    ASSERT_GE(shipped.size(), 9);

    CApp app;
    app.InitEnvironment();

    // A document the build does not ship (yet) is not made up either.
    for (const QString& name : std::as_const(shipped)) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(bytesOfFile(appDataPath(name)), bytesOfFile(program.filePath(name)));
    }
    EXPECT_EQ(GetZmAppDataDir(), m_home.filePath(QStringLiteral(".local/share/ZEMI")));
    EXPECT_TRUE(QFileInfo(m_home.filePath(QStringLiteral("Documents/ZEMI"))).isDir());
    // The program folder ships test templates but no models or views: no folder is made for a
    // source without matches.
    const QString templates = QStringLiteral("MeasData/Z_DefaultTemplates.xml");
    EXPECT_EQ(bytesOfFile(appDataPath(templates)), bytesOfFile(program.filePath(templates)));
    for (const QString& folder : {QStringLiteral("CustomModels"), QStringLiteral("CustomViews")})
        EXPECT_FALSE(QFileInfo::exists(appDataPath(folder))) << folder.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_home.filePath(QStringLiteral("Documents/ZEMI/Templates"))));

    // The user's changed copies survive the next start; a removed one comes back.
    const QByteArray mine = "<ZemicoreAppData><Mine/></ZemicoreAppData>\n";
    for (const QString& name : {QStringLiteral("AppData.xml"), shipped.last()}) {
        QFile file(appDataPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(mine);
    }
    ASSERT_TRUE(QFile::remove(appDataPath(QStringLiteral("Properties.xml"))));
    app.InitEnvironment();
    EXPECT_EQ(bytesOfFile(appDataPath(QStringLiteral("AppData.xml"))), mine);
    EXPECT_EQ(bytesOfFile(appDataPath(shipped.last())), mine);
    EXPECT_EQ(bytesOfFile(appDataPath(QStringLiteral("Properties.xml"))),
              bytesOfFile(program.filePath(QStringLiteral("Properties.xml"))));
}

// The shipped settings switch the magnitude and phase model on for a new user, also when the run
// command stored the instrument's port in the user's settings before the program first started;
// a choice the user stored later is never overwritten by them.
TEST_F(NewUserEnvironment, TheShippedSettingsSwitchTheMagnitudeAndPhaseModelOnUntilTheUserChooses)
{
    const QString ident = CResponseModel().GetUniqueIdent();
    const QString models = QStringLiteral("Models");
    const struct
    {
        const char* name;
        bool portStoredFirst;
    } cases[] = {{"first start", false}, {"port stored before the first start", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ScopedVariable homeVariable("HOME", home.path().toLocal8Bit());
        SetSession(QStringLiteral("ZEMI"));
        if (c.portStoredFirst) {
            ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral(".local/share/ZEMI"))));
            ASSERT_EQ(SetConfigString(QStringLiteral("Communication"), QStringLiteral("RS232Port"),
                                      QStringLiteral("/dev/pts/9")),
                      1);
        }
        CApp app;
        app.InitEnvironment();
        EXPECT_EQ(GetConfigString(models, ident, QStringLiteral("0")).toStdString(), "1");

        ASSERT_EQ(SetConfigString(models, ident, QStringLiteral("0")), 1);
        app.InitEnvironment();
        EXPECT_EQ(GetConfigString(models, ident, QStringLiteral("1")).toStdString(), "0");
        UninitializeConfig();
        SetSession(QString());
    }
}

// Without a data manager no window could join the bus: start-up stops before the user's folders
// are touched, with a line on standard error.
TEST_F(NewUserEnvironment, AMissingDataManagerStopsStartUp)
{
    struct Case
    {
        const char* library;
        bool hasFactory;
    };
    const Case cases[] = {{"libZemiNullDataManager.so", true}, {"libZemiNoSuchLibrary.so", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        QLibrary library(QDir(platform::programFolder()).filePath(QLatin1String(c.library)));
        EXPECT_EQ(library.resolve("CreateComDataManager") != nullptr, c.hasFactory);
        const QString previous = CApp::SetDataLibraryFile(QLatin1String(c.library));
        {
            CApp app;
            testing::internal::CaptureStderr();
            const bool started = app.InitInstance();
            const std::string errors = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(started);
            EXPECT_NE(errors.find("start-up stopped: the data manager could not be created"), std::string::npos) << errors;
            EXPECT_EQ(app.GetDataManager(), nullptr);
            EXPECT_FALSE(QFileInfo::exists(m_home.filePath(QStringLiteral(".local/share/ZEMI/AppData.xml"))));
        }
        CApp::SetDataLibraryFile(previous);
    }
}

} // namespace
