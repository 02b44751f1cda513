/*
 * Records travel from a local candidate list into m_plugins. The list holding a record owns it as
 * a raw pointer, so code that takes one out must pass it on or discard it. LoadPlugins fills the
 * candidates, prunes them and moves those it can order into m_plugins; starting then walks that
 * list forwards, stopping and unloading from its end. LoadPlugins must run first, or the other
 * steps have nothing to act on. File records and the entry records of their factories share the
 * lists, tied by GetFileRecord.
 */
#include "app/shell/plugins/ZmPluginManager.h"

#include "app/shell/plugins/ZmSplashDlg.h"
#include "common/settings/ZmConfig.h"
#include "platform/Library.h"
#include "platform/LogLine.h"

#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>

namespace {

const QString kPluginsSection = QStringLiteral("Plugins");
const QString kSystemPluginsSection = QStringLiteral("SystemPlugins");

// Case is ignored, so "True" in the settings enables too. A value that is neither "true" nor
// "false", such as "1", matches no caller: the plug-in is not started, and one already running is
// not stopped.
bool sameText(const QString& value, const char* expected)
{
    return value.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

QString numberText(int value)
{
    return QString::number(value);
}

// The names of a dependency list, up to its closing record.
QStringList dependencyNames(const CZmPluginLoader& record)
{
    QStringList names;
    for (const ZM_PLUGIN_ENTRY* entry = record.GetDepend(); entry != nullptr && entry->name != nullptr; ++entry)
        names.append(ZmPluginText(entry->name));
    // The versions in the dependency list are dropped here, so both dependency passes match by
    // name alone.
    return names;
}

} // namespace

CZmPluginManager::CZmPluginManager() = default;

CZmPluginManager::~CZmPluginManager()
{
    UnloadPlugins();
}

IZmPlugin* CZmPluginManager::FindPlugin(const void* moduleHandle)
{
    // A null handle finds nothing, because IsModule wants a non-null load address. A matching
    // record that has no plug-in object still ends the search, and the answer is then null.
    for (CZmPluginLoader* record : std::as_const(m_plugins)) {
        if (record->IsModule(moduleHandle))
            return record->GetPlugin();
    }
    return nullptr;
}

QString CZmPluginManager::GetPluginFolder() const
{
    // LoadPlugins appends bare file names to this text, so the closing slash is required.
    return QDir(platform::programFolder()).filePath(m_strFolderName) + QLatin1Char('/');
}

CZmPluginLoader* CZmPluginManager::FindLoaderByName(const ZM_PLUGIN_ENTRY* entry) const
{
    return entry != nullptr && entry->name != nullptr ? FindLoaderByName(ZmPluginText(entry->name)) : nullptr;
}

CZmPluginLoader* CZmPluginManager::FindLoaderByName(const QString& name) const
{
    for (CZmPluginLoader* record : m_plugins) {
        // GetName is empty for a record without a description; the check keeps an empty name from
        // matching such a record. The comparison is case-sensitive.
        if (record->GetInfo() != nullptr && record->GetName() == name)
            return record;
    }
    return nullptr;
}

CZmPluginLoader* CZmPluginManager::GetNext(POSITION& position) const
{
    if (position < 0 || position >= m_plugins.size()) {
        position = -1;
        return nullptr;
    }
    CZmPluginLoader* record = m_plugins.at(position);
    // The position moves on before the record is returned: with three records it goes 0, 1, 2,
    // then -1 together with the last record. A loop must therefore test the position before each
    // call, not after it.
    position = position + 1 < m_plugins.size() ? position + 1 : -1;
    return record;
}

bool CZmPluginManager::LoadPlugins()
{
    QList<CZmPluginLoader*> candidates;
    const QString folder = GetPluginFolder();
    CZmSplashDlg splash;
    splash.StartModal();
    splash.SetTitle(Translate("Loading plugin(s)..."));
    splash.SetMessage(Translate("This operation may take several seconds..."));
    platform::writeLogLine("Loading Plugins...");

    // Folders and other entries of the pattern are tried too: they fail to load and are logged.
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.zmplugin")},
                                                     QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                                         | QDir::System,
                                                     QDir::Name);
    for (const QString& file : files) {
        auto record = std::make_unique<CZmPluginLoader>();
        if (!record->Load(folder + file)) {
            // A failed Load may leave the record partly set up, so it is unloaded before the
            // unique_ptr deletes it. One bad file does not end the loop or change the result.
            record->Unload();
            continue;
        }
        LogLoaded(*record, splash);
        // From here the candidate list owns the record. Its address must stay the same, since the
        // entry records added next point back to it.
        CZmPluginLoader* fileRecord = record.release();
        candidates.append(fileRecord);
        AddFactoryEntries(*fileRecord, candidates, splash);
    }
    // The count is of records, not files: a file whose factory offers two usable entries adds
    // three.
    platform::writeLogLine(QByteArray("Loaded ") + QByteArray::number(candidates.size()) + "plugins");

