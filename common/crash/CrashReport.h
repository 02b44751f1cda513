#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <ctime>

#include <ucontext.h>

// The crash report writer. The first crash of the process writes ERRORLOG.TXT (a UTF-16LE text
// report) and CRASH.DMP (signal, registers, raw stack and mappings, see README.md) into the crash
// folder and may start the crash reporter; the process then ends by the signal. Everything that
// runs at crash time is async-signal-safe: what it needs of the operating system is captured
// beforehand.

// The exception record and thread context of a crash: taken from a signal, from the point where a
// C++ exception was caught, or made by hand.
struct CrashContext
{
    // The exception code in the operating system's numbering (0xC0000005 for an access violation).
    quint32 code = 0;
    // For an access violation: 1 for a write (0 for a read), then the address.
    quint32 parameterCount = 0;
    quint64 parameters[2] = {};

    quint64 rdi = 0, rsi = 0, rax = 0, rbx = 0, rcx = 0, rdx = 0;
    quint64 rip = 0, rbp = 0, rsp = 0, eflags = 0;
    quint16 cs = 0, ss = 0;

    // The signal as the kernel reported it; 0 when there was none.
    int signalNumber = 0;
    int signalCode = 0;
    quint64 faultAddress = 0;
    // The crashing thread and the top (highest address) of its stack; 0 when unknown, then the
    // mapping that holds the stack pointer gives it.
    int threadId = 0;
    quint64 stackBase = 0;
    // The whole machine context (R8 to R15, FP state) for CRASH.DMP and the backtrace. Without
    // one the dump holds the registers above and the backtrace starts at the filter's caller.
    const ucontext_t* machine = nullptr;
    // The machine context was saved by a signal, so its first frame is the faulting instruction.
    bool signalFrame = false;
};

// Writes the report and the dump for the first call in the process and starts the crash reporter
// when it may: 1 when the reporter was started, else 0. Every later call returns 0 at once. The
// place names who caught the crash ("ZemiCommon - ThreadedFuncProc"); it must stay valid.
int CrashExceptionFilter(const CrashContext& context, const char16_t* place);

// Captures what a report needs, sets the handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT
// and the terminate handler, and gives the calling thread an alternate signal stack. Crash files
// go to the crash folder, or to the fallback folder when the first cannot take them; the reporter
// is started from the given path when that file is there. False when a handler could not be set.
bool InstallCrashHandlers(const QString& crashFolder, const QString& fallbackFolder, const QString& reporterPath);

// The place text of the calling thread's crashes ("Unknown" until set); it must stay valid.
void SetCrashPlace(const char16_t* place);

// For the life of the object the calling thread (a worker) reports its crashes under the place
// text, with its stack bounds known and an alternate signal stack of its own once the handlers
// are installed.
class CrashThreadScope
{
public:
    explicit CrashThreadScope(const char16_t* place);
    ~CrashThreadScope();
    CrashThreadScope(const CrashThreadScope&) = delete;
    CrashThreadScope& operator=(const CrashThreadScope&) = delete;

private:
    const char16_t* m_previousPlace;
    void* m_alternateStack = nullptr;
};

// Reports a C++ exception caught on the calling thread (code 0xE06D7363, the context of the
// caller) through the filter; 0 without a report when the handlers are not installed.
int ReportCrashException(const char16_t* place);

// The build-age rule compares the build's time with the clock: both are the build's own date
// and the system clock unless a test sets them here.
void SetCrashBuildClock(std::time_t builtAt, std::time_t (*now)());
