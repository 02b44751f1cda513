#pragma once

// Writing a plug-in:
//   1. Derive one class from CZmPlugin, constructed as CZmPlugin(1, 0); it holds its manager.
//   2. Implement CreateManager (the manager window, a bus client, under GetMainWindow()) and
//      DestroyManager (the manager window ends, unless the main window took it with it).
//   3. Write one macro line in one source of the plug-in folder, naming its dependencies:
//        ZM_PLUGIN_MODULE(CReportPlugin, u"Word Report", u"Provides report functions ...",
//                         ZM_PLUGIN_DEPENDENCY(u"Menu Manager"))
//      build the folder with zemi_plugin() and add its target to ZEMI_SHIPPED_PLUGINS
//      (plugins/CMakeLists.txt).
//   4. Add the plug-in to the table of shipped plug-ins in plugins/framework/tests/.
// Nothing of the plug-in may outlive its file: a slot, a function pointer or a text literal
// handed to an object that stays once the plug-in is unloaded would point into freed code.
//
// The framework is compiled into every plug-in file, so each file has its own description, its
// own dependency list and its own one plug-in object. All of it runs on the main thread.

#include "plugins/framework/ZmPluginContract.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

class CZmPlugin : public IZmPlugin
{
public:
    CZmPlugin(int major, int minor);
    CZmPlugin(const CZmPlugin&) = delete;
    CZmPlugin& operator=(const CZmPlugin&) = delete;

    int AddObject(const QString& name, IZmObject* object) override;
    int RemoveObject(IZmObject* object) override;
    bool UsesOwnResources() override;
    void* GetModule() override;

    // Forgets the registered objects; they are not deleted.
    virtual ~CZmPlugin();
    virtual int GetObjectCount();
    // The registered objects belong to whoever registered them: nothing is released and the
    // registry stays as it is.
    virtual void ReleaseObjects();
    virtual int GetVersionMajor();
    virtual int GetVersionMinor();
    virtual void CreateManager() = 0;
    virtual void DestroyManager() = 0;
    // Finds the plug-in's file, then makes the manager; a derived class may answer false, and
    // the object is then deleted without DestroyManager.
    virtual bool Load();
    // Ends the manager, then deletes the object.
    virtual void Unload();

protected:
    // The program's top-level window as it was when the object was made; null when there was
    // none or it has gone since.
    QObject* GetMainWindow() const { return m_pMainWnd; }

    // Resources are found by path ("<plug-in>/..." in the resource bundle), so there is nothing
    // to switch: the flag is only answered.
    bool m_bUseOwnResources = false;
    QHash<IZmObject*, QString> m_objects;
    void* m_hModule = nullptr;
    QPointer<QObject> m_pMainWnd;
    int m_nMajor = 0;
    int m_nMinor = 0;
};

// The entry points' work, shared by every plug-in file through ZM_PLUGIN_MODULE.
namespace zm_plugin {

using MakePlugin = CZmPlugin* (*)();

// Fills the description's version from a temporary object, which never makes its manager.
const ZM_PLUGIN_ENTRY* Describe(ZM_PLUGIN_ENTRY& description, MakePlugin make);
// The module's one object, made and loaded; null (and *plugin untouched) while one exists, null
// (and *plugin null) when it fails to load.
IZmPlugin* Create(CZmPlugin*& instance, IZmPlugin** plugin, MakePlugin make);
// Unloads the module's object when there is one.
void Delete(CZmPlugin*& instance);

} // namespace zm_plugin

#define ZM_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// One entry of a dependency list: the plug-in needed, by name (its version is not asked).
#define ZM_PLUGIN_DEPENDENCY(name) {name, nullptr, -1, -1},

// The module's three statics (description, dependency list ended by a null name, the instance)
// and its four exported entry points. Dependencies follow as ZM_PLUGIN_DEPENDENCY entries.
#define ZM_PLUGIN_MODULE(PluginClass, pluginName, pluginDescription, ...)                               \
    namespace {                                                                                       \
    ZM_PLUGIN_ENTRY g_zmPluginDescription = {pluginName, pluginDescription, 0, 0};                   \
    const ZM_PLUGIN_ENTRY g_zmPluginDependencies[] = {__VA_ARGS__{nullptr, nullptr, 0, 0}};         \
    CZmPlugin* g_zmPluginInstance = nullptr;                                                        \
    CZmPlugin* makeZmPlugin()                                                                       \
    {                                                                                               \
        return new PluginClass;                                                                     \
    }                                                                                               \
    }                                                                                               \
    ZM_PLUGIN_EXPORT const ZM_PLUGIN_ENTRY* ZmPluginInfo()                                          \
    {                                                                                               \
        return zm_plugin::Describe(g_zmPluginDescription, makeZmPlugin);                            \
    }                                                                                               \
    ZM_PLUGIN_EXPORT IZmPlugin* ZmPluginCreate(IZmPlugin** plugin)                                  \
    {                                                                                               \
        return zm_plugin::Create(g_zmPluginInstance, plugin, makeZmPlugin);                         \
    }                                                                                               \
    ZM_PLUGIN_EXPORT void ZmPluginDelete()                                                          \
    {                                                                                               \
        zm_plugin::Delete(g_zmPluginInstance);                                                      \
    }                                                                                               \
    ZM_PLUGIN_EXPORT const ZM_PLUGIN_ENTRY* ZmPluginDepend()                                        \
    {                                                                                               \
        return g_zmPluginDependencies;                                                              \
    }
