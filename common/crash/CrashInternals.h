#pragma once

#include "common/crash/CrashReport.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <climits>
#include <cstddef>
#include <ctime>

// What the crash report writer's files share. Nothing here may allocate or lock once a crash has
// begun: the state a report needs is captured by the installer (process) and by CrashThreadScope
// (thread), and the buffers are static. The names stay inside the library.

namespace crash_detail __attribute__((visibility("hidden"))) {

constexpr int TextCapacity = 512;
constexpr int PathCapacity = PATH_MAX;

constexpr quint32 AccessViolation = 0xC0000005;

// What the installer captures of the process (CrashSetup.cpp).
struct Setup
{
    char crashFolder[PathCapacity] = {};
    char fallbackFolder[PathCapacity] = {};
    char reporterPath[PathCapacity] = {};
    char programPath[PathCapacity] = "Unknown";
    char programFileName[PathCapacity] = "Unknown";
    char programName[PathCapacity] = "Unknown";
    char userName[TextCapacity] = "Unknown";
    char osName[TextCapacity] = "Unknown";
    char osVersion[TextCapacity] = "0.0.0";
    int processors = 1;
    long utcOffset = 0;
    long pageSize = 4096;
};

extern Setup g_setup;

void captureProcess(const QString& crashFolder, const QString& fallbackFolder, const QString& reporterPath);

// The clock the report and the build-age rule read (CrashReport.cpp).
extern std::time_t (*g_clock)();

// ---- system calls that may meet bad memory or short writes (CrashSystemCalls.cpp) ---------------

int currentThreadId();
bool writeAll(int fd, const void* data, size_t size);
void debugOutput(const char* text);
bool readMemory(void* to, quint64 from, size_t size);
int readSmallFile(const char* path, char* buffer, int capacity);
long long numberAfter(const char* text, const char* key);
const char* fileNamePart(const char* path);
void copyText(char* to, size_t capacity, const char* from);

// ---- the report's own formatter and dates (CrashFormatter.cpp) ----------------------------------

// printf for the report: %s (UTF-8), %ls (UTF-16), %c, %d, %u, %x with "-", "0", a width and
// "l"/"ll" for 64-bit numbers. One call yields at most 1024 characters.
class ReportText
{
public:
    explicit ReportText(int fd);

    void format(const char* pattern, ...);

    void finish() { flush(); }

private:
    void put(char16_t c);
    void flush();
    void number(unsigned long long value, unsigned base, bool negative, int width, bool left, bool zeros);
    void pad(int count, char16_t c);
    void utf16(const char16_t* text);
    void utf8(const char* text);

    int m_fd;
    int m_callStart = 0;
};

void formatLocalTime(char* text, std::time_t utc);

// ---- mappings, modules, the backtrace and the module list (CrashModules.cpp) --------------------

void collectModules();
const char* moduleFileNameOf(quint64 address);
quint64 mappingEndOf(quint64 address);
void writeBacktrace(ReportText& out, const CrashContext& c);
void writeModules(ReportText& out);

// ---- the report (CrashErrorLog.cpp) and the dump (CrashDump.cpp) --------------------------------

quint64 stackBaseOf(const CrashContext& c);
void writeReport(int fd, const CrashContext& c, const char16_t* place);
void writeDump(int fd, const CrashContext& c);

} // namespace crash_detail
