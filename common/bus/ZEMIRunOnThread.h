#pragma once

#include <functional>

class QObject;

// Runs `work` on the thread that `target` belongs to and waits for it to end, pumping the calling
// thread's messages meanwhile as a cross-thread send does; on that thread itself it runs at once.
// A worker with several sends to make in a row hands them over in one go: the same messages in
// the same order to the same receivers, for one thread switch instead of one per send. False
// when nothing ran (no target, or the target went before the work could run).
bool ZEMIRunOnThreadOf(QObject* target, const std::function<void()>& work);
