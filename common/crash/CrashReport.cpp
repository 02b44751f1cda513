#include "common/crash/CrashReport.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>

#define UNW_LOCAL_ONLY
#include <libunwind.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Nothing here may allocate or lock once a crash has begun: the state a report needs is captured
// by the installer (process) and by CrashThreadScope (thread), and the buffers are static.

namespace {

constexpr int TextCapacity = 512;
constexpr int PathCapacity = PATH_MAX;

// The output buffer: lines are formatted behind its content and it is written out as it fills.
constexpr int BufferCapacity = 8192;
constexpr int FlushThreshold = 7168;
constexpr int CallLimit = 1024;

constexpr quint32 AccessViolation = 0xC0000005;
constexpr quint32 CppException = 0xE06D7363;
constexpr quint64 StackDumpLimit = 0x3000;
constexpr quint64 DumpStackLimit = 1 << 20;
constexpr int BacktraceLimit = 256;
constexpr int BuildAgeLimitDays = 180;
constexpr size_t AlternateStackSize = 256 * 1024;
// A fault this far below a thread's stack is taken for its overflow.
constexpr quint64 GuardWindow = 1 << 20;
// UC_SIGCONTEXT_SS of the kernel's ucontext: the SS half of REG_CSGSFS is valid.
constexpr unsigned long SigcontextHasSs = 0x2;

const int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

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

Setup g_setup;
std::atomic<bool> g_installed{false};
std::atomic<bool> g_once{true};
std::atomic<int> g_crashingThread{0};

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
std::time_t (*g_clock)() = &systemClock;

thread_local const char16_t* t_place __attribute__((tls_model("initial-exec"))) = nullptr;
thread_local quint64 t_stackBase __attribute__((tls_model("initial-exec"))) = 0;
thread_local quint64 t_stackLow __attribute__((tls_model("initial-exec"))) = 0;

// ---- system calls that may meet bad memory or short writes ---------------------------------------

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

// ---- the report's own formatter ------------------------------------------------------------------

char16_t g_buffer[BufferCapacity];
int g_count = 0;

// printf for the report: %s (UTF-8), %ls (UTF-16), %c, %d, %u, %x with "-", "0", a width and
// "l"/"ll" for 64-bit numbers. One call yields at most 1024 characters.
class ReportText
{
public:
    explicit ReportText(int fd)
        : m_fd(fd)
    {
        g_count = 0;
    }

    void format(const char* pattern, ...)
    {
        if (g_count > FlushThreshold)
            flush();
        m_callStart = g_count;
        va_list args;
        va_start(args, pattern);
        for (const char* p = pattern; *p != '\0'; ++p) {
            if (*p != '%') {
                put(static_cast<unsigned char>(*p));
                continue;
            }
            ++p;
            bool left = false;
            bool zeros = false;
            for (; *p == '-' || *p == '0'; ++p)
                (*p == '-' ? left : zeros) = true;
            int width = 0;
            for (; *p >= '0' && *p <= '9'; ++p)
                width = width * 10 + (*p - '0');
            bool wide = false;
            for (; *p == 'l'; ++p)
                wide = true;
            switch (*p) {
            case 'd': {
                const long long value = wide ? va_arg(args, long long) : va_arg(args, int);
                const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                               : static_cast<unsigned long long>(value);
                number(magnitude, 10, value < 0, width, left, zeros);
                break;
            }
            case 'u':
            case 'x': {
                const unsigned long long value = wide ? va_arg(args, unsigned long long) : va_arg(args, unsigned);
                number(value, *p == 'x' ? 16 : 10, false, width, left, zeros);
                break;
            }
            case 'c':
                put(static_cast<unsigned char>(va_arg(args, int)));
                break;
            case 's':
                if (wide)
                    utf16(va_arg(args, const char16_t*));
                else
                    utf8(va_arg(args, const char*));
                break;
            case '%':
                put(u'%');
                break;
            default:
                va_end(args);
                return;
            }
        }
        va_end(args);
    }

    void finish() { flush(); }

private:
    void put(char16_t c)
    {
        if (g_count - m_callStart < CallLimit)
            g_buffer[g_count++] = c;
    }

