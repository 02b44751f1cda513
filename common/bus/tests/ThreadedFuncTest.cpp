/*
 * Tests running a function on a worker thread while the caller waits for it: the caller's messages
 * are still delivered during the wait, and an exception in the worker comes back as false. Results
 * pass through a pointer to the test's locals, which works because the call returns only after the
 * worker is done.
 */
#include "common/bus/ZEMIThreadedFunc.h"

#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

void recordThread(void* thread, void*, void*)
{
    *static_cast<QThread**>(thread) = QThread::currentThread();
}

void throwing(void*, void*, void*)
{
    throw std::runtime_error("worker failed");
}

} // namespace

TEST(ThreadedFunc, RunsOnAnotherThreadAndReturnsWhenDone)
{
    for (auto start : {&ZEMICreateThreadedFunc, &ZEMICreateThreadedFunc2}) {
        QThread* ran = nullptr;
        EXPECT_TRUE(start(&recordThread, &ran, nullptr, nullptr));
        EXPECT_NE(ran, nullptr);
        EXPECT_NE(ran, QThread::currentThread());
    }
}

TEST(ThreadedFunc, CallerKeepsPumpingWhileTheWorkerRuns)
{
    std::atomic<bool> posted{false};
    QTimer::singleShot(0, [&] { posted = true; });
    std::atomic<int> ticks{0};
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);

    // The worker runs until the caller has delivered the posted call and a few timer ticks, which
    // only a caller that pumps while it waits can do; it gives up after a long time.
    struct Pumped
    {
        std::atomic<bool>& posted;
        std::atomic<int>& ticks;
    } pumped{posted, ticks};
    const auto untilPumped = [](void* seen, void*, void*) {
        const auto& pumped = *static_cast<Pumped*>(seen);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Without pumping neither value would change; the 20 second limit then ends the worker,
        // and the checks after the call fail instead of the test hanging.
        while (!(pumped.posted && pumped.ticks > 3) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    EXPECT_TRUE(ZEMICreateThreadedFunc(untilPumped, &pumped, nullptr, nullptr));
    EXPECT_TRUE(posted);
    EXPECT_GT(ticks, 3);
}

TEST(ThreadedFunc, WorkerThatThrowsReleasesItsCallerWithFalse)
{
    // The exception has to be caught on the worker thread, since one that left a thread's function
    // would end the whole process through std::terminate.
    EXPECT_FALSE(ZEMICreateThreadedFunc(&throwing, nullptr, nullptr, nullptr));
    EXPECT_FALSE(ZEMICreateThreadedFunc2(&throwing, nullptr, nullptr, nullptr));
}
