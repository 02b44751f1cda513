#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <vector>

// The ids of all processes (/proc), in ascending order.
class CProcessIterator
{
public:
    // The first id, 0 when there is none.
    qint64 First();
    // The next id, 0 at the end.
    qint64 Next();
    int GetCount() const { return static_cast<int>(m_pids.size()); }

private:
    std::vector<qint64> m_pids;
    size_t m_current = 0;
};

// The files mapped into a process (/proc/<pid>/maps), the executable first, then in address
// order; a module's handle is the lowest address it is mapped at.
class CProcessModuleIterator
{
public:
    explicit CProcessModuleIterator(qint64 pid);
    ~CProcessModuleIterator();
    CProcessModuleIterator(const CProcessModuleIterator&) = delete;
    CProcessModuleIterator& operator=(const CProcessModuleIterator&) = delete;

    // The first module, 0 when the process cannot be opened or its map read.
    quintptr First();
    quintptr Next();
    int GetCount() const { return static_cast<int>(m_modules.size()); }
    // The process as a pidfd, -1 before First or when it cannot be opened.
    int GetProcessHandle() const { return m_process; }

private:
    qint64 m_pid;
    int m_process = -1;
    std::vector<quintptr> m_modules;
    size_t m_current = 0;
};

// Finding a process by its executable's name and ending it.
class CFindKillProcess
{
public:
    // The first process (lowest id) whose executable's base name is the name, case ignored, or
    // with addExtension the name followed by ".exe"; 0 when none.
    qint64 FindProcess(const QString& name, bool addExtension) const;
    // Asks the process to end (SIGTERM) and waits up to 5000 ms; when it is still there, kills it
    // with force, else fails. A process that no longer exists counts as ended; one this process
    // may not signal makes it fail.
    bool KillProcess(qint64 pid, bool force) const;
};
