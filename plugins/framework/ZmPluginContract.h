#pragma once

#include "common/settings/ZmGlobal.h"

#include <QtCore/QString>

#include <cstdint>

// The contract between the program and a plug-in file ("<name>.zmplugin", a shared object in the
// program folder's "ZmPlugins"). Every plug-in file exports the four entry points below with C
// linkage; a file may export ZmPluginFactory as well to offer further plug-ins through a factory.

// A plug-in's description. Texts are UTF-16 and stay valid while the file is loaded. A dependency
// list is an array of these that ends with a record whose name is null; of a dependency only the
// name counts, its versions are shown and never compared.
struct ZM_PLUGIN_ENTRY
{
    const char16_t* name;
    // English; the host translates it for display.
    const char16_t* description;
    std::int32_t majorVersion;
    std::int32_t minorVersion;
};

// A plug-in object. The host only keeps the pointer and tells plug-ins apart by it; it never
// calls into it or deletes it (a plug-in ends its object through its own delete entry).
class IZmPlugin
{
public:
    // Registers the object under the name (a registered object takes the new name); answers the
    // number of objects registered. The objects stay their owners'.
    virtual int AddObject(const QString& name, IZmObject* object) = 0;
    // Forgets the object if it is registered; answers the number of objects registered.
    virtual int RemoveObject(IZmObject* object) = 0;
    // Whether the plug-in's manager takes its resources from the plug-in file.
    virtual bool UsesOwnResources() = 0;
    // The load address of the plug-in's file (null before the plug-in is loaded): the handle the
    // host's FindPlugin knows the plug-in by.
    virtual void* GetModule() = 0;

protected:
    IZmPlugin() = default;
    ~IZmPlugin() = default;
};

// One plug-in offered by a factory: its description and dependencies, and the creation and
// deletion of its object.
class IZmPluginFactoryEntry
{
public:
    // Not called by the host.
    virtual void Reserved() = 0;
    virtual const ZM_PLUGIN_ENTRY* GetInfo() = 0;
    virtual const ZM_PLUGIN_ENTRY* GetDepend() = 0;
    // Creates the plug-in object, stores it through the address and returns it; null when it
    // cannot be made.
    virtual IZmPlugin* Create(IZmPlugin** plugin) = 0;
    virtual void Delete() = 0;

protected:
    virtual ~IZmPluginFactoryEntry() = default;
};

// Further plug-ins of a file. The factory owns its entries; the host deletes the factory before
// it frees the file.
class IZmPluginFactory
{
public:
    virtual ~IZmPluginFactory() = default;
    virtual int GetCount() = 0;
    virtual IZmPluginFactoryEntry* GetEntry(int index) = 0;
};

// The plug-in host as plug-ins see it.
class IZmPluginMgr
{
public:
    // The plug-in object of the first plug-in loaded from the file of the handle (its load
    // address, as the plug-in's GetModule answers it), or null.
    virtual IZmPlugin* FindPlugin(const void* moduleHandle) = 0;
    virtual ~IZmPluginMgr() = default;
};

// The entry points, bound by these names.
extern "C" {
using ZmPluginInfoFn = const ZM_PLUGIN_ENTRY* (*)();
using ZmPluginDependFn = const ZM_PLUGIN_ENTRY* (*)();
using ZmPluginCreateFn = IZmPlugin* (*)(IZmPlugin** plugin);
using ZmPluginDeleteFn = void (*)();
using ZmPluginFactoryFn = IZmPluginFactory* (*)();
}

inline constexpr char kZmPluginInfoName[] = "ZmPluginInfo";
inline constexpr char kZmPluginDependName[] = "ZmPluginDepend";
inline constexpr char kZmPluginCreateName[] = "ZmPluginCreate";
inline constexpr char kZmPluginDeleteName[] = "ZmPluginDelete";
inline constexpr char kZmPluginFactoryName[] = "ZmPluginFactory";
