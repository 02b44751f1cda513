#include "common/crash/CrashReport.h"

#include "common/crash/CrashInternals.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The crash filter: it writes the crash files, then starts the reporter when the debugger and the
// build's age allow it.

namespace crash_detail {

namespace {

constexpr int BuildAgeLimitDays = 180;

std::atomic<bool> g_once{true};

std::time_t systemClock()
{
    return std::time(nullptr);
}

// The library's build time read as a local time, the way the build-age rule reads it.
std::time_t libraryBuildTime()
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* date = __DATE__;
    const char* time = __TIME__;
    std::tm built{};
    for (int month = 0; month < 12; ++month) {
        if (std::strncmp(date, months[month], 3) == 0)
            built.tm_mon = month;
    }
    built.tm_mday = std::atoi(date + 4);
    built.tm_year = std::atoi(date + 7) - 1900;
    built.tm_hour = std::atoi(time);
    built.tm_min = std::atoi(time + 3);
    built.tm_sec = std::atoi(time + 6);
    built.tm_isdst = -1;
    return std::mktime(&built);
}

std::time_t g_builtAt = libraryBuildTime();

// ---- files, the debugger and the reporter --------------------------------------------------------

char g_usedFolder[PathCapacity];

int createIn(const char* folder, const char* name)
{
    static char path[PathCapacity + 32];
    const size_t length = std::strlen(folder);
    if (length == 0 || length + std::strlen(name) + 2 > sizeof path)
        return -1;
    std::memcpy(path, folder, length);
    path[length] = '/';
    copyText(path + length + 1, sizeof path - length - 1, name);
    return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_SYNC, 0644);
}

// ERRORLOG.TXT in the crash folder, else in the fallback folder, which is then used for the rest.
int createReportFile()
{
    for (const char* folder : {g_setup.crashFolder, g_setup.fallbackFolder}) {
        const int fd = createIn(folder, "ERRORLOG.TXT");
        if (fd >= 0) {
            copyText(g_usedFolder, sizeof g_usedFolder, folder);
            return fd;
        }
    }
    return -1;
}

bool debuggerAttached()
{
    static char status[8192];
    return readSmallFile("/proc/self/status", status, sizeof status) > 0 && numberAfter(status, "TracerPid:") > 0;
}

long buildAgeDays()
{
    // The clock's UTC reading is taken for a local time, as the build time is.
    const double seconds = static_cast<double>(g_clock() - g_setup.utcOffset - g_builtAt);
    return static_cast<long>(seconds / 86400 + 0.5);
}

void closeDescriptorsAbove2Except(int kept)
{
    if (kept > 3)
        close_range(3, static_cast<unsigned>(kept - 1), 0);
    close_range(static_cast<unsigned>(kept + 1), ~0U, 0);
}

// Starts the reporter detached (a grandchild in a session of its own, in the crash folder); true
// when it was executed.
bool startReporter()
{
    if (g_setup.reporterPath[0] == '\0' || access(g_setup.reporterPath, X_OK) != 0)
        return false;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = _Fork();
    if (child == 0) {
        close(report[0]);
        const pid_t reporter = _Fork();
        if (reporter != 0)
            _exit(reporter > 0 ? 0 : 1);
        setsid();
        if (chdir(g_usedFolder) == 0) {
            closeDescriptorsAbove2Except(report[1]);
            char* const arguments[] = {g_setup.reporterPath, g_setup.programFileName, nullptr};
            execve(g_setup.reporterPath, arguments, environ);
        }
        const int error = errno;
        writeAll(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes on a successful exec; a failed one writes its error first.
    int error = 0;
    ssize_t got;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

} // namespace

std::time_t (*g_clock)() = &systemClock;

} // namespace crash_detail

using namespace crash_detail;

int CrashExceptionFilter(const CrashContext& context, const char16_t* place)
{
    if (!g_once.exchange(false))
        return 0;
    const int report = createReportFile();
    if (report < 0) {
        debugOutput("Error creating exception report\r\n");
        return 0;
    }
    collectModules();
    writeReport(report, context, place);
    close(report);

    const int dump = createIn(g_usedFolder, "CRASH.DMP");
    if (dump >= 0) {
        debugOutput("writing minidump\r\n");
        writeDump(dump, context);
        close(dump);
    }
    if (debuggerAttached() || buildAgeDays() >= BuildAgeLimitDays)
        return 0;
    return startReporter() ? 1 : 0;
}

void SetCrashBuildClock(std::time_t builtAt, std::time_t (*now)())
{
    g_builtAt = builtAt;
    g_clock = now != nullptr ? now : &systemClock;
}
