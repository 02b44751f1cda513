/*
 * Guards enter and leave a recursive timed mutex, and a busy flag shared between threads is
 * written under such guards. The Lock and TryLock forms that take a section attach it when it
 * differs from the current one, which leaves a held section first, and then pass on to the form
 * without one, where the locked mark is set. Both writers of the busy flag wait for its section
 * without limit.
 */
#include "app/shell/state/CritSection.h"

#include <chrono>

namespace {

// A timed lock looks at the section in slices of this length.
constexpr std::chrono::milliseconds kLockSlice{10};

} // namespace

CCritSection::CCritSection(ZmCriticalSection* section)
    : m_section(section)
{
}

CCritSection::CCritSection(const CCritSection& other)
    : m_section(other.m_section)
    , m_locked(other.m_locked && other.m_section != nullptr && other.m_section->try_lock())
{
}

CCritSection::~CCritSection()
{
    Unlock();
}

void CCritSection::Lock(ZmCriticalSection* section)
{
    // The same section is not attached again: Attach would leave it if this guard holds it.
    if (section != nullptr && section != m_section)
        Attach(section);
    Lock();
}

void CCritSection::Lock()
{
    if (m_section == nullptr || m_locked)
        return;
    m_section->lock();
    m_locked = true;
}

bool CCritSection::Lock(int milliseconds)
{
    if (m_section == nullptr)
        return false;
    if (m_locked)
        return true;
    using Clock = std::chrono::steady_clock;
    const bool unlimited = milliseconds == -1;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    // With -1 the deadline is already past, so only `unlimited` keeps the loop going; any other
    // negative value returns false untried. With 25 the slices are about 10, 10 and 5 ms.
    while (unlimited || Clock::now() < deadline) {
        std::chrono::nanoseconds slice = kLockSlice;
        if (!unlimited)
            slice = std::min<std::chrono::nanoseconds>(slice, deadline - Clock::now());
        if (m_section->try_lock_for(slice)) {
            m_locked = true;
            return true;
        }
    }
    return false;
}

bool CCritSection::Lock(int milliseconds, ZmCriticalSection* section)
{
    if (section == nullptr)
        return false;
    if (section != m_section)
        Attach(section);
    return Lock(milliseconds);
}

void CCritSection::Attach(ZmCriticalSection* section)
{
    // Must come first: it leaves through the pointer that the next line replaces.
    Unlock();
    m_section = section;
}

void CCritSection::Unlock()
{
    if (m_section == nullptr || !m_locked)
        return;
    m_locked = false;
    m_section->unlock();
}

bool CCritSection::TryLock(ZmCriticalSection* section)
{
    if (section != m_section)
        Attach(section);
    return TryLock();
}

bool CCritSection::TryLock()
{
    if (m_section == nullptr)
        return false;
    if (!m_locked)
        m_locked = m_section->try_lock();
    return m_locked;
}

bool CStateManager::SetBusy()
{
    // Each call takes a guard of its own, so two threads never share one guard's state.
    CCritSection guard(&m_section);
    if (!guard.Lock(-1))
        return false;
    m_busy = true;
    return true;
}

bool CStateManager::ClearBusy()
{
    // Read before the lock, so a call with nothing to clear never waits for the section.
    if (!m_busy)
        return false;
    CCritSection guard(&m_section);
    if (!guard.Lock(-1))
        return false;
    m_busy = false;
    return true;
}
