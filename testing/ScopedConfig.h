#pragma once

#include "config/ZemiConfig.h"
#include "testing/TempAppData.h"

#include <QtCore/QDir>

namespace testing_kit {

// The configuration store of a temporary user folder for the life of the object, so that the
// settings and dialog placements a test writes reach neither the program folder nor the next
// test. The test program links the configuration store.
class ScopedConfig
{
public:
    ScopedConfig()
    {
        SetSession(QStringLiteral("ZEMI"));
        QDir().mkpath(m_appData.appDataDir());
    }
    ~ScopedConfig()
    {
        UninitializeConfig();
        SetSession(QString());
    }
    ScopedConfig(const ScopedConfig&) = delete;
    ScopedConfig& operator=(const ScopedConfig&) = delete;

    QString folder() const { return m_appData.appDataDir(); }

private:
    testing_kit::TempAppData m_appData;
};

} // namespace testing_kit
