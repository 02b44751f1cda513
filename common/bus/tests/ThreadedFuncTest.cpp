#include "common/bus/ZEMIThreadedFunc.h"

#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

void recordThread(void* thread, void* second, void*)
{
    *static_cast<QThread**>(thread) = QThread::currentThread();
    if (second != nullptr)
        std::this_thread::sleep_for(std::chrono::milliseconds(*static_cast<int*>(second)));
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
    bool posted = false;
    QTimer::singleShot(0, [&] { posted = true; });
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);

    QThread* ran = nullptr;
    int pause = 60;
    EXPECT_TRUE(ZEMICreateThreadedFunc(&recordThread, &ran, &pause, nullptr));
    EXPECT_TRUE(posted);
    EXPECT_GT(ticks, 3);
}

TEST(ThreadedFunc, WorkerThatThrowsReleasesItsCallerWithFalse)
{
    EXPECT_FALSE(ZEMICreateThreadedFunc(&throwing, nullptr, nullptr, nullptr));
    EXPECT_FALSE(ZEMICreateThreadedFunc2(&throwing, nullptr, nullptr, nullptr));
}
