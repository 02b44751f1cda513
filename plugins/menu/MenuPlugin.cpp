// The plug-in "Menu Manager": the main window's menu bar under the menu manager, whose window
// lives from the plug-in's start to its stop.
#include "plugins/framework/ZmPlugin.h"
#include "plugins/menu/MenuManager.h"

#include <QtCore/QPointer>

namespace {

class CMenuPlugin : public CZmPlugin
{
public:
    CMenuPlugin()
        : CZmPlugin(1, 0)
    {
    }

    // The manager is made here rather than with the object: the temporary objects that answer
    // ZmPluginInfo never make a window.
    void CreateManager() override
    {
        m_manager = new CMenuManager;
        m_manager->Initialize(GetMainWindow());
    }

    // The main window may have taken the manager's window with it already.
    void DestroyManager() override
    {
        if (!m_manager)
            return;
        m_manager->UnInitialize();
        delete m_manager.data();
    }

private:
    QPointer<CMenuManager> m_manager;
};

} // namespace

ZM_PLUGIN_MODULE(CMenuPlugin, u"Menu Manager", u"Provides modular menu support.")
