#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace test_files {

// Writes the file, creating its folders; a failure fails the test.
void writeFile(const QString& path, const QByteArray& content = "x");
// The file's bytes, or "<missing>" when it cannot be read.
QByteArray readFile(const QString& path);

} // namespace test_files
