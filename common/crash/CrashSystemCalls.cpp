#include "common/crash/CrashInternals.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

// The crash report's system calls that may meet bad memory or short writes, and its small text
// helpers.

namespace crash_detail {

int currentThreadId()
{
    return static_cast<int>(gettid());
}

bool writeAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

void debugOutput(const char* text)
{
    writeAll(STDERR_FILENO, text, std::strlen(text));
}

// Reads memory of this process that may not be mapped: the kernel copies it, so a bad address
// is a failed call instead of a second fault.
bool readMemory(void* to, quint64 from, size_t size)
{
    if (size == 0)
        return true;
    iovec local{to, size};
    iovec remote{reinterpret_cast<void*>(from), size};
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

// The whole of a small file, cut to the buffer and ended by a zero; the length, -1 on failure.
int readSmallFile(const char* path, char* buffer, int capacity)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int length = 0;
    while (length < capacity - 1) {
        const ssize_t got = read(fd, buffer + length, static_cast<size_t>(capacity - 1 - length));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        length += static_cast<int>(got);
    }
    close(fd);
    buffer[length] = '\0';
    return length;
}

// The number after "<key>" in a "/proc" status text ("MemTotal:   16318412 kB"); -1 when absent.
long long numberAfter(const char* text, const char* key)
{
    const char* found = std::strstr(text, key);
    if (found == nullptr)
        return -1;
    const char* p = found + std::strlen(key);
    while (*p == ' ' || *p == '\t')
        ++p;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = value * 10 + (*p - '0');
    return value;
}

const char* fileNamePart(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\')
            name = p + 1;
    }
    return name;
}

void copyText(char* to, size_t capacity, const char* from)
{
    size_t i = 0;
    for (; i + 1 < capacity && from[i] != '\0'; ++i)
        to[i] = from[i];
    to[i] = '\0';
}

} // namespace crash_detail
