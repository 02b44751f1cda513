#pragma once

#include <utility>

// Qt hands events and queued calls from one thread to another under locks of its own. A Qt built
// without ThreadSanitizer keeps those locks out of its sight, so in a build with ThreadSanitizer
// every hand-over through Qt would look like a race on the data handed over. These two calls
// state what Qt guarantees: what a thread wrote before it posted is seen by the thread that takes
// the post. Every post between threads in our layer announces itself, every receiver accepts
// first thing. They cost nothing in other builds.

#if defined(__SANITIZE_THREAD__)
#define ZEMI_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZEMI_THREAD_SANITIZER 1
#endif
#endif

#ifdef ZEMI_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace platform {

#ifdef ZEMI_THREAD_SANITIZER
inline char g_threadHandOver = 0;
#endif

// The posting thread, once everything the post carries is written, just before it posts.
inline void announceHandOver()
{
#ifdef ZEMI_THREAD_SANITIZER
    __tsan_release(&g_threadHandOver);
#endif
}

// The receiving thread, before it reads anything the post carries.
inline void acceptHandOver()
{
#ifdef ZEMI_THREAD_SANITIZER
    __tsan_acquire(&g_threadHandOver);
#endif
}

// A call for Qt to queue to another thread that announces itself once it is in place: Qt moves
// the call into its own queued object while it posts, and each move ends by announcing, so the
// last announcement follows every write of the call. The receiver accepts before it runs or
// destroys the call.
template <class Call>
class HandedOverCall
{
public:
    explicit HandedOverCall(Call call)
        : m_call(std::move(call))
    {
        announceHandOver();
    }
    HandedOverCall(HandedOverCall&& other)
        : m_call(std::move(other.m_call))
    {
        announceHandOver();
    }
    HandedOverCall(const HandedOverCall& other)
        : m_call(other.m_call)
    {
        announceHandOver();
    }
    HandedOverCall& operator=(const HandedOverCall&) = delete;
    HandedOverCall& operator=(HandedOverCall&&) = delete;
    ~HandedOverCall() { acceptHandOver(); }

    void operator()()
    {
        acceptHandOver();
        m_call();
    }

private:
    Call m_call;
};

} // namespace platform
