/*
 * Holds one process-wide factor for durations, atomic so that threads can read it while another
 * sets it.
 */
#include "platform/Timing.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform {

namespace {
std::atomic<double> g_scale{1.0};
}

int scaledMilliseconds(int milliseconds)
{
    if (milliseconds <= 0)
        return milliseconds;
    const double scaled = std::round(milliseconds * g_scale.load());
    // 5 ms at a factor of 0.01 rounds to 0 and becomes 1.
    return static_cast<int>(std::max(1.0, scaled));
}

double timeScale()
{
    return g_scale.load();
}

void setTimeScale(double factor)
{
    g_scale.store(factor > 0 ? factor : 1.0);
}

} // namespace platform
