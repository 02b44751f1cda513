/*
 * Gives one interface to plug-ins of two origins: a shared library of its own, opened by Load, or
 * an entry of another record's factory, passed to the constructor. Start and Stop create and
 * delete the plug-in object by the matching route, and GetInfo and GetDepend hide the difference.
 * Descriptions and functions live in the library, so pointers obtained from a record must not be
 * used after Unload.
 */
#include "app/shell/plugins/ZmPluginLoader.h"

#include "platform/LogLine.h"

#include <QtCore/QFile>

#include <dlfcn.h>

namespace {

// The list of a plug-in without dependencies, for a plug-in that answers null.
constexpr ZM_PLUGIN_ENTRY kNoDependencies[] = {{nullptr, nullptr, 0, 0}};

// dlsym returns null for a missing name, which Load checks. The cast is unchecked: Function must
// match the signature the library really exports.
template <typename Function>
Function bindEntry(void* module, const char* name)
{
    return reinterpret_cast<Function>(dlsym(module, name));
}

// The base address of the file that holds the function.
void* loadAddressOf(ZmPluginInfoFn function)
{
    Dl_info info{};
    // Unlike most calls of its kind, dladdr returns 0 on failure.
    return dladdr(reinterpret_cast<const void*>(function), &info) != 0 ? info.dli_fbase : nullptr;
}

} // namespace

QString ZmPluginText(const char16_t* text)
{
    return text != nullptr ? QString::fromUtf16(text) : QString();
}

CZmPluginLoader::CZmPluginLoader(IZmPluginFactoryEntry* entry, const CZmPluginLoader* fileRecord)
    : m_pEntry(entry)
    , m_pFileRecord(fileRecord)
    , m_bFromFactory(true)
{
    // The entry is used at once, so it must not be null. Such a record never needs Load and holds
    // no module handle.
    m_pInfo = entry->GetInfo();
    m_pDepend = entry->GetDepend();
}

CZmPluginLoader::~CZmPluginLoader() = default;

bool CZmPluginLoader::Load(const QString& filePath)
{
    const QByteArray nativePath = QFile::encodeName(filePath);
    // RTLD_NOW makes unresolved functions fail here rather than at their first call; RTLD_LOCAL
    // keeps one plug-in's symbols from serving libraries loaded later.
    m_hModule = dlopen(nativePath.constData(), RTLD_NOW | RTLD_LOCAL);
    if (m_hModule == nullptr) {
        platform::writeLogLine(QByteArray("WARNING: Failed to load plugin: ") + nativePath);
        return false;
    }
    m_pfnInfo = bindEntry<ZmPluginInfoFn>(m_hModule, kZmPluginInfoName);
    m_pfnCreate = bindEntry<ZmPluginCreateFn>(m_hModule, kZmPluginCreateName);
    m_pfnDelete = bindEntry<ZmPluginDeleteFn>(m_hModule, kZmPluginDeleteName);
    m_pfnDepend = bindEntry<ZmPluginDependFn>(m_hModule, kZmPluginDependName);
    m_pfnFactory = bindEntry<ZmPluginFactoryFn>(m_hModule, kZmPluginFactoryName);
    // The factory function is optional; without any one of the other four the library is closed
    // again.
    if (m_pfnInfo == nullptr || m_pfnCreate == nullptr || m_pfnDelete == nullptr || m_pfnDepend == nullptr) {
        FreeModule();
        return false;
    }
    m_pLoadAddress = loadAddressOf(m_pfnInfo);
    m_pInfo = m_pfnInfo();
    // Every later step names the plug-in: one without a description cannot take part.
    if (m_pInfo == nullptr || m_pInfo->name == nullptr) {
        FreeModule();
        return false;
    }
    m_pDepend = m_pfnDepend();
    if (m_pfnFactory != nullptr)
        m_pFactory = m_pfnFactory();
    return true;
}

void CZmPluginLoader::Unload()
{
    if (m_bFromFactory) {
        // The entry belongs to the factory of the file record, which goes after this.
        Stop();
        m_pEntry = nullptr;
        m_pInfo = nullptr;
        m_pDepend = nullptr;
        return;
    }
    if (m_hModule == nullptr)
        return;
    // The factory's code is in the library, so it has to go before dlclose.
    delete m_pFactory;
    m_pFactory = nullptr;
    m_pInfo = nullptr;
    // Stop needs m_pfnDelete, which FreeModule clears.
    if (m_bStarted)
        Stop();
    FreeModule();
}

void CZmPluginLoader::FreeModule()
{
    m_pDepend = nullptr;
    m_pfnInfo = nullptr;
    m_pfnCreate = nullptr;
    m_pfnDelete = nullptr;
    m_pfnDepend = nullptr;
    m_pfnFactory = nullptr;
    if (m_hModule != nullptr)
        dlclose(m_hModule);
    m_hModule = nullptr;
    m_pLoadAddress = nullptr;
    m_bStarted = false;
}

bool CZmPluginLoader::Start()
{
    if (m_pfnCreate == nullptr && !m_bFromFactory)
        return false;
    if (m_bFromFactory && m_pEntry == nullptr)
        return false;
    // The returned pointer decides: it overwrites whatever the call stored through its argument,
    // and null means not started.
    m_pPlugin = m_bFromFactory ? m_pEntry->Create(&m_pPlugin) : m_pfnCreate(&m_pPlugin);
    m_bStarted = m_pPlugin != nullptr;
    return m_bStarted;
}

// Stopping a plug-in that is not running succeeds too; false means there is no delete function to
// call.
bool CZmPluginLoader::Stop()
{
    if (m_pfnDelete == nullptr && !m_bFromFactory)
        return false;
    if (m_bStarted) {
        if (m_bFromFactory) {
            if (m_pEntry != nullptr)
                m_pEntry->Delete();
        } else {
            m_pfnDelete();
        }
    }
    m_bStarted = false;
    m_pPlugin = nullptr;
    return true;
}

const ZM_PLUGIN_ENTRY* CZmPluginLoader::GetInfo() const
{
    if (m_bFromFactory)
        return m_pEntry != nullptr ? m_pEntry->GetInfo() : nullptr;
    return m_pInfo;
}

const ZM_PLUGIN_ENTRY* CZmPluginLoader::GetDepend() const
{
    const ZM_PLUGIN_ENTRY* depend = m_bFromFactory ? (m_pEntry != nullptr ? m_pEntry->GetDepend() : nullptr) : m_pDepend;
    // Turns a null answer into an empty list while a description exists, so callers can walk the
    // result; null remains only for a record without one.
    if (depend == nullptr && GetInfo() != nullptr)
        return kNoDependencies;
    return depend;
}

QString CZmPluginLoader::GetName() const
{
    const ZM_PLUGIN_ENTRY* info = GetInfo();
    return info != nullptr ? ZmPluginText(info->name) : QString();
}
