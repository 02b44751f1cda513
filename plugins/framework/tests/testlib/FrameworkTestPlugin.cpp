// A plug-in file built on the framework for its tests, in variants by definition:
//   FRAMEWORK_TEST_NAME u"Alpha"       the plug-in's name
//   FRAMEWORK_TEST_NEEDS_MENU          it depends on "Menu Manager"
//   FRAMEWORK_TEST_FAILING_LOAD        its Load answers false after the framework's own
// Besides the entry points it exports what a test asks of it: the events of its objects
// ("construct", "create-manager", "destroy-manager", "destruct", one per line), how many of its
// objects live, the main window its object took, and whether an object is registered by a name.
#include "plugins/framework/ZmPlugin.h"

#include <string>

namespace {

std::string g_events;
int g_living = 0;

void note(const char* event)
{
    g_events += event;
    g_events += '\n';
}

class CFrameworkTestPlugin : public CZmPlugin
{
public:
    CFrameworkTestPlugin()
        : CZmPlugin(1, 0)
    {
        ++g_living;
        note("construct");
    }
    ~CFrameworkTestPlugin() override
    {
        --g_living;
        note("destruct");
    }

    void CreateManager() override { note("create-manager"); }
    void DestroyManager() override { note("destroy-manager"); }
#ifdef FRAMEWORK_TEST_FAILING_LOAD
    bool Load() override
    {
        CZmPlugin::Load();
        return false;
    }
#endif

    QObject* MainWindow() const { return GetMainWindow(); }
    bool HasObject(IZmObject* object, const QString& name) const
    {
        return m_objects.contains(object) && m_objects.value(object) == name;
    }
};

} // namespace

#ifdef FRAMEWORK_TEST_NEEDS_MENU
ZM_PLUGIN_MODULE(CFrameworkTestPlugin, FRAMEWORK_TEST_NAME, u"A plug-in of the framework's tests.",
                 ZM_PLUGIN_DEPENDENCY(u"Menu Manager"))
#else
ZM_PLUGIN_MODULE(CFrameworkTestPlugin, FRAMEWORK_TEST_NAME, u"A plug-in of the framework's tests.")
#endif

// Every event since the last call.
ZM_PLUGIN_EXPORT const char* FrameworkTestTakeEvents()
{
    static std::string taken;
    taken = g_events;
    g_events.clear();
    return taken.c_str();
}

ZM_PLUGIN_EXPORT int FrameworkTestLiving()
{
    return g_living;
}

ZM_PLUGIN_EXPORT QObject* FrameworkTestMainWindow(IZmPlugin* plugin)
{
    return static_cast<CFrameworkTestPlugin*>(plugin)->MainWindow();
}

ZM_PLUGIN_EXPORT bool FrameworkTestHasObject(IZmPlugin* plugin, IZmObject* object, const char16_t* name)
{
    return static_cast<CFrameworkTestPlugin*>(plugin)->HasObject(object, QString::fromUtf16(name));
}
