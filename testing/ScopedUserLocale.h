#pragma once

#include "config/ZemiConfig.h"

#include <QtCore/QLocale>

#include <optional>

namespace testing_kit {

// The user's locale (the one dates, times and decimal separators follow) chosen for the life of
// the object; the system's locale again afterwards. The test program links the configuration store.
class ScopedUserLocale
{
public:
    explicit ScopedUserLocale(const QLocale& locale) { SetUserLocale(locale); }
    ~ScopedUserLocale() { SetUserLocale(std::nullopt); }
    ScopedUserLocale(const ScopedUserLocale&) = delete;
    ScopedUserLocale& operator=(const ScopedUserLocale&) = delete;
};

} // namespace testing_kit
