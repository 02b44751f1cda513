// A plug-in file for the host's tests, built by CMake into one variant per definition set:
//   TEST_PLUGIN_NAME "A"          the plug-in's name (UTF-8 in the definition)
//   TEST_PLUGIN_MAJOR, _MINOR     its version (1.0 unless given)
//   TEST_PLUGIN_DEPENDS "A,B"     the names it needs, comma-separated (each version 1.0)
//   TEST_PLUGIN_FAILING_CREATE    ZmPluginCreate answers null
//   TEST_PLUGIN_NO_DELETE         the file lacks ZmPluginDelete
//   TEST_PLUGIN_NULL_INFO         ZmPluginInfo answers null
//   TEST_PLUGIN_NULL_DEPENDS      ZmPluginDepend answers null
//   TEST_PLUGIN_FACTORY           ZmPluginFactory offers two entries, "<name>1" and "<name>2"
//                                 (the second needs the first)
// Every event is appended as a line to the journal file named by ZEMI_PLUGIN_JOURNAL:
// "create A", "delete A", "entry-delete A1", "factory-delete A", "unload A" (the file is freed).
#include "plugins/framework/ZmPluginContract.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define TEST_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef TEST_PLUGIN_MAJOR
#define TEST_PLUGIN_MAJOR 1
#endif
#ifndef TEST_PLUGIN_MINOR
#define TEST_PLUGIN_MINOR 0
#endif
#ifndef TEST_PLUGIN_DEPENDS
#define TEST_PLUGIN_DEPENDS ""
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

std::vector<std::string> splitNames(const std::string& list)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start < list.size()) {
        const size_t comma = list.find(',', start);
        const size_t end = comma == std::string::npos ? list.size() : comma;
        if (end > start)
            names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

const std::string kName = TEST_PLUGIN_NAME;
const Description kDescription(kName, splitNames(TEST_PLUGIN_DEPENDS));

struct TestPluginObject : IZmPlugin
{
};

TestPluginObject* g_plugin = nullptr;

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
        delete m_plugin;
        m_plugin = new TestPluginObject;
        journal("create", m_name);
        *plugin = m_plugin;
        return m_plugin;
    }
    void Delete() override
    {
        journal("delete", m_name);
        delete m_plugin;
        m_plugin = nullptr;
    }
    void Destroy() { delete this; }

private:
    std::string m_name;
    Description m_description;
    TestPluginObject* m_plugin = nullptr;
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

} // namespace

TEST_PLUGIN_EXPORT const ZM_PLUGIN_ENTRY* ZmPluginInfo()
{
#ifdef TEST_PLUGIN_NULL_INFO
    return nullptr;
#else
    return kDescription.info();
#endif
}

TEST_PLUGIN_EXPORT const ZM_PLUGIN_ENTRY* ZmPluginDepend()
{
#ifdef TEST_PLUGIN_NULL_DEPENDS
    return nullptr;
#else
    return kDescription.depends();
#endif
}

TEST_PLUGIN_EXPORT IZmPlugin* ZmPluginCreate(IZmPlugin** plugin)
{
    *plugin = nullptr;
#ifdef TEST_PLUGIN_FAILING_CREATE
    journal("create-failed", kName);
    return nullptr;
#else
    if (g_plugin != nullptr)
        return nullptr;
    g_plugin = new TestPluginObject;
    journal("create", kName);
    *plugin = g_plugin;
    return g_plugin;
#endif
}

#ifndef TEST_PLUGIN_NO_DELETE
TEST_PLUGIN_EXPORT void ZmPluginDelete()
{
    journal("delete", kName);
    delete g_plugin;
    g_plugin = nullptr;
}
#endif

#ifdef TEST_PLUGIN_FACTORY
TEST_PLUGIN_EXPORT IZmPluginFactory* ZmPluginFactory()
{
    return new TestFactory;
}
#endif
