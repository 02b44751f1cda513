#include "common/bus/ZEMIRunOnThread.h"

#include <QtCore/QObject>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(RunOnThread, OnTheTargetsOwnThreadTheWorkRunsAtOnce)
{
    QObject target;
    bool ran = false;
    EXPECT_TRUE(ZEMIRunOnThreadOf(&target, [&ran] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(ZEMIRunOnThreadOf(nullptr, [&ran] { ran = false; }));
    EXPECT_TRUE(ran);
}

TEST(RunOnThread, FromAWorkerTheWorkRunsOnTheTargetsThreadWhileTheCallerWaits)
{
    QObject target;
    QThread* ranOn = nullptr;
    bool answered = false;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        answered = ZEMIRunOnThreadOf(&target, [&ranOn] { ranOn = QThread::currentThread(); });
        finished = true;
    });
    // The main thread runs the work when it turns to its messages, as it does here.
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(ranOn, target.thread());
}

TEST(RunOnThread, ATargetGoneBeforeTheWorkRanReleasesTheCaller)
{
    // The target's thread starts only after the target was deleted there: the queued work goes
    // with it, unrun, and the caller (pumping its own messages meanwhile) is released.
    QThread thread;
    auto* target = new QObject;
    target->moveToThread(&thread);
    target->deleteLater();
    QTimer::singleShot(0, [&thread] { thread.start(); });

    bool ran = false;
    EXPECT_FALSE(ZEMIRunOnThreadOf(target, [&ran] { ran = true; }));
    EXPECT_FALSE(ran);
    thread.quit();
    thread.wait();
}
