#pragma once

// What the import benchmarks' bare reads share: writing their input files, reading a file's bytes
// with stdio, and reading every number field of a text with std::from_chars.

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

// Writes a benchmark's input file; one that cannot be written is said on standard error, and the
// cases reading it then fail on their own checks.
inline void WriteBenchFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

// The whole file read with stdio into the buffer, which keeps its room from one call to the next;
// false when the file does not open.
inline bool ReadBenchBytes(const QString& path, std::vector<char>& bytes)
{
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (file == nullptr)
        return false;
    std::fseek(file, 0, SEEK_END);
    bytes.resize(std::size_t(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return true;
}

// The end of the line that starts at `at`: the next line feed, found with memchr.
inline const char* NextLineFeed(const char* at, const char* end)
{
    const auto* found = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
    return found ? found : end;
}

// The end of the line that starts at `at` when a carriage return, a line feed or a form feed ends
// one.
inline const char* NextLineBreak(const char* at, const char* end)
{
    while (at < end && *at != '\n' && *at != '\r' && *at != '\f')
        ++at;
    return at;
}

// Every field between the separators of every line of the bytes read with std::from_chars: the sum
// of the numbers (for the optimizer to keep), their count in `numbers`.
template <class FindLineEnd>
double SumFieldNumbers(const std::vector<char>& bytes, char separator, FindLineEnd findLineEnd, int& numbers)
{
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    double sum = 0;
    numbers = 0;
    while (at < end) {
        const char* const lineEnd = findLineEnd(at, end);
        for (const char* field = at; field < lineEnd;) {
            double value = 0;
            if (std::from_chars(field, lineEnd, value).ec == std::errc()) {
                sum += value;
                ++numbers;
            }
            const auto* next = static_cast<const char*>(std::memchr(field, separator, std::size_t(lineEnd - field)));
            field = next ? next + 1 : lineEnd;
        }
        at = lineEnd + 1;
    }
    return sum;
}
