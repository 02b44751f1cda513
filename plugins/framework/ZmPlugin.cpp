#include "plugins/framework/ZmPlugin.h"

#include "common/bus/ZEMISend.h"

#include <dlfcn.h>

namespace {

// A static of the plug-in file itself: the framework is compiled into every plug-in, so the file
// that holds this byte is the plug-in's own.
const char kModuleMark = 0;

// The address the plug-in's file is loaded at (the host records the same for the file it loaded).
void* moduleLoadAddress()
{
    Dl_info info{};
    return dladdr(&kModuleMark, &info) != 0 ? info.dli_fbase : nullptr;
}

} // namespace

CZmPlugin::CZmPlugin(int major, int minor)
    : m_pMainWnd(ZEMIGetMainWnd())
    , m_nMajor(major)
    , m_nMinor(minor)
{
}

CZmPlugin::~CZmPlugin() = default;

int CZmPlugin::AddObject(const QString& name, IZmObject* object)
{
    m_objects.insert(object, name);
    return GetObjectCount();
}

int CZmPlugin::RemoveObject(IZmObject* object)
{
    m_objects.remove(object);
    return GetObjectCount();
}

bool CZmPlugin::UsesOwnResources()
{
    return m_bUseOwnResources;
}

void* CZmPlugin::GetModule()
{
    return m_hModule;
}

int CZmPlugin::GetObjectCount()
{
    return static_cast<int>(m_objects.size());
}

void CZmPlugin::ReleaseObjects()
{
}

int CZmPlugin::GetVersionMajor()
{
    return m_nMajor;
}

int CZmPlugin::GetVersionMinor()
{
    return m_nMinor;
}

bool CZmPlugin::Load()
{
    m_hModule = moduleLoadAddress();
    CreateManager();
    return true;
}

void CZmPlugin::Unload()
{
    DestroyManager();
    if (GetObjectCount() != 0)
        ReleaseObjects();
    delete this;
}

namespace zm_plugin {

const ZM_PLUGIN_ENTRY* Describe(ZM_PLUGIN_ENTRY& description, MakePlugin make)
{
    CZmPlugin* plugin = make();
    description.majorVersion = plugin->GetVersionMajor();
    description.minorVersion = plugin->GetVersionMinor();
    delete plugin;
    return &description;
}

IZmPlugin* Create(CZmPlugin*& instance, IZmPlugin** plugin, MakePlugin make)
{
    if (instance != nullptr)
        return nullptr;
    instance = make();
    if (plugin != nullptr)
        *plugin = instance;
    if (instance->Load())
        return instance;
    delete instance;
    instance = nullptr;
    if (plugin != nullptr)
        *plugin = nullptr;
    return nullptr;
}

void Delete(CZmPlugin*& instance)
{
    if (instance == nullptr)
        return;
    instance->Unload();
    instance = nullptr;
}

} // namespace zm_plugin
