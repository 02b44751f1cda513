/*
 * Writes a binary crash file through an open descriptor: an 8-byte mark, then records that each
 * start with a type and a payload size, so a reader can step from one to the next. Register values
 * come from the machine context if there is one, else from the fields of the crash context. Large
 * buffers are static, which keeps them off the stack of the crashing thread.
 */
#include "common/crash/CrashInternals.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

// CRASH.DMP: the signal, the registers, the raw stack and the mappings of a crash.

namespace crash_detail {
namespace {

constexpr quint64 DumpStackLimit = 1 << 20;

// These numbers are stored in the file, so changing one changes the format.
enum DumpRecord : quint32 { SignalRecord = 1, RegistersRecord = 2, StackRecord = 3, MapsRecord = 4 };

// Shared by the stack and the mappings steps, which use it one after the other.
unsigned char g_chunk[64 * 1024];

bool writeRecordHeader(int fd, quint32 type, quint32 size)
{
    const quint32 header[2] = {type, size};
    return writeAll(fd, header, sizeof header);
}

} // namespace

void writeDump(int fd, const CrashContext& c)
{
    writeAll(fd, "ZMCRASH1", 8);

    unsigned char signal[20];
    const qint32 signalNumber = c.signalNumber;
    const qint32 signalCode = c.signalCode;
    const qint32 threadId = c.threadId;
    // Copying field by field fixes the offsets at 0, 4, 8 and 16 and keeps struct padding out of
    // the file.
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
        // Registers without a named field stay zero. CS goes into the low 16 bits and SS into the
        // top 16: 0x33 and 0x2b give 0x002b000000000033.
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
    // From the stack pointer up to the base, at most 1 MiB: a distance of 0x3000 is kept whole, 5
    // MiB is cut to 1 MiB, and a base at or below the stack pointer gives 0.
    const quint64 length = base > c.rsp ? (base - c.rsp < DumpStackLimit ? base - c.rsp : DumpStackLimit) : 0;
    // The payload starts with the 8-byte address of the first stack byte, hence 8 + length.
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

    // The length of the mappings is known only after reading them, so the header goes out with
    // size 0 and its position is kept. The descriptor must be seekable for this.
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
    // The size follows the 4-byte type. pwrite leaves the file position at the end, and if the
    // mappings could not be opened the size simply stays 0.
    pwrite(fd, &size, sizeof size, header + 4);
}

} // namespace crash_detail
