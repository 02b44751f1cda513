#pragma once

#include "platform/Event.h"

#include <QtCore/QtGlobal>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class IZEMIComDataManager;

// The lifetime of one data manager, shared by everyone who keeps its address: data clients,
// helper managers, dialogs and the send functions. Holding the guard (a shared pointer) never
// keeps the data manager alive; it tells whether it still stands and keeps it standing for the
// length of a use:
//
//     if (ZEMIBusUse use{guard})
//         use->SendMessageW(...);
//
// The data manager retires its guard first thing in its destructor. From then on no use
// begins, and the destructor waits, pumping its thread's messages, until the uses that other
// threads began have ended. Uses held by the retiring thread itself are not waited for: that
// thread is inside them, deleting the data manager from within a delivery.
class ZEMIBusGuard
{
public:
    explicit ZEMIBusGuard(IZEMIComDataManager* manager);
    ZEMIBusGuard(const ZEMIBusGuard&) = delete;
    ZEMIBusGuard& operator=(const ZEMIBusGuard&) = delete;

    // The data manager while it stands, null once retired. A caller that goes on to call into
    // it holds a ZEMIBusUse instead.
    IZEMIComDataManager* Peek() const;

    // Ends the data manager's life as seen through this guard; returns when every use begun on
    // another thread has ended.
    void Retire();

private:
    friend class ZEMIBusUse;

    IZEMIComDataManager* Enter();
    void Leave();
    int UsesOfOtherThreads() const;

    mutable std::mutex m_mutex;
    IZEMIComDataManager* m_manager;
    // Uses in progress by thread; a thread may nest uses (a handler that sends).
    std::vector<std::pair<std::thread::id, int>> m_uses;
    // Set whenever no use is in progress.
    platform::Event m_idle{platform::Event::Reset::Manual, true};
};

// One use of a data manager through its guard: the data manager stands while the use lasts.
// False (and a null pointer) when there is no guard or it has been retired.
class ZEMIBusUse
{
public:
    explicit ZEMIBusUse(const std::shared_ptr<ZEMIBusGuard>& guard);
    ~ZEMIBusUse();
    ZEMIBusUse(const ZEMIBusUse&) = delete;
    ZEMIBusUse& operator=(const ZEMIBusUse&) = delete;

    explicit operator bool() const { return m_manager != nullptr; }
    IZEMIComDataManager* operator->() const { return m_manager; }
    IZEMIComDataManager* get() const { return m_manager; }

private:
    std::shared_ptr<ZEMIBusGuard> m_guard;
    IZEMIComDataManager* m_manager = nullptr;
};
