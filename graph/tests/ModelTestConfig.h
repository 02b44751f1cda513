#pragma once

#include "config/ZemiConfig.h"
#include "testing/TempAppData.h"

#include <QtCore/QDir>

namespace model_test {

// The configuration store of a temporary user folder for the life of the object, so that the
// unit setting and dialog placements a test writes reach neither the program folder nor the next
// test.
class ScopedModelConfig
{
public:
    ScopedModelConfig()
    {
        SetSession(QStringLiteral("ZEMI"));
        QDir().mkpath(m_appData.appDataDir());
    }
    ~ScopedModelConfig()
    {
        UninitializeConfig();
        SetSession(QString());
    }
    ScopedModelConfig(const ScopedModelConfig&) = delete;
    ScopedModelConfig& operator=(const ScopedModelConfig&) = delete;

    QString folder() const { return m_appData.appDataDir(); }

private:
    testing_kit::TempAppData m_appData;
};

} // namespace model_test
