#include "booter/TempDownload.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kTemporaryNameTries = 16;
constexpr size_t kCopyBlock = 64 * 1024;

// An open file or folder, closed with the object.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes it, answering the system's error number of the close (0 when it went well).
    int close()
    {
        const int result = ::close(std::exchange(m_fd, -1));
        return result == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString WithoutTrailingSlash(const QString& path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed;
}

// One pass over a pending update, for one program folder's owner.
class UpdateMover
{
public:
    explicit UpdateMover(uid_t owner) : m_owner(owner) {}

    // The files of the opened source folder moved into the opened destination folder.
    int MoveFolder(int source, int destination, const QString& sourcePath, const QString& destinationPath)
    {
        int moved = 0;
        for (const QByteArray& name : EntriesOf(source)) {
            const QString entryPath = sourcePath + QFile::decodeName(name);
            struct stat entry{};
            // An entry that cannot even be looked at is skipped.
            if (::fstatat(source, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
                Refuse(entryPath, SystemReason(errno));
                continue;
            }
            if (S_ISLNK(entry.st_mode))
                Refuse(entryPath, QStringLiteral("it is a symbolic link"));
            else if (S_ISDIR(entry.st_mode))
                moved += MoveSubFolder(source, destination, name, entryPath, destinationPath + QFile::decodeName(name));
            else if (S_ISREG(entry.st_mode))
                moved += MoveFile(source, destination, name, entryPath) ? 1 : 0;
            else
                Refuse(entryPath, QStringLiteral("it is not a plain file"));
        }
        return moved;
    }

    // Why a file or folder opened from the update is not taken; empty when it is.
    QString Distrust(const struct stat& entry) const
    {
        if (entry.st_uid != m_owner && entry.st_uid != 0)
            return QStringLiteral("it belongs to user %1, neither the program folder's owner nor root").arg(entry.st_uid);
        if ((entry.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            return QStringLiteral("others than its owner may write it");
        return {};
    }

    // One line on standard error for an entry left in the update.
    static void Refuse(const QString& path, const QString& reason)
    {
        std::fprintf(stderr, "ZEMI: %s stays in TempDownload: %s\n", qPrintable(path), qPrintable(reason));
        std::fflush(stderr);
    }
    // One line on standard error for an update left whole.
    static void RefuseAll(const QString& path, const QString& reason)
    {
        std::fprintf(stderr, "ZEMI: the update in %s is not applied: %s\n", qPrintable(path), qPrintable(reason));
        std::fflush(stderr);
    }

private:
    static std::vector<QByteArray> EntriesOf(int folder)
    {
        std::vector<QByteArray> names;
        DIR* listing = ::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
        if (listing == nullptr)
            return names;
        // The listing reads from the start of the folder whatever the shared offset.
        ::rewinddir(listing);
        while (const dirent* entry = ::readdir(listing)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        }
        ::closedir(listing);
        return names;
    }

    int MoveSubFolder(int source, int destination, const QByteArray& name, const QString& sourcePath,
                      const QString& destinationPath)
    {
        const Descriptor from(::openat(source, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat opened{};
        if (!from.valid() || ::fstat(from.get(), &opened) != 0) {
            Refuse(sourcePath, SystemReason(errno));
            return 0;
        }
        if (const QString reason = Distrust(opened); !reason.isEmpty()) {
            Refuse(sourcePath, reason);
            return 0;
        }
        // Folders of the program folder are not made, and a link there is not followed.
        const Descriptor to(::openat(destination, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!to.valid()) {
            const int error = errno;
            Refuse(sourcePath, error == ENOENT ? QStringLiteral("the program folder has no folder %1").arg(destinationPath)
                                               : QStringLiteral("%1 is not a folder one can write into (%2)")
                                                     .arg(destinationPath, SystemReason(error)));
            return 0;
        }
        const int moved = MoveFolder(from.get(), to.get(), sourcePath + QLatin1Char('/'), destinationPath + QLatin1Char('/'));
        // Fails, harmlessly, while anything is left in it.
        ::unlinkat(source, name.constData(), AT_REMOVEDIR);
        return moved;
    }

    bool MoveFile(int source, int destination, const QByteArray& name, const QString& sourcePath)
    {
        const Descriptor input(::openat(source, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat file{};
        if (!input.valid() || ::fstat(input.get(), &file) != 0) {
            Refuse(sourcePath, SystemReason(errno));
            return false;
        }
        QString reason = !S_ISREG(file.st_mode) ? QStringLiteral("it is not a plain file") : Distrust(file);
        struct stat existing{};
        if (reason.isEmpty() && ::fstatat(destination, name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISDIR(existing.st_mode))
            reason = QStringLiteral("the program folder has a folder of that name");
        if (reason.isEmpty())
            reason = ReplaceWhole(input.get(), file.st_mode, destination, name);
        if (!reason.isEmpty()) {
            Refuse(sourcePath, reason);
            return false;
        }
        ::unlinkat(source, name.constData(), 0);
        return true;
    }

    // Copies the input under a temporary name beside the destination's file and renames it over
    // that file; empty when done, else the reason, with the destination as it was.
    static QString ReplaceWhole(int input, mode_t mode, int destination, const QByteArray& name)
    {
        QByteArray temporary;
        Descriptor output;
        for (int attempt = 0; attempt < kTemporaryNameTries && !output.valid(); ++attempt) {
            temporary = "." + name + ".update-" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
            output = Descriptor(::openat(destination, temporary.constData(),
                                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
            if (!output.valid() && errno != EEXIST)
                break;
        }
        if (!output.valid())
            return QStringLiteral("no file can be written beside it (%1)").arg(SystemReason(errno));

        int error = CopyAll(input, output.get());
        if (error == 0 && ::fchmod(output.get(), mode & 0777) != 0)
            error = errno;
        if (error == 0 && ::fsync(output.get()) != 0)
            error = errno;
        if (const int closeError = output.close(); error == 0)
            error = closeError;
        if (error == 0 && ::renameat(destination, temporary.constData(), destination, name.constData()) != 0)
            error = errno;
        if (error != 0) {
            ::unlinkat(destination, temporary.constData(), 0);
            return QStringLiteral("it could not be copied (%1)").arg(SystemReason(error));
        }
        return {};
    }

    // 0 when every byte went over, else the system's error number.
    static int CopyAll(int input, int output)
    {
        std::vector<char> buffer(kCopyBlock);
        for (;;) {
            const ssize_t count = ::read(input, buffer.data(), buffer.size());
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                return errno;
            if (count == 0)
                return 0;
            for (ssize_t written = 0; written < count;) {
                const ssize_t step = ::write(output, buffer.data() + written, static_cast<size_t>(count - written));
                if (step < 0 && errno == EINTR)
                    continue;
                if (step <= 0)
                    return step < 0 ? errno : ENOSPC;
                written += step;
            }
        }
    }

    uid_t m_owner;
};

} // namespace

int MoveTempDownload(const QString& source, const QString& destination)
{
    const QString sourcePath = WithoutTrailingSlash(source);
    const Descriptor to(::open(QFile::encodeName(destination).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat folder{};
    if (!to.valid() || ::fstat(to.get(), &folder) != 0) {
        UpdateMover::RefuseAll(sourcePath, QStringLiteral("the program folder cannot be opened (%1)").arg(SystemReason(errno)));
        return 0;
    }
    // Without a trailing "/" the last name is not followed when it is a link.
    const Descriptor from(::open(QFile::encodeName(sourcePath).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!from.valid()) {
        // No pending update: nothing to say.
        if (errno == ENOENT)
            return 0;
        const int error = errno;
        UpdateMover::RefuseAll(sourcePath, error == ELOOP     ? QStringLiteral("it is a symbolic link")
                                           : error == ENOTDIR ? QStringLiteral("it is not a folder")
                                                              : SystemReason(error));
        return 0;
    }
    UpdateMover mover(folder.st_uid);
    struct stat opened{};
    if (::fstat(from.get(), &opened) != 0) {
        UpdateMover::RefuseAll(sourcePath, SystemReason(errno));
        return 0;
    }
    if (const QString reason = mover.Distrust(opened); !reason.isEmpty()) {
        UpdateMover::RefuseAll(sourcePath, reason);
        return 0;
    }
    return mover.MoveFolder(from.get(), to.get(), sourcePath + QLatin1Char('/'), destination);
}

int ApplyPendingUpdate(const QString& folder)
{
    const int moved = MoveTempDownload(folder + QStringLiteral("TempDownload/"), folder);
    // A link of that name is not a folder and stays, as does anything left in the folder.
    ::rmdir(QFile::encodeName(folder + QStringLiteral("TempDownload")).constData());
    return moved;
}
