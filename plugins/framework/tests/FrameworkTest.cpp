// The plug-in framework as the host meets it: the four entry points of files built with the
// module macro (the test plug-ins Alpha, Beta and Failing, and every shipped plug-in), one object
// per file, the object's module handle as the host's FindPlugin knows it, and files that are
// really gone once the host frees them.
#include "app/shell/plugins/ZmPluginManager.h"
#include "common/bus/ZEMIDataClient.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/settings/ZmConfig.h"
#include "platform/Library.h"
#include "plugins/framework/ZmPlugin.h"
#include "testing/BusRig.h"
#include "testing/ConfigSession.h"
#include "testing/TempAppData.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

// The shipped plug-ins, as their files must describe themselves (a new plug-in adds its row).
struct ShippedPlugin
{
    const char* file;
    const char16_t* name;
    const char16_t* description;
    // The names it needs, each with the version -1.-1.
    QStringList depends;
};

const ShippedPlugin kShippedPlugins[] = {
    {"ZmMenuManager.zmplugin", u"Menu Manager", u"Provides modular menu support.", {}},
    {"ZmProperties.zmplugin", u"Properties", u"Implements a GUI for changing properties.", {}},
};

QString pluginPath(const QString& folder, const QString& file)
{
    return QDir(platform::programFolder()).filePath(folder + QLatin1Char('/') + file);
}

QString frameworkPluginPath(const char* file)
{
    return pluginPath(QStringLiteral("testplugins/framework"), QLatin1String(file) + QStringLiteral(".zmplugin"));
}

// Whether the file is mapped into the process.
bool isLoaded(const QString& path)
{
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose(handle);
    return true;
}

// One plug-in file opened by the test itself, with its entry points and the test exports of the
// framework's test plug-ins.
class Module
{
public:
    explicit Module(const QString& path)
        : m_handle(dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL))
    {
        if (m_handle == nullptr)
            return;
        info = bind<ZmPluginInfoFn>(kZmPluginInfoName);
        create = bind<ZmPluginCreateFn>(kZmPluginCreateName);
        remove = bind<ZmPluginDeleteFn>(kZmPluginDeleteName);
        depend = bind<ZmPluginDependFn>(kZmPluginDependName);
        m_takeEvents = bind<const char* (*)()>("FrameworkTestTakeEvents");
        m_living = bind<int (*)()>("FrameworkTestLiving");
        m_mainWindow = bind<QObject* (*)(IZmPlugin*)>("FrameworkTestMainWindow");
        m_hasObject = bind<bool (*)(IZmPlugin*, IZmObject*, const char16_t*)>("FrameworkTestHasObject");
    }
    ~Module()
    {
        if (m_handle != nullptr)
            dlclose(m_handle);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    bool loaded() const { return m_handle != nullptr && info && create && remove && depend; }
    // The events of the test plug-in's objects since the last call, one a line.
    std::string takeEvents() const { return m_takeEvents ? m_takeEvents() : "(no events export)"; }
    int living() const { return m_living ? m_living() : -1; }
    QObject* mainWindowOf(IZmPlugin* plugin) const { return m_mainWindow ? m_mainWindow(plugin) : nullptr; }
    bool hasObject(IZmPlugin* plugin, IZmObject* object, const char16_t* name) const
    {
        return m_hasObject && m_hasObject(plugin, object, name);
    }
    // The load address of the file, as the system reports it for its description function.
    void* loadAddress() const
    {
        Dl_info where{};
        return info && dladdr(reinterpret_cast<const void*>(info), &where) != 0 ? where.dli_fbase : nullptr;
    }

    ZmPluginInfoFn info = nullptr;
    ZmPluginCreateFn create = nullptr;
    ZmPluginDeleteFn remove = nullptr;
    ZmPluginDependFn depend = nullptr;

private:
    template <class Function>
    Function bind(const char* name) const
    {
        return reinterpret_cast<Function>(dlsym(m_handle, name));
    }

    void* m_handle;
    const char* (*m_takeEvents)() = nullptr;
    int (*m_living)() = nullptr;
    QObject* (*m_mainWindow)(IZmPlugin*) = nullptr;
    bool (*m_hasObject)(IZmPlugin*, IZmObject*, const char16_t*) = nullptr;
};

