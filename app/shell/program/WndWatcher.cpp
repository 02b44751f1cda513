/*
 * Switches a widget's enabled state and, if asked, puts a remembered one back.
 */
#include "app/shell/program/WndWatcher.h"

CWndWatcher::CWndWatcher(QWidget* window)
    : m_window(window)
{
}

CWndWatcher::~CWndWatcher()
{
    Restore();
}

void CWndWatcher::Set(bool restore, bool stateToRestore, bool stateNow)
{
    m_restore = restore;
    m_stateToRestore = stateToRestore;
    if (m_window)
        m_window->setEnabled(stateNow);
}

void CWndWatcher::Restore()
{
    // The flag stays on, so the destructor repeats this unless Reset came first.
    if (m_restore && m_window)
        m_window->setEnabled(m_stateToRestore);
}

void CWndWatcher::Reset()
{
    m_window.clear();
    m_stateToRestore = false;
    m_restore = false;
}
