/*
 * Holds one process-wide opener that openFinishedFile() consults at each call, so a replacement
 * counts from the next file on.
 */
#include "platform/FileOpener.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include <utility>

namespace platform {

namespace {

FileOpener& installedFileOpener()
{
    // Starts empty, which tests false, so the desktop is the default.
    static FileOpener opener;
    return opener;
}

} // namespace

void openFinishedFile(const QString& path)
{
    if (const FileOpener& opener = installedFileOpener()) {
        opener(path);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

FileOpener setFileOpener(FileOpener opener)
{
    return std::exchange(installedFileOpener(), std::move(opener));
}

} // namespace platform
