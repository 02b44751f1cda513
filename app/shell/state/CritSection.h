#pragma once

#include <atomic>
#include <mutex>

// The critical section the guards attach to: recursive (the owning thread may enter it again)
// and timed (a waiter can give up).
using ZmCriticalSection = std::recursive_timed_mutex;

// A guard over a critical section that somebody else owns. The guard holds the section at most
// once: it remembers whether it entered, leaves on Unlock or when it dies, and a second lock
// through the same guard enters nothing more, so every enter is matched by exactly one leave.
class CCritSection
{
public:
    CCritSection() = default;
    explicit CCritSection(ZmCriticalSection* section);
    // Attaches to the same section. A copy of a locked guard holds the section in its own right
    // (the owning thread enters it once more), so each guard's leave matches its own enter.
    CCritSection(const CCritSection& other);
    CCritSection& operator=(const CCritSection&) = delete;
    virtual ~CCritSection();

    // Attaches the section (a null one keeps the attached) and enters it, waiting as long as it
    // takes.
    void Lock(ZmCriticalSection* section);
    // Enters the attached section, waiting as long as it takes; nothing when none is attached.
    void Lock();
    // Tries to enter the attached section for up to `milliseconds`, in slices of 10 ms: -1
    // waits without limit, 0 fails without trying. False when nothing is attached.
    bool Lock(int milliseconds);
    // False for a null section; else attaches it and locks as above.
    bool Lock(int milliseconds, ZmCriticalSection* section);
    // Attaches the section without entering it (a section held through this guard is left).
    void Attach(ZmCriticalSection* section);
    bool IsLocked() const { return m_locked; }
    void Unlock();
    // One attempt to enter, without waiting; false when nothing is attached.
    bool TryLock(ZmCriticalSection* section);
    bool TryLock();

private:
    ZmCriticalSection* m_section = nullptr;
    bool m_locked = false;
};

// The busy flag that the connection-state thread and the connection test share. It is written
// under a lock of its own and read without one.
class CStateManager
{
public:
    CStateManager() = default;
    CStateManager(const CStateManager&) = delete;
    CStateManager& operator=(const CStateManager&) = delete;
    virtual ~CStateManager() = default;

    // Sets the flag; false only when the lock could not be taken.
    bool SetBusy();
    // Clears the flag; false at once when it is not set.
    bool ClearBusy();
    bool IsBusy() const { return m_busy.load(); }

private:
    ZmCriticalSection m_section;
    std::atomic<bool> m_busy{false};
};
