#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace platform {

// Writes the bytes to a temporary file beside the target and renames it over the target once
// it is complete, so a crash or a full disk never leaves half a file. False when it failed; the
// target is then as it was.
bool writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace platform
