#pragma once

#include "app/shell/plugins/ZmPluginManager.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/settings/ZmConfig.h"
#include "platform/Library.h"
#include "testing/ConfigSession.h"
#include "testing/TempAppData.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

// The plug-in folders the build makes for the host's tests, in the program folder's
// "testplugins": the manager's folder name for each.
inline QString testPluginFolder(const char* testCase)
{
    return QStringLiteral("testplugins/") + QLatin1String(testCase);
}

inline QString absoluteTestPluginFolder(const char* testCase)
{
    return QDir(platform::programFolder()).filePath(testPluginFolder(testCase)) + QLatin1Char('/');
}

// A temporary application-data folder with the configuration session of the host, and the
// journal of the test plug-ins' events ("create A", "delete A", "unload A", ...).
class PluginFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(m_appData.appDataDir()).exists());
        m_journalPath = m_appData.appDataDir() + QStringLiteral("/plugin-journal.txt");
        ::setenv("ZEMI_PLUGIN_JOURNAL", QFile::encodeName(m_journalPath).constData(), 1);
    }

    void TearDown() override
    {
        ::unsetenv("ZEMI_PLUGIN_JOURNAL");
    }

    // The events journaled since the last call.
    QStringList takeJournal()
    {
        QFile file(m_journalPath);
        QStringList lines;
        if (file.open(QIODevice::ReadOnly))
            lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        file.close();
        QFile::remove(m_journalPath);
        return lines;
    }

    // Stores the settings as the plug-ins dialog or the user's documents would.
    static void storeSettings(const QList<std::pair<QString, QString>>& choices,
                              const QList<std::pair<QString, QString>>& systemValues = {})
    {
        CZmConfig config;
        for (const auto& [name, value] : choices)
            config.SetConfigString(QStringLiteral("Plugins"), name, value);
        for (const auto& [name, value] : systemValues)
            config.SetConfigString(QStringLiteral("SystemPlugins"), name, value);
    }

    static QString storedChoice(const QString& name)
    {
        CZmConfig config;
        return config.GetConfigString(QStringLiteral("Plugins"), name, QStringLiteral("(none)"));
    }

    // The names of the manager's list, walked as the plug-ins dialog walks it.
    static QStringList listedNames(const CZmPluginManager& manager)
    {
        QStringList names;
        CZmPluginManager::POSITION position = manager.GetHeadPosition();
        while (position != -1)
            names.append(manager.GetNext(position)->GetName());
        return names;
    }

    static QStringList startedNames(const CZmPluginManager& manager)
    {
        QStringList names;
        for (const CZmPluginLoader* record : manager.GetPlugins()) {
            if (record->IsStarted())
                names.append(record->GetName());
        }
        return names;
    }

    testing_kit::TempAppData m_appData;
    testing_kit::ConfigSession m_session{m_appData.appDataDir()};
    QString m_journalPath;
};