QString text(const char16_t* value)
{
    return value != nullptr ? QString::fromUtf16(value) : QStringLiteral("(null)");
}

// The dependency list as "name major.minor" lines up to its closing record.
QStringList dependencies(const ZM_PLUGIN_ENTRY* list)
{
    QStringList lines;
    for (; list != nullptr && list->name != nullptr; ++list) {
        lines.append(text(list->name) + QStringLiteral(" %1.%2 %3")
                                            .arg(list->majorVersion)
                                            .arg(list->minorVersion)
                                            .arg(text(list->description)));
    }
    return lines;
}

// The main window as plug-ins ask for it.
class MainWindowStandIn : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(MainWindowStandIn)

private:
    void OnGetMainDialog(IZEMIDataItem* item)
    {
        if (auto* window = static_cast<QObject**>(item->GetData()))
            *window = this;
    }
};

ZEMI_BEGIN_SUBMAP(MainWindowStandIn)
    ZEMI_ON_MESSAGE(message::kZemiGetMainDialog, 0, OnGetMainDialog)
ZEMI_END_SUBMAP()

class PluginFramework : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(m_appData.appDataDir()).exists());
        ASSERT_TRUE(m_bus.attach(m_mainWindow));
    }

    static void enable(const QList<std::pair<QString, QString>>& choices)
    {
        CZmConfig config;
        for (const auto& [name, value] : choices)
            config.SetConfigString(QStringLiteral("Plugins"), name, value);
    }

    testing_kit::TempAppData m_appData;
    testing_kit::ConfigSession m_session{m_appData.appDataDir()};
    testing_kit::BusRig m_bus;
    MainWindowStandIn m_mainWindow;
};

} // namespace

TEST_F(PluginFramework, EntryPointsKeepOneLoadedObjectPerFile)
{
    Module alpha(frameworkPluginPath("alpha"));
    ASSERT_TRUE(alpha.loaded());

    // The description with the object's version, from a temporary object that makes no manager.
    const ZM_PLUGIN_ENTRY* info = alpha.info();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(text(info->name), QStringLiteral("Alpha"));
    EXPECT_EQ(text(info->description), QStringLiteral("A plug-in of the framework's tests."));
    EXPECT_EQ(info->majorVersion, 1);
    EXPECT_EQ(info->minorVersion, 0);
    EXPECT_EQ(alpha.living(), 0);
    EXPECT_EQ(alpha.takeEvents(), "construct\ndestruct\n");

    // Made and loaded, with the main window it found at its making.
    IZmPlugin* out = nullptr;
    IZmPlugin* first = alpha.create(&out);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(out, first);
    EXPECT_EQ(alpha.living(), 1);
    EXPECT_EQ(alpha.takeEvents(), "construct\ncreate-manager\n");
    EXPECT_EQ(alpha.mainWindowOf(first), &m_mainWindow);

    // One object per file: a second create answers null and leaves the caller's pointer alone.
    auto* const sentinel = reinterpret_cast<IZmPlugin*>(0x5E17);
    out = sentinel;
    EXPECT_EQ(alpha.create(&out), nullptr);
    EXPECT_EQ(out, sentinel);
    EXPECT_EQ(alpha.living(), 1);
    EXPECT_EQ(alpha.takeEvents(), "");

    // The description may be asked for while the object lives; it leaves that object alone.
    EXPECT_EQ(alpha.info(), info);
    EXPECT_EQ(alpha.living(), 1);
    alpha.takeEvents();

    // Deleted: the manager ends, then the object; a delete without an object does nothing.
    alpha.remove();
    EXPECT_EQ(alpha.living(), 0);
    EXPECT_EQ(alpha.takeEvents(), "destroy-manager\ndestruct\n");
    alpha.remove();
    EXPECT_EQ(alpha.takeEvents(), "");

    // Made again after the delete: a fresh object, loaded.
    out = sentinel;
    IZmPlugin* again = alpha.create(&out);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(out, again);
    EXPECT_EQ(alpha.takeEvents(), "construct\ncreate-manager\n");
    alpha.remove();
    EXPECT_EQ(alpha.living(), 0);
}

