#pragma once

#include "common/bus/ZmThreadSafe.h"

// The router's lock: recursive for its owner; a thread that waits for it pumps its messages
// every millisecond, so deliveries to its windows go on meanwhile.
class CThreadSafe : public CZmThreadSafe
{
public:
    explicit CThreadSafe(const QString& name = QString());

    void Enter() { CZmThreadSafe::Enter(true); }
};

// Holds a CThreadSafe for one scope.
class CThreadSafeScope
{
public:
    explicit CThreadSafeScope(CThreadSafe& lock)
        : m_lock(lock)
    {
        m_lock.Enter();
    }
    ~CThreadSafeScope() { m_lock.Leave(); }
    CThreadSafeScope(const CThreadSafeScope&) = delete;
    CThreadSafeScope& operator=(const CThreadSafeScope&) = delete;

private:
    CThreadSafe& m_lock;
};
