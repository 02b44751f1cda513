#pragma once

#include "app/shell/program/App.h"
#include "app/shell/program/WndWatcher.h"
#include "app/shell/state/CritSection.h"

class CMainDlg;
class QWidget;

// Whether the button itself is enabled. A modal wait disables the window that owns it for a while
// and so greys every button in it, but a command that arrives meanwhile (the firmware upload's
// reconnect, a queued retry) asks only whether its own button was switched off.
bool IsCommandButtonEnabled(const QWidget* button);

// What a long command of the main dialog needs of its frame: its button (0: none), whether it
// uses the instrument link (and so the state lock), the id it posts itself again when the lock is
// busy, and whether its button is greyed while it runs.
struct tagLONGCOMMAND
{
    int button = 0;
    bool usesLink = false;
    int repostCommand = 0;
    bool watchButton = false;
};

// The frame every long command of the main dialog runs in, so that a second command cannot start
// while the first one pumps messages: it runs only while its button is there and enabled; a
// command that uses the link takes the state lock within a second, or posts its own id to the
// dialog again and does not run now (the link test holds the lock meanwhile); accelerators are
// off until the handler leaves; the button is greyed until then. The guards live as long as the
// frame: declare it first in the handler.
class CLongCommand
{
public:
    static constexpr int kLockWaitMs = 1000;

    CLongCommand(CMainDlg& dialog, const tagLONGCOMMAND& command);
    CLongCommand(const CLongCommand&) = delete;
    CLongCommand& operator=(const CLongCommand&) = delete;

    // True when the command may go on now.
    bool Begin();

private:
    CMainDlg& m_dialog;
    tagLONGCOMMAND m_command;
    // Left in reverse order: the button comes back, then the accelerators, then the lock.
    CCritSection m_stateGuard;
    CHotkeyImob m_hotkeys{false};
    CWndWatcher m_watcher;
};
