/*
 * Cuts and joins path texts, and creates, copies, deletes and examines the files and folders they
 * name, through Qt and, for drive kinds and write permission, through direct Linux calls. The
 * small helpers at the top define what a separator, a stored name and a real folder are, and the
 * public functions build on them. A folder copy runs from ZEMICopyDirectory, which calls itself
 * for each subfolder, through ZEMICopyFileIfAbsent to copyFileWhole. Symbolic links get special
 * care throughout, because Qt's existence and folder tests look at the link's target and not at
 * the link.
 */
#include "common/files/ZEMIPaths.h"

#include "common/text/ZEMINumbers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>

#include <algorithm>

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

qsizetype lastSeparator(const QString& path)
{
    // lastIndexOf gives -1 for a missing character, so the larger result is the later separator,
    // or -1 when the path has neither.
    return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
}

QString joined(const QString& folder, const QString& name)
{
    return folder + u'/' + name;
}

// A lone root separator is kept: it names a folder.
QString withoutTrailingSeparators(const QString& path)
{
    qsizetype length = path.size();
    // "a//" becomes "a" and "///" becomes "/"; empty text stays empty.
    while (length > 1 && isSeparator(path[length - 1]))
        --length;
    return path.left(length);
}

// NoDotAndDotDot matters for the recursive deletion, which would otherwise climb into the parent
// through "..".
constexpr QDir::Filters everyEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// A symbolic link is an entry of its folder, never a folder to walk into.
bool isRealFolder(const QFileInfo& entry)
{
    // isDir follows a link to its target, so the link itself has to be ruled out separately.
    return entry.isDir() && !entry.isSymLink();
}

// Written to a temporary name and renamed into place, so the target never holds half a file.
void copyFileWhole(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return;
    while (!in.atEnd()) {
        // Read in pieces of 65536 bytes, so a large file is never held in memory whole. An empty
        // piece before the end means that reading failed; cancelWriting then makes the commit
        // below fail and leaves the target as it was.
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            break;
        }
    }
    if (out.commit())
        QFile::setPermissions(target, in.permissions());
}

// The value of the leading sign and digits, as the C run time reads an integer; 0 without digits.
qint64 leadingInteger(const QString& text)
{
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'+' || text[end] == u'-'))
        ++end;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    bool ok = false;
    // "12abc" gives 12 and "-7" gives -7. A number beyond 64 bits makes the conversion fail and so
    // gives 0 as well.
    const qint64 value = QStringView(text).left(end).toLongLong(&ok);
    return ok ? value : 0;
}

QString storedName(const QString& folder, const QString& name)
{
    // The spelling as given wins where the file system holds more than one.
    const QFileInfo asGiven(joined(folder, name));
    // exists is false for a link whose target is missing, yet the link is an entry of that name,
    // hence the second test.
    if (asGiven.exists() || asGiven.isSymLink())
        return name;
    // Sorted by name, so that among several spellings the same one is chosen on each call.
    const QStringList entries = QDir(folder).entryList(everyEntry, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
}

// The device's own flag; for a partition the flag sits on its disk, one level up.
bool onRemovableDevice(dev_t device)
{
    // For device 8:17 this resolves the link /sys/dev/block/8:17 to the device's real folder. The
    // link must be resolved first: only there is the folder above a partition that of its disk.
    const QString node =
        QFileInfo(QStringLiteral("/sys/dev/block/%1:%2").arg(major(device)).arg(minor(device))).canonicalFilePath();
    if (node.isEmpty())
        return false;
    for (const QString& flag : {joined(node, QStringLiteral("removable")),
                                joined(ZEMIExtractFilePath(node), QStringLiteral("removable"))}) {
        QFile file(flag);
        // The first flag file that opens decides. A partition has none of its own, so the loop
        // goes on to its disk.
        if (file.open(QIODevice::ReadOnly))
            return file.readAll().trimmed() == "1";
    }
    return false;
}

DriveType driveTypeOfFileSystem(quint32 type)
{
    switch (type) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case CODA_SUPER_MAGIC:
    case AFS_SUPER_MAGIC:
    case AFS_FS_MAGIC:
    case CEPH_SUPER_MAGIC:
    case V9FS_MAGIC:
        return DriveType::Remote;
    case ISOFS_SUPER_MAGIC:
    case UDF_SUPER_MAGIC:
        return DriveType::CdRom;
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
        return DriveType::RamDisk;
    default:
        return DriveType::Fixed;
    }
}

} // namespace