TEST_F(PluginFramework, ObjectWhoseLoadFailsIsDestroyedAndNoneIsLeft)
{
    Module failing(frameworkPluginPath("failing"));
    ASSERT_TRUE(failing.loaded());
    auto* const sentinel = reinterpret_cast<IZmPlugin*>(0x5E17);
    IZmPlugin* out = sentinel;
    EXPECT_EQ(failing.create(&out), nullptr);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(failing.living(), 0);
    // The framework's own load made the manager; the object goes without a DestroyManager.
    EXPECT_EQ(failing.takeEvents(), "construct\ncreate-manager\ndestruct\n");
    // No instance is left behind: the next create tries again, and the delete finds nothing.
    failing.remove();
    EXPECT_EQ(failing.takeEvents(), "");
    EXPECT_EQ(failing.create(&out), nullptr);
    EXPECT_EQ(failing.takeEvents(), "construct\ncreate-manager\ndestruct\n");
}

TEST_F(PluginFramework, DependencyListsEndWithANullName)
{
    struct Case
    {
        const char* file;
        QStringList depends;
    };
    const Case cases[] = {
        {"alpha", {}},
        {"beta", {"Menu Manager -1.-1 (null)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Module module(frameworkPluginPath(c.file));
        ASSERT_TRUE(module.loaded());
        const ZM_PLUGIN_ENTRY* list = module.depend();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(dependencies(list), c.depends);
        // The closing record is there, right after the dependencies.
        EXPECT_EQ(list[c.depends.size()].name, nullptr);
    }
}

TEST_F(PluginFramework, AThousandDescriptionsLeaveNoObjectAlive)
{
    Module alpha(frameworkPluginPath("alpha"));
    ASSERT_TRUE(alpha.loaded());
    for (int call = 0; call < 1000; ++call)
        ASSERT_NE(alpha.info(), nullptr);
    EXPECT_EQ(alpha.living(), 0);
    // None made a manager.
    EXPECT_EQ(alpha.takeEvents().find("create-manager"), std::string::npos);
}

TEST_F(PluginFramework, TwoFilesLoadedAtOnceKeepAnObjectEach)
{
    Module alpha(frameworkPluginPath("alpha"));
    Module beta(frameworkPluginPath("beta"));
    ASSERT_TRUE(alpha.loaded());
    ASSERT_TRUE(beta.loaded());
    IZmPlugin* alphaOut = nullptr;
    IZmPlugin* betaOut = nullptr;
    IZmPlugin* alphaObject = alpha.create(&alphaOut);
    IZmPlugin* betaObject = beta.create(&betaOut);
    ASSERT_NE(alphaObject, nullptr);
    ASSERT_NE(betaObject, nullptr);
    EXPECT_NE(alphaObject, betaObject);
    EXPECT_EQ(alpha.living(), 1);
    EXPECT_EQ(beta.living(), 1);
    // Each object knows its own file.
    EXPECT_EQ(alphaObject->GetModule(), alpha.loadAddress());
    EXPECT_EQ(betaObject->GetModule(), beta.loadAddress());
    EXPECT_NE(alphaObject->GetModule(), betaObject->GetModule());
    alpha.remove();
    EXPECT_EQ(alpha.living(), 0);
    EXPECT_EQ(beta.living(), 1);
    beta.remove();
    EXPECT_EQ(beta.living(), 0);
}

TEST_F(PluginFramework, RegisteredObjectsAreCountedOnceAndKeepTheirLastName)
{
    Module alpha(frameworkPluginPath("alpha"));
    ASSERT_TRUE(alpha.loaded());
    IZmPlugin* out = nullptr;
    IZmPlugin* plugin = alpha.create(&out);
    ASSERT_NE(plugin, nullptr);
    EXPECT_FALSE(plugin->UsesOwnResources());

    IZmObject first;
    IZmObject second;
    EXPECT_EQ(plugin->AddObject(QStringLiteral("one"), &first), 1);
    EXPECT_EQ(plugin->AddObject(QStringLiteral("renamed"), &first), 1);
    EXPECT_TRUE(alpha.hasObject(plugin, &first, u"renamed"));
    EXPECT_EQ(plugin->AddObject(QStringLiteral("two"), &second), 2);
    EXPECT_EQ(plugin->RemoveObject(&first), 1);
    EXPECT_EQ(plugin->RemoveObject(&first), 1);
    EXPECT_FALSE(alpha.hasObject(plugin, &first, u"renamed"));
    // The registered objects are not the plug-in's: the delete leaves them whole.
    alpha.remove();
    EXPECT_EQ(alpha.living(), 0);
}

// The host finds a plug-in by the handle the plug-in has of itself: the load address of its file.
TEST_F(PluginFramework, HostFindsThePluginByItsOwnModuleHandle)
{
    // Beta needs the absent "Menu Manager" and is left out; Failing is not started.
    enable({{"Alpha", "true"}, {"Failing", "false"}});
    CZmPluginManager manager;
    manager.SetPluginFolderName(QStringLiteral("testplugins/framework"));
    ASSERT_TRUE(manager.LoadPlugins());
    ASSERT_TRUE(manager.StartPlugins());
    CZmPluginLoader* record = manager.FindLoaderByName(QStringLiteral("Alpha"));
    ASSERT_NE(record, nullptr);
    IZmPlugin* plugin = record->GetPlugin();
    ASSERT_NE(plugin, nullptr);

    Module sameFile(frameworkPluginPath("alpha"));
    ASSERT_TRUE(sameFile.loaded());
    EXPECT_EQ(plugin->GetModule(), sameFile.loadAddress());
    EXPECT_EQ(manager.FindPlugin(plugin->GetModule()), plugin);
    manager.UnloadPlugins();
}

TEST_F(PluginFramework, ShippedPluginsDescribeThemselvesAndTheirFilesGoWhenUnloaded)
{
    const QString folder = pluginPath(QStringLiteral("ZmPlugins"), QString());
    // Every file of the folder has its row.
    QStringList files = QDir(folder).entryList({QStringLiteral("*.zmplugin")}, QDir::Files, QDir::Name);
    QStringList listed;
    for (const ShippedPlugin& shipped : kShippedPlugins)
        listed.append(QLatin1String(shipped.file));
    listed.sort();
    EXPECT_EQ(files, listed);

    for (const ShippedPlugin& shipped : kShippedPlugins) {
        SCOPED_TRACE(shipped.file);
        const QString path = folder + QLatin1String(shipped.file);
        {
            Module module(path);
            ASSERT_TRUE(module.loaded());
            const ZM_PLUGIN_ENTRY* info = module.info();
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(text(info->name), text(shipped.name));
            EXPECT_EQ(text(info->description), text(shipped.description));
            EXPECT_EQ(info->majorVersion, 1);
            EXPECT_EQ(info->minorVersion, 0);
            QStringList depends;
            for (const QString& name : shipped.depends)
                depends.append(name + QStringLiteral(" -1.-1 (null)"));
            EXPECT_EQ(dependencies(module.depend()), depends);
        }
        EXPECT_FALSE(isLoaded(path));

        // Started and stopped by the host: once it frees the file, the file is gone from the
        // process (a file that stays loaded cannot be replaced or stopped for real).
        enable({{text(shipped.name), "true"}});
        CZmPluginManager manager;
        manager.SetPluginFolderName(QStringLiteral("ZmPlugins"));
        ASSERT_TRUE(manager.LoadPlugins());
        ASSERT_TRUE(manager.StartPlugins());
        ASSERT_NE(manager.FindLoaderByName(text(shipped.name)), nullptr);
        EXPECT_TRUE(manager.FindLoaderByName(text(shipped.name))->IsStarted());
        EXPECT_TRUE(isLoaded(path));
        manager.UnloadPlugins();
        EXPECT_FALSE(isLoaded(path));
    }
}
