#pragma once

#include <QtCore/QtGlobal>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

class QAbstractEventDispatcher;

namespace platform {

// A signalling event in the manner of the operating system's wait objects: manual reset (stays
// signalled until reset) or auto reset (one successful wait consumes the signal).
//
// A thread that waits while pumping its messages registers its event dispatcher, so that set()
// wakes it out of a blocking processEvents() at once instead of after a polling slice.
class Event
{
public:
    enum class Reset { Manual, Auto };

    explicit Event(Reset mode = Reset::Auto, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set();
    void reset();

    // Waits up to `milliseconds` (-1: without limit); true when signalled. An auto-reset event
    // is consumed by a successful wait.
    bool wait(int milliseconds = -1);
    bool tryWait() { return wait(0); }
    // Looks at the event over and over, without a system call, for up to `span`; true when
    // signalled (consumed as by wait). For a hand-over whose answer usually comes within
    // microseconds: a blocking wait costs two thread switches more than that.
    bool waitSpinning(std::chrono::nanoseconds span);
    // True when signalled; never consumes.
    bool isSet() const;

    void addWaker(QAbstractEventDispatcher* dispatcher);
    void removeWaker(QAbstractEventDispatcher* dispatcher);

private:
    const Reset m_mode;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_signalled;
    std::vector<QAbstractEventDispatcher*> m_wakers;
};

} // namespace platform