QString ZEMIGetModulePath()
{
    // The kernel keeps this link to the running executable, so the answer depends neither on the
    // working directory nor on how the program was started.
    return ZEMIExtractFilePath(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
}

QString ZmGetModulePath()
{
    return ZEMIGetModulePath();
}

QString ZmGetAppDataPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString ZmGetMyDocumentsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString ZmGetZemiDocumentsPath()
{
    const QString documents = ZmGetMyDocumentsPath();
    // Without this test an unknown documents folder would lead to "/ZEMI/" in the root.
    if (documents.isEmpty())
        return QString();
    const QString folder = joined(documents, QStringLiteral("ZEMI/"));
    // mkdir also answers false for a folder that is already there, so its result is not used; the
    // path is returned either way.
    QDir().mkdir(folder);
    return folder;
}

QString ZmGetTempPath()
{
    return QDir::tempPath() + u'/';
}

void ZEMICopyDirectory(const QString& source, const QString& target, const QString& mask)
{
    ZEMICreateDirectory(target);
    const QDir folder(source);
    // Links to folders are left out, so a link pointing back up the tree cannot make the walk
    // endless. The mask does not apply to folders: each one is created in the target even when
    // none of its files match.
    const QFileInfoList subfolders =
        folder.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::NoSort);
    for (const QFileInfo& subfolder : subfolders)
        ZEMICopyDirectory(subfolder.filePath(), joined(target, subfolder.fileName()), mask);

    // The mask is a single wildcard pattern, and Qt matches it without regard to case: "*.txt"
    // also takes "A.TXT".
    const QStringList patterns{mask.isEmpty() ? QStringLiteral("*") : mask};
    const QFileInfoList files = folder.entryInfoList(patterns, QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo& file : files) {
        ZEMICopyFileIfAbsent(file.filePath(), joined(target, file.fileName()));
    }
}

void ZEMICopyFileIfAbsent(const QString& source, const QString& target)
{
    // A link with a missing target does not count as existing, so it is asked about separately and
    // left untouched.
    if (!ZEMIFileExists(target) && !QFileInfo(target).isSymLink())
        copyFileWhole(source, target);
}

bool ZEMICreateDirectory(const QString& folder)
{
    // Trailing separators must go before the path is cut: "a/b/" would otherwise be split into
    // "a/b" and an empty last name.
    const QString path = withoutTrailingSeparators(QString(folder).replace(u'\\', u'/'));
    if (path.isEmpty())
        return false;
    if (ZEMIIsDirectory(path))
        return true;
    const qsizetype separator = lastSeparator(path);
    if (separator >= 0) {
        // For "/a" the separator is at 0 and the parent is "/"; cutting there would leave it
        // empty.
        const QString parent = separator == 0 ? path.left(1) : path.left(separator);
        // Calls itself until it meets a parent that exists or a name without a separator. For
        // "x/y/z" with only "x" present, "x/y" is made first and then "x/y/z". A parent that
        // exists as a file passes this test, but the mkdir below fails.
        if (!ZEMIFileExists(parent) && !ZEMICreateDirectory(parent))
            return false;
    }
    return QDir().mkdir(path);
}

bool ZEMIDeleteDirectory(const QString& folder, bool recurse)
{
    // A folder that is missing lists no entries, so the answer is then true.
    const QFileInfoList entries = QDir(folder).entryInfoList(everyEntry, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (isRealFolder(entry)) {
            // Without recurse a subfolder is passed over and does not count as a failure. Links
            // take the other branch, where the link is removed and its target stays.
            if (recurse && !ZEMIDeleteDirectory(entry.filePath(), true))
                return false;
        } else if (!QFile::remove(entry.filePath())) {
            return false;
        }
    }
    return true;
}

bool ZEMIDeleteFile(const QString& file)
{
    return !file.isEmpty() && QFile::remove(file);
}

