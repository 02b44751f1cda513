#include "common/bus/ZEMIBusGuard.h"

#include "common/bus/ZEMIWait.h"

#include <algorithm>

ZEMIBusGuard::ZEMIBusGuard(IZEMIComDataManager* manager)
    : m_manager(manager)
{
}

IZEMIComDataManager* ZEMIBusGuard::Peek() const
{
    std::lock_guard lock(m_mutex);
    return m_manager;
}

IZEMIComDataManager* ZEMIBusGuard::Enter()
{
    std::lock_guard lock(m_mutex);
    if (m_manager == nullptr)
        return nullptr;
    const std::thread::id self = std::this_thread::get_id();
    auto it = std::find_if(m_uses.begin(), m_uses.end(), [self](const auto& use) { return use.first == self; });
    if (it == m_uses.end())
        m_uses.emplace_back(self, 1);
    else
        ++it->second;
    m_idle.reset();
    return m_manager;
}

void ZEMIBusGuard::Leave()
{
    std::lock_guard lock(m_mutex);
    const std::thread::id self = std::this_thread::get_id();
    auto it = std::find_if(m_uses.begin(), m_uses.end(), [self](const auto& use) { return use.first == self; });
    if (it != m_uses.end() && --it->second == 0)
        m_uses.erase(it);
    // Every leave wakes the retiring thread, which counts again.
    if (m_manager == nullptr || m_uses.empty())
        m_idle.set();
}

int ZEMIBusGuard::UsesOfOtherThreads() const
{
    std::lock_guard lock(m_mutex);
    const std::thread::id self = std::this_thread::get_id();
    int uses = 0;
    for (const auto& [thread, count] : m_uses) {
        if (thread != self)
            uses += count;
    }
    return uses;
}

void ZEMIBusGuard::Retire()
{
    {
        std::lock_guard lock(m_mutex);
        m_manager = nullptr;
    }
    // Pumping while waiting lets a use of another thread finish a send to this thread's windows.
    // The event is reset before counting, so a use that ends after the count wakes the wait.
    for (;;) {
        m_idle.reset();
        if (UsesOfOtherThreads() == 0)
            break;
        ZEMIWaitForSingleEvent(&m_idle, 50);
    }
}

ZEMIBusUse::ZEMIBusUse(const std::shared_ptr<ZEMIBusGuard>& guard)
    : m_guard(guard)
{
    if (m_guard)
        m_manager = m_guard->Enter();
}

ZEMIBusUse::~ZEMIBusUse()
{
    if (m_manager != nullptr)
        m_guard->Leave();
}
