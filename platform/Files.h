#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>

class QIODevice;

namespace platform {

// Writes the bytes to a temporary file beside the target and renames it over the target once
// it is complete, so a crash or a full disk never leaves half a file. False when it failed; the
// target is then as it was.
bool writeWholeFile(const QString& path, const QByteArray& bytes);
// The same for contents written into the device in several writes: a writer that returns false, or
// a write the device did not take whole, leaves the target as it was.
bool writeWholeFileWith(const QString& path, const std::function<bool(QIODevice& file)>& write);

// Why the file cannot be opened for reading, as the system's error number (ENOENT, EACCES, and
// EISDIR for a folder, which the system itself would open); 0 when it can be read.
int fileReadError(const QString& path);

} // namespace platform