    splash.SetMessage(Translate("Removing plugins with missing dependencies"));
    splash.SetProgressText(QString());
    RemoveMissingDependencies(candidates);
    splash.SetMessage(Translate("Arranging plugins in dependency order"));
    splash.SetProgressText(QString());
    ArrangeByDependency(candidates);
    splash.StopModal();

    // What could not be placed (a cycle, a self-dependency, a second plug-in of a name) would
    // never run: its file is freed now rather than kept loaded to the end.
    while (!candidates.isEmpty())
        DiscardRecord(candidates.takeLast(), candidates);
    return true;
}

void CZmPluginManager::LogLoaded(const CZmPluginLoader& record, CZmSplashDlg& splash) const
{
    // The description is used unchecked, so callers pass only records that have one: a file after
    // a successful Load, or an entry that AddFactoryEntries has checked.
    const ZM_PLUGIN_ENTRY* info = record.GetInfo();
    const QString text = CZmPluginTexts::Format(Translate("Plugin loaded: '%s'\n\tPlugin version: %d.%d"),
                                                {ZmPluginText(info->name), numberText(info->majorVersion),
                                                 numberText(info->minorVersion)});
    platform::writeLogLine(QByteArray("\t") + text.toUtf8());
    splash.SetProgressText(text);
    for (const ZM_PLUGIN_ENTRY* entry = record.GetDepend(); entry != nullptr && entry->name != nullptr; ++entry) {
        platform::writeLogLine(QByteArray("\t\tDepends on: ") + ZmPluginText(entry->name).toUtf8() + ", Version"
                               + QByteArray::number(entry->majorVersion) + QByteArray::number(entry->minorVersion));
    }
}

void CZmPluginManager::AddFactoryEntries(CZmPluginLoader& fileRecord, QList<CZmPluginLoader*>& candidates,
                                         CZmSplashDlg& splash)
{
    IZmPluginFactory* factory = fileRecord.HasFactoryFunction() ? fileRecord.GetFactory() : nullptr;
    if (factory == nullptr)
        return;
    for (int index = 0; index < factory->GetCount(); ++index) {
        IZmPluginFactoryEntry* entry = factory->GetEntry(index);
        if (entry == nullptr)
            continue;
        // The record stays in a unique_ptr until it is accepted, so an entry skipped below is
        // deleted by the continue.
        auto record = std::make_unique<CZmPluginLoader>(entry, &fileRecord);
        // An entry without a description cannot be named, ordered or chosen.
        if (record->GetInfo() == nullptr || record->GetInfo()->name == nullptr)
            continue;
        LogLoaded(*record, splash);
        candidates.append(record.release());
    }
}

// The caller must already have taken the record out of its list, because it is deleted here and a
// pointer left behind would dangle. Entry records found in the lists are removed by this method
// itself.
void CZmPluginManager::DiscardRecord(CZmPluginLoader* record, QList<CZmPluginLoader*>& others)
{
    if (!record->IsFromFactory()) {
        // Entry records borrow the factory of this file: they go first, from either list.
        for (QList<CZmPluginLoader*>* list : {&others, &m_plugins}) {
            // Walking backwards keeps the indexes still to be visited valid after removeAt, and
            // unloads later entries before earlier ones.
            for (qsizetype index = list->size() - 1; index >= 0; --index) {
                CZmPluginLoader* entryRecord = list->at(index);
                if (entryRecord->GetFileRecord() != record)
                    continue;
                list->removeAt(index);
                entryRecord->Unload();
                delete entryRecord;
            }
        }
    }
    record->Unload();
    delete record;
}

void CZmPluginManager::RemoveMissingDependencies(QList<CZmPluginLoader*>& candidates)
{
    // The names are collected afresh in each pass because a removal can leave another candidate
    // unmet. With B needing an absent A, and C needing B, the first pass drops B, the second drops
    // C and the third finds nothing. Each pass removes at least one record, so the loop ends.
    for (;;) {
        QSet<QString> names;
        for (const CZmPluginLoader* record : std::as_const(candidates))
            names.insert(record->GetName());
        const auto missing = std::find_if(candidates.cbegin(), candidates.cend(), [&names](const CZmPluginLoader* record) {
            const QStringList needed = dependencyNames(*record);
            return std::any_of(needed.cbegin(), needed.cend(), [&names](const QString& name) { return !names.contains(name); });
        });
        if (missing == candidates.cend())
            return;
        // The pointer is copied out first, since changing the list invalidates the iterator.
        // DiscardRecord may then remove further candidates, namely the entries of this file.
        CZmPluginLoader* record = *missing;
        candidates.removeOne(record);
        DiscardRecord(record, candidates);
    }
}

