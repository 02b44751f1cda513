#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <functional>

class QIODevice;

namespace platform {

// Writes the bytes to a temporary file beside the target and renames it over the target once
// it is complete, so a crash or a full disk never leaves half a file. False when it failed; the
// target is then as it was, and `error` (when given) holds the system's reason.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// The same for contents written into the device in several writes: a writer that returns false, or
// a write the device did not take whole, leaves the target as it was.
bool writeWholeFileWith(const QString& path, const std::function<bool(QIODevice& file)>& write,
                        QString* error = nullptr);

// Writes the bytes whole into the device, going on after a write that the device took in part:
// a file cut short by a full disk or a size limit takes part of a write without a word, and only
// the next write fails with the system's reason, which the device then holds. False when the
// bytes did not all go in.
bool writeAll(QIODevice& device, const char* data, qint64 size);

// Why the file cannot be opened for reading, as the system's error number (ENOENT, EACCES, and
// EISDIR for a folder, which the system itself would open); 0 when it can be read.
int fileReadError(const QString& path);

} // namespace platform
