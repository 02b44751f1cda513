#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

// The guard a long command puts around its button: the button is greyed while the command runs
// and gets its state back when the handler leaves, however it leaves. The window is watched, so a
// button destroyed while the command pumps messages is simply not restored.
class CWndWatcher
{
public:
    CWndWatcher() = default;
    explicit CWndWatcher(QWidget* window);
    ~CWndWatcher();
    CWndWatcher(const CWndWatcher&) = delete;
    CWndWatcher& operator=(const CWndWatcher&) = delete;

    // Remembers whether to restore and the state to restore to, and enables or disables the
    // window now when it exists.
    void Set(bool restore, bool stateToRestore, bool stateNow);
    // Puts the window back into the remembered state when restoring is on.
    void Restore();
    // Forgets the window, the state and the restore flag.
    void Reset();
    QWidget* GetWnd() const { return m_window; }
    void SetWnd(QWidget* window) { m_window = window; }
    bool IsValid() const { return !m_window.isNull(); }

private:
    QPointer<QWidget> m_window;
    bool m_stateToRestore = false;
    bool m_restore = false;
};
