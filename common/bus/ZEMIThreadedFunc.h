#pragma once

// A function that runs on a worker thread with three untyped arguments.
using ZEMI_THREADED_FUNC = void (*)(void* first, void* second, void* third);

// Runs the function on a new thread and returns when it has finished, pumping the calling
// thread's messages meanwhile. False when the thread cannot be created or the function ended
// by an exception.
bool ZEMICreateThreadedFunc(ZEMI_THREADED_FUNC function, void* first, void* second, void* third);

// The same, waiting in 1 ms steps and also watching the worker's done flag.
bool ZEMICreateThreadedFunc2(ZEMI_THREADED_FUNC function, void* first, void* second, void* third);
