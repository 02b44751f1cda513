/*
 * Ties library loading to the folder of the running program: a name is resolved there, and only a
 * library that did load is handed back.
 */
#include "platform/Library.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QLibrary>

namespace platform {

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

std::unique_ptr<QLibrary> loadProgramLibrary(const QString& fileName)
{
    auto library = std::make_unique<QLibrary>(QDir(programFolder()).absoluteFilePath(fileName));
    if (!library->load())
        return nullptr;
    return library;
}

} // namespace platform
