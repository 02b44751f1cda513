/*
 * Two locks built on thread ids. CZmThreadSafe is a recursive lock: `m_owner` holds the owning
 * thread's id, 0 when free, and `m_count` its depth, and a waiting thread retries after a pause
 * that may pump messages. CZmSingleInstanceSafe keeps one such lock per thread in a map protected
 * by `m_guard`, so its threads do not shut each other out; a lock entry is made on first use and
 * removed once left completely.
 */
#include "common/bus/ZmThreadSafe.h"

#include "common/bus/ZEMIWait.h"
#include "platform/Threads.h"

#include <thread>

CZmThreadSafe::CZmThreadSafe() = default;

CZmThreadSafe::CZmThreadSafe(const QString& name, long maxRecursion)
    : m_name(name)
    , m_maxRecursion(maxRecursion)
{
}

// Owner and depth are copied too: a copy of a held lock is held by the same thread and has to be
// left separately.
CZmThreadSafe::CZmThreadSafe(const CZmThreadSafe& other)
    : m_name(other.m_name)
    , m_maxRecursion(other.m_maxRecursion)
    , m_count(other.m_count)
    , m_owner(other.m_owner.load())
    , m_retryMs(other.m_retryMs)
{
}

CZmThreadSafe& CZmThreadSafe::operator=(const CZmThreadSafe& other)
{
    m_name = other.m_name;
    m_maxRecursion = other.m_maxRecursion;
    m_count = other.m_count;
    m_owner.store(other.m_owner.load());
    m_retryMs = other.m_retryMs;
    return *this;
}

CZmThreadSafe::~CZmThreadSafe() = default;

void CZmThreadSafe::Pause(bool pumpMessages) const
{
    if (pumpMessages)
        ZEMISleepEx(m_retryMs);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(m_retryMs));
}

void CZmThreadSafe::Enter(bool pumpMessages)
{
    const quint32 self = platform::currentThreadId();
    for (;;) {
        if (m_owner.load() == self) {
            // The limit is checked on re-entry only. With a limit of 2, the second Enter raises
            // the count to 2 and a third waits; limits of 0 and 1 both allow just the first.
            if (m_maxRecursion == -1 || m_count < m_maxRecursion) {
                ++m_count;
                return;
            }
            // Only a handler pumped by this wait can lower the count; it may also release the
            // lock altogether, which the next round notices.
        } else {
            quint32 expected = 0;
            if (m_owner.compare_exchange_strong(expected, self)) {
                m_count = 1;
                return;
            }
        }
        // A pumped handler may enter or leave this very lock, so owner and count are read afresh
        // in the next round.
        Pause(pumpMessages);
    }
}

long CZmThreadSafe::Leave()
{
    if (m_owner.load() != platform::currentThreadId())
        return m_count;
    if (m_count < 2) {
        // Cleared before the owner: once `m_owner` is 0 another thread may take the lock and set
        // the count to 1, which a later write would wipe out.
        m_count = 0;
        m_owner.exchange(0);
        return 0;
    }
    return --m_count;
}

bool CZmThreadSafe::Try()
{
    const quint32 self = platform::currentThreadId();
    if (m_owner.load() == self) {
        if (m_maxRecursion != -1 && m_count >= m_maxRecursion)
            return false;
        ++m_count;
        return true;
    }
    return SetLock(self);
}

bool CZmThreadSafe::SetLock(quint32 threadId)
{
    // The exchange succeeds only from 0, so of several threads trying at once a single one wins
    // and writes the count.
    quint32 expected = 0;
    if (!m_owner.compare_exchange_strong(expected, threadId))
        return false;
    m_count = 1;
    return true;
}

QString CZmThreadSafe::GetName() const
{
    return m_name;
}

void CZmThreadSafe::SetName(const QString& name)
{
    m_name = name;
}

CZmSingleInstanceSafe::CZmSingleInstanceSafe() = default;

CZmSingleInstanceSafe::~CZmSingleInstanceSafe()
{
    m_guard.Enter(false);
    m_threadLocks.clear();
    m_guard.Leave();
}

// Call with `m_guard` held, as the map is searched and may grow here.
CZmThreadSafe* CZmSingleInstanceSafe::GetThreadLock(bool create)
{
    const quint32 self = platform::currentThreadId();
    auto it = m_threadLocks.find(self);
    if (it != m_threadLocks.end())
        return &it->second->lock;
    if (!create)
        return nullptr;
    return &m_threadLocks.emplace(self, std::make_unique<ThreadLock>()).first->second->lock;
}

void CZmSingleInstanceSafe::RemoveThreadLock()
{
    auto it = m_threadLocks.find(platform::currentThreadId());
    // An entry still being entered stays: a pumped handler can leave the lock down to 0 while an
    // outer Enter on the same thread is waiting on it.
    if (it != m_threadLocks.end() && it->second->entering == 0)
        m_threadLocks.erase(it);
}

void CZmSingleInstanceSafe::Enter(bool pumpMessages)
{
    m_guard.Enter(false);
    CZmThreadSafe* lock = GetThreadLock(true);
    ThreadLock& entry = *m_threadLocks.at(platform::currentThreadId());
    // Keeps the entry from being removed until the wait below is over.
    ++entry.entering;
    m_guard.Leave();
    // The guard is not held while this thread waits for its own lock, so other threads and the
    // pumped handler that will leave it can take the guard meanwhile.
    lock->Enter(pumpMessages);
    m_guard.Enter(false);
    --entry.entering;
    m_guard.Leave();
}

bool CZmSingleInstanceSafe::Try()
{
    m_guard.Enter(false);
    // Can stay under the guard throughout, because the inner Try does not wait.
    const bool taken = GetThreadLock(true)->Try();
    m_guard.Leave();
    return taken;
}

long CZmSingleInstanceSafe::Leave()
{
    m_guard.Enter(false);
    long remaining = 0;
    // A thread without an entry gets 0, and none is created for it.
    if (CZmThreadSafe* lock = GetThreadLock(false)) {
        remaining = lock->Leave();
        if (remaining == 0)
            RemoveThreadLock();
    }
    m_guard.Leave();
    return remaining;
}
