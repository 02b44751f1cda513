// The plug-in "Properties": the property dialogs and the property hosts, served by the manager
// window from the plug-in's start to its stop.
#include "plugins/framework/ZmPlugin.h"
#include "plugins/properties/PropertyManager.h"

#include <QtWidgets/QWidget>

#include <memory>

namespace {

class CPropertyPlugin : public CZmPlugin
{
public:
    CPropertyPlugin()
        : CZmPlugin(1, 0)
    {
        m_bUseOwnResources = true;
    }

    // The manager is made here rather than with the object: the temporary objects that answer
    // ZmPluginInfo never make a window.
    void CreateManager() override
    {
        m_manager = std::make_unique<CPropertyManager>();
        if (m_manager->CreateManager(qobject_cast<QWidget*>(GetMainWindow())))
            m_manager->AttachToBus();
    }

    // The main window may have taken the manager's window with it already; the object goes here.
    void DestroyManager() override { m_manager.reset(); }

private:
    std::unique_ptr<CPropertyManager> m_manager;
};

} // namespace

ZM_PLUGIN_MODULE(CPropertyPlugin, u"Properties", u"Implements a GUI for changing properties.")
