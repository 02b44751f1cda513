/*
 * Checks when a guard enters and leaves its section, and how the busy flag answers set and clear
 * calls. Whether a section is free is judged from a second thread, since the mutex is recursive
 * and would let its owner in again. Events and joins order the threads instead of sleeps, so a
 * holder has entered, or has left, before the test goes on.
 */
#include "app/shell/state/CritSection.h"

#include "platform/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// True when another thread can enter the section at this moment (and leaves it again).
bool freeForOtherThread(ZmCriticalSection& section)
{
    bool entered = false;
    std::thread probe([&] {
        entered = section.try_lock();
        if (entered)
            section.unlock();
    });
    // The join comes before the read, so a plain bool is enough for the result.
    probe.join();
    return entered;
}

// Holds the section on a thread of its own until released.
class SectionHolder
{
public:
    // The thread starts in the initialiser list and uses both events, so m_thread must stay
    // declared after them.
    explicit SectionHolder(ZmCriticalSection& section)
        : m_thread([this, &section] {
            section.lock();
            m_held.set();
            m_release.wait(-1);
            section.unlock();
        })
    {
        // Returns only once the section is held, so a test can count on that from its next line.
        m_held.wait(-1);
    }
    ~SectionHolder() { release(); }
    void release()
    {
        // A test may release early; the destructor's second call then finds no thread to join.
        if (!m_thread.joinable())
            return;
        m_release.set();
        m_thread.join();
    }

private:
    platform::Event m_held;
    platform::Event m_release;
    std::thread m_thread;
};

TEST(CritSection, LockWithoutSectionFails)
{
    CCritSection guard;
    EXPECT_FALSE(guard.Lock(100));
    EXPECT_FALSE(guard.Lock(100, nullptr));
    EXPECT_FALSE(guard.TryLock());
    guard.Lock();
    EXPECT_FALSE(guard.IsLocked());
}

TEST(CritSection, ZeroMillisecondsFailsWithoutTryingEvenOnAFreeSection)
{
    ZmCriticalSection section;
    CCritSection guard(&section);
    EXPECT_FALSE(guard.Lock(0));
    EXPECT_FALSE(guard.IsLocked());
    EXPECT_TRUE(freeForOtherThread(section));
}

TEST(CritSection, TimedLockGivesUpWhileAnotherThreadHoldsTheSection)
{
    ZmCriticalSection section;
    SectionHolder holder(section);
    CCritSection guard;
    EXPECT_FALSE(guard.Lock(30, &section));
    // The failed timed lock above left the section attached, so this attempt has one to try.
    EXPECT_FALSE(guard.TryLock());
    holder.release();
    EXPECT_TRUE(guard.TryLock());
}

TEST(CritSection, UnlimitedLockWaitsUntilTheOtherThreadLeaves)
{
    ZmCriticalSection section;
    CCritSection mine(&section);
    ASSERT_TRUE(mine.Lock(-1));
    std::atomic<bool> released{false};
    std::atomic<bool> releasedWhenEntered{false};
    bool entered = false;
    std::thread waiter([&] {
        CCritSection theirs(&section);
        entered = theirs.Lock(-1);
        releasedWhenEntered = released.load();
    });
    // Set before Unlock: the waiter can enter only afterwards and must then read true. False would
    // mean it got in while the section was still held.
    released = true;
    mine.Unlock();
    waiter.join();
    EXPECT_TRUE(entered);
    EXPECT_TRUE(releasedWhenEntered);
}

TEST(CritSection, GuardLeavesWhatItEnteredExactlyOnce)
{
    ZmCriticalSection section;
    {
        CCritSection guard(&section);
        guard.Lock();
        guard.Lock();
        EXPECT_TRUE(guard.Lock(10));
        EXPECT_TRUE(guard.TryLock());
        EXPECT_FALSE(freeForOtherThread(section));
        // The four lock calls above entered the section once, so one Unlock frees it.
        guard.Unlock();
        EXPECT_FALSE(guard.IsLocked());
        EXPECT_TRUE(freeForOtherThread(section));
        guard.Lock(&section);
        EXPECT_FALSE(freeForOtherThread(section));
    }
    EXPECT_TRUE(freeForOtherThread(section));
}

TEST(CritSection, AttachingAnotherSectionLeavesTheHeldOne)
{
    ZmCriticalSection first;
    ZmCriticalSection second;
    CCritSection guard(&first);
    guard.Lock();
    guard.Attach(&second);
    EXPECT_FALSE(guard.IsLocked());
    EXPECT_TRUE(freeForOtherThread(first));
    EXPECT_TRUE(guard.TryLock(&first));
    EXPECT_FALSE(freeForOtherThread(first));
}

TEST(CritSection, CopyOfALockedGuardHoldsTheSectionInItsOwnRight)
{
    ZmCriticalSection section;
    auto original = std::make_unique<CCritSection>(&section);
    original->Lock();
    CCritSection copy(*original);
    EXPECT_TRUE(copy.IsLocked());
    // The section was entered twice by this thread; the original's end takes one enter away and
    // the copy's remains.
    original.reset();
    EXPECT_FALSE(freeForOtherThread(section));
    copy.Unlock();
    EXPECT_TRUE(freeForOtherThread(section));

    CCritSection unlocked(&section);
    CCritSection copyOfUnlocked(unlocked);
    EXPECT_FALSE(copyOfUnlocked.IsLocked());
    EXPECT_TRUE(copyOfUnlocked.TryLock());
}

TEST(StateManager, BusyFlagSetAndCleared)
{
    CStateManager state;
    EXPECT_FALSE(state.IsBusy());
    EXPECT_FALSE(state.ClearBusy());
    EXPECT_TRUE(state.SetBusy());
    EXPECT_TRUE(state.IsBusy());
    // The flag does not count: set twice, it is cleared by one ClearBusy.
    EXPECT_TRUE(state.SetBusy());
    EXPECT_TRUE(state.ClearBusy());
    EXPECT_FALSE(state.IsBusy());
    EXPECT_FALSE(state.ClearBusy());
}

} // namespace
