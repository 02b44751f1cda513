#pragma once

#include <QtCore/QString>

#include <memory>

class QLibrary;

namespace platform {

// The folder of the running program, where every library, plug-in and shipped document lives.
QString programFolder();

// Loads a library of the program folder by its file name, always by absolute path (never
// through a search path); null when it is missing or cannot be loaded.
std::unique_ptr<QLibrary> loadProgramLibrary(const QString& fileName);

} // namespace platform
