/*
 * Tests waits and sleeps that keep delivering the calling thread's messages, using events, timers
 * and elapsed time. Ticks of a repeating timer prove that pumping took place, since a blocked
 * thread would deliver none. The lower time bounds sit slightly under the requested times, leaving
 * room for timer rounding.
 */
#include "common/bus/ZEMIWait.h"
#include "platform/Event.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <thread>

using platform::Event;

TEST(PumpingWait, SignalledEventReturnsAtOnceAndZeroTimeoutNever)
{
    Event event(Event::Reset::Manual, true);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(ZEMIWaitForSingleEvent(&event, 1000));
    EXPECT_LT(clock.elapsed(), 100);
    // The event is manual and still set, yet a timeout of 0 must give false all the same.
    EXPECT_FALSE(ZEMIWaitForSingleEvent(&event, 0));
}

TEST(PumpingWait, AutoResetEventIsConsumed)
{
    Event event(Event::Reset::Auto, true);
    EXPECT_TRUE(ZEMIWaitForSingleEvent(&event, 100));
    // The first successful wait reset the event, so this one must run out.
    EXPECT_FALSE(ZEMIWaitForSingleEvent(&event, 20));
}

TEST(PumpingWait, ReturnsWhenAnotherThreadSignalsAndPumpsMeanwhile)
{
    Event event;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    std::thread signaller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        event.set();
    });
    QElapsedTimer clock;
    clock.start();
    const bool signalled = ZEMIWaitForSingleEvent(&event, 1000);
    const qint64 elapsed = clock.elapsed();
    signaller.join();

    EXPECT_TRUE(signalled);
    // The signal comes after about 200 ms: 150 excludes an early return, 900 excludes one that
    // came only with the 1000 ms timeout.
    EXPECT_GE(elapsed, 150);
    EXPECT_LT(elapsed, 900);
    EXPECT_GT(ticks, 5);
}

TEST(PumpingWait, TimesOutWithoutTheEvent)
{
    Event event;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(ZEMIWaitForSingleEvent(&event, 50));
    EXPECT_GE(clock.elapsed(), 45);
}

TEST(PumpingWait, WorksOnAThreadWithoutEventLoop)
{
    Event event;
    Event firstWaitOver(Event::Reset::Manual);
    bool early = true;
    bool signalled = false;
    std::thread waiter([&] {
        early = ZEMIWaitForSingleEvent(&event, 20);
        firstWaitOver.set();
        signalled = ZEMIWaitForSingleEvent(&event, 5000);
    });
    // Set only once the short wait is over, however late the waiter started, so that it can only
    // have timed out; the long wait is then most likely under way.
    EXPECT_TRUE(firstWaitOver.wait(10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    event.set();
    waiter.join();
    EXPECT_FALSE(early);
    EXPECT_TRUE(signalled);
}

TEST(PumpingSleep, PumpsForTheGivenTime)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(ZEMISleepEx(60));
    EXPECT_GE(clock.elapsed(), 55);
    // At one tick per 5 ms, 60 ms leave room for about twelve ticks; more than 3 are asked for.
    EXPECT_GT(ticks, 3);

    clock.restart();
    SleepMsg(40);
    EXPECT_GE(clock.elapsed(), 35);
}

TEST(PumpingSleep, MinusOneDoesNotPause)
{
    QElapsedTimer clock;
    clock.start();
    // A time of -1 returns false at once rather than meaning an endless wait.
    EXPECT_FALSE(ZEMISleepEx(-1));
    SleepMsg(-1);
    EXPECT_LT(clock.elapsed(), 20);
}

TEST(PumpingSleep, SleepMsgEventSeesTheEventAfterPumping)
{
    Event event;
    QTimer::singleShot(10, [&] { event.set(); });
    // The timer that sets the event is itself delivered by the pumping, so the result 1 depends on
    // messages running during the wait.
    EXPECT_EQ(SleepMsgEvent(&event, 2000), 1);
}

TEST(ThreadName, IsSetForTheCallingThread)
{
    EXPECT_TRUE(ZEMISetThreadName("zemi-test", 0));
    std::thread other([] { EXPECT_TRUE(ZEMISetThreadName("zemi-worker", 0)); });
    other.join();
}
