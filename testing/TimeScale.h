#pragma once

#include "platform/Timing.h"

namespace testing_kit {

// Scales the system's time-outs for the life of the object.
class ScopedTimeScale
{
public:
    explicit ScopedTimeScale(double factor)
        : m_previous(platform::timeScale())
    {
        platform::setTimeScale(factor);
    }
    ~ScopedTimeScale() { platform::setTimeScale(m_previous); }
    ScopedTimeScale(const ScopedTimeScale&) = delete;
    ScopedTimeScale& operator=(const ScopedTimeScale&) = delete;

private:
    double m_previous;
};

} // namespace testing_kit
