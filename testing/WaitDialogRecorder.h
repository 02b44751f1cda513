#pragma once

#include <QtCore/QStringList>

#include <memory>

namespace testing_kit {

// Records every text that wait dialogs show, for the life of the object: their messages
// (control 1006) and their running dots (control 1444), in the order shown.
class WaitDialogRecorder
{
public:
    WaitDialogRecorder();
    ~WaitDialogRecorder();
    WaitDialogRecorder(const WaitDialogRecorder&) = delete;
    WaitDialogRecorder& operator=(const WaitDialogRecorder&) = delete;

    QStringList messages() const;
    QStringList dots() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace testing_kit
