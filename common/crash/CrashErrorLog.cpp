/*
 * Produces the readable crash report as a fixed sequence of sections: cause, system, registers,
 * code bytes, stack, backtrace and modules. All text goes through one ReportText, whose buffer
 * fills across the sections. Process facts come from g_setup, the state of the crash from the
 * CrashContext, and memory that may be unreadable is fetched with readMemory, so a bad address
 * yields a marker in the text instead of a second fault.
 */
#include "common/crash/CrashInternals.h"

#include <cstring>

// ERRORLOG.TXT: the report text of a crash.

namespace crash_detail {
namespace {

// At most 12 KiB of stack are printed, which is 768 lines of 16 bytes.
constexpr quint64 StackDumpLimit = 0x3000;

// Each text carries its own article because writeReport puts it straight after "caused".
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

// Rounds up to whole MiB: 1 byte gives 1, 1048576 bytes give 1, and 1048577 give 2.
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

    // Static, so these 16 KiB do not burden the stack the report runs on. A file that cannot be
    // read becomes an empty text, and its values then count as 0.
    static char meminfo[8192];
    static char status[8192];
    if (readSmallFile("/proc/meminfo", meminfo, sizeof meminfo) < 0)
        meminfo[0] = '\0';
    if (readSmallFile("/proc/self/status", status, sizeof status) < 0)
        status[0] = '\0';
    // Returns bytes: the files state these values in units of 1024. A negative result of
    // numberAfter becomes 0, so later sums stay usable.
    const auto kilobytes = [](const char* text, const char* key) {
        const long long value = numberAfter(text, key);
        return value < 0 ? 0LL : value * 1024;
    };
    const long long total = kilobytes(meminfo, "MemTotal:");
    const long long available = kilobytes(meminfo, "MemAvailable:");
    const long long commitLimit = kilobytes(meminfo, "CommitLimit:");
    const long long committed = kilobytes(meminfo, "Committed_AS:");
    // 47 bits of user address space, 128 TiB. In MiB that is 134217728, which still fits the int
    // of megabytes.
    const long long userSpace = 1LL << 47;
    const long long used = kilobytes(status, "VmSize:");
    // With 16 GiB in total and 4 GiB available this prints 75%. The test for total avoids a
    // division by zero when the memory information could not be read.
    out.format("%d%% memory in use.\r\n", total > 0 ? static_cast<int>((total - available) * 100 / total) : 0);
    out.format("%d MBytes physical memory.\r\n", megabytes(total));
    out.format("%d MBytes physical memory free.\r\n", megabytes(available));
    out.format("%d MBytes paging file.\r\n", megabytes(commitLimit));
    // Linux can commit more than the limit when it overcommits; the free amount is then shown as
    // 0, not as a negative number.
    out.format("%d MBytes paging file free.\r\n", megabytes(commitLimit > committed ? commitLimit - committed : 0));
    out.format("%d MBytes user address space.\r\n", megabytes(userSpace));
    out.format("%d MBytes user address space free.\r\n", megabytes(userSpace - used));
}

void writeRegisters(ReportText& out, const CrashContext& c)
{
    out.format("\r\n");
    out.format("Context:\r\n");
    // 8 is only the minimum width: smaller values are filled with zeros, longer 64-bit values are
    // printed in full.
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

void writeStack(ReportText& out, const CrashContext& c)
{
    out.format("\r\n\r\nStack:\r\n");
    const quint64 base = stackBaseOf(c);
    // Stops at the stack's base or after the limit, whichever comes first. A base at or below the
    // stack pointer leaves the loop without a line.
    const quint64 end = base < c.rsp + StackDumpLimit ? base : c.rsp + StackDumpLimit;
    for (quint64 address = c.rsp; address + 4 <= end; address += 16) {
        // The last line may be short: with 24 bytes in total the first line takes 4 dwords and the
        // second 2. A rest of fewer than 4 bytes is not printed.
        const quint64 left = (end - address) / 4;
        const int dwords = left < 4 ? static_cast<int>(left) : 4;
        unsigned char bytes[16];
        // The line is copied before any of it is printed, so an unreadable address ends the dump
        // without a half-written line.
        if (!readMemory(bytes, address, static_cast<size_t>(dwords) * 4)) {
            out.format("Exception encountered during stack dump.\r\n");
            return;
        }
        out.format("0x%08llx: ", address);
        for (int i = 0; i < dwords; ++i) {
            quint32 dword;
            // memcpy reads the value without asking for an aligned address.
            std::memcpy(&dword, bytes + i * 4, 4);
            out.format("%08x ", dword);
        }
        // Nine blanks stand for eight digits and their space, which keeps the text column aligned
        // on a short line.
        for (int i = dwords; i < 4; ++i)
            out.format("         ");
        char text[17];
        // Bytes outside printable ASCII become dots, so control characters cannot break up the
        // line.
        for (int i = 0; i < dwords * 4; ++i)
            text[i] = bytes[i] >= 0x20 && bytes[i] <= 0x7E ? static_cast<char>(bytes[i]) : '.';
        text[dwords * 4] = '\0';
        out.format("%s\r\n", text);
    }
    out.format("\r\n");
}

} // namespace

// Prefers the bound recorded for the thread. With none recorded, the end of the mapping around the
// stack pointer stands in for it; writeDump and writeStack both rely on this.
quint64 stackBaseOf(const CrashContext& c)
{
    return c.stackBase != 0 ? c.stackBase : mappingEndOf(c.rsp);
}

void writeReport(int fd, const CrashContext& c, const char16_t* place)
{
    ReportText out(fd);
    out.format("%s caused %s (0x%08x) \r\nin module %s at %04x:%08llx.\r\n\r\n", g_setup.programName,
               describe(c.code), c.code, moduleFileNameOf(c.rip), unsigned(c.cs), c.rip);
    out.format("Exception handler called in %ls.\r\n", place);
    writeSystemInformation(out);
    // Parameter 0 tells a write (nonzero) from a read, parameter 1 is the address. A fault classed
    // as a stack overflow has another code and gets no such line, although its parameters are
    // filled too.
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
    // The tail of the text can still be in the buffer here, since format flushes only once the
    // count has passed its threshold.
    out.finish();
}

} // namespace crash_detail
