#pragma once

#include "app/shell/plugins/PluginTexts.h"
#include "app/shell/plugins/ZmPluginLoader.h"
#include "plugins/framework/ZmPluginContract.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

class CZmConfig;
class CZmSplashDlg;

// The plug-in host: loads every "*.zmplugin" file of its folder (name order, absolute paths),
// logs what it found, drops the plug-ins whose dependencies are missing, orders the rest so that
// each comes after those it needs, starts the ones the settings enable, applies a changed
// selection, and unloads them all at the close. Main thread only.
//
// Settings: "Plugins"/<name> "true" or "false" (default "false"), the user's choice;
// "SystemPlugins"/<name>, when not empty, marks a system plug-in and wins over the choice.
class CZmPluginManager : public IZmPluginMgr
{
public:
    // A position in the list: the index of the next record, -1 past the end.
    using POSITION = int;

    CZmPluginManager();
    // Unloads what is still loaded (the main dialog unloads first; this is the safety net).
    ~CZmPluginManager() override;
    CZmPluginManager(const CZmPluginManager&) = delete;
    CZmPluginManager& operator=(const CZmPluginManager&) = delete;

    IZmPlugin* FindPlugin(const void* moduleHandle) override;

    void SetPluginFolderName(const QString& name) { m_strFolderName = name; }
    const QString& GetPluginFolderName() const { return m_strFolderName; }
    // The program folder's sub-folder of the folder name, ending with "/".
    QString GetPluginFolder() const;

    bool LoadPlugins();
    // Starts the enabled plug-ins in list order; a failed start unloads every plug-in and
    // answers false.
    bool StartPlugins();
    // Stops the plug-ins switched off (dependents first), then starts those switched on.
    bool ApplyPluginSelection();
    // Unloads and deletes every record, last first.
    void UnloadPlugins();

    CZmPluginLoader* FindLoaderByName(const ZM_PLUGIN_ENTRY* entry) const;
    CZmPluginLoader* FindLoaderByName(const QString& name) const;
    POSITION GetHeadPosition() const { return m_plugins.isEmpty() ? -1 : 0; }
    CZmPluginLoader* GetNext(POSITION& position) const;
    const QList<CZmPluginLoader*>& GetPlugins() const { return m_plugins; }

    // The host's translation of an English text.
    QString Translate(const char* key) const { return m_texts.Translate(key); }

protected:
    // Drops, pass by pass, every candidate that needs a plug-in not among the candidates.
    void RemoveMissingDependencies(QList<CZmPluginLoader*>& candidates);
    // Moves the candidates into the list, each after the plug-ins it needs; what cannot be
    // placed stays behind in the candidates.
    void ArrangeByDependency(QList<CZmPluginLoader*>& candidates);

private:
    // The record's enable value; marks a system plug-in.
    QString EnableValue(CZmConfig& config, CZmPluginLoader& record) const;
    // Logs the record's description and dependencies and shows it in the progress dialog.
    void LogLoaded(const CZmPluginLoader& record, CZmSplashDlg& splash) const;
    // Adds the records of the file's factory entries after it.
    void AddFactoryEntries(CZmPluginLoader& fileRecord, QList<CZmPluginLoader*>& candidates, CZmSplashDlg& splash);
    // Unloads and deletes the record, and first every entry record of its factory in either list.
    void DiscardRecord(CZmPluginLoader* record, QList<CZmPluginLoader*>& others);

    CZmPluginTexts m_texts;
    QString m_strFolderName = QStringLiteral("Plugins");
    // Owned; dependencies first once loaded.
    QList<CZmPluginLoader*> m_plugins;
};
