/*
 * Catches fatal signals and uncaught C++ exceptions, turns each into a CrashContext and passes it
 * to CrashExceptionFilter with the thread's current place name. enterCrash lets one thread
 * through, and afterwards the process ends by the signal's default action. Thread-local state
 * holds the place and the stack bounds; it is set by InstallCrashHandlers for the calling thread
 * and by a CrashThreadScope for others. Installation has to come first, as the scopes capture
 * stacks only once it is done.
 */
#include "common/crash/CrashReport.h"

#include "common/crash/CrashInternals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

// The signal and terminate handlers, the threads' crash state and the installation.

namespace crash_detail {
namespace {

constexpr quint32 CppException = 0xE06D7363;
// The usable size; the faulting page below it comes on top.
constexpr size_t AlternateStackSize = 256 * 1024;
// A fault this far below a thread's stack is taken for its overflow.
constexpr quint64 GuardWindow = 1 << 20;
// UC_SIGCONTEXT_SS of the kernel's ucontext: the SS half of REG_CSGSFS is valid.
constexpr unsigned long SigcontextHasSs = 0x2;

const int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

std::atomic<bool> g_installed{false};
// Thread id of the one thread that reports, 0 while there is none. It is not reset, since the
// process is about to end.
std::atomic<int> g_crashingThread{0};

// The initial-exec model reaches these variables at a fixed offset from the thread pointer, so a
// signal handler does not trigger a lazy allocation of thread storage by reading them.
thread_local const char16_t* t_place __attribute__((tls_model("initial-exec"))) = nullptr;
thread_local quint64 t_stackBase __attribute__((tls_model("initial-exec"))) = 0;
thread_local quint64 t_stackLow __attribute__((tls_model("initial-exec"))) = 0;

// ---- signals -------------------------------------------------------------------------------------

const char16_t* placeOfThread()
{
    return t_place != nullptr ? t_place : u"Unknown";
}

// Maps a signal and its detail code to the Windows-style codes that the report names.
quint32 exceptionCode(int signal, int code, quint64 address)
{
    switch (signal) {
    case SIGSEGV:
        // With a stack low end of 0x7f0000200000, a fault at 0x7f00001ff000 counts as overflow,
        // one at 0x7f0000000000 lies 2 MiB below and is an access violation. A low end of 0 means
        // the bounds are unknown, so no overflow is recognised.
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
    // Only the address is kept, so the machine context must live as long as the CrashContext is
    // used.
    c.machine = &machine;
}

CrashContext contextFromSignal(int signal, const siginfo_t& info, const ucontext_t& machine)
{
    CrashContext c;
    fillRegisters(c, machine);
    c.signalFrame = true;
    c.signalNumber = signal;
    c.signalCode = info.si_code;
    // For an abort, si_addr shares its storage with the sender's ids and holds no address.
    if (signal != SIGABRT)
        c.faultAddress = reinterpret_cast<quint64>(info.si_addr);
    // Needs the fault address from above to tell a stack overflow from other segment faults.
    c.code = exceptionCode(signal, info.si_code, c.faultAddress);
    if (signal == SIGSEGV) {
        c.parameterCount = 2;
        // Bit 1 of the x86 page-fault error code is set for a write.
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
    // The segment registers are read directly and packed as the kernel does, CS low and SS in the
    // top 16 bits. The flag set afterwards makes fillRegisters accept the SS half.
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
    // On failure expected receives the id of the thread already reporting, which the next test
    // compares with this one.
    if (g_crashingThread.compare_exchange_strong(expected, self))
        return true;
    if (expected == self)
        return false;
    for (;;)
        pause();
}

// Restores the default action and raises the signal. Inside its own handler the signal is blocked,
// so it stays pending until the handler returns; elsewhere it takes effect at once.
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
    // Taking the crash here first means that a fault during the report is recognised as nested and
    // ends the process.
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
        // The stack grows down from here: the base is one past its highest byte.
        t_stackBase = t_stackLow + size;
    }
    pthread_attr_destroy(&attributes);
}

// A signal stack for the calling thread, below it a page that faults; null when the thread has
// one already or none could be made.
void* installAlternateStack()
{
    stack_t current{};
    // A stack that is already in place is kept, so nested scopes do not replace the one of the
    // outer scope.
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0)
        return nullptr;
    // g_setup must hold the page size by now, and the same value is needed again to unmap.
    const size_t page = static_cast<size_t>(g_setup.pageSize);
    void* mapping = mmap(nullptr, AlternateStackSize + page, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    // The stack grows down towards this page, so an overflow of the handler faults instead of
    // overwriting neighbouring memory.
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

// Must run on the thread that installed the stack, as sigaltstack acts on the caller alone.
// Switching it off comes before unmapping, or a signal in between would run on memory that is
// gone.
void removeAlternateStack(void* mapping)
{
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(mapping, AlternateStackSize + static_cast<size_t>(g_setup.pageSize));
}

} // namespace
} // namespace crash_detail

using namespace crash_detail;

// Prepares the process and the calling thread, then registers the handlers. False means that at
// least one signal could not be hooked; the others and the terminate handler are in place even
// then.
bool InstallCrashHandlers(const QString& crashFolder, const QString& fallbackFolder, const QString& reporterPath)
{
    captureProcess(crashFolder, fallbackFolder, reporterPath);
    captureStackBounds();
    installAlternateStack();

    struct sigaction action{};
    action.sa_sigaction = &crashSignalHandler;
    // SA_ONSTACK moves the handler to the alternate stack, without which a stack overflow would
    // leave it no room to run.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // The empty mask leaves other crash signals deliverable during the report, so a different
    // fault inside it reaches enterCrash.
    sigemptyset(&action.sa_mask);
    bool installed = true;
    // sigaction stands before the && so that it is still called after an earlier failure.
    for (int signal : CrashSignals)
        installed = sigaction(signal, &action, nullptr) == 0 && installed;
    std::set_terminate(&terminateHandler);
    g_installed = true;
    return installed;
}

// Keeps the pointer, not the text, so the string must stay valid while it is set; a literal does.
// Null makes reports say "Unknown".
void SetCrashPlace(const char16_t* place)
{
    t_place = place;
}

// Scopes nest: each remembers the previous place and restores it at its end. It must be destroyed
// on the thread that created it, since place and signal stack belong to that thread.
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
    // Null when this scope installed no stack of its own; an outer scope's stack then stays in
    // use.
    if (m_alternateStack != nullptr)
        removeAlternateStack(m_alternateStack);
    t_place = m_previousPlace;
}

// Reports from the caller's own position and hands the filter's result back, without raising a
// signal. Before installation it does nothing and returns 0.
int ReportCrashException(const char16_t* place)
{
    return g_installed ? reportHere(CppException, place) : 0;
}
