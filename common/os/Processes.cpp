/*
 * Lists processes and their mapped files from Linux's /proc, and finds or ends a process by way of
 * pidfds. Each iterator reads everything in First and only steps through the stored list in Next,
 * so later changes in the system stay unseen until First runs again. FindProcess walks the process
 * iterator and compares executable names; the id it returns can go to KillProcess, which opens a
 * pidfd, signals and waits through it, and closes it.
 */
#include "common/os/Processes.h"

#include "platform/Timing.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <algorithm>
#include <cerrno>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Called through syscall: the C library's header of these lacks C linkage for C++.
int openProcess(qint64 pid)
{
    // On failure this is -1 and errno holds the reason, which KillProcess reads; otherwise the
    // caller owns the descriptor.
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0u));
}

int signalProcess(int process, int signal)
{
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, process, signal, nullptr, 0u));
}

QString procPath(qint64 pid, const char* entry)
{
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry));
}

QString readLink(const QString& path)
{
    char target[4096];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return length > 0 ? QFile::decodeName(QByteArray(target, static_cast<int>(length))) : QString();
}

QString baseName(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so the whole text is returned.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The base name of the process's executable, else of its first argument; empty for kernel threads
// and processes that are gone.
QString executableName(qint64 pid)
{
    QString executable = readLink(procPath(pid, "exe"));
    // The link names a replaced or removed executable with this suffix.
    const QLatin1String deleted(" (deleted)");
    if (executable.endsWith(deleted))
        executable.chop(deleted.size());
    if (!executable.isEmpty())
        return baseName(executable);
    // Reached when the exe link cannot be read; the first argument is the next best source of a
    // name.
    QFile commandLine(procPath(pid, "cmdline"));
    if (!commandLine.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray arguments = commandLine.readAll();
    return baseName(QFile::decodeName(arguments.left(arguments.indexOf('\0'))));
}

// Waits until the process has ended (its pidfd turns readable).
bool waitForEnd(int process, int milliseconds)
{
    pollfd watched{process, POLLIN, 0};
    int ready = 0;
    // A signal handled by this process interrupts poll; the wait then starts again with the full
    // time.
    do {
        ready = ::poll(&watched, 1, milliseconds);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// 0 when the signal went out, 1 when the process no longer exists, -1 when it may not be signalled.
int sendSignal(int process, int signal)
{
    if (signalProcess(process, signal) == 0)
        return 0;
    return errno == ESRCH ? 1 : -1;
}

bool endProcess(int process, bool force)
{
    const int terminated = sendSignal(process, SIGTERM);
    // No signal went out: 1 means the process was already gone, which is success, and -1 is
    // failure.
    if (terminated != 0)
        return terminated == 1;
    const int wait = platform::scaledMilliseconds(5000);
    if (waitForEnd(process, wait))
        return true;
    if (!force)
        return false;
    const int killed = sendSignal(process, SIGKILL);
    if (killed != 0)
        return killed == 1;
    // SIGKILL does not end the process at once, so true is returned only after the end was seen.
    return waitForEnd(process, wait);
}

} // namespace

// --- Process and module iterators ----------------------------------------------------------------

qint64 CProcessIterator::First()
{
    m_pids.clear();
    m_current = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        // Entries such as "self" are not numbers and are dropped.
        if (number && pid > 0)
            m_pids.push_back(pid);
    }
    // As text 10 comes before 9; sorting the numbers makes the first match the lowest id.
    std::sort(m_pids.begin(), m_pids.end());
    return m_pids.empty() ? 0 : m_pids.front();
}

qint64 CProcessIterator::Next()
{
    // Holds for an empty list as well, and once the end is reached every later call gives 0 again.
    if (m_current + 1 >= m_pids.size()) {
        m_current = m_pids.size();
        return 0;
    }
    return m_pids[++m_current];
}

CProcessModuleIterator::CProcessModuleIterator(qint64 pid)
    : m_pid(pid)
{
}

// The iterator owns the pidfd, so a handle taken from GetProcessHandle is no longer valid after
// this.
CProcessModuleIterator::~CProcessModuleIterator()
{
    if (m_process >= 0)
        ::close(m_process);
}

quintptr CProcessModuleIterator::First()
{
    if (m_process >= 0)
        ::close(m_process);
    m_modules.clear();
    m_current = 0;
    m_process = m_pid > 0 ? openProcess(m_pid) : -1;
    QFile maps(procPath(m_pid, "maps"));
    if (m_process < 0 || !maps.open(QIODevice::ReadOnly))
        return 0;

    // Each line: "start-end perms offset device inode   path"; only lines naming a file count.
    const QString executable = readLink(procPath(m_pid, "exe"));
    QSet<QString> seen;
    // Files of /proc report no size, so the map is read whole rather than line by line.
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray& line : lines) {
        qsizetype at = 0;
        // Passes address range, perms, offset, device and inode; what is left is the path, or
        // nothing for anonymous memory.
        for (int field = 0; field < 5 && at < line.size(); ++field) {
            while (at < line.size() && line[at] != ' ')
                ++at;
            while (at < line.size() && line[at] == ' ')
                ++at;
        }
        const QString path = QFile::decodeName(line.mid(at).trimmed());
        if (!path.startsWith(QLatin1Char('/')) || seen.contains(path))
            continue;
        // Remembering the path makes its first line, the one with the lowest address, the only one
        // counted.
        seen.insert(path);
        // The start is hexadecimal: "7f00-7f10" gives 0x7f00.
        const quintptr start = line.left(line.indexOf('-')).toULongLong(nullptr, 16);
        if (path == executable)
            m_modules.insert(m_modules.begin(), start);
        else
            m_modules.push_back(start);
    }
    return m_modules.empty() ? 0 : m_modules.front();
}

quintptr CProcessModuleIterator::Next()
{
    if (m_current + 1 >= m_modules.size()) {
        m_current = m_modules.size();
        return 0;
    }
    return m_modules[++m_current];
}

// --- CFindKillProcess ----------------------------------------------------------------------------

qint64 CFindKillProcess::FindProcess(const QString& name, bool addExtension) const
{
    // With addExtension, "tool" matches both "tool" and "Tool.EXE".
    const QString withExtension = name + QStringLiteral(".exe");
    CProcessIterator processes;
    for (qint64 pid = processes.First(); pid != 0; pid = processes.Next()) {
        const QString executable = executableName(pid);
        if (executable.compare(name, Qt::CaseInsensitive) == 0
            || (addExtension && executable.compare(withExtension, Qt::CaseInsensitive) == 0))
            return pid;
    }
    return 0;
}

bool CFindKillProcess::KillProcess(qint64 pid, bool force) const
{
    if (pid <= 0)
        return false;
    const int process = openProcess(pid);
    // A process that is already gone counts as ended; another error is a failure.
    if (process < 0)
        return errno == ESRCH;
    const bool ended = endProcess(process, force);
    ::close(process);
    return ended;
}