    void flush()
    {
        writeAll(m_fd, g_buffer, static_cast<size_t>(g_count) * sizeof(char16_t));
        g_count = 0;
    }

    void number(unsigned long long value, unsigned base, bool negative, int width, bool left, bool zeros)
    {
        char digits[24];
        int length = 0;
        do {
            digits[length++] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value != 0);
        const int used = length + (negative ? 1 : 0);
        const int padding = width > used ? width - used : 0;
        if (!left && !zeros)
            pad(padding, u' ');
        if (negative)
            put(u'-');
        if (!left && zeros)
            pad(padding, u'0');
        while (length > 0)
            put(static_cast<char16_t>(digits[--length]));
        if (left)
            pad(padding, u' ');
    }

    void pad(int count, char16_t c)
    {
        for (; count > 0; --count)
            put(c);
    }

    void utf16(const char16_t* text)
    {
        for (; text != nullptr && *text != u'\0'; ++text)
            put(*text);
    }

    void utf8(const char* text)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(text);
        while (p != nullptr && *p != 0) {
            char32_t c = *p++;
            int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            if (extra > 0)
                c &= 0x3F >> extra;
            else if (c >= 0x80)
                c = 0xFFFD;
            for (; extra > 0; --extra) {
                if ((*p & 0xC0) != 0x80) {
                    c = 0xFFFD;
                    break;
                }
                c = (c << 6) | (*p++ & 0x3F);
            }
            if (c >= 0x10000) {
                put(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
                put(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            } else {
                put(static_cast<char16_t>(c));
            }
        }
    }

    int m_fd;
    int m_callStart = 0;
};

// ---- dates ---------------------------------------------------------------------------------------

// "%d/%d/%d %02d:%02d:%02d" (month, day, year) of a UTC time in local time, to two seconds.
void formatLocalTime(char* text, std::time_t utc)
{
    const long long local = static_cast<long long>(utc) + g_setup.utcOffset;
    long long days = local / 86400;
    long long seconds = local % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    // Civil date from a day count (days since 1970-01-01).
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shiftedMonth = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const long long month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    const long long parts[] = {month, day, year, seconds / 3600, seconds / 60 % 60, seconds % 60 / 2 * 2};
    char* out = text;
    for (int i = 0; i < 6; ++i) {
        char digits[24];
        int length = 0;
        long long value = parts[i];
        do {
            digits[length++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0);
        if (i >= 3 && length < 2)
            digits[length++] = '0';
        while (length > 0)
            *out++ = digits[--length];
        *out++ = i < 2 ? '/' : i == 2 ? ' ' : i < 5 ? ':' : '\0';
    }
}

// ---- mappings and modules ------------------------------------------------------------------------

struct Mapping
{
    quint64 start = 0;
    quint64 end = 0;
    quint64 offset = 0;
    const char* path = "";
};

// Reads /proc/self/maps line by line without allocating.
class MapsReader
{
public:
    MapsReader()
        : m_fd(open("/proc/self/maps", O_RDONLY | O_CLOEXEC))
    {
    }
    ~MapsReader()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    MapsReader(const MapsReader&) = delete;
    MapsReader& operator=(const MapsReader&) = delete;

    bool next(Mapping& mapping)
    {
        if (!readLine())
            return false;
        const char* p = m_line;
        mapping.start = hex(p);
        ++p;
        mapping.end = hex(p);
        skipField(p); // permissions
        mapping.offset = hex(p);
        skipField(p); // device
        skipField(p); // inode
        while (*p == ' ')
            ++p;
        mapping.path = p;
        return true;
    }

private:
    static quint64 hex(const char*& p)
    {
        while (*p == ' ')
            ++p;
        quint64 value = 0;
        for (;; ++p) {
            const char c = *p;
            if (c >= '0' && c <= '9')
                value = value * 16 + static_cast<quint64>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value = value * 16 + static_cast<quint64>(c - 'a' + 10);
            else
                return value;
        }
    }

    static void skipField(const char*& p)
    {
        while (*p == ' ')
            ++p;
        while (*p != ' ' && *p != '\0')
            ++p;
    }

    bool readLine()
    {
        int length = 0;
        for (;;) {
            if (m_position == m_filled) {
                if (m_fd < 0)
                    return false;
                const ssize_t got = read(m_fd, m_chunk, sizeof m_chunk);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0) {
                    m_line[length] = '\0';
                    return length > 0;
                }
                m_filled = static_cast<int>(got);
                m_position = 0;
            }
            const char c = m_chunk[m_position++];
            if (c == '\n') {
                m_line[length] = '\0';
                return true;
            }
            if (length < static_cast<int>(sizeof m_line) - 1)
                m_line[length++] = c;
        }
    }

    int m_fd;
    char m_chunk[4096];
    int m_filled = 0;
    int m_position = 0;
    char m_line[PathCapacity + 256];
};

struct Module
{
    quint64 base;
    quint64 end;
    int name;
};

constexpr int ModuleCapacity = 1024;
Module g_modules[ModuleCapacity];
int g_moduleCount = 0;
char g_moduleNames[256 * 1024];
int g_moduleNamesUsed = 0;

bool isElfImage(quint64 address)
{
    char magic[4];
    return readMemory(magic, address, sizeof magic) && std::memcmp(magic, "\x7f" "ELF", 4) == 0;
}

// The ELF files mapped into the process, in address order; a file's later mappings (its data)
// widen the module its first mapping began.
void collectModules()
{
    g_moduleCount = 0;
    g_moduleNamesUsed = 0;
    MapsReader maps;
    Mapping mapping;
    while (maps.next(mapping)) {
        if (mapping.path[0] != '/')
            continue;
        Module* last = g_moduleCount > 0 ? &g_modules[g_moduleCount - 1] : nullptr;
        if (last != nullptr && std::strcmp(g_moduleNames + last->name, mapping.path) == 0) {
            last->end = mapping.end;
            continue;
        }
        const int length = static_cast<int>(std::strlen(mapping.path)) + 1;
        if (mapping.offset != 0 || g_moduleCount == ModuleCapacity
            || g_moduleNamesUsed + length > static_cast<int>(sizeof g_moduleNames) || !isElfImage(mapping.start))
            continue;
        std::memcpy(g_moduleNames + g_moduleNamesUsed, mapping.path, static_cast<size_t>(length));
        g_modules[g_moduleCount++] = {mapping.start, mapping.end, g_moduleNamesUsed};
        g_moduleNamesUsed += length;
    }
}

const char* modulePathOf(quint64 address)
{
    for (int i = 0; i < g_moduleCount; ++i) {
        if (address >= g_modules[i].base && address < g_modules[i].end)
            return g_moduleNames + g_modules[i].name;
    }
    return nullptr;
}

const char* moduleFileNameOf(quint64 address)
{
    const char* path = modulePathOf(address);
    return path != nullptr ? fileNamePart(path) : "Unknown";
}

// The end of the mapping that holds the address (the top of a thread stack); 0 when none does.
quint64 mappingEndOf(quint64 address)
{
    MapsReader maps;
    Mapping mapping;
    while (maps.next(mapping)) {
        if (address >= mapping.start && address < mapping.end)
            return mapping.end;
    }
    return 0;
}

// ---- the report ----------------------------------------------------------------------------------

const char* describe(quint32 code)
{
    switch (code) {
    case 0x40010005: return "a Control-C";
    case 0x40010008: return "a Control-Break";
    case 0x80000002: return "a Datatype Misalignment";
    case 0x80000003: return "a Breakpoint";
    case 0xC0000005: return "an Access Violation";
    case 0xC0000006: return "an In Page Error";
    case 0xC0000017: return "a No Memory";
    case 0xC000001D: return "an Illegal Instruction";
    case 0xC0000025: return "a Noncontinuable Exception";
    case 0xC0000026: return "an Invalid Disposition";
    case 0xC000008C: return "a Array Bounds Exceeded";
    case 0xC000008D: return "a Float Denormal Operand";
    case 0xC000008E: return "a Float Divide by Zero";
    case 0xC000008F: return "a Float Inexact Result";
    case 0xC0000090: return "a Float Invalid Operation";
    case 0xC0000091: return "a Float Overflow";
    case 0xC0000092: return "a Float Stack Check";
    case 0xC0000093: return "a Float Underflow";
    case 0xC0000094: return "an Integer Divide by Zero";
    case 0xC0000095: return "an Integer Overflow";
    case 0xC0000096: return "a Privileged Instruction";
    case 0xC00000FD: return "a Stack Overflow";
    case 0xC0000142: return "a DLL Initialization Failed";
    case 0xE06D7363: return "a Microsoft C++ Exception";
    default: return "an Unknown exception type";
    }
}

int megabytes(long long bytes)
{
    return static_cast<int>((bytes + 0xFFFFF) >> 20);
}

void writeSystemInformation(ReportText& out)
{
    char now[64];
    formatLocalTime(now, g_clock());
    out.format("Error occurred at %s.\r\n", now);
    out.format("%s, run by %s.\r\n", g_setup.programPath, g_setup.userName);
    out.format("Operating system:  %s (%s).\r\n", g_setup.osName, g_setup.osVersion);
    out.format("%d processor(s), type %d.\r\n", g_setup.processors, 8664);

    static char meminfo[8192];
    static char status[8192];
    if (readSmallFile("/proc/meminfo", meminfo, sizeof meminfo) < 0)
        meminfo[0] = '\0';
    if (readSmallFile("/proc/self/status", status, sizeof status) < 0)
        status[0] = '\0';
    const auto kilobytes = [](const char* text, const char* key) {
        const long long value = numberAfter(text, key);
        return value < 0 ? 0LL : value * 1024;
    };
    const long long total = kilobytes(meminfo, "MemTotal:");
    const long long available = kilobytes(meminfo, "MemAvailable:");
    const long long commitLimit = kilobytes(meminfo, "CommitLimit:");
    const long long committed = kilobytes(meminfo, "Committed_AS:");
    const long long userSpace = 1LL << 47;
    const long long used = kilobytes(status, "VmSize:");
    out.format("%d%% memory in use.\r\n", total > 0 ? static_cast<int>((total - available) * 100 / total) : 0);
    out.format("%d MBytes physical memory.\r\n", megabytes(total));
    out.format("%d MBytes physical memory free.\r\n", megabytes(available));
    out.format("%d MBytes paging file.\r\n", megabytes(commitLimit));
    out.format("%d MBytes paging file free.\r\n", megabytes(commitLimit > committed ? commitLimit - committed : 0));
    out.format("%d MBytes user address space.\r\n", megabytes(userSpace));
    out.format("%d MBytes user address space free.\r\n", megabytes(userSpace - used));
}

void writeRegisters(ReportText& out, const CrashContext& c)
{
    out.format("\r\n");
    out.format("Context:\r\n");
    out.format("RDI:    0x%08llx  RSI: 0x%08llx  RAX:   0x%08llx\r\n", c.rdi, c.rsi, c.rax);
    out.format("RBX:    0x%08llx  RCX: 0x%08llx  RDX:   0x%08llx\r\n", c.rbx, c.rcx, c.rdx);
    out.format("RIP:    0x%08llx  RBP: 0x%08llx  CS:    0x%08x\r\n", c.rip, c.rbp, unsigned(c.cs));
    out.format("EFL:    0x%08llx  RSP: 0x%08llx  SS:    0x%08x\r\n", c.eflags, c.rsp, unsigned(c.ss));
}

void writeCodeBytes(ReportText& out, quint64 rip)
{
    out.format("\r\nBytes at CS:EIP:\r\n");
    for (quint64 i = 0; i < 16; ++i) {
        unsigned char byte = 0;
        if (readMemory(&byte, rip + i, 1))
            out.format("%02x ", unsigned(byte));
        else
            out.format("?? ");
    }
}

quint64 stackBaseOf(const CrashContext& c)
{
    return c.stackBase != 0 ? c.stackBase : mappingEndOf(c.rsp);
}

void writeStack(ReportText& out, const CrashContext& c)
{
    out.format("\r\n\r\nStack:\r\n");
    const quint64 base = stackBaseOf(c);
    const quint64 end = base < c.rsp + StackDumpLimit ? base : c.rsp + StackDumpLimit;
    for (quint64 address = c.rsp; address + 4 <= end; address += 16) {
        const quint64 left = (end - address) / 4;
        const int dwords = left < 4 ? static_cast<int>(left) : 4;
        unsigned char bytes[16];
        if (!readMemory(bytes, address, static_cast<size_t>(dwords) * 4)) {
            out.format("Exception encountered during stack dump.\r\n");
            return;
        }
        out.format("0x%08llx: ", address);
        for (int i = 0; i < dwords; ++i) {
            quint32 dword;
            std::memcpy(&dword, bytes + i * 4, 4);
            out.format("%08x ", dword);
        }
        for (int i = dwords; i < 4; ++i)
            out.format("         ");
        char text[17];
        for (int i = 0; i < dwords * 4; ++i)
            text[i] = bytes[i] >= 0x20 && bytes[i] <= 0x7E ? static_cast<char>(bytes[i]) : '.';
        text[dwords * 4] = '\0';
        out.format("%s\r\n", text);
    }
    out.format("\r\n");
}

unw_context_t g_unwindContext;

void writeBacktrace(ReportText& out, const CrashContext& c)
{
    out.format("\r\nBacktrace:\r\n");
    unw_cursor_t cursor;
    int started;
    if (c.machine != nullptr) {
        std::memcpy(&g_unwindContext, c.machine, sizeof(ucontext_t));
        started = unw_init_local2(&cursor, &g_unwindContext, c.signalFrame ? UNW_INIT_SIGNAL_FRAME : 0);
    } else {
        unw_getcontext(&g_unwindContext);
        started = unw_init_local(&cursor, &g_unwindContext);
    }
    if (started != 0)
        return;
    static char name[512];
    for (int frame = 0; frame < BacktraceLimit; ++frame) {
        unw_word_t ip = 0;
        unw_get_reg(&cursor, UNW_REG_IP, &ip);
        unw_word_t offset = 0;
        if (unw_get_proc_name(&cursor, name, sizeof name, &offset) != 0)
            copyText(name, sizeof name, "??");
        out.format("#%-3d 0x%08llx %s+0x%llx (%s)\r\n", frame, static_cast<unsigned long long>(ip), name,
                   static_cast<unsigned long long>(offset), moduleFileNameOf(ip));
        if (unw_step(&cursor) <= 0)
            break;
    }
}

void writeModules(ReportText& out)
{
    for (int i = 0; i < g_moduleCount; ++i) {
        const Module& module = g_modules[i];
        const char* path = g_moduleNames + module.name;
        out.format("Module %d\r\n", i + 1);
        out.format("%s\r\n", path);
        out.format("Image Base: 0x%08llx  Image Size: 0x%08llx\r\n", module.base, module.end - module.base);
        out.format("Checksum:   0x%08x  Time Stamp: 0x%08x\r\n", 0u, 0u);
        struct stat file;
        char fileTime[64] = "";
        long long fileSize = 0;
        if (stat(path, &file) == 0) {
            fileSize = file.st_size;
            formatLocalTime(fileTime, file.st_mtime);
        }
        out.format("File Size:  %-10lld  File Time:  %s\r\n", fileSize, fileTime);
        out.format("Version Information:\r\n");
        out.format("   Company:    %s\r\n", "");
        out.format("   Product:    %s\r\n", "");
        out.format("   FileDesc:   %s\r\n", "");
        out.format("   FileVer:    %d.%d.%d.%d\r\n", 0, 0, 0, 0);
        out.format("   ProdVer:    %d.%d.%d.%d\r\n", 0, 0, 0, 0);
        out.format("\r\n");
    }
}

void writeReport(int fd, const CrashContext& c, const char16_t* place)
{
    ReportText out(fd);
    out.format("%s caused %s (0x%08x) \r\nin module %s at %04x:%08llx.\r\n\r\n", g_setup.programName,
               describe(c.code), c.code, moduleFileNameOf(c.rip), unsigned(c.cs), c.rip);
    out.format("Exception handler called in %ls.\r\n", place);
    writeSystemInformation(out);
    if (c.code == AccessViolation && c.parameterCount >= 2) {
        out.format("%s location %08llx caused an access violation.\r\n",
                   c.parameters[0] != 0 ? "Write to" : "Read from", c.parameters[1]);
    }
    writeRegisters(out, c);
    writeCodeBytes(out, c.rip);
    writeStack(out, c);
    writeBacktrace(out, c);
    writeModules(out);
    out.format("\r\n===== [end of %s] =====\r\n", "ERRORLOG.TXT");
    out.finish();
}

// ---- the dump ------------------------------------------------------------------------------------

enum DumpRecord : quint32 { SignalRecord = 1, RegistersRecord = 2, StackRecord = 3, MapsRecord = 4 };

unsigned char g_chunk[64 * 1024];

bool writeRecordHeader(int fd, quint32 type, quint32 size)
{
    const quint32 header[2] = {type, size};
    return writeAll(fd, header, sizeof header);
}

void writeDump(int fd, const CrashContext& c)
{
    writeAll(fd, "ZMCRASH1", 8);

    unsigned char signal[20];
    const qint32 signalNumber = c.signalNumber;
    const qint32 signalCode = c.signalCode;
    const qint32 threadId = c.threadId;
    std::memcpy(signal, &signalNumber, 4);
    std::memcpy(signal + 4, &signalCode, 4);
    std::memcpy(signal + 8, &c.faultAddress, 8);
    std::memcpy(signal + 16, &threadId, 4);
    writeRecordHeader(fd, SignalRecord, sizeof signal);
    writeAll(fd, signal, sizeof signal);

    static gregset_t registers;
    static unsigned char fpState[sizeof(struct _libc_fpstate)];
    std::memset(registers, 0, sizeof registers);
    std::memset(fpState, 0, sizeof fpState);
    if (c.machine != nullptr) {
        std::memcpy(registers, c.machine->uc_mcontext.gregs, sizeof registers);
        if (c.machine->uc_mcontext.fpregs != nullptr)
            std::memcpy(fpState, c.machine->uc_mcontext.fpregs, sizeof fpState);
    } else {
        const std::pair<int, quint64> named[] = {
            {REG_RDI, c.rdi}, {REG_RSI, c.rsi}, {REG_RAX, c.rax}, {REG_RBX, c.rbx}, {REG_RCX, c.rcx},
            {REG_RDX, c.rdx}, {REG_RIP, c.rip}, {REG_RBP, c.rbp}, {REG_RSP, c.rsp}, {REG_EFL, c.eflags},
            {REG_CSGSFS, quint64(c.cs) | quint64(c.ss) << 48}};
        for (const auto& [index, value] : named)
            registers[index] = static_cast<greg_t>(value);
    }
    writeRecordHeader(fd, RegistersRecord, sizeof registers + sizeof fpState);
    writeAll(fd, registers, sizeof registers);
    writeAll(fd, fpState, sizeof fpState);

    const quint64 base = stackBaseOf(c);
    const quint64 length = base > c.rsp ? (base - c.rsp < DumpStackLimit ? base - c.rsp : DumpStackLimit) : 0;
    writeRecordHeader(fd, StackRecord, static_cast<quint32>(8 + length));
    writeAll(fd, &c.rsp, 8);
    for (quint64 done = 0; done < length;) {
        const size_t count = length - done < sizeof g_chunk ? static_cast<size_t>(length - done) : sizeof g_chunk;
        // Memory that cannot be read is kept as zeros, so the record keeps its size.
        if (!readMemory(g_chunk, c.rsp + done, count))
            std::memset(g_chunk, 0, count);
        writeAll(fd, g_chunk, count);
        done += count;
    }

    const off_t header = lseek(fd, 0, SEEK_CUR);
    writeRecordHeader(fd, MapsRecord, 0);
    quint32 size = 0;
    const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps >= 0) {
        for (;;) {
            const ssize_t got = read(maps, g_chunk, sizeof g_chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            writeAll(fd, g_chunk, static_cast<size_t>(got));
            size += static_cast<quint32>(got);
        }
        close(maps);
    }
    pwrite(fd, &size, sizeof size, header + 4);
}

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

// ---- signals -------------------------------------------------------------------------------------

const char16_t* placeOfThread()
{
    return t_place != nullptr ? t_place : u"Unknown";
}

quint32 exceptionCode(int signal, int code, quint64 address)
{
    switch (signal) {
    case SIGSEGV:
        return t_stackLow != 0 && address < t_stackLow && address + GuardWindow >= t_stackLow ? 0xC00000FD
                                                                                              : AccessViolation;
    case SIGBUS:
        return code == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGILL:
        return code == ILL_PRVOPC ? 0xC0000096 : 0xC000001D;
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTSUB: return 0xC000008C;
        default: return 0xC0000090;
        }
    default:
        return 0x40000015;
    }
}

void fillRegisters(CrashContext& c, const ucontext_t& machine)
{
    const greg_t* r = machine.uc_mcontext.gregs;
    c.rdi = static_cast<quint64>(r[REG_RDI]);
    c.rsi = static_cast<quint64>(r[REG_RSI]);
    c.rax = static_cast<quint64>(r[REG_RAX]);
    c.rbx = static_cast<quint64>(r[REG_RBX]);
    c.rcx = static_cast<quint64>(r[REG_RCX]);
    c.rdx = static_cast<quint64>(r[REG_RDX]);
    c.rip = static_cast<quint64>(r[REG_RIP]);
    c.rbp = static_cast<quint64>(r[REG_RBP]);
    c.rsp = static_cast<quint64>(r[REG_RSP]);
    c.eflags = static_cast<quint64>(r[REG_EFL]);
    c.cs = static_cast<quint16>(r[REG_CSGSFS] & 0xFFFF);
    c.ss = (machine.uc_flags & SigcontextHasSs) != 0 ? static_cast<quint16>(quint64(r[REG_CSGSFS]) >> 48) : 0;
    c.threadId = currentThreadId();
    c.stackBase = t_stackBase;
    c.machine = &machine;
}

CrashContext contextFromSignal(int signal, const siginfo_t& info, const ucontext_t& machine)
{
    CrashContext c;
    fillRegisters(c, machine);
    c.signalFrame = true;
    c.signalNumber = signal;
    c.signalCode = info.si_code;
    if (signal != SIGABRT)
        c.faultAddress = reinterpret_cast<quint64>(info.si_addr);
    c.code = exceptionCode(signal, info.si_code, c.faultAddress);
    if (signal == SIGSEGV) {
        c.parameterCount = 2;
        c.parameters[0] = (machine.uc_mcontext.gregs[REG_ERR] & 2) != 0 ? 1 : 0;
        c.parameters[1] = c.faultAddress;
    }
    return c;
}

// The context of the caller: a C++ exception has no faulting instruction of its own.
int reportHere(quint32 code, const char16_t* place)
{
    static ucontext_t machine;
    std::memset(&machine, 0, sizeof machine);
    getcontext(&machine);
    quint16 cs = 0;
    quint16 ss = 0;
    asm volatile("mov %%cs, %0" : "=r"(cs));
    asm volatile("mov %%ss, %0" : "=r"(ss));
    machine.uc_mcontext.gregs[REG_CSGSFS] = static_cast<greg_t>(quint64(cs) | quint64(ss) << 48);
    machine.uc_flags |= SigcontextHasSs;
    CrashContext c;
    fillRegisters(c, machine);
    c.code = code;
    return CrashExceptionFilter(c, place);
}

// Only one thread writes a report: a second crash elsewhere waits for the first to end the
// process; a crash inside the report itself ends it at once. False in that last case.
bool enterCrash()
{
    const int self = currentThreadId();
    int expected = 0;
    if (g_crashingThread.compare_exchange_strong(expected, self))
        return true;
    if (expected == self)
        return false;
    for (;;)
        pause();
}

void endWithSignal(int signal)
{
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

void crashSignalHandler(int signal, siginfo_t* info, void* raw)
{
    const int savedErrno = errno;
    if (enterCrash()) {
        const CrashContext context = contextFromSignal(signal, *info, *static_cast<const ucontext_t*>(raw));
        CrashExceptionFilter(context, placeOfThread());
    }
    // Returning delivers the raised signal with its default action.
    endWithSignal(signal);
    errno = savedErrno;
}

[[noreturn]] void terminateHandler()
{
    // Without an exception this is a plain abort, which the SIGABRT handler reports.
    if (std::current_exception() == nullptr)
        std::abort();
    if (enterCrash())
        reportHere(CppException, placeOfThread());
    endWithSignal(SIGABRT);
    std::abort();
}

// ---- thread state --------------------------------------------------------------------------------

void captureStackBounds()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return;
    void* low = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attributes, &low, &size) == 0) {
        t_stackLow = reinterpret_cast<quint64>(low);
        t_stackBase = t_stackLow + size;
    }
    pthread_attr_destroy(&attributes);
}

