#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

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
