#pragma once

#include <QtCore/QByteArrayView>

#include <iostream>
#include <string>

namespace platform {

// Writes one log line (8-bit text, UTF-8) and its line end to the standard output stream in a
// single write, then flushes it. The log window shows that stream from several threads at once:
// a line written in one chunk is never split or mixed with another thread's text.
inline void writeLogLine(QByteArrayView text)
{
    std::string line;
    line.reserve(static_cast<size_t>(text.size()) + 1);
    line.append(text.data(), static_cast<size_t>(text.size()));
    line += '\n';
    std::cout.write(line.data(), static_cast<std::streamsize>(line.size()));
    std::cout.flush();
}

} // namespace platform
