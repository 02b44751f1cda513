#pragma once

#include <functional>
#include <memory>

namespace testing_kit {

// Runs a function on a plain worker thread (no event loop, as the system's workers). The main
// thread keeps its event loop running while it waits with waitPumping().
class Worker
{
public:
    explicit Worker(std::function<void()> work);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    bool finished() const;
    // Runs the calling thread's event loop until the work has finished or the time is up;
    // true when it finished.
    bool waitPumping(int milliseconds = 30000);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// Runs the calling thread's event loop until the condition holds or the time is up; true when
// it holds.
bool pumpUntil(const std::function<bool()>& condition, int milliseconds = 20000);

// Runs the function on a worker and pumps the calling thread until it is done.
bool runOnWorker(std::function<void()> work, int milliseconds = 30000);

} // namespace testing_kit
