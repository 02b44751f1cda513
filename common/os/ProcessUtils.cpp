/*
 * Works on files, processes and windows through Qt and Linux's /proc. The iterators take a
 * snapshot in First and walk it with Next, so First must come first, and calling it again starts
 * afresh. Ending a process turns its pid into a pidfd, through which the signals go out and the
 * end is awaited. A file operation collects paths and flags; Go checks them, and Run deletes each
 * source or hands it to Transfer, which settles the target's name before anything is moved or
 * copied.
 */
#include "common/os/ProcessUtils.h"

#include "platform/Timing.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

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
    // Gives a descriptor the caller must close, or -1 with the reason in errno. It stays bound to
    // this process even if the pid is used again later.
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
    // readlink adds no terminating zero, so the returned length bounds the text; a failure (-1)
    // gives an empty string.
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return length > 0 ? QFile::decodeName(QByteArray(target, static_cast<int>(length))) : QString();
}

QString baseName(const QString& path)
{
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
    // The exe link cannot be read for kernel threads, and often not for other users' processes, so
    // the command line is tried next.
    QFile commandLine(procPath(pid, "cmdline"));
    if (!commandLine.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray arguments = commandLine.readAll();
    // A zero byte ends each argument: "/usr/bin/tool", zero, "-v" gives "tool".
    return baseName(QFile::decodeName(arguments.left(arguments.indexOf('\0'))));
}

// Waits until the process has ended (its pidfd turns readable).
bool waitForEnd(int process, int milliseconds)
{
    pollfd watched{process, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&watched, 1, milliseconds);
    } while (ready < 0 && errno == EINTR);
    // 0 is a timeout and a negative value an error; both count as not ended.
    return ready > 0;
}

// 0 when the signal went out, 1 when the process no longer exists, -1 when it may not be signalled.
int sendSignal(int process, int signal)
{
    if (signalProcess(process, signal) == 0)
        return 0;
    return errno == ESRCH ? 1 : -1;
}

// SIGTERM lets the process clean up; with force, SIGKILL follows, which it cannot catch. Each
// signal has its own wait, so the call can block for about twice the scaled 5000 ms.
bool endProcess(int process, bool force)
{
    const int terminated = sendSignal(process, SIGTERM);
    if (terminated != 0)
        return terminated == 1;
    const int wait = platform::scaledMilliseconds(5000);
    if (waitForEnd(process, wait))
        return true;
    if (!force)
        return false;
    // The process may end between the wait and this signal; that gives 1 and counts as success.
    const int killed = sendSignal(process, SIGKILL);
    if (killed != 0)
        return killed == 1;
    return waitForEnd(process, wait);
}

bool copyTree(const QString& source, const QString& target)
{
    if (!QDir().mkpath(target))
        return false;
    const QDir from(source);
    // Without Hidden and System, dot files and dangling links would be left out of the copy
    // unnoticed.
    QDirIterator it(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The path below source is kept: with source /a and target /x, /a/b/c.txt goes to
        // /x/b/c.txt.
        const QString copy = QDir(target).filePath(from.relativeFilePath(path));
        const bool copied = it.fileInfo().isDir() && !it.fileInfo().isSymLink() ? QDir().mkpath(copy)
                                                                                 : QFile::copy(path, copy);
        if (!copied)
            return false;
    }
    return true;
}

// exists follows links and is false when the link's target is missing; isSymLink still finds such
// a link, so it counts as present.
bool existsOrLinks(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

// --- CFileNameVerify -----------------------------------------------------------------------------

bool CFileNameVerify::MakeUnique(const QString& folder, QString& fileName)
{
    // Only the last dot splits the name: a taken "a.tar.gz" becomes "a.tar (1).gz". For ".profile"
    // the stem is empty, so the call fails even when the name is free.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= 0 ? fileName.mid(dot) : QString();
    const QString stem = dot >= 0 ? fileName.left(dot) : fileName;
    if (stem.isEmpty())
        return false;
    const QDir dir(folder);
    if (!QFileInfo::exists(dir.filePath(fileName)))
        return true;
    // The limit is inclusive, so 1001 numbers are tried. Nothing is created here; that is left to
    // the caller.
    for (int n = 1; n <= m_nMaxUniqueCount + 1; ++n) {
        const QString candidate = stem + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')') + extension;
        if (!QFileInfo::exists(dir.filePath(candidate))) {
            fileName = candidate;
            return true;
        }
    }
    return false;
}

QString CFileNameVerify::RemoveIllegal(const QString& fileName)
{
    static const QString illegal = QStringLiteral("\\/:*?\"<>|");
    QString name;
    name.reserve(fileName.size());
    for (QChar c : fileName) {
        if (!illegal.contains(c))
            name.append(c);
    }
    // Trimming comes last, so white space laid bare by a removed character goes too: "a ?" gives
    // "a".
    return name.trimmed();
}

