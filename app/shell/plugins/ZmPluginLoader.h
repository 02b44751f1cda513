#pragma once

#include "plugins/framework/ZmPluginContract.h"

#include <QtCore/QString>

// One plug-in: either a plug-in file ("*.zmplugin") with its bound entry points, or one entry of
// the factory of such a file. Loaded, then started (its plug-in object made) or left stopped;
// stopped again; unloaded; deleted.
//
// An entry record borrows its entry from the factory of its file record, so it must be stopped
// before that record is unloaded (the manager sees to it): the entry's plug-in object is deleted
// through the entry before the factory and the file go.
class CZmPluginLoader
{
public:
    CZmPluginLoader() = default;
    // A record of a factory entry; its description and dependencies come from the entry.
    CZmPluginLoader(IZmPluginFactoryEntry* entry, const CZmPluginLoader* fileRecord);
    virtual ~CZmPluginLoader();
    CZmPluginLoader(const CZmPluginLoader&) = delete;
    CZmPluginLoader& operator=(const CZmPluginLoader&) = delete;

    // Loads the file by its absolute path and binds the entry points. A file that is no loadable
    // shared object gives the warning line in the log; one without the four required entry
    // points is freed without a message, as is one whose description is null.
    bool Load(const QString& filePath);
    // Deletes the factory, stops the plug-in and frees the file; an entry record is stopped.
    void Unload();
    bool Start();
    bool Stop();

    const ZM_PLUGIN_ENTRY* GetInfo() const;
    // Never null for a loaded record: a null list of the plug-in reads as an empty one.
    const ZM_PLUGIN_ENTRY* GetDepend() const;
    // The description's name as text; empty without a description.
    QString GetName() const;

    bool IsStarted() const { return m_bStarted; }
    bool IsSystem() const { return m_bSystem; }
    void SetSystem(bool system) { m_bSystem = system; }
    bool IsFromFactory() const { return m_bFromFactory; }
    bool HasFactoryFunction() const { return m_pfnFactory != nullptr; }
    IZmPluginFactory* GetFactory() const { return m_pFactory; }
    IZmPlugin* GetPlugin() const { return m_pPlugin; }
    // Whether the handle is the load address of this record's file: the handle a plug-in gets of
    // itself (its GetModule), which the system's handle of the loaded file is not.
    bool IsModule(const void* moduleHandle) const { return m_pLoadAddress != nullptr && m_pLoadAddress == moduleHandle; }
    // The file record whose factory made this entry record; null for a file record.
    const CZmPluginLoader* GetFileRecord() const { return m_pFileRecord; }

private:
    void FreeModule();

    IZmPluginFactoryEntry* m_pEntry = nullptr;
    const CZmPluginLoader* m_pFileRecord = nullptr;
    IZmPluginFactory* m_pFactory = nullptr;
    IZmPlugin* m_pPlugin = nullptr;
    void* m_hModule = nullptr;
    // Where the file is loaded: the base address of the bound description function's file.
    void* m_pLoadAddress = nullptr;
    bool m_bFromFactory = false;
    bool m_bStarted = false;
    bool m_bSystem = false;
    const ZM_PLUGIN_ENTRY* m_pInfo = nullptr;
    const ZM_PLUGIN_ENTRY* m_pDepend = nullptr;
    ZmPluginInfoFn m_pfnInfo = nullptr;
    ZmPluginDependFn m_pfnDepend = nullptr;
    ZmPluginCreateFn m_pfnCreate = nullptr;
    ZmPluginDeleteFn m_pfnDelete = nullptr;
    ZmPluginFactoryFn m_pfnFactory = nullptr;
};

// The plug-in text as QString; empty for null.
QString ZmPluginText(const char16_t* text);
