/*
 * Gives each test a live CPropertyManager that it can reach over the bus or directly through
 * m_manager. SetUp redirects the application-data folder before it creates the manager and
 * attaches it to the bus. Tests replace or read the properties file in that folder through the
 * helpers, and TearDown puts the previous folder back.
 */
#pragma once

// The properties manager on the real bus, under a window of the test's own, with a temporary
// application-data folder whose Properties.xml the test writes.

#include "common/settings/ZEMIAppValues.h"
#include "plugins/properties/PropertyManager.h"
#include "testing/BusRig.h"
#include "testing/TempAppData.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

class PropertyManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(m_appData.appDataDir()));
        m_previousFolder = GetZmAppDataDir();
        SetZmAppDataDir(m_appData.appDataDir());
        m_manager = std::make_unique<CPropertyManager>();
        ASSERT_TRUE(m_manager->CreateManager(&m_mainWindow));
        ASSERT_TRUE(m_manager->AttachToBus());
    }

    void TearDown() override
    {
        // The manager goes first, while the bus, the window and the redirected folder are still
        // there for its destructor.
        m_manager.reset();
        m_bus.tearDown();
        SetZmAppDataDir(m_previousFolder);
    }

    QString propertiesFile() const { return m_appData.appDataDir() + QStringLiteral("/Properties.xml"); }

    void writeProperties(const QByteArray& declarations) const
    {
        QFile out(propertiesFile());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ZemicoreAppData>\n   <Declare>\n      <Properties>\n"
                  + declarations + "      </Properties>\n   </Declare>\n</ZemicoreAppData>\n");
    }

    QByteArray readProperties() const
    {
        QFile in(propertiesFile());
        // The marker tells a file that can't be opened from an empty one.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

    testing_kit::TempAppData m_appData;
    QString m_previousFolder;
    testing_kit::BusRig m_bus;
    QWidget m_mainWindow;
    std::unique_ptr<CPropertyManager> m_manager;
};