// A signal stack for the calling thread, below it a page that faults; null when the thread has
// one already or none could be made.
void* installAlternateStack()
{
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0)
        return nullptr;
    const size_t page = static_cast<size_t>(g_setup.pageSize);
    void* mapping = mmap(nullptr, AlternateStackSize + page, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    mprotect(mapping, page, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(mapping) + page;
    stack.ss_size = AlternateStackSize;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(mapping, AlternateStackSize + page);
        return nullptr;
    }
    return mapping;
}

void removeAlternateStack(void* mapping)
{
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(mapping, AlternateStackSize + static_cast<size_t>(g_setup.pageSize));
}

// ---- what the installer captures -----------------------------------------------------------------

void copyPath(char* to, const QString& path)
{
    copyText(to, PathCapacity, QFile::encodeName(path).constData());
}

QByteArray prettyOsName()
{
    QFile file(QStringLiteral("/etc/os-release"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith("PRETTY_NAME="))
            continue;
        QByteArray value = line.mid(12).trimmed();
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
    for (unsigned& number : numbers) {
        while (*p != '\0' && (*p < '0' || *p > '9'))
            ++p;
        for (; *p >= '0' && *p <= '9'; ++p)
            number = number * 10 + static_cast<unsigned>(*p - '0');
    }
    return QByteArray::number(numbers[0]) + '.' + QByteArray::number(numbers[1]) + '.'
        + QByteArray::number(numbers[2]);
}

void captureProcess(const QString& crashFolder, const QString& fallbackFolder, const QString& reporterPath)
{
    copyPath(g_setup.crashFolder, crashFolder);
    copyPath(g_setup.fallbackFolder, fallbackFolder);
    copyPath(g_setup.reporterPath, reporterPath);

    char program[PathCapacity];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length > 0) {
        program[length] = '\0';
        copyText(g_setup.programPath, sizeof g_setup.programPath, program);
        copyText(g_setup.programFileName, sizeof g_setup.programFileName, fileNamePart(program));
        copyText(g_setup.programName, sizeof g_setup.programName, g_setup.programFileName);
        if (char* dot = std::strrchr(g_setup.programName, '.'))
            *dot = '\0';
    }

    passwd entry{};
    passwd* found = nullptr;
    char storage[4096];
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
    g_setup.utcOffset = local.tm_gmtoff;
}

} // namespace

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

