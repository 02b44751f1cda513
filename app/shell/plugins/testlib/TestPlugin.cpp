// A plug-in file for the host's tests, built by CMake into one variant per definition set:
//   TEST_PLUGIN_NAME "A"          the plug-in's name (UTF-8 in the definition)
//   TEST_PLUGIN_MAJOR, _MINOR     its version (1.0 unless given)
//   TEST_PLUGIN_DEPENDS "A"       the name it needs (version 1.0)
//   TEST_PLUGIN_FAILING_CREATE    its object fails to load, so ZmPluginCreate answers null
//   TEST_PLUGIN_FACTORY           ZmPluginFactory offers two entries, "<name>1" and "<name>2"
//                                 (the second needs the first)
// The well-formed variants above export their entry points through the framework's macro. The
// broken ones below write theirs by hand:
//   TEST_PLUGIN_NO_DELETE         the file lacks ZmPluginDelete
//   TEST_PLUGIN_NULL_INFO         ZmPluginInfo answers null
//   TEST_PLUGIN_NULL_DEPENDS      ZmPluginDepend answers null
// Every event is appended as a line to the journal file named by ZEMI_PLUGIN_JOURNAL:
// "create A", "delete A", "entry-delete A1", "factory-delete A", "unload A" (the file is freed).
#include "plugins/framework/ZmPlugin.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef TEST_PLUGIN_MAJOR
#define TEST_PLUGIN_MAJOR 1
#endif
#ifndef TEST_PLUGIN_MINOR
#define TEST_PLUGIN_MINOR 0
#endif

#if defined(TEST_PLUGIN_NO_DELETE) || defined(TEST_PLUGIN_NULL_INFO) || defined(TEST_PLUGIN_NULL_DEPENDS)
#define TEST_PLUGIN_HAND_WRITTEN
#endif

namespace {

void journal(const std::string& event, const std::string& name)
{
    const char* path = std::getenv("ZEMI_PLUGIN_JOURNAL");
    if (path == nullptr || *path == '\0')
        return;
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s %s\n", event.c_str(), name.c_str());
        std::fclose(file);
    }
}

// UTF-8 to UTF-16 for the texts of the definitions.
std::u16string widen(const std::string& text)
{
    std::u16string wide;
    for (size_t index = 0; index < text.size();) {
        const auto lead = static_cast<unsigned char>(text[index]);
        char32_t code = lead;
        size_t length = 1;
        if (lead >= 0xF0) {
            code = lead & 0x07;
            length = 4;
        } else if (lead >= 0xE0) {
            code = lead & 0x0F;
            length = 3;
        } else if (lead >= 0xC0) {
            code = lead & 0x1F;
            length = 2;
        }
        for (size_t next = 1; next < length && index + next < text.size(); ++next)
            code = (code << 6) | (static_cast<unsigned char>(text[index + next]) & 0x3F);
        index += length;
        if (code >= 0x10000) {
            code -= 0x10000;
            wide += static_cast<char16_t>(0xD800 + (code >> 10));
            wide += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            wide += static_cast<char16_t>(code);
        }
    }
    return wide;
}

// A description with the texts it points at.
class Description
{
public:
    Description(const std::string& name, const std::vector<std::string>& depends)
        : m_name(widen(name))
        , m_description(u"D")
    {
        for (const std::string& dependency : depends)
            m_dependNames.push_back(widen(dependency));
        m_info = {m_name.c_str(), m_description.c_str(), TEST_PLUGIN_MAJOR, TEST_PLUGIN_MINOR};
        for (const std::u16string& dependency : m_dependNames)
            m_depends.push_back({dependency.c_str(), nullptr, 1, 0});
        m_depends.push_back({nullptr, nullptr, 0, 0});
    }

    const ZM_PLUGIN_ENTRY* info() const { return &m_info; }
    const ZM_PLUGIN_ENTRY* depends() const { return m_depends.data(); }

private:
    std::u16string m_name;
    std::u16string m_description;
    std::vector<std::u16string> m_dependNames;
    ZM_PLUGIN_ENTRY m_info{};
    std::vector<ZM_PLUGIN_ENTRY> m_depends;
};

// The names the plug-in needs.
std::vector<std::string> dependencies()
{
#ifdef TEST_PLUGIN_DEPENDS
    return {TEST_PLUGIN_DEPENDS};
#else
    return {};
#endif
}

const std::string kName = TEST_PLUGIN_NAME;

