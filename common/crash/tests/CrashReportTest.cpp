/*
 * Crashes child processes on purpose, then checks from the parent how they ended and what they
 * left in ERRORLOG.TXT and CRASH.DMP. Real faults exercise the signal path, hand-made contexts pin
 * down the exact text of single report sections, and a settable clock drives the build-age rule.
 * The filter works once per process, so each case gets a child and a folder of its own. In the
 * child the handlers are installed first; the parent reads the files only after the child has
 * ended.
 */
#include "common/crash/CrashReport.h"

#include "common/bus/ZEMIThreadedFunc.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <cstring>
#include <optional>
#include <stdexcept>

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <unistd.h>

// Every crash runs in a child process of a death test. The child is the test program run again,
// so it finds the parent's temporary folder through the environment, and it never dumps core.

namespace {

// Set by the parent and inherited by the child; its presence is how SetUp tells the two apart.
const char* const FolderVariable = "ZEMI_CRASH_TEST_FOLDER";
const char16_t* const MainPlace = u"CrashReportTest - main";

// The zero limit stops core files; clearing the dumpable flag also covers systems that pipe cores
// to a program, where the limit does not apply.
void becomeCrashChild()
{
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0);
}

// Parent and child run the same program, so the parent can work out the name that the child's
// report begins with.
QString programFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// Takes the bytes as UTF-16 in the host's order, two per character unit. A missing file gives an
// empty string, so the expectations fail with a message.
QString readReport(const QString& folder)
{
    QFile file(folder + QStringLiteral("/ERRORLOG.TXT"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// CRASH.DMP's records by type; empty when the file is not a dump.
std::map<quint32, QByteArray> readDump(const QString& folder)
{
    const QByteArray bytes = readBytes(folder + QStringLiteral("/CRASH.DMP"));
    std::map<quint32, QByteArray> records;
    if (!bytes.startsWith("ZMCRASH1"))
        return records;
    // After the 8-byte magic each record is a 4-byte type, a 4-byte length and its bytes. A record
    // at 8 with 40 bytes of content puts the next one at 8 + 8 + 40 = 56.
    for (qsizetype at = 8; at + 8 <= bytes.size();) {
        quint32 header[2];
        // Copied because a record may start at an unaligned offset.
        std::memcpy(header, bytes.constData() + at, 8);
        records[header[0]] = bytes.mid(at + 8, header[1]);
        at += 8 + header[1];
    }
    return records;
}

// The caller makes sure that 8 bytes are there from this position on.
quint64 word64(const QByteArray& bytes, qsizetype at)
{
    quint64 value = 0;
    std::memcpy(&value, bytes.constData() + at, 8);
    return value;
}

// Two pages, the second one inaccessible: the first page's last bytes end at the fault.
struct FaultingPage
{
    // The pages are not unmapped: contexts hold bare addresses into them until the child exits.
    FaultingPage()
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        auto* mapping = static_cast<unsigned char*>(
            mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(mapping + page, page, PROT_NONE);
        end = reinterpret_cast<quint64>(mapping + page);
    }
    // The address of the first inaccessible byte: end - 1 can be read, end faults.
    quint64 end;
};

// Gives parent and child the same root folder, which the parent alone creates and removes.
class CrashReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This style runs the program again for each death test, so SetUp runs in the child too.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        const QByteArray inherited = qgetenv(FolderVariable);
        // The child takes over the parent's folder and leaves m_temporary empty; owning it as well
        // could delete the files before the parent reads them.
        if (!inherited.isEmpty()) {
            m_root = QString::fromLocal8Bit(inherited);
            return;
        }
        m_temporary.emplace();
        m_root = m_temporary->path();
        qputenv(FolderVariable, m_root.toLocal8Bit());
    }

    void TearDown() override
    {
        // Without this the next test in the parent would take the variable for an inherited one
        // and use a folder that is already deleted.
        if (m_temporary)
            qunsetenv(FolderVariable);
    }

    // A folder of its own for each crash.
    QString folder(const QString& name) const
    {
        // The child runs the test body again to reach its crash, so one name has to give the same
        // path in both processes; mkpath accepts a folder that exists.
        const QString path = m_root + QLatin1Char('/') + name;
        QDir().mkpath(path);
        return path;
    }

    QString m_root;
    std::optional<QTemporaryDir> m_temporary;
};

// ---- real crashes -------------------------------------------------------------------------------

void readFrom(quintptr address)
{
    // The volatile copy hides the constant address from the compiler, which could otherwise drop
    // the access or put a trap in its place and so change the signal.
    volatile quintptr opaque = address;
    volatile int value = *reinterpret_cast<volatile int*>(opaque);
    (void)value;
}

void writeTo(quintptr address)
{
    volatile quintptr opaque = address;
    *reinterpret_cast<volatile int*>(opaque) = 1;
}

void readNull()
{
    readFrom(0);
}

// A small address other than zero shows that the report prints the real fault address, and a write
// shows that it tells the direction.
void writeLow()
{
    writeTo(0x10);
}

// The faults below are the point of these tests: the undefined-behaviour checks of a checked
// build would catch them before the processor does (and the call check would fault one step
// earlier, reading the callee's prologue).
__attribute__((no_sanitize("undefined"))) void divideByZero()
{
    // Volatile operands keep the division for run time, where the processor raises the fault.
    volatile int one = 1;
    volatile int zero = 0;
    volatile int quotient = one / zero;
    (void)quotient;
}

void trap()
{
    // Compiles to an invalid instruction on x86, hence SIGILL.
    __builtin_trap();
}

// The addition after the call and the volatile array keep this from becoming a loop. Each level
// takes at least 256 bytes, so an 8 MiB stack ends before level 32768, long before depth could
// overflow.
int recurse(int depth)
{
    volatile char frame[256];
    frame[0] = char(depth);
    if (depth >= 0)
        return recurse(depth + 1) + frame[0];
    return 0;
}

// Leaves no room for a handler on this stack, so a report depends on the alternate signal stack
// that the installer provides.
void overflowTheStack()
{
    recurse(0);
}

void throwing()
{
    throw std::runtime_error("escaped");
}

// An exception cannot leave a noexcept function: std::terminate runs here, before a catch block
// further out, such as the test framework's, could take it. This is what leads to the terminate
// handler and SIGABRT.
void callWithoutExceptions(void (*function)()) noexcept
{
    function();
}

void throwUncaught()
{
    callWithoutExceptions(&throwing);
}

// Jumps to address 0, so the instruction pointer itself is bad: it lies in no module, and the
// report says "Unknown".
__attribute__((no_sanitize("undefined"))) void callNull()
{
    using Function = void (*)();
    volatile Function function = nullptr;
    function();
}

void readNullOnWorker(void*, void*, void*)
{
    readNull();
}

// The fault happens on a worker, so the report has to carry the worker's place although the main
// thread has set its own.
void readNullInAWorker()
{
    ZEMICreateThreadedFunc(&readNullOnWorker, nullptr, nullptr, nullptr);
}

// The expected text is a plain part of the report, and the signal is the one the child must die
// from.
struct SignalCase
{
    const char* name;
    void (*crash)();
    int signal;
    const char* expected;
};

const SignalCase SignalCases[] = {
    {"null read", &readNull, SIGSEGV, "Read from location 00000000 caused an access violation.\r\n"},
    {"low write", &writeLow, SIGSEGV, "Write to location 00000010 caused an access violation.\r\n"},
    {"division by zero", &divideByZero, SIGFPE, " caused an Integer Divide by Zero (0xc0000094) \r\n"},
    {"trap", &trap, SIGILL, " caused an Illegal Instruction (0xc000001d) \r\n"},
    {"endless recursion", &overflowTheStack, SIGSEGV, " caused a Stack Overflow (0xc00000fd) \r\n"},
    {"uncaught exception", &throwUncaught, SIGABRT, " caused a Microsoft C++ Exception (0xe06d7363) \r\n"},
    {"null function call", &callNull, SIGSEGV,
     "in module Unknown at 0033:00000000.\r\n\r\n"},
    {"worker null read", &readNullInAWorker, SIGSEGV,
     "Exception handler called in ZemiCommon - ThreadedFuncProc.\r\n"},
};

TEST_F(CrashReportTest, CrashesEndByTheirSignalAfterTheReport)
{
    for (const SignalCase& c : SignalCases) {
        SCOPED_TRACE(c.name);
        const QString crashFolder = folder(QString::fromLatin1(c.name));
        // The exit check demands death by the original signal, so a handler that wrote the report
        // and then exited normally would fail here.
        EXPECT_EXIT(
            {
                becomeCrashChild();
                InstallCrashHandlers(crashFolder, QString(), QString());
                SetCrashPlace(MainPlace);
                c.crash();
            },
            ::testing::KilledBySignal(c.signal), "");

        const QByteArray raw = readBytes(crashFolder + QStringLiteral("/ERRORLOG.TXT"));
        // The text starts at once, without a byte order mark.
        EXPECT_FALSE(raw.startsWith("\xFF\xFE"));
        const QString report = readReport(crashFolder);
        EXPECT_TRUE(report.startsWith(programFileName() + QStringLiteral(" caused "))) << report.left(200).toStdString();
        EXPECT_TRUE(report.contains(QString::fromLatin1(c.expected))) << report.left(2000).toStdString();
        EXPECT_GT(report.size(), 7168);
        EXPECT_TRUE(report.endsWith(QStringLiteral("\r\n===== [end of ERRORLOG.TXT] =====\r\n")));
        EXPECT_TRUE(report.contains(QStringLiteral("\r\nBacktrace:\r\n#0   0x")));

        // The dump's stack record starts at the stack pointer of its registers.
        const std::map<quint32, QByteArray> dump = readDump(crashFolder);
        // Asserted rather than expected, because at() below would throw on a missing record.
        ASSERT_EQ(dump.size(), 4u);
        ASSERT_GE(dump.at(3).size(), 8);
        // The register record is an array of 8-byte values in ucontext order; REG_RSP is 15 on
        // x86-64, so the stack pointer is at byte 120.
        EXPECT_EQ(word64(dump.at(3), 0), word64(dump.at(2), 8 * REG_RSP));
        // Record 4 holds the mappings, and the program's own file has to be among them.
        EXPECT_TRUE(dump.at(4).contains(QFile::encodeName(QCoreApplication::applicationFilePath())));
    }
}

TEST_F(CrashReportTest, AccessViolationReportBeginsWithTheProgramAndItsPlace)
{
    const QString crashFolder = folder(QStringLiteral("heading"));
    EXPECT_EXIT(
        {
            becomeCrashChild();
            InstallCrashHandlers(crashFolder, QString(), QString());
            SetCrashPlace(MainPlace);
            readNull();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    const QString report = readReport(crashFolder);
    const QString name = programFileName();
    // The faulting read is compiled into this program, so the module named is the program itself;
    // 0033 is the code segment of 64-bit user code on Linux.
    EXPECT_TRUE(report.startsWith(name + QStringLiteral(" caused an Access Violation (0xc0000005) \r\nin module ")
                                  + name + QStringLiteral(" at 0033:")))
        << report.left(200).toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Exception handler called in CrashReportTest - main.\r\n")));
    const auto dump = readDump(crashFolder);
    ASSERT_EQ(dump.count(1), 1u);
    qint32 signal = 0;
    // The signal record begins with the signal number as a 32-bit integer.
    std::memcpy(&signal, dump.at(1).constData(), 4);
    EXPECT_EQ(signal, SIGSEGV);
}

TEST_F(CrashReportTest, NullFunctionCallShowsNoCodeBytes)
{
    const QString crashFolder = folder(QStringLiteral("null call"));
    EXPECT_EXIT(
        {
            becomeCrashChild();
            InstallCrashHandlers(crashFolder, QString(), QString());
            callNull();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_TRUE(readReport(crashFolder).contains(QStringLiteral("\r\nBytes at CS:EIP:\r\n") + QStringLiteral("?? ").repeated(16)
                                                 + QStringLiteral("\r\n\r\nStack:\r\n0x")));
}

// ---- made-up contexts ---------------------------------------------------------------------------

struct MadeUpCase
{
    const char* name;
    CrashContext (*context)();
    // Brackets, dots and question marks of the report are escaped, and [\s\S]* spans the lines in
    // between.
    const char* expected; // a regular expression
};

// Each register has a value of its own, so two swapped fields would show. The segment 9 and the
// address 7 give "0009:00000007", and 10 to 12 print as 0a to 0c.
CrashContext registersOneToTwelve()
{
    CrashContext c;
    c.code = 0x12345678;
    c.rdi = 1, c.rsi = 2, c.rax = 3, c.rbx = 4, c.rcx = 5, c.rdx = 6;
    c.rip = 7, c.rbp = 8, c.cs = 9, c.eflags = 10, c.rsp = 11, c.ss = 12;
    return c;
}

// The buffer is static because the context keeps only its address. The base 8 bytes above the
// stack pointer ends the dump after two words, which read little-endian: "ABCD" is 41 42 43 44 in
// memory and prints as 44434241.
CrashContext stackEightBytesBelowTheBase()
{
    static char stack[8];
    std::memcpy(stack, "ABCDEFGH", 8);
    CrashContext c;
    c.rsp = reinterpret_cast<quint64>(stack);
    c.stackBase = c.rsp + 8;
    return c;
}

CrashContext codeEndingBeforeAFault()
{
    static const FaultingPage page;
    auto* code = reinterpret_cast<unsigned char*>(page.end - 8);
    for (int i = 0; i < 8; ++i)
        code[i] = static_cast<unsigned char>(0xA1 + i);
    CrashContext c;
    c.rip = page.end - 8;
    return c;
}

// The very first stack byte is inaccessible although the base promises 64, so the report has to
// print its message and go on to the backtrace.
CrashContext unreadableStack()
{
    static const FaultingPage page;
    CrashContext c;
    c.rsp = page.end;
    c.stackBase = page.end + 64;
    return c;
}

const MadeUpCase MadeUpCases[] = {
    {"registers", &registersOneToTwelve,
     " caused an Unknown exception type \\(0x12345678\\) \r\nin module Unknown at 0009:00000007\\.\r\n"
     "[\\s\\S]*\r\n\r\nContext:\r\n"
     "RDI:    0x00000001  RSI: 0x00000002  RAX:   0x00000003\r\n"
     "RBX:    0x00000004  RCX: 0x00000005  RDX:   0x00000006\r\n"
     "RIP:    0x00000007  RBP: 0x00000008  CS:    0x00000009\r\n"
     "EFL:    0x0000000a  RSP: 0x0000000b  SS:    0x0000000c\r\n\r\nBytes at CS:EIP:\r\n"},
    {"stack", &stackEightBytesBelowTheBase,
     "\r\n\r\nStack:\r\n0x[0-9a-f]{8,}: 44434241 48474645 [ ]{18}ABCDEFGH\r\n\r\n\r\nBacktrace:\r\n"},
    {"code bytes", &codeEndingBeforeAFault, "\r\nBytes at CS:EIP:\r\na1 a2 a3 a4 a5 a6 a7 a8 (\\?\\? ){8}\r\n\r\nStack:"},
    {"unreadable stack", &unreadableStack,
     "\r\n\r\nStack:\r\nException encountered during stack dump\\.\r\n\r\nBacktrace:\r\n"},
};

TEST_F(CrashReportTest, FilterWritesMadeUpContexts)
{
    for (const MadeUpCase& c : MadeUpCases) {
        SCOPED_TRACE(c.name);
        const QString crashFolder = folder(QString::fromLatin1(c.name));
        // No signal is involved: the filter is called directly and its result becomes the exit
        // code, 0 here because no reporter path is given.
        EXPECT_EXIT(
            {
                becomeCrashChild();
                InstallCrashHandlers(crashFolder, QString(), QString());
                _exit(CrashExceptionFilter(c.context(), u"CrashReportTest - made up"));
            },
            ::testing::ExitedWithCode(0), "");
        const QString report = readReport(crashFolder);
        EXPECT_TRUE(report.contains(QRegularExpression(QString::fromLatin1(c.expected))))
            << report.left(3000).toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("Exception handler called in CrashReportTest - made up.\r\n")));
    }
}

// Both calls have to share a process, so the child compares the files itself and passes the
// verdict on as its exit code. The second call brings another context and place, which would
// change the files if it wrote them. The checks for empty content matter because two missing files
// would compare equal.
TEST_F(CrashReportTest, SecondCallWritesNothing)
{
    const QString crashFolder = folder(QStringLiteral("twice"));
    EXPECT_EXIT(
        {
            becomeCrashChild();
            InstallCrashHandlers(crashFolder, QString(), QString());
            CrashExceptionFilter(registersOneToTwelve(), MainPlace);
            const QByteArray report = readBytes(crashFolder + QStringLiteral("/ERRORLOG.TXT"));
            const QByteArray dump = readBytes(crashFolder + QStringLiteral("/CRASH.DMP"));
            const int second = CrashExceptionFilter(stackEightBytesBelowTheBase(), u"second");
            const bool kept = report == readBytes(crashFolder + QStringLiteral("/ERRORLOG.TXT"))
                && dump == readBytes(crashFolder + QStringLiteral("/CRASH.DMP"));
            _exit(second == 0 && kept && !report.isEmpty() && !dump.isEmpty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// ---- the reporter -------------------------------------------------------------------------------

std::time_t g_testNow = 0;

std::time_t testClock()
{
    return g_testNow;
}

// The build-age rule reads the clock's UTC time as a local time.
void setBuildAge(double days)
{
    const std::time_t built = 1700000000;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The filter subtracts the zone offset from the clock, so it is added here to cancel out:
    // (built + offset + days * 86400) - offset - built leaves the wanted age in any time zone.
    g_testNow = built + local.tm_gmtoff + std::time_t(days * 86400);
    SetCrashBuildClock(built, &testClock);
}

// Makes a script that notes the number of its arguments and each of them in the folder it was
// started in. It writes to a temporary name and renames at the end, so the waiting test cannot
// read half a file.
QString writeReporter(const QString& folder)
{
    const QString path = folder + QStringLiteral("/VeyCrashReport");
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > reporter.tmp\n"
                 "mv reporter.tmp reporter.txt\n");
    // Closed before use, because Linux refuses to execute a file that is still open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                          | QFile::ExeOther);
    return path;
}

// The reporter is detached and may still be running when the child has ended, so the file is
// polled for up to 30 seconds. After that the result is empty and the comparison fails.
QByteArray waitForFile(const QString& path)
{
    const QDeadlineTimer deadline(30000);
    while (!QFile::exists(path) && !deadline.hasExpired())
        QThread::msleep(20);
    return readBytes(path);
}

// The result is the filter's return value, which the child uses as its exit code: 1 when the
// reporter was started.
struct ReporterCase
{
    const char* name;
    double buildAgeDays;
    bool withReporter;
    bool traced;
    bool readOnlyFolder;
    int result;
};

const ReporterCase ReporterCases[] = {
    {"build 179.4 days old", 179.4, true, false, false, 1},
    {"build 179.6 days old", 179.6, true, false, false, 0},
    {"under a debugger", 0, true, true, false, 0},
    {"without reporter", 0, false, false, false, 0},
    {"read-only crash folder", 0, false, false, true, 0},
};

TEST_F(CrashReportTest, ReporterStartsOnlyForYoungBuildsWithoutDebugger)
{
    const QString reporter = writeReporter(folder(QStringLiteral("program")));
    for (const ReporterCase& c : ReporterCases) {
        SCOPED_TRACE(c.name);
        const QString crashFolder = folder(QString::fromLatin1(c.name));
        const QString fallback = folder(QString::fromLatin1(c.name) + QStringLiteral(" fallback"));
        if (c.readOnlyFolder) {
            // Root writes anywhere, so that child runs as nobody: the folders must let it in.
            QFile::setPermissions(m_root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                              | QFile::ExeOther);
            // Without write permission for anyone the report cannot be created here, which forces
            // the fallback folder.
            QFile::setPermissions(crashFolder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
            // Sets the read, write and execute bits for owner, user, group and others, so the
            // child can write here under its changed identity.
            QFile::setPermissions(fallback, QFileDevice::Permissions(0x7777));
        }
        // Being traced by the parent makes the child look as if it ran under a debugger. Exit
        // codes 2 and 3 mark a failed preparation and cannot be mistaken for the filter's 0 or 1.
        // The path ending in "/none" leads to no file, so no reporter can start from it.
        EXPECT_EXIT(
            {
                becomeCrashChild();
                InstallCrashHandlers(crashFolder, fallback, c.withReporter ? reporter : crashFolder + "/none");
                setBuildAge(c.buildAgeDays);
                if (c.traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
                    _exit(3);
                if (c.readOnlyFolder && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                    _exit(2);
                _exit(CrashExceptionFilter(registersOneToTwelve(), MainPlace));
            },
            ::testing::ExitedWithCode(c.result), "");

        // The dump has to follow the report into whichever folder took it.
        const QString written = c.readOnlyFolder ? fallback : crashFolder;
        EXPECT_TRUE(readReport(written).contains(QStringLiteral("Exception handler called in CrashReportTest - main")));
        EXPECT_TRUE(readDump(written).size() == 4u);
        if (c.result == 1) {
            // Started in the crash folder with the program's file name alone.
            EXPECT_EQ(waitForFile(crashFolder + QStringLiteral("/reporter.txt")),
                      "1\n" + QFile::encodeName(programFileName()) + "\n");
        } else {
            // Needs no waiting: a result of 0 in these cases means that no reporter was started.
            EXPECT_FALSE(QFile::exists(crashFolder + QStringLiteral("/reporter.txt")));
        }
    }
}

// The filter returns 1 here instead of 0, and the handler still has to let the signal end the
// process.
TEST_F(CrashReportTest, CrashThatStartedTheReporterStillEndsByItsSignal)
{
    const QString reporter = writeReporter(folder(QStringLiteral("program")));
    const QString crashFolder = folder(QStringLiteral("reported crash"));
    EXPECT_EXIT(
        {
            becomeCrashChild();
            InstallCrashHandlers(crashFolder, QString(), reporter);
            setBuildAge(0);
            readNull();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EQ(waitForFile(crashFolder + QStringLiteral("/reporter.txt")),
              "1\n" + QFile::encodeName(programFileName()) + "\n");
}

void throwingWorker(void*, void*, void*)
{
    throw std::runtime_error("worker failed");
}

// A caught exception is reported but does not end the process: the call returns false and the
// child exits with 0. Only a report shows that the exception went through the filter, so the
// parent checks its code and the worker's place.
TEST_F(CrashReportTest, WorkerExceptionIsReportedAndReleasesItsCallerWithFalse)
{
    const QString crashFolder = folder(QStringLiteral("worker exception"));
    EXPECT_EXIT(
        {
            becomeCrashChild();
            InstallCrashHandlers(crashFolder, QString(), QString());
            _exit(ZEMICreateThreadedFunc(&throwingWorker, nullptr, nullptr, nullptr) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    const QString report = readReport(crashFolder);
    EXPECT_TRUE(report.contains(QStringLiteral(" caused a Microsoft C++ Exception (0xe06d7363) \r\n")));
    EXPECT_TRUE(report.contains(QStringLiteral("Exception handler called in ZemiCommon - ThreadedFuncProc.\r\n")));
}

} // namespace
