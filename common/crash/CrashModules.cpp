/*
 * Reads the process's memory map through a fixed buffer and builds a static table of ELF modules,
 * each with an address range and a path. The table then names the module of every backtrace frame
 * and feeds the module list. collectModules therefore has to run before moduleFileNameOf,
 * writeBacktrace and writeModules; with an empty table addresses come out as "Unknown" and the
 * list has no entries. mappingEndOf reads the map afresh and does not depend on that order.
 */
#include "common/crash/CrashInternals.h"

#define UNW_LOCAL_ONLY
#include <libunwind.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The mappings and ELF modules of the process, read without allocating, and the report's
// backtrace and module list.

namespace crash_detail {
namespace {

// Ends the walk even when runaway recursion or a damaged stack would yield frames without end;
// frames are numbered 0 to 255.
constexpr int BacktraceLimit = 256;

// One line of the map. An address belongs to it when start <= address < end.
struct Mapping
{
    quint64 start = 0;
    quint64 end = 0;
    quint64 offset = 0;
    // Points into the reader's line buffer, so it holds only until the next call of next().
    const char* path = "";
};

// Reads /proc/self/maps line by line without allocating.
class MapsReader
{
public:
    // A failed open leaves -1, which readLine reports as a map without lines.
    MapsReader()
        : m_fd(open("/proc/self/maps", O_RDONLY | O_CLOEXEC))
    {
    }
    ~MapsReader()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    MapsReader(const MapsReader&) = delete;
    MapsReader& operator=(const MapsReader&) = delete;

    // Walks one pointer through the fields in order. "7f00-8f00 r-xp 00001000 08:01 42
    // /usr/lib/x.so" gives start 0x7f00, end 0x8f00, offset 0x1000 and the path; an anonymous
    // mapping gives an empty path.
    bool next(Mapping& mapping)
    {
        if (!readLine())
            return false;
        const char* p = m_line;
        mapping.start = hex(p);
        // hex stops at the '-' without passing it.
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
    // Stops at the first character that is not a lowercase hex digit and leaves p there: "1f-"
    // gives 1 * 16 + 15 = 31.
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

    // A line may straddle two reads, so the chunk and the position in it outlive the call. A line
    // too long for the buffer is cut but still consumed to its end, which keeps the next one
    // aligned.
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
                // End of file or an error: a last line without a newline still counts.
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

// The end is exclusive; the name is an offset into g_moduleNames, where the paths lie one after
// another, each with its zero.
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
    // The literal is split because "\x7fE" would read the E as another hex digit. An unreadable
    // mapping counts as no image instead of faulting.
    return readMemory(magic, address, sizeof magic) && std::memcmp(magic, "\x7f" "ELF", 4) == 0;
}

// Null when no module holds the address. A range runs from a file's first mapping to its last,
// gaps included.
const char* modulePathOf(quint64 address)
{
    for (int i = 0; i < g_moduleCount; ++i) {
        if (address >= g_modules[i].base && address < g_modules[i].end)
            return g_moduleNames + g_modules[i].name;
    }
    return nullptr;
}

// Static, so that it takes no room on the stack the filter runs on, which may be an alternate
// signal stack.
unw_context_t g_unwindContext;

} // namespace

// The ELF files mapped into the process, in address order; a file's later mappings (its data)
// widen the module its first mapping began.
void collectModules()
{
    g_moduleCount = 0;
    g_moduleNamesUsed = 0;
    MapsReader maps;
    Mapping mapping;
    while (maps.next(mapping)) {
        // Leaves out anonymous memory and entries such as [heap] and [stack].
        if (mapping.path[0] != '/')
            continue;
        Module* last = g_moduleCount > 0 ? &g_modules[g_moduleCount - 1] : nullptr;
        // Comparing with the last module is enough because the map is in address order: 1000-2000
        // and 2000-3000 of one file become 1000-3000.
        if (last != nullptr && std::strcmp(g_moduleNames + last->name, mapping.path) == 0) {
            last->end = mapping.end;
            continue;
        }
        const int length = static_cast<int>(std::strlen(mapping.path)) + 1;
        // A module begins at file offset 0 with the ELF magic, so other mapped files stay out.
        // Once a table is full, modules that do not fit are skipped. The memory read comes last,
        // for real candidates only.
        if (mapping.offset != 0 || g_moduleCount == ModuleCapacity
            || g_moduleNamesUsed + length > static_cast<int>(sizeof g_moduleNames) || !isElfImage(mapping.start))
            continue;
        std::memcpy(g_moduleNames + g_moduleNamesUsed, mapping.path, static_cast<size_t>(length));
        g_modules[g_moduleCount++] = {mapping.start, mapping.end, g_moduleNamesUsed};
        g_moduleNamesUsed += length;
    }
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

void writeBacktrace(ReportText& out, const CrashContext& c)
{
    out.format("\r\nBacktrace:\r\n");
    unw_cursor_t cursor;
    int started;
    // The context is copied because libunwind wants a writable one that lasts as long as the
    // cursor. The signal flag makes it take the first address as the faulting instruction itself,
    // not as a return address to be looked up one byte earlier.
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
        // Also covers a name too long for the buffer, which libunwind reports as an error.
        if (unw_get_proc_name(&cursor, name, sizeof name, &offset) != 0)
            copyText(name, sizeof name, "??");
        out.format("#%-3d 0x%08llx %s+0x%llx (%s)\r\n", frame, static_cast<unsigned long long>(ip), name,
                   static_cast<unsigned long long>(offset), moduleFileNameOf(ip));
        // Zero means the outermost frame was reached, a negative value that unwinding failed; the
        // frames written so far stay.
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
        // Constants, like the version lines below: they keep the report's layout and say nothing
        // about the module.
        out.format("Checksum:   0x%08x  Time Stamp: 0x%08x\r\n", 0u, 0u);
        struct stat file;
        char fileTime[64] = "";
        long long fileSize = 0;
        // Describes the file now at that path; if it is gone, the size is 0 and the time blank.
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

} // namespace crash_detail
