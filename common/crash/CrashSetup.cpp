/*
 * Fills g_setup from the executable link, the user database, os-release, uname and sysconf, so
 * that code running in a crash only reads finished arrays. It uses Qt and library calls that
 * allocate, so captureProcess has to run before a crash and not from a handler. A source that
 * fails leaves the default of Setup or a fixed substitute.
 */
#include "common/crash/CrashInternals.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>

#include <cstring>

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

// What the installer captures of the process before any crash.

namespace crash_detail {

Setup g_setup;

namespace {

void copyPath(char* to, const QString& path)
{
    copyText(to, PathCapacity, QFile::encodeName(path).constData());
}

// Empty when the file or its entry is missing; the caller then keeps "Unknown".
QByteArray prettyOsName()
{
    QFile file(QStringLiteral("/etc/os-release"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith("PRETTY_NAME="))
            continue;
        QByteArray value = line.mid(12).trimmed();
        // Strips one pair of quotes, and only when both ends match.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

// The first three numbers of the kernel release ("6.1.0" of "6.1.0-18-amd64").
QByteArray kernelVersion()
{
    utsname names{};
    if (uname(&names) != 0)
        return "0.0.0";
    unsigned numbers[3] = {};
    const char* p = names.release;
    // Skips to the next digit, then reads a run of them; a number that is not there stays 0, so
    // "6.8" gives "6.8.0".
    for (unsigned& number : numbers) {
        while (*p != '\0' && (*p < '0' || *p > '9'))
            ++p;
        for (; *p >= '0' && *p <= '9'; ++p)
            number = number * 10 + static_cast<unsigned>(*p - '0');
    }
    return QByteArray::number(numbers[0]) + '.' + QByteArray::number(numbers[1]) + '.'
        + QByteArray::number(numbers[2]);
}

} // namespace

void captureProcess(const QString& crashFolder, const QString& fallbackFolder, const QString& reporterPath)
{
    copyPath(g_setup.crashFolder, crashFolder);
    copyPath(g_setup.fallbackFolder, fallbackFolder);
    copyPath(g_setup.reporterPath, reporterPath);

    char program[PathCapacity];
    // readlink adds no zero, so one byte is kept back for it.
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length > 0) {
        program[length] = '\0';
        copyText(g_setup.programPath, sizeof g_setup.programPath, program);
        copyText(g_setup.programFileName, sizeof g_setup.programFileName, fileNamePart(program));
        copyText(g_setup.programName, sizeof g_setup.programName, g_setup.programFileName);
        // Cuts at the last dot only: "tool.1.bin" becomes "tool.1".
        if (char* dot = std::strrchr(g_setup.programName, '.'))
            *dot = '\0';
    }

    passwd entry{};
    passwd* found = nullptr;
    char storage[4096];
    // A user without an entry gives 0 with a null result, so both are checked.
    if (getpwuid_r(getuid(), &entry, storage, sizeof storage, &found) == 0 && found != nullptr)
        copyText(g_setup.userName, sizeof g_setup.userName, found->pw_name);

    const QByteArray osName = prettyOsName();
    if (!osName.isEmpty())
        copyText(g_setup.osName, sizeof g_setup.osName, osName.constData());
    copyText(g_setup.osVersion, sizeof g_setup.osVersion, kernelVersion().constData());

    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    g_setup.processors = processors > 0 ? static_cast<int>(processors) : 1;
    const long page = sysconf(_SC_PAGESIZE);
    g_setup.pageSize = page > 0 ? page : 4096;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Seconds east of UTC, 7200 for UTC+2. It is fixed here, so a later change to or from daylight
    // saving time is not seen.
    g_setup.utcOffset = local.tm_gmtoff;
}

} // namespace crash_detail
