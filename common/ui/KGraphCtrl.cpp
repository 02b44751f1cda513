/*
 * Holds one process-wide path behind a mutex, so that a reader on one thread never sees a string
 * half replaced by another.
 */
#include "common/ui/KGraphCtrl.h"

#include "platform/Library.h"

#include <mutex>

namespace {

std::mutex g_pathLock;
QString g_libraryPath;

} // namespace

QString GetKGraphLibraryPath()
{
    std::lock_guard<std::mutex> lock(g_pathLock);
    return g_libraryPath.isEmpty() ? platform::programFolder() + QStringLiteral("/libZemiKGraph.so") : g_libraryPath;
}

void SetKGraphLibraryPath(const QString& path)
{
    std::lock_guard<std::mutex> lock(g_pathLock);
    g_libraryPath = path;
}
