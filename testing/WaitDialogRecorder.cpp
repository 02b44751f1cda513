/*
 * Installs an observer that sorts wait dialog texts into two lists under a mutex, and puts the
 * earlier observer back on destruction. Overlapping recorders must therefore be destroyed in
 * reverse order of creation.
 */
#include "testing/WaitDialogRecorder.h"

#include "common/ui/ZEMIWaitDialog.h"

#include <mutex>

namespace testing_kit {

struct WaitDialogRecorder::State
{
    mutable std::mutex mutex;
    QStringList messages;
    QStringList dots;
    WaitDialogTextObserver previous;
};

WaitDialogRecorder::WaitDialogRecorder()
    : m_state(std::make_shared<State>())
{
    // The callback shares ownership of the state, so the lists and mutex last as long as it does.
    m_state->previous = SetWaitDialogTextObserver([state = m_state](int controlId, const QString& text) {
        std::lock_guard lock(state->mutex);
        (controlId == 1444 ? state->dots : state->messages).append(text);
    });
}

WaitDialogRecorder::~WaitDialogRecorder()
{
    SetWaitDialogTextObserver(std::move(m_state->previous));
}

QStringList WaitDialogRecorder::messages() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->messages;
}

QStringList WaitDialogRecorder::dots() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->dots;
}

} // namespace testing_kit
