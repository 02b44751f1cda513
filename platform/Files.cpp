#include "platform/Files.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool writeWholeFile(const QString& path, const QByteArray& bytes)
{
    return writeWholeFileWith(path, [&bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); });
}

bool writeWholeFileWith(const QString& path, const std::function<bool(QIODevice& file)>& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A write cut short by the disk or a file-size limit shows only in the flush; committing then
    // would put a truncated file in place of the old one.
    if (!write(file) || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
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