bool ZEMIFileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool ZEMIIsDirectory(const QString& path)
{
    const QString folder = withoutTrailingSeparators(path);
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

QString ZEMIExtractFileExt(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot < 0 ? path : path.mid(dot);
}

QString ZEMIExtractFileName(const QString& path)
{
    return path.mid(lastSeparator(path) + 1);
}

QString ZEMIExtractFilePart(const QString& path)
{
    const QString name = ZEMIExtractFileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the last full stop cuts: "a.tar.gz" gives "a.tar", and ".profile" gives empty text.
    return dot < 0 ? QString() : name.left(dot);
}

QString ZEMIExtractFilePath(const QString& path)
{
    const qsizetype separator = lastSeparator(path);
    return separator < 0 ? QString() : path.left(separator);
}

QString ZEMIGetUniqueFileName(const QString& path)
{
    // The extension is the file name's own: a full stop in a folder name would send the new name
    // into another folder.
    const QString name = ZEMIExtractFileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    QString base = path.left(path.size() - extension.size());

    qint64 counter = 0;
    const qsizetype open = base.lastIndexOf(u'(');
    if (base.endsWith(u')') && open >= 0) {
        // The length leaves out both brackets: for "a (12)", size 6 and bracket at 2, it takes 2
        // characters from index 3, which is "12".
        const QString number = base.mid(open + 1, base.size() - open - 2);
        if (ZEMIIsNumber(number)) {
            counter = leadingInteger(number);
            // The space before the bracket goes too, since the new name brings its own. A taken "a
            // (2).txt" thus has base "a" and counter 2, and "a (3).txt" is tried next.
            base.truncate(open > 0 && base[open - 1] == u' ' ? open - 1 : open);
        }
    }

    QString candidate = path;
    while (ZEMIFileExists(candidate))
        candidate = QStringLiteral("%1 (%2)%3").arg(base, QString::number(++counter), extension);
    return candidate;
}

QString ZmTransformPath(const QString& path)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QString root = !path.isEmpty() && isSeparator(path.front()) ? QStringLiteral("/") : QString();
    QStringList stored;
    // Works from left to right, because each component is looked up in the folder as already
    // corrected. If "x" is missing in "/A/x/y" and "A" is stored as "a", the result is "/a//".
    for (const QString& component : path.split(separators, Qt::SkipEmptyParts)) {
        // Below a component that was not found there is nothing to find.
        const bool parentFound = stored.isEmpty() || !stored.last().isEmpty();
        const QString folder = root + stored.join(u'/');
        stored.append(parentFound ? storedName(folder.isEmpty() ? QStringLiteral(".") : folder, component) : QString());
    }
    return root + stored.join(u'/');
}

DriveType getDriveType(const QString& path)
{
    // Made absolute so that the climb below surely ends at "/", where the size test stops it.
    QString probe = QFileInfo(path.isEmpty() ? QStringLiteral(".") : path).absoluteFilePath();
    while (!QFileInfo::exists(probe) && probe.size() > 1)
        probe = QFileInfo(probe).path();

    const QByteArray native = QFile::encodeName(probe);
    struct statfs fileSystem = {};
    struct stat status = {};
    if (::statfs(native.constData(), &fileSystem) != 0 || ::stat(native.constData(), &status) != 0)
        return DriveType::NoRootDir;
    // Cut to 32 bits because some of the constants, such as CIFS_SUPER_MAGIC, have the top bit set
    // and would not match a sign-extended value.
    const DriveType type = driveTypeOfFileSystem(static_cast<quint32>(fileSystem.f_type));
    // Fixed is also the answer for each file system not listed, so only then is the device asked.
    // A disc or a network folder keeps its kind.
    if (type == DriveType::Fixed && onRemovableDevice(status.st_dev))
        return DriveType::Removable;
    return type;
}

bool ZmMayWriteFile(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    struct stat status {};
    if (::stat(file.constData(), &status) == 0)
        return S_ISREG(status.st_mode) && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0
               && ::access(file.constData(), W_OK) == 0;
    const QString folder = QFileInfo(path).absolutePath();
    return QFileInfo(folder).isDir() && ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}
