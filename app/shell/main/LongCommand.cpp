/*
 * Begin runs the checks that can refuse, button first and state lock second, before it switches
 * accelerators off and greys the button, so a refused command leaves both as they were. What it
 * took is given back when the frame's members are destroyed.
 */
#include "app/shell/main/LongCommand.h"

#include "app/shell/main/MainDlg.h"
#include "platform/Timing.h"
#include "platform/WindowMessage.h"

CLongCommand::CLongCommand(CMainDlg& dialog, const tagLONGCOMMAND& command)
    : m_dialog(dialog)
    , m_command(command)
{
}

bool IsCommandButtonEnabled(const QWidget* button)
{
    return button != nullptr && !button->testAttribute(Qt::WA_ForceDisabled);
}

bool CLongCommand::Begin()
{
    QWidget* button = nullptr;
    if (m_command.button != 0) {
        button = m_dialog.CommandButton(m_command.button);
        // An id that resolves to no widget refuses the command as well; only id 0 skips this
        // check.
        if (!IsCommandButtonEnabled(button))
            return false;
    }
    if (m_command.usesLink && !m_stateGuard.Lock(platform::scaledMilliseconds(kLockWaitMs), &m_dialog.GetStateLock())) {
        // Run again from the queue once the link test has let go of the lock.
        if (m_command.repostCommand != 0)
            platform::postWindowMessage(&m_dialog, WM_COMMAND, static_cast<quintptr>(m_command.repostCommand), 0);
        return false;
    }
    DisableAppHotkeys();
    if (m_command.watchButton && button != nullptr) {
        m_watcher.SetWnd(button);
        m_watcher.Set(true, true, false);
    }
    return true;
}