// The plug-in object: its manager's start and end are the plug-in's "create" and "delete".
class CTestPlugin : public CZmPlugin
{
public:
    explicit CTestPlugin(const std::string& name = kName)
        : CZmPlugin(TEST_PLUGIN_MAJOR, TEST_PLUGIN_MINOR)
        , m_name(name)
    {
    }

    void CreateManager() override { journal("create", m_name); }
    void DestroyManager() override { journal("delete", m_name); }
#ifdef TEST_PLUGIN_FAILING_CREATE
    bool Load() override
    {
        journal("create-failed", m_name);
        return false;
    }
#endif

private:
    std::string m_name;
};

#ifdef TEST_PLUGIN_FACTORY
class TestEntry final : public IZmPluginFactoryEntry
{
public:
    TestEntry(const std::string& name, const std::vector<std::string>& depends)
        : m_name(name)
        , m_description(name, depends)
    {
    }
    ~TestEntry() override { journal("entry-delete", m_name); }

    void Reserved() override {}
    const ZM_PLUGIN_ENTRY* GetInfo() override { return m_description.info(); }
    const ZM_PLUGIN_ENTRY* GetDepend() override { return m_description.depends(); }
    IZmPlugin* Create(IZmPlugin** plugin) override
    {
        Delete();
        auto* made = new CTestPlugin(m_name);
        made->Load();
        m_plugin = made;
        *plugin = m_plugin;
        return m_plugin;
    }
    void Delete() override
    {
        if (m_plugin != nullptr)
            m_plugin->Unload();
        m_plugin = nullptr;
    }
    void Destroy() { delete this; }

private:
    std::string m_name;
    Description m_description;
    CTestPlugin* m_plugin = nullptr;
};

class TestFactory final : public IZmPluginFactory
{
public:
    TestFactory()
        : m_entries{new TestEntry(kName + "1", {}), new TestEntry(kName + "2", {kName + "1"})}
    {
    }
    ~TestFactory() override
    {
        for (TestEntry* entry : m_entries)
            entry->Destroy();
        journal("factory-delete", kName);
    }
    int GetCount() override { return static_cast<int>(m_entries.size()); }
    IZmPluginFactoryEntry* GetEntry(int index) override { return m_entries.at(static_cast<size_t>(index)); }

private:
    std::vector<TestEntry*> m_entries;
};
#endif

// Destroyed when the file is freed, before the name it journals (defined earlier).
struct UnloadJournal
{
    ~UnloadJournal() { journal("unload", kName); }
};
const UnloadJournal kUnloadJournal;

#ifdef TEST_PLUGIN_HAND_WRITTEN
const Description kDescription(kName, dependencies());
CTestPlugin* g_plugin = nullptr;
#endif

} // namespace

#ifdef TEST_PLUGIN_HAND_WRITTEN
ZM_PLUGIN_EXPORT const ZM_PLUGIN_ENTRY* ZmPluginInfo()
{
#ifdef TEST_PLUGIN_NULL_INFO
    return nullptr;
#else
    return kDescription.info();
#endif
}

ZM_PLUGIN_EXPORT const ZM_PLUGIN_ENTRY* ZmPluginDepend()
{
#ifdef TEST_PLUGIN_NULL_DEPENDS
    return nullptr;
#else
    return kDescription.depends();
#endif
}

ZM_PLUGIN_EXPORT IZmPlugin* ZmPluginCreate(IZmPlugin** plugin)
{
    *plugin = nullptr;
    if (g_plugin != nullptr)
        return nullptr;
    g_plugin = new CTestPlugin;
    g_plugin->Load();
    *plugin = g_plugin;
    return g_plugin;
}

#ifndef TEST_PLUGIN_NO_DELETE
ZM_PLUGIN_EXPORT void ZmPluginDelete()
{
    if (g_plugin != nullptr)
        g_plugin->Unload();
    g_plugin = nullptr;
}
#endif
#else
#ifdef TEST_PLUGIN_DEPENDS
ZM_PLUGIN_MODULE(CTestPlugin, u"" TEST_PLUGIN_NAME, u"D", {u"" TEST_PLUGIN_DEPENDS, nullptr, 1, 0},)
#else
ZM_PLUGIN_MODULE(CTestPlugin, u"" TEST_PLUGIN_NAME, u"D")
#endif
#endif

#ifdef TEST_PLUGIN_FACTORY
ZM_PLUGIN_EXPORT IZmPluginFactory* ZmPluginFactory()
{
    return new TestFactory;
}
#endif