// --- CFileVersionInfo ----------------------------------------------------------------------------

int CFileVersionInfo::Create(const QString&)
{
    Reset();
    return 0;
}

int CFileVersionInfo::Create(quintptr)
{
    Reset();
    return 0;
}

// --- Process and module iterators ----------------------------------------------------------------

qint64 CProcessIterator::First()
{
    m_pids.clear();
    m_current = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number && pid > 0)
            m_pids.push_back(pid);
    }
    // entryList sorts as text, with 10 before 9; FindProcess needs numeric order to return the
    // lowest id.
    std::sort(m_pids.begin(), m_pids.end());
    return m_pids.empty() ? 0 : m_pids.front();
}

qint64 CProcessIterator::Next()
{
    // Adding 1 to the index avoids size - 1, which would wrap for an empty list. With 3 ids Next
    // gives two, then 0, and m_current parked at the size keeps later calls at 0.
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

CProcessModuleIterator::~CProcessModuleIterator()
{
    if (m_process >= 0)
        ::close(m_process);
}

quintptr CProcessModuleIterator::First()
{
    // First may be called again, and the earlier pidfd would leak if m_process were overwritten
    // while it is open.
    if (m_process >= 0)
        ::close(m_process);
    m_modules.clear();
    m_current = 0;
    m_process = m_pid > 0 ? openProcess(m_pid) : -1;
    QFile maps(procPath(m_pid, "maps"));
    // When only the map cannot be read, the pidfd stays open and GetProcessHandle still returns
    // it.
    if (m_process < 0 || !maps.open(QIODevice::ReadOnly))
        return 0;

    // Each line: "start-end perms offset device inode   path"; only lines naming a file count.
    const QString executable = readLink(procPath(m_pid, "exe"));
    QSet<QString> seen;
    // Files of /proc report no size, so the map is read whole rather than line by line.
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray& line : lines) {
        qsizetype at = 0;
        // Skips five fields and the blanks after each, so a path with spaces stays whole:
        // "7f00-7f10 r-xp 0 08:01 12   /lib/my lib.so" leaves "/lib/my lib.so".
        for (int field = 0; field < 5 && at < line.size(); ++field) {
            while (at < line.size() && line[at] != ' ')
                ++at;
            while (at < line.size() && line[at] == ' ')
                ++at;
        }
        const QString path = QFile::decodeName(line.mid(at).trimmed());
        // Drops anonymous memory and names such as [heap]. A file can have several lines; the map
        // runs in ascending order, so the first holds its lowest address.
        if (!path.startsWith(QLatin1Char('/')) || seen.contains(path))
            continue;
        seen.insert(path);
        const quintptr start = line.left(line.indexOf('-')).toULongLong(nullptr, 16);
        // Both texts carry the " (deleted)" suffix when the file was removed, so they are compared
        // without cutting it off.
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

// --- Window iterators ----------------------------------------------------------------------------

CWindowIterator::CWindowIterator(int capacity)
    : m_capacity(capacity)
{
}

// The snapshot holds QPointers, so a window destroyed after First reads as null instead of a
// dangling pointer.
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
    if (m_current + 1 >= m_windows.size()) {
        m_current = m_windows.size();
        return nullptr;
    }
    return m_windows.at(++m_current).data();
}

bool CWindowIterator::OnEnumProc(QWidget* window)
{
    // Room is tested first, so OnWindow is no longer asked once the capacity is reached.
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
    // Qt lists only this process's widgets, so another pid leaves the list empty. Visibility is
    // judged while First runs, not at Next.
    return m_pid == QCoreApplication::applicationPid() && (!m_bVisibleOnly || window->isVisible());
}

// --- CFindKillProcess ----------------------------------------------------------------------------

qint64 CFindKillProcess::FindProcess(const QString& name, bool addExtension) const
{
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

// Every signal and wait uses the one pidfd, so none can reach another process that takes over the
// pid meanwhile.
bool CFindKillProcess::KillProcess(qint64 pid, bool force) const
{
    // FindProcess gives 0 when it finds nothing, so its result can be passed on unchecked and
    // fails here.
    if (pid <= 0)
        return false;
    const int process = openProcess(pid);
    if (process < 0)
        return errno == ESRCH;
    const bool ended = endProcess(process, force);
    ::close(process);
    return ended;
}

// --- CShellFileOp --------------------------------------------------------------------------------

bool CShellFileOp::AddSourceFile(const QString& path)
{
    m_sources.append(path);
    return true;
}

bool CShellFileOp::AddDestFile(const QString& path)
{
    m_destinations.append(path);
    return true;
}

void CShellFileOp::SetOperationFlags(unsigned operation, QWidget*, unsigned flags)
{
    m_operation = operation;
    m_flags = flags;
    m_bSetUp = true;
}

void CShellFileOp::SetOperationFlags(unsigned operation, QWidget* owner, bool silent, bool allowUndo,
                                     bool filesOnly, bool noConfirmation, bool noConfirmMkDir,
                                     bool renameOnCollision, bool simpleProgress)
{
    unsigned flags = 0;
    flags |= silent ? Silent : 0u;
    flags |= allowUndo ? AllowUndo : 0u;
    flags |= filesOnly ? FilesOnly : 0u;
    flags |= noConfirmation ? NoConfirmation : 0u;
    flags |= noConfirmMkDir ? NoConfirmMkDir : 0u;
    flags |= renameOnCollision ? RenameOnCollision : 0u;
    flags |= simpleProgress ? SimpleProgress : 0u;
    // The switches are now one mask: allowUndo with renameOnCollision alone gives 0x40 | 0x8 =
    // 0x48.
    SetOperationFlags(operation, owner, flags);
}

bool CShellFileOp::Go(bool* started, int* result, bool* aborted)
{
    // Three sources with two destinations are refused, as they can be neither paired nor sent to
    // one place. A delete ignores the destinations.
    const bool runnable = m_bSetUp && m_operation >= Move && m_operation <= Rename && !m_sources.isEmpty()
        && (m_operation == Delete || m_destinations.size() == 1 || m_destinations.size() == m_sources.size());
    if (started != nullptr)
        *started = runnable;
    // result and aborted keep the caller's values here; only started tells that nothing ran.
    if (!runnable)
        return false;
    const int code = Run();
    if (result != nullptr)
        *result = code;
    if (aborted != nullptr)
        *aborted = false;
    return code == 0;
}

// Needed before the object takes on another job: Go leaves lists and flags in place, so paths
// added later would join the old ones.
void CShellFileOp::Reset()
{
    m_bSetUp = false;
    m_sources.clear();
    m_destinations.clear();
    m_operation = 0;
    m_flags = 0;
}

// Takes the sources in order and stops at the first failure; what was already done is not undone.
int CShellFileOp::Run() const
{
    for (qsizetype i = 0; i < m_sources.size(); ++i) {
        const QString& source = m_sources.at(i);
        int code = 0;
        if (m_operation == Delete) {
            const QFileInfo info(source);
            if (m_flags & AllowUndo)
                code = QFile::moveToTrash(source) ? 0 : QFileDevice::RemoveError;
            else if (info.isDir() && !info.isSymLink())
                code = QDir(source).removeRecursively() ? 0 : QFileDevice::RemoveError;
            else if (QFile file(source); !file.remove())
                code = file.error();
        } else {
            // With more than one destination, Go has made sure that both lists are equally long,
            // so i is valid.
            code = Transfer(source, m_destinations.size() == 1 ? m_destinations.first() : m_destinations.at(i));
        }
        if (code != 0)
            return code;
    }
    return 0;
}

int CShellFileOp::Transfer(const QString& source, QString target) const
{
    const QFileInfo info(source);
    const int failure = m_operation == Copy ? QFileDevice::CopyError : QFileDevice::RenameError;
    if (!existsOrLinks(source))
        return failure;
    // A rename never goes into an existing folder; such a target counts as taken further down.
    if (m_operation == Rename) {
        // A bare new name stays in the source's folder.
        if (!target.contains(QLatin1Char('/')))
            target = info.dir().filePath(target);
    } else if (m_destinations.size() == 1 && (QFileInfo(target).isDir() || m_sources.size() > 1)) {
        // Several sources make the one destination a folder, created when missing; a single source
        // goes into it only if it already is one. /a/x.txt sent to the folder /b becomes /b/x.txt.
        if (!QDir().mkpath(target))
            return failure;
        target = QDir(target).filePath(info.fileName());
    }

    if (existsOrLinks(target)) {
        if (!(m_flags & RenameOnCollision))
            return failure;
        // Split so that only the last part is numbered: a taken /b/x.txt becomes /b/x (1).txt.
        QString name = QFileInfo(target).fileName();
        const QString folder = QFileInfo(target).path();
        if (!CFileNameVerify::MakeUnique(folder, name))
            return failure;
        target = QDir(folder).filePath(name);
    }

    // The copies and renames of single files below do not create missing parent folders.
    if (!QDir().mkpath(QFileInfo(target).path()))
        return failure;
    const bool folder = info.isDir() && !info.isSymLink();
    if (m_operation == Copy) {
        if (folder)
            return copyTree(source, target) ? 0 : failure;
        QFile file(source);
        return file.copy(target) ? 0 : file.error();
    }
    if (folder)
        return QDir().rename(source, target) ? 0 : failure;
    // QFile::rename falls back to copying and removing when a plain rename fails, for instance
    // across file systems.
    QFile file(source);
    return file.rename(target) ? 0 : file.error();
}
