// The plug-in host over the test plug-ins the build makes (testplugins/<case>/ of the program
// folder): what it logs, which plug-ins it keeps and in which order, which it starts, stops and
// unloads, and what it makes of files that are no plug-ins.
#include "app/shell/plugins/tests/PluginFixture.h"
#include "app/shell/views/tests/ViewsFixture.h"

#include <QtWidgets/QApplication>

#include <dlfcn.h>

#include <string>

namespace {

class PluginHost : public PluginFixture
{
protected:
    // Loads the case's folder with the log captured; answers the log.
    std::string load(CZmPluginManager& manager, const char* testCase)
    {
        manager.SetPluginFolderName(testPluginFolder(testCase));
        StdoutCapture log;
        EXPECT_TRUE(manager.LoadPlugins());
        return log.text();
    }
};

bool logHas(const std::string& log, const std::string& text)
{
    return log.find(text) != std::string::npos;
}

} // namespace

TEST_F(PluginHost, LoadsInNameOrderLogsEachAndStartsAndUnloadsInDependencyOrder)
{
    storeSettings({{"A", "true"}, {"B", "true"}, {"C", "true"}});
    CZmPluginManager manager;
    const std::string log = load(manager, "order");

    EXPECT_EQ(log, "Loading Plugins...\n"
                   "\tPlugin loaded: 'C'\n\tPlugin version: 1.0\n"
                   "\t\tDepends on: A, Version10\n"
                   "\tPlugin loaded: 'B'\n\tPlugin version: 1.0\n"
                   "\tPlugin loaded: 'A'\n\tPlugin version: 1.0\n"
                   "Loaded 3plugins\n");
    // B needs nothing and came before A; C only after A.
    EXPECT_EQ(listedNames(manager), (QStringList{"B", "A", "C"}));
    // The progress dialog is gone once the work is done.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    EXPECT_TRUE(manager.StartPlugins());
    EXPECT_EQ(takeJournal(), (QStringList{"create B", "create A", "create C"}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    manager.UnloadPlugins();
    EXPECT_EQ(takeJournal(), (QStringList{"delete C", "unload C", "delete A", "unload A", "delete B", "unload B"}));
    EXPECT_TRUE(listedNames(manager).isEmpty());
}

TEST_F(PluginHost, PluginsThatCannotBePlacedAreLeftOutAndTheirFilesFreed)
{
    struct Case
    {
        const char* folder;
        QStringList listed;
        QStringList versions;
        // Journaled by the load: the files freed because their plug-ins were left out.
        QStringList freedAtLoad;
        std::string logged;
    };
    const Case cases[] = {
        // A and B need each other: both logged, neither listed.
        {"cycle", {"C"}, {"1.0"}, {"unload B", "unload A"}, "\tPlugin loaded: 'B'\n\tPlugin version: 1.0\n\t\tDepends on: A, Version10\n"},
        // B needs the absent X, C needs B: both dropped, in two passes.
        {"missing", {"A"}, {"1.0"}, {"unload B", "unload C"}, "Loaded 3plugins\n"},
        // Two files of one name: the first is placed, the second never runs.
        {"duplicate", {"A"}, {"1.0"}, {"unload A"}, "\tPlugin loaded: 'A'\n\tPlugin version: 2.0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        storeSettings({{"A", "true"}, {"B", "true"}, {"C", "true"}});
        CZmPluginManager manager;
        const std::string log = load(manager, c.folder);
        EXPECT_TRUE(logHas(log, c.logged)) << log;
        EXPECT_EQ(listedNames(manager), c.listed);
        QStringList versions;
        for (const CZmPluginLoader* record : manager.GetPlugins())
            versions.append(QStringLiteral("%1.%2").arg(record->GetInfo()->majorVersion).arg(record->GetInfo()->minorVersion));
        EXPECT_EQ(versions, c.versions);
        EXPECT_EQ(takeJournal(), c.freedAtLoad);

        EXPECT_TRUE(manager.StartPlugins());
        EXPECT_EQ(startedNames(manager), c.listed);
        manager.UnloadPlugins();
        takeJournal();
    }
}

TEST_F(PluginHost, EnableValuesOfTheSettingsStartAndStopPlugins)
{
    struct Case
    {
        const char* name;
        QString atStart;
        QString system;
        // B's choice and system value changed before the selection is applied; empty leaves them.
        QString changedTo;
        QString systemChangedTo;
        bool startedAtStart;
        bool startedAfterApply;
        bool isSystem;
    };
    const Case cases[] = {
        {"capitals start", "TRUE", "", "", "", true, true, false},
        {"neither true nor false starts nothing", "yes", "", "", "", false, false, false},
        {"switched off is stopped", "true", "", "false", "", true, false, false},
        {"switched on is started", "false", "", "True", "", false, true, false},
        {"yes stops nothing", "true", "", "yes", "", true, true, false},
        {"system false keeps it from starting", "true", "false", "true", "", false, false, true},
        {"system false stops it whatever the choice", "true", "", "true", "false", true, false, true},
        {"system true keeps it running", "false", "true", "false", "", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeSettings({{"A", "true"}, {"B", c.atStart}, {"C", "true"}}, {{"B", c.system}});
        CZmPluginManager manager;
        load(manager, "order");
        ASSERT_TRUE(manager.StartPlugins());
        CZmPluginLoader* b = manager.FindLoaderByName(QStringLiteral("B"));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->IsStarted(), c.startedAtStart);

        if (!c.changedTo.isEmpty())
            storeSettings({{"B", c.changedTo}});
        if (!c.systemChangedTo.isEmpty())
            storeSettings({}, {{"B", c.systemChangedTo}});
        EXPECT_TRUE(manager.ApplyPluginSelection());
        EXPECT_EQ(b->IsStarted(), c.startedAfterApply);
        EXPECT_EQ(b->IsSystem(), c.isSystem);
        // The others keep running throughout.
        EXPECT_TRUE(manager.FindLoaderByName(QStringLiteral("A"))->IsStarted());
        EXPECT_TRUE(manager.FindLoaderByName(QStringLiteral("C"))->IsStarted());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        manager.UnloadPlugins();
        takeJournal();
    }
}

TEST_F(PluginHost, PluginThatFailsToStartUnloadsEveryPluginAtStartUpButOnlyStaysStoppedLater)
{
    storeSettings({{"A", "true"}, {"B", "true"}, {"C", "true"}});
    {
        CZmPluginManager manager;
        load(manager, "failing");
        ASSERT_EQ(listedNames(manager), (QStringList{"A", "B", "C"}));
        EXPECT_FALSE(manager.StartPlugins());
        EXPECT_TRUE(listedNames(manager).isEmpty());
        EXPECT_EQ(takeJournal(), (QStringList{"create A", "create-failed B", "unload C", "unload B", "delete A", "unload A"}));
    }

    storeSettings({{"B", "false"}});
    CZmPluginManager manager;
    load(manager, "failing");
    ASSERT_TRUE(manager.StartPlugins());
    EXPECT_EQ(startedNames(manager), (QStringList{"A", "C"}));
    storeSettings({{"B", "true"}});
    EXPECT_TRUE(manager.ApplyPluginSelection());
    EXPECT_EQ(startedNames(manager), (QStringList{"A", "C"}));
    EXPECT_EQ(listedNames(manager), (QStringList{"A", "B", "C"}));
    manager.UnloadPlugins();
}

TEST_F(PluginHost, FilesThatAreNoPluginsAreSkippedAndOnlyUnloadableOnesWarned)
{
    CZmPluginManager manager;
    const std::string log = load(manager, "bad");
    const std::string folder = QFile::encodeName(absoluteTestPluginFolder("bad")).toStdString();

    // A folder, an empty file and a text file do not load as libraries.
    for (const char* name : {"empty.zmplugin", "folder.zmplugin", "x.zmplugin"})
        EXPECT_TRUE(logHas(log, "WARNING: Failed to load plugin: " + folder + name + "\n")) << name << log;
    // Missing ZmPluginDelete and a null description are skipped without a word.
    EXPECT_FALSE(logHas(log, "nodelete")) << log;
    EXPECT_FALSE(logHas(log, "nullinfo")) << log;
    EXPECT_FALSE(logHas(log, "'N'")) << log;
    // A name outside ASCII is logged as UTF-8.
    EXPECT_TRUE(logHas(log, "\tPlugin loaded: '\xC3\x9C" "ber'\n\tPlugin version: 2.3\n")) << log;
    EXPECT_TRUE(logHas(log, "Loaded 2plugins\n")) << log;
    // A null dependency list reads as an empty one.
    EXPECT_EQ(listedNames(manager), (QStringList{"A", QStringLiteral("\u00DCber")}));
    // The skipped plug-in files were freed again.
    const QStringList journal = takeJournal();
    EXPECT_TRUE(journal.contains(QStringLiteral("unload N"))) << journal.join(u'|').toStdString();
    EXPECT_TRUE(journal.contains(QStringLiteral("unload I"))) << journal.join(u'|').toStdString();
}

TEST_F(PluginHost, EmptyOrMissingFolderLoadsNothingAndStartsWell)
{
    for (const char* folder : {"empty", "absent"}) {
        SCOPED_TRACE(folder);
        CZmPluginManager manager;
        EXPECT_EQ(load(manager, folder), "Loading Plugins...\nLoaded 0plugins\n");
        EXPECT_TRUE(manager.StartPlugins());
        EXPECT_TRUE(listedNames(manager).isEmpty());
    }
}

TEST_F(PluginHost, FactoryEntriesAreStoppedAndDeletedBeforeTheirFileIsFreed)
{
    storeSettings({{"F", "true"}, {"F1", "true"}, {"F2", "true"}});
    CZmPluginManager manager;
    const std::string log = load(manager, "factory");
    EXPECT_TRUE(logHas(log, "\tPlugin loaded: 'F2'\n\tPlugin version: 1.0\n\t\tDepends on: F1, Version10\n")) << log;
    EXPECT_TRUE(logHas(log, "Loaded 3plugins\n")) << log;
    ASSERT_EQ(listedNames(manager), (QStringList{"F", "F1", "F2"}));
    const CZmPluginLoader* entryRecord = manager.FindLoaderByName(QStringLiteral("F1"));
    ASSERT_NE(entryRecord, nullptr);
    EXPECT_TRUE(entryRecord->IsFromFactory());

    ASSERT_TRUE(manager.StartPlugins());
    EXPECT_EQ(takeJournal(), (QStringList{"create F", "create F1", "create F2"}));
    manager.UnloadPlugins();
    EXPECT_EQ(takeJournal(), (QStringList{"delete F2", "delete F1", "entry-delete F1", "entry-delete F2",
                                          "factory-delete F", "delete F", "unload F"}));
}

TEST_F(PluginHost, PluginFolderIsTheNamedSubFolderOfTheProgramFolder)
{
    CZmPluginManager manager;
    EXPECT_EQ(manager.GetPluginFolderName(), QStringLiteral("Plugins"));
    manager.SetPluginFolderName(QStringLiteral("ZmPlugins"));
    EXPECT_EQ(manager.GetPluginFolder(), platform::programFolder() + QStringLiteral("/ZmPlugins/"));
}

TEST_F(PluginHost, PluginObjectIsFoundByTheModuleOfItsFile)
{
    storeSettings({{"A", "true"}});
    CZmPluginManager manager;
    load(manager, "order");
    ASSERT_TRUE(manager.StartPlugins());
    CZmPluginLoader* a = manager.FindLoaderByName(QStringLiteral("A"));
    ASSERT_NE(a, nullptr);
    IZmPlugin* plugin = a->GetPlugin();
    ASSERT_NE(plugin, nullptr);
    // The handle a plug-in has of itself is the load address of its file.
    const QByteArray path = QFile::encodeName(absoluteTestPluginFolder("order") + QStringLiteral("3a.zmplugin"));
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    Dl_info file{};
    ASSERT_NE(dladdr(dlsym(handle, kZmPluginInfoName), &file), 0);
    dlclose(handle);
    EXPECT_EQ(plugin->GetModule(), file.dli_fbase);
    EXPECT_EQ(manager.FindPlugin(plugin->GetModule()), plugin);
    EXPECT_EQ(manager.FindPlugin(nullptr), nullptr);
    manager.UnloadPlugins();
}
