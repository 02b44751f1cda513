#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QtGlobal>

class QWidget;

// The top-level windows of this process that OnWindow accepts, up to the capacity. Windows of
// other processes cannot be seen.
class CWindowIterator
{
public:
    explicit CWindowIterator(int capacity = 1024);
    virtual ~CWindowIterator() = default;

    // The first window, null when none.
    QWidget* First();
    QWidget* Next();
    int GetCount() const { return static_cast<int>(m_windows.size()); }

protected:
    // Stores the window when OnWindow accepts it and there is room; true to go on.
    virtual bool OnEnumProc(QWidget* window);
    virtual bool OnWindow(QWidget* window);

private:
    int m_capacity;
    QList<QPointer<QWidget>> m_windows;
    qsizetype m_current = 0;
};

// The top-level windows of one process, with visible only set the visible ones.
class CMainWindowIterator : public CWindowIterator
{
public:
    CMainWindowIterator(qint64 pid, bool visibleOnly = true, int capacity = 1024);

protected:
    bool OnWindow(QWidget* window) override;

private:
    qint64 m_pid;
    bool m_bVisibleOnly;
};
