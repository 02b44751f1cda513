/*
 * Tests the listing of processes and modules and the finding and ending of processes, on the live
 * system. The listings are checked against facts the test knows about itself, such as its own pid
 * and load addresses. Ending is tried on children it starts: a helper that ignores SIGTERM and
 * announces when it is ready, and plain sleep processes that obey. A forked child covers the case
 * where signalling is not permitted.
 */
#include "testing/TestFiles.h"

#include "common/os/Processes.h"
#include "common/text/ZmFormat.h"
#include "testing/TimeScale.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_kit::writeFile;

namespace {

TEST(ProcessIterators, ProcessesComeInAscendingOrder)
{
    CProcessIterator processes;
    std::vector<qint64> pids;
    for (qint64 pid = processes.First(); pid != 0; pid = processes.Next())
        pids.push_back(pid);
    EXPECT_EQ(static_cast<int>(pids.size()), processes.GetCount());
    EXPECT_TRUE(std::is_sorted(pids.begin(), pids.end()));
    // Process 1 and the test's own process are sure to exist.
    EXPECT_NE(std::find(pids.begin(), pids.end(), 1), pids.end());
    EXPECT_NE(std::find(pids.begin(), pids.end(), QCoreApplication::applicationPid()), pids.end());
    EXPECT_EQ(processes.Next(), 0);
}

TEST(ProcessIterators, ModulesStartWithTheExecutableAndHoldEachLibraryOnce)
{
    Dl_info executable{};
    Dl_info library{};
    // dladdr names the image that holds a function and its base address, the same value a module
    // handle has. The two functions are picked for where their code lies, not for what they do.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&writeFile), &executable), 0);
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&ZmFormatCleanup), &library), 0);

    CProcessModuleIterator modules(QCoreApplication::applicationPid());
    // Creating the iterator opens nothing; the pidfd is there only after First.
    EXPECT_EQ(modules.GetProcessHandle(), -1);
    std::vector<quintptr> handles;
    for (quintptr module = modules.First(); module != 0; module = modules.Next())
        handles.push_back(module);
    EXPECT_GE(modules.GetProcessHandle(), 0);
    EXPECT_EQ(static_cast<int>(handles.size()), modules.GetCount());
    ASSERT_FALSE(handles.empty());
    EXPECT_EQ(handles.front(), reinterpret_cast<quintptr>(executable.dli_fbase));
    // The map has several entries for one library, and they have to be merged into a single
    // handle.
    EXPECT_EQ(std::count(handles.begin(), handles.end(), reinterpret_cast<quintptr>(library.dli_fbase)), 1);

    CProcessModuleIterator gone(0x7ffffffe);
    EXPECT_EQ(gone.First(), 0u);
    EXPECT_EQ(gone.GetProcessHandle(), -1);
}

// The helper program copied under a name of the other system, running and ignoring SIGTERM.
class StubbornProcess
{
public:
    // The file name becomes the base name of the running executable, which is what FindProcess
    // compares. Since that gives the lowest matching id, two helpers of one name at the same time
    // could be mistaken for each other.
    explicit StubbornProcess(const QString& fileName = QStringLiteral("zmTarget.exe"))
    {
        m_path = m_dir.filePath(fileName);
        if (!QFile::copy(QStringLiteral(ZEMI_TEST_IGNORE_TERM), m_path))
            return;
        m_process.start(m_path, {});
        // A signal sent before "ready" could still end the helper, so a test goes on only when
        // m_ready is set.
        if (m_process.waitForReadyRead(5000))
            m_ready = m_process.readAll().startsWith("ready");
    }
    ~StubbornProcess()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool ready() const { return m_ready; }
    qint64 pid() const { return m_process.processId(); }
    // The state is checked first because waitForFinished also gives false for a process that has
    // already finished.
    bool running() { return m_process.state() == QProcess::Running && !m_process.waitForFinished(50); }
    bool ends() { return m_process.waitForFinished(5000); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QProcess m_process;
    bool m_ready = false;
};

TEST(FindKillProcess, FindsTheProgramByItsBaseNameWithoutCase)
{
    StubbornProcess target;
    ASSERT_TRUE(target.ready());
    CFindKillProcess processes;
    EXPECT_EQ(processes.FindProcess(QStringLiteral("ZMTARGET"), true), target.pid());
    EXPECT_EQ(processes.FindProcess(QStringLiteral("zmtarget.EXE"), false), target.pid());
    // The helper is found without ".exe" only when addExtension asks for it, and, in the next
    // check, an extension too many is not stripped.
    EXPECT_EQ(processes.FindProcess(QStringLiteral("ZMTARGET"), false), 0);
    EXPECT_EQ(processes.FindProcess(QStringLiteral("zmTarget.exe.exe"), true), 0);
}

TEST(FindKillProcess, ProcessIgnoringTheRequestEndsOnlyByForce)
{
    const testing_kit::ScopedTimeScale fast(0.02);
    // A name of its own: cases run at the same time, and the finding case looks for zmTarget.
    StubbornProcess target(QStringLiteral("zmStubborn.exe"));
    ASSERT_TRUE(target.ready());
    CFindKillProcess processes;

    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(processes.KillProcess(target.pid(), false));
    // The scaled wait is 5000 * 0.02 = 100 ms, less a margin of 5.
    EXPECT_GE(waited.elapsed(), 95);
    EXPECT_TRUE(target.running());

    EXPECT_TRUE(processes.KillProcess(target.pid(), true));
    EXPECT_TRUE(target.ends());
}

TEST(FindKillProcess, ProcessThatEndsOnRequestOrIsGoneCountsAsEnded)
{
    CFindKillProcess processes;
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(processes.KillProcess(sleeper.processId(), false));
    // Well below the full 5000 ms, which are not scaled here: the end of the process cuts the wait
    // short.
    EXPECT_LT(waited.elapsed(), 4000);
    EXPECT_TRUE(sleeper.waitForFinished(5000));

    QProcess quick;
    quick.start(QStringLiteral("sleep"), {QStringLiteral("0.05")});
    ASSERT_TRUE(quick.waitForStarted());
    // Taken before the end, as processId gives 0 afterwards.
    const qint64 gone = quick.processId();
    ASSERT_TRUE(quick.waitForFinished(5000));
    EXPECT_TRUE(processes.KillProcess(gone, false));
    // For kill(2) the pid 0 is the caller's own process group, so it must be refused and not count
    // as a process that is gone.
    EXPECT_FALSE(processes.KillProcess(0, true));
}

TEST(FindKillProcess, ProcessThatMayNotBeSignalledIsNotEnded)
{
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted());
    const qint64 target = sleeper.processId();

    // A process of another user asks: it may neither ask nor force.
    const pid_t child = ::fork();
    // Exit codes carry the outcome: 0 for two refusals, 1 for a success, 3 when the user could not
    // be changed. _exit skips the destructors; that of the copied QProcess would kill the sleeper.
    if (child == 0) {
        if (::geteuid() == 0 && ::setuid(65534) != 0)
            ::_exit(3);
        CFindKillProcess processes;
        const qint64 victim = ::geteuid() == 0 ? target : 1;
        ::_exit(processes.KillProcess(victim, false) || processes.KillProcess(victim, true) ? 1 : 0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Without a change of user the case cannot be tested, so it is skipped and not failed.
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "cannot change to another user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(sleeper.waitForFinished(100));
    sleeper.kill();
    sleeper.waitForFinished(5000);
}

} // namespace
