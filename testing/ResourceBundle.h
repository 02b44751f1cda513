#pragma once

#include "platform/Library.h"

#include <QtCore/QResource>
#include <QtCore/QString>

namespace testing_kit {

// The program folder's resource bundle, registered for the life of the object, so a test that
// needs it leaves nothing behind for the tests after it.
class ScopedResourceBundle
{
public:
    ScopedResourceBundle()
        : m_path(platform::programFolder() + QStringLiteral("/ZEMIResource.rcc"))
        , m_registered(QResource::registerResource(m_path))
    {
    }
    ~ScopedResourceBundle()
    {
        if (m_registered)
            QResource::unregisterResource(m_path);
    }
    ScopedResourceBundle(const ScopedResourceBundle&) = delete;
    ScopedResourceBundle& operator=(const ScopedResourceBundle&) = delete;

    bool registered() const { return m_registered; }

private:
    QString m_path;
    bool m_registered;
};

} // namespace testing_kit
