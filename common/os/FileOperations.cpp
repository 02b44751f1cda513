/*
 * Makes file names legal and unique, and runs queued move, copy, delete and rename jobs through
 * Qt's file classes. A caller adds sources and, except for a delete, destinations, sets the
 * operation with its flags, and then calls Go, which refuses an inconsistent job before touching
 * the disk. Run takes the sources in order and hands all but deletes to Transfer, which settles
 * the final target path. The job stays queued after Go until Reset clears it.
 */
#include "common/os/FileOperations.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

// Stops at the first failure and leaves what was already copied in place. Paths are rebuilt
// relative to the source: "/a/s/x.txt", copied from "/a/s" to "/b", becomes "/b/x.txt".
bool copyTree(const QString& source, const QString& target)
{
    if (!QDir().mkpath(target))
        return false;
    const QDir from(source);
    QDirIterator it(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString copy = QDir(target).filePath(from.relativeFilePath(path));
        const bool copied = it.fileInfo().isDir() && !it.fileInfo().isSymLink() ? QDir().mkpath(copy)
                                                                                 : QFile::copy(path, copy);
        if (!copied)
            return false;
    }
    return true;
}

// exists() follows links and is false for one whose target is gone, so the link itself is tested
// as well.
bool existsOrLinks(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

// --- CFileNameVerify -----------------------------------------------------------------------------

bool CFileNameVerify::MakeUnique(const QString& folder, QString& fileName)
{
    // Only the last dot splits the name, so a taken "data.tar.gz" becomes "data.tar (1).gz". A
    // name such as ".profile" has an empty stem and is refused.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= 0 ? fileName.mid(dot) : QString();
    const QString stem = dot >= 0 ? fileName.left(dot) : fileName;
    if (stem.isEmpty())
        return false;
    const QDir dir(folder);
    if (!QFileInfo::exists(dir.filePath(fileName)))
        return true;
    // The last number tried is m_nMaxUniqueCount + 1; when all are taken, fileName keeps its old
    // value.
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
    // Trimming comes last because a removal can bare a space: "? a.txt" gives "a.txt". The result
    // may be empty.
    return name.trimmed();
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
    SetOperationFlags(operation, owner, flags);
}

bool CShellFileOp::Go(bool* started, int* result, bool* aborted)
{
    // Destinations must be one for all sources or one per source: three sources with two
    // destinations are refused. A delete ignores them. The range test relies on Move and Rename
    // being the lowest and highest operation values.
    const bool runnable = m_bSetUp && m_operation >= Move && m_operation <= Rename && !m_sources.isEmpty()
        && (m_operation == Delete || m_destinations.size() == 1 || m_destinations.size() == m_sources.size());
    if (started != nullptr)
        *started = runnable;
    // On refusal only started has been written; result and aborted keep the caller's values.
    if (!runnable)
        return false;
    const int code = Run();
    if (result != nullptr)
        *result = code;
    if (aborted != nullptr)
        *aborted = false;
    return code == 0;
}

void CShellFileOp::Reset()
{
    m_bSetUp = false;
    m_sources.clear();
    m_destinations.clear();
    m_operation = 0;
    m_flags = 0;
}

int CShellFileOp::Run() const
{
    // The first failure ends the job with its code; sources handled before it are not rolled back.
    for (qsizetype i = 0; i < m_sources.size(); ++i) {
        const QString& source = m_sources.at(i);
        int code = 0;
        if (m_operation == Delete) {
            const QFileInfo info(source);
            // A link to a folder must go the plain file way, since removeRecursively would empty
            // the folder it points to.
            if (m_flags & AllowUndo)
                code = QFile::moveToTrash(source) ? 0 : QFileDevice::RemoveError;
            else if (info.isDir() && !info.isSymLink())
                code = QDir(source).removeRecursively() ? 0 : QFileDevice::RemoveError;
            else if (QFile file(source); !file.remove())
                code = file.error();
        } else {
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
    if (m_operation == Rename) {
        // A bare new name stays in the source's folder.
        if (!target.contains(QLatin1Char('/')))
            target = info.dir().filePath(target);
    } else if (m_destinations.size() == 1 && (QFileInfo(target).isDir() || m_sources.size() > 1)) {
        // The destination is a folder to put the source in, created if needed. With a single
        // source and no such folder, this branch is skipped and the destination is the new path
        // itself: "/a/x.txt" to "/b" makes "/b".
        if (!QDir().mkpath(target))
            return failure;
        target = QDir(target).filePath(info.fileName());
    }

    if (existsOrLinks(target)) {
        // Nothing is overwritten: without the flag a taken target fails, with it "x.txt" becomes
        // "x (1).txt" in the same folder.
        if (!(m_flags & RenameOnCollision))
            return failure;
        QString name = QFileInfo(target).fileName();
        const QString folder = QFileInfo(target).path();
        if (!CFileNameVerify::MakeUnique(folder, name))
            return failure;
        target = QDir(folder).filePath(name);
    }

    if (!QDir().mkpath(QFileInfo(target).path()))
        return failure;
    // A link to a folder counts as a file here, so its contents are not walked.
    const bool folder = info.isDir() && !info.isSymLink();
    if (m_operation == Copy) {
        if (folder)
            return copyTree(source, target) ? 0 : failure;
        QFile file(source);
        return file.copy(target) ? 0 : file.error();
    }
    if (folder)
        return QDir().rename(source, target) ? 0 : failure;
    // QFile::rename falls back to copying and removing the source when a plain rename is
    // impossible, as between volumes.
    QFile file(source);
    return file.rename(target) ? 0 : file.error();
}
