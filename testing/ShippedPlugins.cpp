/*
 * Reads the names of the plug-ins in the program folder and stores an on or off choice for each.
 * Selection builds on the same listing, so names must match exactly what the plug-ins report.
 */
#include "testing/ShippedPlugins.h"

#include "app/shell/plugins/ZmPluginLoader.h"
#include "common/settings/ZmConfig.h"
#include "platform/Library.h"

#include <QtCore/QDir>

namespace testing_kit {

QStringList ShippedPluginNames()
{
    const QDir folder(QDir(platform::programFolder()).filePath(QStringLiteral("ZmPlugins")));
    QStringList names;
    for (const QString& file : folder.entryList({QStringLiteral("*.zmplugin")}, QDir::Files, QDir::Name)) {
        CZmPluginLoader record;
        if (record.Load(folder.filePath(file)))
            names.append(record.GetName());
        // Runs after a failed load as well; the name is taken before it.
        record.Unload();
    }
    return names;
}

bool SelectShippedPlugins(const QStringList& wanted)
{
    // All wanted names are checked before the first setting is written, so a refusal changes
    // nothing.
    const QStringList shipped = ShippedPluginNames();
    for (const QString& name : wanted) {
        if (!shipped.contains(name))
            return false;
    }
    CZmConfig config;
    for (const QString& name : shipped)
        config.SetConfigString(QStringLiteral("Plugins"), name,
                               wanted.contains(name) ? QStringLiteral("true") : QStringLiteral("false"));
    return true;
}

} // namespace testing_kit
