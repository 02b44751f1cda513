#pragma once

// Shared by the fuzz targets: the application object, a scratch folder for the files a parser
// reads, and prompts that answer themselves.

#include <QtCore/QString>

#include <cstddef>
#include <cstdint>

namespace fuzz_support {

// The headless QApplication of the process, made on the first call, with the user's data folder
// in the scratch folder; windows, timers, pictures and the bus need it as they do in the program.
void startApplication();

// A path in the process's own scratch folder, which is removed when the process ends.
QString scratchPath(const QString& name);

// Writes the bytes as the whole file, creating its folder; false when that fails.
bool writeFile(const QString& path, const uint8_t* data, size_t size);

// Every message box and question answers with its default button at once.
void answerPromptsWithDefaults();

} // namespace fuzz_support