void CZmPluginManager::ArrangeByDependency(QList<CZmPluginLoader*>& candidates)
{
    // Each pass places one record and searches again from the front, so the name order is kept
    // wherever dependencies allow. With A needing C, and B and C needing nothing, the candidates
    // A, B, C are placed as B, C, A.
    for (;;) {
        QSet<QString> placed;
        for (const CZmPluginLoader* record : std::as_const(m_plugins))
            placed.insert(record->GetName());
        const auto next = std::find_if(candidates.cbegin(), candidates.cend(), [&placed](const CZmPluginLoader* record) {
            // The first record placed under a name keeps it; a later one of the same name is
            // passed over in every pass and stays in the candidates.
            if (placed.contains(record->GetName()))
                return false;
            const QStringList needed = dependencyNames(*record);
            // An empty dependency list passes at once. A record that needs itself, or is part of a
            // cycle, never passes, which is what ends the outer loop with records left over.
            return std::all_of(needed.cbegin(), needed.cend(), [&placed](const QString& name) { return placed.contains(name); });
        });
        if (next == candidates.cend())
            return;
        CZmPluginLoader* record = *next;
        candidates.removeOne(record);
        m_plugins.append(record);
    }
}

QString CZmPluginManager::EnableValue(CZmConfig& config, CZmPluginLoader& record) const
{
    const QString name = record.GetName();
    const QString choice = config.GetConfigString(kPluginsSection, name, QStringLiteral("false"));
    const QString system = config.GetConfigString(kSystemPluginsSection, name, QString());
    if (system.isEmpty())
        return choice;
    // The mark is set even when the system value is "false". With "true" as the user's choice and
    // "false" as the system value, the result is "false" and the plug-in still counts as a system
    // one.
    record.SetSystem(true);
    return system;
}

bool CZmPluginManager::StartPlugins()
{
    CZmSplashDlg splash;
    splash.StartModal();
    splash.SetTitle(Translate("Starting plugin(s)..."));
    splash.SetMessage(Translate("This operation may take several seconds..."));
    CZmConfig config;
    for (CZmPluginLoader* record : std::as_const(m_plugins)) {
        if (!sameText(EnableValue(config, *record), "true") || record->IsStarted())
            continue;
        splash.SetProgressText(CZmPluginTexts::Format(Translate("Starting plugin: '%s'"), {record->GetName()}));
        if (!record->Start()) {
            // This deletes the current record and empties the list being iterated, so the method
            // must return without another turn of the loop.
            UnloadPlugins();
            splash.StopModal();
            return false;
        }
    }
    splash.StopModal();
    return true;
}

bool CZmPluginManager::ApplyPluginSelection()
{
    CZmSplashDlg splash;
    splash.StartModal();
    splash.SetTitle(Translate("Starting/Stopping plugin(s)..."));
    splash.SetMessage(Translate("This operation may take several seconds..."));
    CZmConfig config;
    // Stopping is finished before anything starts, and runs from the end because dependents stand
    // after the plug-ins they need.
    for (qsizetype index = m_plugins.size() - 1; index >= 0; --index) {
        CZmPluginLoader* record = m_plugins.at(index);
        if (!sameText(EnableValue(config, *record), "false") || !record->IsStarted())
            continue;
        splash.SetProgressText(CZmPluginTexts::Format(Translate("Stopping plugin: '%s'"), {record->GetName()}));
        record->Stop();
    }
    for (CZmPluginLoader* record : std::as_const(m_plugins)) {
        if (!sameText(EnableValue(config, *record), "true") || record->IsStarted())
            continue;
        splash.SetProgressText(CZmPluginTexts::Format(Translate("Starting plugin: '%s'"), {record->GetName()}));
        // A plug-in that fails to start here stays stopped; the others go on.
        record->Start();
    }
    splash.StopModal();
    return true;
}

void CZmPluginManager::UnloadPlugins()
{
    // The list is tested anew each time because discarding a file record also removes its entry
    // records from m_plugins, so one turn can shrink it by several.
    while (!m_plugins.isEmpty()) {
        CZmPluginLoader* record = m_plugins.takeLast();
        QList<CZmPluginLoader*> none;
        DiscardRecord(record, none);
    }
}
