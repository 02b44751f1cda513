/*
 * Exercises two locks: a recursive one that belongs to a single thread, and one that only stops a
 * thread from re-entering itself. Helper threads play the other owner, and single-shot timers act
 * as handlers that run only while the main thread pumps its messages inside Enter.
 */
#include "common/bus/ZmThreadSafe.h"

#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(ThreadSafe, RecursiveEnterNeedsAsManyLeaves)
{
    CZmThreadSafe lock(QStringLiteral("test"));
    for (int i = 0; i < 3; ++i)
        lock.Enter(false);
    EXPECT_EQ(lock.Leave(), 2);
    EXPECT_EQ(lock.Leave(), 1);
    EXPECT_EQ(lock.Leave(), 0);
    EXPECT_EQ(lock.GetName(), QStringLiteral("test"));
}

TEST(ThreadSafe, OtherThreadsCannotTakeOrLeaveAHeldLock)
{
    CZmThreadSafe lock;
    lock.Enter(false);
    lock.Enter(false);
    long leftByOther = -1;
    bool triedByOther = true;
    std::thread other([&] {
        leftByOther = lock.Leave();
        triedByOther = lock.Try();
    });
    other.join();
    // Leave from a thread that is not the owner changes nothing and returns the current count,
    // here the 2 of the two Enter calls.
    EXPECT_EQ(leftByOther, 2);
    EXPECT_FALSE(triedByOther);
    EXPECT_EQ(lock.Leave(), 1);
    EXPECT_EQ(lock.Leave(), 0);
}

TEST(ThreadSafe, TryRespectsTheRecursionLimit)
{
    CZmThreadSafe lock(QString(), 2);
    EXPECT_TRUE(lock.Try());
    EXPECT_TRUE(lock.Try());
    // Two successful takes reach the limit of 2, and Try then fails instead of waiting.
    EXPECT_FALSE(lock.Try());
    EXPECT_EQ(lock.Leave(), 1);
    EXPECT_EQ(lock.Leave(), 0);
}

TEST(ThreadSafe, EnterWaitsForTheOwnerWhilePumping)
{
    CZmThreadSafe lock;
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread owner([&] {
        lock.Enter(false);
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.Leave();
    });
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // The owner lets go only from a timer that the waiting thread pumps.
    QTimer::singleShot(20, [&] { release = true; });
    lock.Enter(true);
    EXPECT_EQ(lock.Leave(), 0);
    owner.join();
}

TEST(SingleInstance, SecondEnterOnTheSameThreadWaitsForThePumpedLeave)
{
    CZmSingleInstanceSafe guard;
    guard.Enter(true);
    bool leftFromHandler = false;
    QTimer::singleShot(20, [&] {
        leftFromHandler = true;
        EXPECT_EQ(guard.Leave(), 0);
    });
    // The limit of 1 is already used up, so this call can return only after the timer's handler
    // has left the first Enter.
    guard.Enter(true);
    EXPECT_TRUE(leftFromHandler);
    EXPECT_EQ(guard.Leave(), 0);
    // Without a lock of this thread there is nothing to leave.
    EXPECT_EQ(guard.Leave(), 0);
}

TEST(SingleInstance, OtherThreadsAreNotExcluded)
{
    CZmSingleInstanceSafe guard;
    EXPECT_TRUE(guard.Try());
    // The same thread is refused at its limit of 1, while the other thread below gets a lock of
    // its own.
    EXPECT_FALSE(guard.Try());
    bool otherTook = false;
    std::thread other([&] {
        otherTook = guard.Try();
        guard.Leave();
    });
    other.join();
    EXPECT_TRUE(otherTook);
    EXPECT_EQ(guard.Leave(), 0);
}
