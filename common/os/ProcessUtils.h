#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

class QWidget;

// Legal and unique file names.
class CFileNameVerify
{
public:
    static constexpr int m_nMaxUniqueCount = 1000;

    // Leaves the name as it is when the folder has nothing of that name, else makes it
    // "<stem> (<n>)<extension>" with the first free n from 1 to m_nMaxUniqueCount + 1. False, and
    // the name unchanged, when the stem is empty or every number is taken.
    static bool MakeUnique(const QString& folder, QString& fileName);
    // The name without \ / : * ? " < > | and without white space at either end.
    static QString RemoveIllegal(const QString& fileName);
};

// The version resource of a file. Executables and libraries here carry none, so Create always
// fails and every text is empty, every number 0 and the date the time value 0.
class CFileVersionInfo
{
public:
    CFileVersionInfo() = default;
    CFileVersionInfo(const CFileVersionInfo&) = default;
    CFileVersionInfo& operator=(const CFileVersionInfo&) = default;
    virtual ~CFileVersionInfo() = default;

    int Create(const QString& path);
    int Create(quintptr module);

    QString GetCompanyName() const { return {}; }
    QString GetFileDescription() const { return {}; }
    QString GetFileVersion() const { return {}; }
    QString GetInternalName() const { return {}; }
    QString GetLegalCopyright() const { return {}; }
    QString GetOriginalFileName() const { return {}; }
    QString GetProductName() const { return {}; }
    QString GetProductVersion() const { return {}; }
    QString GetComments() const { return {}; }
    QString GetLegalTrademarks() const { return {}; }
    QString GetPrivateBuild() const { return {}; }
    QString GetSpecialBuild() const { return {}; }

    quint16 GetFileVersion(int) const { return 0; }
    quint16 GetProductVersion(int) const { return 0; }
    quint32 GetFileFlags() const { return 0; }
    quint32 GetFileFlagsMask() const { return 0; }
    quint32 GetFileOs() const { return 0; }
    quint32 GetFileType() const { return 0; }
    quint32 GetFileSubtype() const { return 0; }
    QDateTime GetFileDate() const { return QDateTime::fromSecsSinceEpoch(0); }

protected:
    virtual void Reset() {}
};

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

// A file operation on lists of paths, used inside the common library: move (1), copy (2),
// delete (3) or rename (4). Each source goes to the destination of the same position, or all to
// the one destination (into it when it is a folder). Flags: allow undo (0x40) moves deleted
// paths to the trash, rename on collision (0x8) gives a taken target a unique name; without it a
// taken target fails the operation. The other flags change nothing here.
class CShellFileOp
{
public:
    enum Operation : unsigned { Move = 1, Copy = 2, Delete = 3, Rename = 4 };
    enum Flag : unsigned {
        Silent = 0x4,
        AllowUndo = 0x40,
        FilesOnly = 0x80,
        NoConfirmation = 0x10,
        NoConfirmMkDir = 0x200,
        RenameOnCollision = 0x8,
        SimpleProgress = 0x100,
    };

    CShellFileOp() = default;
    virtual ~CShellFileOp() = default;

    bool AddSourceFile(const QString& path);
    bool AddDestFile(const QString& path);
    const QStringList& GetSourceFileList() const { return m_sources; }
    const QStringList& GetDestFileList() const { return m_destinations; }
    // No progress is shown here, so the title is not kept.
    void SetProgressDlgTitle(const QString&) {}

    // The owner window is not kept: nothing here asks or shows progress.
    void SetOperationFlags(unsigned operation, QWidget* owner, unsigned flags);
    void SetOperationFlags(unsigned operation, QWidget* owner, bool silent, bool allowUndo, bool filesOnly,
                           bool noConfirmation, bool noConfirmMkDir, bool renameOnCollision, bool simpleProgress);

    // Runs the operation when it was set up with a known code, at least one source and, but for
    // a delete, one destination or one per source. True when it ran and every path succeeded;
    // started, the result code (0, or the QFileDevice::FileError of the path that failed and
    // stopped it) and the aborted indicator (never set: nothing asks the user) are handed back.
    bool Go(bool* started = nullptr, int* result = nullptr, bool* aborted = nullptr);

    void Reset();

private:
    int Run() const;
    int Transfer(const QString& source, QString target) const;

    bool m_bSetUp = false;
    QStringList m_sources;
    QStringList m_destinations;
    unsigned m_operation = 0;
    unsigned m_flags = 0;
};
