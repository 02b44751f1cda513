#include "common/bus/ZEMIRunOnThread.h"

#include "common/bus/ZEMIWait.h"
#include "platform/Event.h"
#include "platform/ThreadHandOver.h"
#include "platform/WindowMessage.h"

#include <QtCore/QObject>

#include <atomic>
#include <chrono>
#include <memory>

namespace {

// Most hand-overs end within this; looking without blocking saves the caller two thread switches.
constexpr std::chrono::microseconds kRunSpin{50};

// What the caller waits on.
struct Outcome
{
    platform::Event done{platform::Event::Reset::Manual};
    std::atomic<bool> ran{false};
};

// Held by the queued call alone: it releases the caller when the call has run and is gone, or
// when Qt drops it with its target unrun.
class Release
{
public:
    explicit Release(std::shared_ptr<Outcome> outcome)
        : m_outcome(std::move(outcome))
    {
    }
    Release(const Release&) = delete;
    Release& operator=(const Release&) = delete;
    ~Release() { m_outcome->done.set(); }

    void ran() { m_outcome->ran = true; }

private:
    std::shared_ptr<Outcome> m_outcome;
};

} // namespace

bool ZEMIRunOnThreadOf(QObject* target, const std::function<void()>& work)
{
    if (target == nullptr)
        return false;
    if (platform::belongsToCallingThread(target)) {
        work();
        return true;
    }
    auto outcome = std::make_shared<Outcome>();
    // The caller waits until the call is gone, so `work` outlives it.
    QMetaObject::invokeMethod(target,
                              platform::HandedOverCall([&work, release = std::make_shared<Release>(outcome)] {
                                  work();
                                  release->ran();
                              }),
                              Qt::QueuedConnection);
    if (!outcome->done.waitSpinning(kRunSpin))
        ZEMIWaitForSingleEvent(&outcome->done, -1);
    return outcome->ran;
}
