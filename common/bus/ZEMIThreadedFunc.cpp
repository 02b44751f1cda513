/*
 * Runs one function on a fresh thread while the calling thread waits and pumps its messages.
 * RunWorker fills a shared context, starts the thread, waits for the context's event and then
 * joins, so the function is over when it returns. Handlers on the calling thread can run during
 * that wait, so callers must expect re-entry.
 */
#include "common/bus/ZEMIThreadedFunc.h"

#include "common/crash/CrashReport.h"
#include "common/bus/ZEMIWait.h"
#include "platform/Event.h"
#include "platform/LogLine.h"

#include <atomic>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

namespace {

constexpr const char16_t* WorkerPlace = u"ZemiCommon - ThreadedFuncProc";

// Shared by the caller and the worker; whichever lets go last frees it.
struct WorkerContext
{
    ZEMI_THREADED_FUNC function = nullptr;
    void* arguments[3] = {};
    platform::Event completed{platform::Event::Reset::Auto};
    std::atomic<int> done{0};
    std::atomic<bool> failed{false};
};

// Called inside the catch blocks, while the exception is still being handled.
void ReportWorkerFailure(WorkerContext& context, const char* what)
{
    platform::writeLogLine(QByteArray("ZemiCommon - ThreadedFuncProc: worker ended by an exception: ") + what);
    ReportCrashException(WorkerPlace);
    context.failed = true;
}

void ThreadedFuncProc(const std::shared_ptr<WorkerContext>& context)
{
    // A signal on this thread is reported under its place and ends the process.
    CrashThreadScope crashScope(WorkerPlace);
    // An exception that left a std::thread's function would end the whole process, so each one
    // stops here and becomes the `failed` flag.
    try {
        context->function(context->arguments[0], context->arguments[1], context->arguments[2]);
    } catch (const std::exception& error) {
        ReportWorkerFailure(*context, error.what());
    } catch (...) {
        ReportWorkerFailure(*context, "unknown");
    }
    // The caller is released on every path, a failed worker included.
    context->completed.set();
    // Set after the event; the stepping wait accepts either sign.
    context->done = 1;
}

enum class Wait { ForEvent, InSteps };

bool RunWorker(ZEMI_THREADED_FUNC function, void* first, void* second, void* third, Wait wait)
{
    auto context = std::make_shared<WorkerContext>();
    context->function = function;
    context->arguments[0] = first;
    context->arguments[1] = second;
    context->arguments[2] = third;

    std::thread worker;
    try {
        worker = std::thread([context] { ThreadedFuncProc(context); });
    } catch (const std::system_error&) {
        // The thread never started, so the function has not run and there is nothing to join.
        return false;
    }

    if (wait == Wait::ForEvent) {
        ZEMIWaitForSingleEvent(&context->completed, -1);
    } else {
        // A wait that times out after 1 ms leads to a look at `done`; the loop ends on whichever
        // shows first.
        while (!ZEMIWaitForSingleEvent(&context->completed, 1) && context->done.load() != 1) {
        }
    }
    // Blocks without pumping, but the worker has only its last few steps left. It must precede the
    // destructor, since destroying a joinable std::thread ends the process.
    worker.join();
    return !context->failed;
}

} // namespace

bool ZEMICreateThreadedFunc(ZEMI_THREADED_FUNC function, void* first, void* second, void* third)
{
    return RunWorker(function, first, second, third, Wait::ForEvent);
}

bool ZEMICreateThreadedFunc2(ZEMI_THREADED_FUNC function, void* first, void* second, void* third)
{
    return RunWorker(function, first, second, third, Wait::InSteps);
}
