#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace testing_kit {

// Files of a test: written whole, creating their folders (a failure fails the test), and read
// back whole.

// Writes the file, creating its folders; a failure fails the test.
void writeFile(const QString& path, const QByteArray& content = "x");
// The file's bytes, or "<missing>" when it cannot be read.
QByteArray readFile(const QString& path);

} // namespace testing_kit
