/*
 * Walks a snapshot of this application's top-level widgets. First rebuilds the list, passing each
 * widget through OnEnumProc, which asks the virtual OnWindow; Next then only steps through what
 * was stored, so windows opened later appear after another First.
 */
#include "common/os/WindowIterators.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

// --- Window iterators ----------------------------------------------------------------------------

CWindowIterator::CWindowIterator(int capacity)
    : m_capacity(capacity)
{
}

QWidget* CWindowIterator::First()
{
    m_windows.clear();
    m_current = 0;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (!OnEnumProc(window))
            break;
    }
    return m_windows.isEmpty() ? nullptr : m_windows.first().data();
}

QWidget* CWindowIterator::Next()
{
    // Parking the index at the size keeps further calls at null; before First the list is empty
    // and this also gives null.
    if (m_current + 1 >= m_windows.size()) {
        m_current = m_windows.size();
        return nullptr;
    }
    return m_windows.at(++m_current).data();
}

bool CWindowIterator::OnEnumProc(QWidget* window)
{
    if (m_windows.size() < m_capacity && OnWindow(window))
        m_windows.append(window);
    return true;
}

bool CWindowIterator::OnWindow(QWidget*)
{
    return true;
}

CMainWindowIterator::CMainWindowIterator(qint64 pid, bool visibleOnly, int capacity)
    : CWindowIterator(capacity)
    , m_pid(pid)
    , m_bVisibleOnly(visibleOnly)
{
}

bool CMainWindowIterator::OnWindow(QWidget* window)
{
    // A foreign pid rejects each window.
    return m_pid == QCoreApplication::applicationPid() && (!m_bVisibleOnly || window->isVisible());
}
