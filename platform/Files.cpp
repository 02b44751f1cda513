#include "platform/Files.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool failed(const QSaveFile& file, QString* error)
{
    if (error != nullptr)
        *error = file.errorString();
    return false;
}

} // namespace

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    return writeWholeFileWith(path, [&bytes](QIODevice& file) { return writeAll(file, bytes.constData(), bytes.size()); },
                              error);
}

bool writeAll(QIODevice& device, const char* data, qint64 size)
{
    qint64 written = 0;
    while (written < size) {
        const qint64 taken = device.write(data + written, size - written);
        if (taken <= 0)
            return false;
        written += taken;
    }
    return true;
}

bool writeWholeFileWith(const QString& path, const std::function<bool(QIODevice& file)>& write, QString* error)
{
    QSaveFile file(path);
    // Unbuffered: every write reaches the system at once, so a write the disk refuses fails there
    // with the system's reason instead of in a later flush that cannot tell it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(file, error);
    // A writer that did not get every byte in (a full disk, a file-size limit) leaves the old file:
    // committing would put a truncated one in its place.
    if (!write(file) || !file.flush()) {
        // The reason is read before the cancel, which leaves the device closed.
        failed(file, error);
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return failed(file, error);
    return true;
}

int fileReadError(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat status{};
    const bool folder = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    ::close(fd);
    return folder ? EISDIR : 0;
}

} // namespace platform
