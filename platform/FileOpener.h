#pragma once

#include <QtCore/QString>

#include <functional>

namespace platform {

// Finished files (reports and the like) are handed to the desktop, which opens each with the
// application the user chose for its kind. Everything goes through one opener so that tests can
// put a recording one in its place and no application starts during a test run.
using FileOpener = std::function<void(const QString& path)>;

// Asks the installed opener, or else the desktop (a local-file URL of the path). Failures of the
// desktop are not reported: the file is there, the user can open it by hand.
void openFinishedFile(const QString& path);

// Puts an opener in place of the desktop and returns the one it replaces; an empty opener brings
// the desktop back. Main thread only.
FileOpener setFileOpener(FileOpener opener);

} // namespace platform