bool InstallCrashHandlers(const QString& crashFolder, const QString& fallbackFolder, const QString& reporterPath)
{
    captureProcess(crashFolder, fallbackFolder, reporterPath);
    captureStackBounds();
    installAlternateStack();

    struct sigaction action{};
    action.sa_sigaction = &crashSignalHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    bool installed = true;
    for (int signal : CrashSignals)
        installed = sigaction(signal, &action, nullptr) == 0 && installed;
    std::set_terminate(&terminateHandler);
    g_installed = true;
    return installed;
}

void SetCrashPlace(const char16_t* place)
{
    t_place = place;
}

CrashThreadScope::CrashThreadScope(const char16_t* place)
    : m_previousPlace(t_place)
{
    t_place = place;
    if (!g_installed)
        return;
    captureStackBounds();
    m_alternateStack = installAlternateStack();
}

CrashThreadScope::~CrashThreadScope()
{
    if (m_alternateStack != nullptr)
        removeAlternateStack(m_alternateStack);
    t_place = m_previousPlace;
}

int ReportCrashException(const char16_t* place)
{
    return g_installed ? reportHere(CppException, place) : 0;
}

void SetCrashBuildClock(std::time_t builtAt, std::time_t (*now)())
{
    g_builtAt = builtAt;
    g_clock = now != nullptr ? now : &systemClock;
}
