/*
 * Checks an event's set, reset and wait calls, first on one thread and then with a second thread
 * that signals. Where the main thread should already be waiting, the helper sleeps 30 ms before it
 * sets the event. Each helper is joined before the event it captured by reference goes out of
 * scope.
 */
#include "platform/Event.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

using platform::Event;

TEST(Event, ManualResetStaysSignalledUntilReset)
{
    Event event(Event::Reset::Manual);
    EXPECT_FALSE(event.tryWait());
    event.set();
    EXPECT_TRUE(event.tryWait());
    EXPECT_TRUE(event.wait(10));
    EXPECT_TRUE(event.isSet());
    event.reset();
    EXPECT_FALSE(event.wait(10));
}

TEST(Event, AutoResetReleasesOneWaitPerSignal)
{
    Event event(Event::Reset::Auto, true);
    // Looking with isSet leaves the signal in place, so the tryWait after it still succeeds and
    // takes it.
    EXPECT_TRUE(event.isSet());
    EXPECT_TRUE(event.tryWait());
    EXPECT_FALSE(event.isSet());
    EXPECT_FALSE(event.wait(10));
}

TEST(Event, WaitEndsWhenAnotherThreadSignals)
{
    Event event;
    std::thread signaller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        event.set();
    });
    EXPECT_TRUE(event.wait(-1));
    signaller.join();
}

TEST(Event, SpinningWaitTakesASignalFromAnotherThreadOrGivesUp)
{
    Event event;
    // Nobody has signalled yet, so this spends its 200 microseconds and gives up.
    EXPECT_FALSE(event.waitSpinning(std::chrono::microseconds(200)));

    std::thread signaller([&] { event.set(); });
    // Long enough that only a missed signal could end it by the time limit.
    EXPECT_TRUE(event.waitSpinning(std::chrono::seconds(30)));
    signaller.join();
    EXPECT_FALSE(event.isSet()) << "an auto-reset event is consumed by the wait that took it";
}

// Here the thread blocks in the dispatcher and not in the event. The loop looks at isSet again
// after each return, because processEvents may also come back for other events.
TEST(Event, SetWakesARegisteredBlockingPump)
{
    Event event;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_NE(dispatcher, nullptr);
    event.addWaker(dispatcher);
    std::thread signaller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        event.set();
    });
    QElapsedTimer clock;
    clock.start();
    // Nothing else would wake this thread: without the waker it would block for good.
    while (!event.isSet())
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
    event.removeWaker(dispatcher);
    signaller.join();
    EXPECT_LT(clock.elapsed(), 5000);
}
