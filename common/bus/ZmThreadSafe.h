#pragma once

#include <QtCore/QString>

#include <atomic>
#include <memory>
#include <unordered_map>

// A named recursive lock owned by one thread at a time. The owner is taken by compare-exchange
// and released by exchange; a waiting thread retries in steps, optionally pumping its messages
// meanwhile so that its windows stay served.
class CZmThreadSafe
{
public:
    CZmThreadSafe();
    explicit CZmThreadSafe(const QString& name, long maxRecursion = -1);
    CZmThreadSafe(const CZmThreadSafe& other);
    CZmThreadSafe& operator=(const CZmThreadSafe& other);
    virtual ~CZmThreadSafe();

    void Enter(bool pumpMessages);
    long Leave();
    bool Try();

    QString GetName() const;
    void SetName(const QString& name);

protected:
    // Takes the free lock for the given thread with count 1; false when it is held.
    bool SetLock(quint32 threadId);
    // Pause between attempts to take the lock.
    void SetRetryInterval(long milliseconds) { m_retryMs = milliseconds; }

private:
    void Pause(bool pumpMessages) const;

    QString m_name;
    long m_maxRecursion = -1;
    long m_count = 0;
    std::atomic<quint32> m_owner{0};
    long m_retryMs = 50;
};

// Guards a stretch of code against re-entry on one thread: each thread gets its own lock with a
// recursion limit of 1, so a second Enter on the same thread waits until a handler pumped by
// that wait leaves. Other threads are not excluded.
class CZmSingleInstanceSafe
{
public:
    CZmSingleInstanceSafe();
    CZmSingleInstanceSafe(const CZmSingleInstanceSafe&) = delete;
    CZmSingleInstanceSafe& operator=(const CZmSingleInstanceSafe&) = delete;
    virtual ~CZmSingleInstanceSafe();

    void Enter(bool pumpMessages);
    long Leave();
    bool Try();

protected:
    CZmThreadSafe* GetThreadLock(bool create);
    void RemoveThreadLock();

private:
    struct ThreadLock
    {
        CZmThreadSafe lock{QString(), 1};
        // Enter calls of the thread still waiting for the lock: the lock must outlive them.
        int entering = 0;
    };

    CZmThreadSafe m_guard;
    std::unordered_map<quint32, std::unique_ptr<ThreadLock>> m_threadLocks;
};
