#pragma once

namespace platform {

// Time-outs and timer periods that a test must cross pass through here, so that a test may
// scale them down without changing their order or the behaviour that depends on them.
// -1 (no limit) and 0 stay as they are; a scaled positive duration never drops below 1 ms.
int scaledMilliseconds(int milliseconds);

double timeScale();
void setTimeScale(double factor);

} // namespace platform
