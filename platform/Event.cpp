/*
 * Keeps one flag under a mutex, on which threads can block, spin or be woken out of a Qt event
 * loop. set() raises the flag, then notifies the condition variable and the registered
 * dispatchers; the waits all end in wait(), which takes an auto-reset signal. Signals do not add
 * up: two set() calls before a wait release one waiter in auto mode.
 */
#include "platform/Event.h"

#include <QtCore/QAbstractEventDispatcher>

#include <algorithm>
#include <chrono>

namespace platform {

namespace {

// Tells the processor that this is a busy loop: the other hardware thread of the core runs on.
void relaxProcessor()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

} // namespace

Event::Event(Reset mode, bool initiallySet)
    : m_mode(mode)
    , m_signalled(initiallySet)
{
}

void Event::set()
{
    std::lock_guard lock(m_mutex);
    m_signalled = true;
    if (m_mode == Reset::Manual)
        m_changed.notify_all();
    else
        m_changed.notify_one();
    // Under the lock, so once removeWaker() has returned, set() no longer touches that dispatcher;
    // remove it before it is destroyed.
    for (QAbstractEventDispatcher* dispatcher : m_wakers)
        dispatcher->wakeUp();
}

void Event::reset()
{
    std::lock_guard lock(m_mutex);
    m_signalled = false;
}

bool Event::wait(int milliseconds)
{
    std::unique_lock lock(m_mutex);
    const auto signalled = [this] { return m_signalled; };
    if (milliseconds < 0) {
        m_changed.wait(lock, signalled);
    } else if (!signalled()) {
        // A mere look, which the pumping waits take after every message, makes no system call.
        if (milliseconds == 0 || !m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), signalled))
            return false;
    }
    // The lock that saw the flag is still held, so no two waiters take the same signal.
    if (m_mode == Reset::Auto)
        m_signalled = false;
    return true;
}

bool Event::waitSpinning(std::chrono::nanoseconds span)
{
    const auto deadline = std::chrono::steady_clock::now() + span;
    do {
        // The clock is read once per 64 looks, so even a zero span gets a full round.
        for (int i = 0; i < 64; ++i) {
            if (tryWait())
                return true;
            relaxProcessor();
        }
    } while (std::chrono::steady_clock::now() < deadline);
    return tryWait();
}

bool Event::isSet() const
{
    std::lock_guard lock(m_mutex);
    return m_signalled;
}

void Event::addWaker(QAbstractEventDispatcher* dispatcher)
{
    std::lock_guard lock(m_mutex);
    m_wakers.push_back(dispatcher);
}

void Event::removeWaker(QAbstractEventDispatcher* dispatcher)
{
    std::lock_guard lock(m_mutex);
    // Drops one entry per call; a dispatcher added twice needs two removals.
    auto it = std::find(m_wakers.begin(), m_wakers.end(), dispatcher);
    if (it != m_wakers.end())
        m_wakers.erase(it);
}

} // namespace platform
