/*
 * Runs work on a separate thread while the calling thread keeps processing Qt events until an
 * atomic flag is set or time runs out.
 */
#include "testing/Workers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <atomic>
#include <thread>

namespace testing_kit {

struct Worker::State
{
    std::atomic<bool> finished{false};
    std::thread thread;
};

Worker::Worker(std::function<void()> work)
    : m_state(std::make_shared<State>())
{
    m_state->thread = std::thread([state = m_state, work = std::move(work)] {
        work();
        state->finished = true;
    });
}

Worker::~Worker()
{
    // A timeout does not cancel the work: this join still waits for it, so runOnWorker() returns
    // false only after the work has ended.
    if (m_state->thread.joinable())
        m_state->thread.join();
}

bool Worker::finished() const
{
    return m_state->finished;
}

bool Worker::waitPumping(int milliseconds)
{
    return pumpUntil([this] { return m_state->finished.load(); }, milliseconds);
}

bool pumpUntil(const std::function<bool()>& condition, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    // Wakes the blocking loop now and then to look at the condition when nothing else happens.
    QTimer tick;
    tick.start(2);
    // The condition is tested before the deadline, so one that already holds gives true even with
    // 0 milliseconds.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool runOnWorker(std::function<void()> work, int milliseconds)
{
    Worker worker(std::move(work));
    return worker.waitPumping(milliseconds);
}

} // namespace testing_kit
