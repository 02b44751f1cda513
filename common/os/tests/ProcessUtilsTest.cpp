/*
 * Exercises file naming, process and window listing, process ending and shell file operations
 * against the running system instead of mocks. The process tests look up their own process and
 * start children: a helper that ignores SIGTERM for the stubborn case and the sleep program for
 * the obedient one. Waiting for the helper's "ready" line comes before any signal, since only then
 * is SIGTERM ignored. The file tests work in temporary folders, where each step of a test builds
 * on the files left by the one before.
 */
#include "testing/TestFiles.h"

#include "common/os/ProcessUtils.h"
#include "common/text/ZmFormat.h"
#include "testing/TempAppData.h"
#include "testing/TimeScale.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_kit::readFile;
using testing_kit::writeFile;

namespace {

// Every file below the folder, relative to it.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

TEST(FileNameVerify, MakeUniqueNumbersTakenNames)
{
    QTemporaryDir dir;
    for (const char* name : {"report.txt", "report (1).txt", "notes"})
        writeFile(dir.filePath(QString::fromLatin1(name)));

    // Numbering starts at 1 and takes the first free number, placed before the extension or at the
    // end when there is none. A free name comes back unchanged with true. ".txt" gives false and
    // also stays unchanged, so the result and the name have to be checked together.
    const struct
    {
        const char* name;
        bool result;
        const char* expected;
    } cases[] = {
        {"report.txt", true, "report (2).txt"},
        {"notes", true, "notes (1)"},
        {"fresh.txt", true, "fresh.txt"},
        {".txt", false, ".txt"},
        {"report (1).txt", true, "report (1) (1).txt"},
    };
    for (const auto& c : cases) {
        QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(CFileNameVerify::MakeUnique(dir.path(), name), c.result) << c.name;
        EXPECT_EQ(name, QString::fromLatin1(c.expected)) << c.name;
    }
}

TEST(FileNameVerify, MakeUniqueGivesUpAfterTheLastNumber)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("full.txt")));
    // Files "full (1).txt" up to the limit leave one last number, 1001 for a limit of 1000. The
    // second call finds that one taken as well and has to fail without touching the name.
    for (int n = 1; n <= CFileNameVerify::m_nMaxUniqueCount; ++n)
        writeFile(dir.filePath(QStringLiteral("full (%1).txt").arg(n)));

    QString name = QStringLiteral("full.txt");
    EXPECT_TRUE(CFileNameVerify::MakeUnique(dir.path(), name));
    EXPECT_EQ(name, QStringLiteral("full (1001).txt"));

    writeFile(dir.filePath(name));
    name = QStringLiteral("full.txt");
    EXPECT_FALSE(CFileNameVerify::MakeUnique(dir.path(), name));
    EXPECT_EQ(name, QStringLiteral("full.txt"));
}

TEST(FileNameVerify, RemoveIllegalDropsReservedCharactersAndTrims)
{
    EXPECT_EQ(CFileNameVerify::RemoveIllegal(QStringLiteral(" a:b?c ")), QStringLiteral("abc"));
    // The ten digits separate the nine reserved characters, so each removal is checked on its own;
    // the white space at both ends has to go too.
    EXPECT_EQ(CFileNameVerify::RemoveIllegal(QStringLiteral("\t1\\2/3:4*5?6\"7<8>9|0\n")),
              QStringLiteral("1234567890"));
    EXPECT_EQ(CFileNameVerify::RemoveIllegal(QStringLiteral("x (1).txt")), QStringLiteral("x (1).txt"));
}

TEST(ProcessIterators, ProcessesComeInAscendingOrder)
{
    CProcessIterator processes;
    std::vector<qint64> pids;
    // 0 can serve as the end mark because no process in /proc has that id.
    for (qint64 pid = processes.First(); pid != 0; pid = processes.Next())
        pids.push_back(pid);
    EXPECT_EQ(static_cast<int>(pids.size()), processes.GetCount());
    EXPECT_TRUE(std::is_sorted(pids.begin(), pids.end()));
    // Process 1 and the test itself are running for certain, so both have to be in the list.
    EXPECT_NE(std::find(pids.begin(), pids.end(), 1), pids.end());
    EXPECT_NE(std::find(pids.begin(), pids.end(), QCoreApplication::applicationPid()), pids.end());
    // Asking again after the end must go on giving 0 and not start over.
    EXPECT_EQ(processes.Next(), 0);
}

TEST(ProcessIterators, ModulesStartWithTheExecutableAndHoldEachLibraryOnce)
{
    Dl_info executable{};
    Dl_info library{};
    // dladdr finds the loaded image that holds an address and gives its base, which is the lowest
    // address it is mapped at and so comparable to a module handle. writeFile stands for the test
    // program, ZmFormatCleanup for the library. A return of 0 means that no image was found.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&writeFile), &executable), 0);
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&ZmFormatCleanup), &library), 0);

    CProcessModuleIterator modules(QCoreApplication::applicationPid());
    // The constructor only keeps the pid; the process is opened by First, so the handle is still
    // -1 here.
    EXPECT_EQ(modules.GetProcessHandle(), -1);
    std::vector<quintptr> handles;
    for (quintptr module = modules.First(); module != 0; module = modules.Next())
        handles.push_back(module);
    EXPECT_GE(modules.GetProcessHandle(), 0);
    EXPECT_EQ(static_cast<int>(handles.size()), modules.GetCount());
    ASSERT_FALSE(handles.empty());
    EXPECT_EQ(handles.front(), reinterpret_cast<quintptr>(executable.dli_fbase));
    // A library is normally mapped in several pieces with different access rights, each a line of
    // its own in the map. A count of 1 shows that they were merged into one module.
    EXPECT_EQ(std::count(handles.begin(), handles.end(), reinterpret_cast<quintptr>(library.dli_fbase)), 1);

    // 2147483646 lies far above the highest pid Linux hands out, so opening it fails: no module,
    // and the handle stays -1.
    CProcessModuleIterator gone(0x7ffffffe);
    EXPECT_EQ(gone.First(), 0u);
    EXPECT_EQ(gone.GetProcessHandle(), -1);
}

TEST(WindowIterators, SeeOnlyThisProcesssTopLevelWindows)
{
    QWidget shown;
    QWidget hidden;
    // Having a parent makes this a child widget and not a window, so it must not be listed.
    QWidget child(&shown);
    shown.show();

    // Runs a whole pass and compares its length with GetCount. It calls First itself, so one
    // iterator can be collected several times, as is done with visible below; First empties the
    // list, so a second pass does not add to the first.
    auto collect = [](CWindowIterator& windows) {
        QList<QWidget*> found;
        for (QWidget* window = windows.First(); window != nullptr; window = windows.Next())
            found.append(window);
        EXPECT_EQ(found.size(), windows.GetCount());
        return found;
    };
    CWindowIterator all;
    const QList<QWidget*> everything = collect(all);
    EXPECT_TRUE(everything.contains(&shown));
    EXPECT_TRUE(everything.contains(&hidden));
    EXPECT_FALSE(everything.contains(&child));

    const qint64 self = QCoreApplication::applicationPid();
    CMainWindowIterator visible(self, true);
    EXPECT_TRUE(collect(visible).contains(&shown));
    EXPECT_FALSE(collect(visible).contains(&hidden));
    CMainWindowIterator any(self, false);
    EXPECT_TRUE(collect(any).contains(&hidden));
    // Any pid but the own one gives an empty list, whether or not a process with that id exists.
    CMainWindowIterator other(self + 1, false);
    EXPECT_TRUE(collect(other).isEmpty());
    // At least shown and hidden would be accepted, so a count of 1 comes from the capacity.
    CMainWindowIterator one(self, false, 1);
    EXPECT_EQ(collect(one).size(), 1);
}

// The helper program copied under a name of the other system, running and ignoring SIGTERM.
class StubbornProcess
{
public:
    // Any failure, be it in copying, starting or waiting for the output, leaves m_ready false,
    // which the tests check first. QFile::copy carries the permissions over, so the copy can be
    // executed.
    StubbornProcess()
    {
        m_path = m_dir.filePath(QStringLiteral("zmTarget.exe"));
        if (!QFile::copy(QStringLiteral(ZEMI_TEST_IGNORE_TERM), m_path))
            return;
        m_process.start(m_path, {});
        // Before this line arrives SIGTERM would still end the helper, and the tests on force
        // would prove nothing.
        if (m_process.waitForReadyRead(5000))
            m_ready = m_process.readAll().startsWith("ready");
    }
    ~StubbornProcess()
    {
        // kill sends SIGKILL, which cannot be ignored. Waiting afterwards collects the child
        // before the folder with its program is removed.
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool ready() const { return m_ready; }
    qint64 pid() const { return m_process.processId(); }
    // waitForFinished gives false on a timeout but also for a process that has already finished,
    // so the state is asked first. The 50 ms let QProcess notice an end it has not yet registered.
    bool running() { return m_process.state() == QProcess::Running && !m_process.waitForFinished(50); }
    // True only when the end is noticed during this call; a second call after it gives false.
    bool ends() { return m_process.waitForFinished(5000); }

private:
    // Declared before m_process and so destroyed after it: the folder outlives the process running
    // from it.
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
    // With addExtension "ZMTARGET" is also compared as "ZMTARGET.exe". Without it the name has to
    // be complete, so the same word finds nothing two lines below.
    EXPECT_EQ(processes.FindProcess(QStringLiteral("ZMTARGET"), true), target.pid());
    EXPECT_EQ(processes.FindProcess(QStringLiteral("zmtarget.EXE"), false), target.pid());
    EXPECT_EQ(processes.FindProcess(QStringLiteral("ZMTARGET"), false), 0);
    // The extension is only ever added, not taken off: neither "zmTarget.exe.exe" nor that name
    // with another ".exe" is the name of the helper.
    EXPECT_EQ(processes.FindProcess(QStringLiteral("zmTarget.exe.exe"), true), 0);
}

TEST(FindKillProcess, ProcessIgnoringTheRequestEndsOnlyByForce)
{
    // Shortens KillProcess's wait of 5000 ms to 5000 * 0.02 = 100 ms. The lower bound of 95 below
    // leaves 5 ms for rounding and still shows that the wait took place.
    const testing_kit::ScopedTimeScale fast(0.02);
    StubbornProcess target;
    ASSERT_TRUE(target.ready());
    CFindKillProcess processes;

    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(processes.KillProcess(target.pid(), false));
    EXPECT_GE(waited.elapsed(), 95);
    EXPECT_TRUE(target.running());

    // Force does not skip the request: SIGTERM is sent and waited for again before the process is
    // killed.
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
    // Runs without a time scale, so staying below 4000 ms shows that KillProcess returns once the
    // process has ended and does not use up its 5000 ms.
    EXPECT_LT(waited.elapsed(), 4000);
    EXPECT_TRUE(sleeper.waitForFinished(5000));

    QProcess quick;
    quick.start(QStringLiteral("sleep"), {QStringLiteral("0.05")});
    ASSERT_TRUE(quick.waitForStarted());
    // Has to be read while the process is still known to QProcess: after the end processId gives
    // 0, which is the separate case tested last.
    const qint64 gone = quick.processId();
    ASSERT_TRUE(quick.waitForFinished(5000));
    EXPECT_TRUE(processes.KillProcess(gone, false));
    // To kill(2) the pid 0 means the caller's whole process group, so passing it on would hit the
    // test itself; KillProcess has to refuse it even with force.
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
    // The child reports by its exit code: 0 when both attempts were refused, 1 when one succeeded,
    // 3 when it could not change its user. It leaves through _exit so that neither the test
    // framework nor the copied QProcess is cleaned up a second time; the latter would kill the
    // sleeper.
    if (child == 0) {
        // Root may signal other users' processes, so a test run as root first has to give that
        // right up.
        if (::geteuid() == 0 && ::setuid(65534) != 0)
            ::_exit(3);
        CFindKillProcess processes;
        const qint64 victim = ::geteuid() == 0 ? target : 1;
        ::_exit(processes.KillProcess(victim, false) || processes.KillProcess(victim, true) ? 1 : 0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only after a normal exit, so a child ended by a signal must fail
    // the test here.
    ASSERT_TRUE(WIFEXITED(status));
    // GTEST_SKIP leaves the test at once; the sleeper is then ended by QProcess's destructor.
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "cannot change to another user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(sleeper.waitForFinished(100));
    sleeper.kill();
    sleeper.waitForFinished(5000);
}

// The folder is a member, so each test gets a new one and removes it with the fixture. The older
// out/a.txt is there to collide with a.txt.
class ShellFileOpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeFile(path("a.txt"), "A");
        writeFile(path("b.txt"), "B");
        writeFile(path("tree/one.txt"), "1");
        writeFile(path("tree/sub/two.txt"), "2");
        writeFile(path("out/a.txt"), "old A");
    }

    QString path(const char* relative) const { return dir.filePath(QString::fromLatin1(relative)); }

    bool run(unsigned operation, unsigned flags, std::initializer_list<const char*> sources,
             std::initializer_list<const char*> destinations, int* result = nullptr)
    {
        CShellFileOp op;
        for (const char* source : sources)
            op.AddSourceFile(path(source));
        for (const char* destination : destinations)
            op.AddDestFile(path(destination));
        op.SetOperationFlags(operation, nullptr, flags);
        // Preset to the opposite of what is expected, so that an untouched value fails the check;
        // the refusal test below presets true for the same reason.
        bool started = false;
        const bool done = op.Go(&started, result);
        EXPECT_TRUE(started);
        return done;
    }

    QTemporaryDir dir;
};

TEST_F(ShellFileOpTest, CopiesMovesAndRenames)
{
    // Each step needs the ones before it: the copies come before the move and the rename take
    // their sources away, and the last copy reads moved/b2.txt. One destination folder takes both
    // sources, whereas two destinations are matched to the sources by position.
    EXPECT_TRUE(run(CShellFileOp::Copy, 0, {"b.txt", "tree"}, {"out"}));
    EXPECT_TRUE(run(CShellFileOp::Move, 0, {"b.txt"}, {"moved/b2.txt"}));
    EXPECT_TRUE(run(CShellFileOp::Rename, 0, {"tree"}, {"renamed"}));
    EXPECT_TRUE(run(CShellFileOp::Copy, 0, {"a.txt", "moved/b2.txt"}, {"pair/x.txt", "pair/y.txt"}));
    EXPECT_EQ(filesBelow(dir.path()),
              (QStringList{"a.txt", "moved/b2.txt", "out/a.txt", "out/b.txt", "out/tree/one.txt",
                           "out/tree/sub/two.txt", "pair/x.txt", "pair/y.txt", "renamed/one.txt",
                           "renamed/sub/two.txt"}));
    EXPECT_EQ(readFile(path("pair/y.txt")), QByteArray("B"));
}

TEST_F(ShellFileOpTest, TakenTargetFailsUnlessRenamedOnCollision)
{
    int result = 0;
    // Silent and NoConfirmation do not settle a collision. The copy fails with a nonzero result
    // and the old content stays.
    EXPECT_FALSE(run(CShellFileOp::Copy, CShellFileOp::NoConfirmation | CShellFileOp::Silent, {"a.txt"}, {"out"},
                     &result));
    EXPECT_NE(result, 0);
    EXPECT_EQ(readFile(path("out/a.txt")), QByteArray("old A"));

    // The moved file takes the next free name, "a (1).txt", and result goes back from the earlier
    // error to 0.
    EXPECT_TRUE(run(CShellFileOp::Move, CShellFileOp::RenameOnCollision, {"a.txt"}, {"out"}, &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFile(path("out/a.txt")), QByteArray("old A"));
    EXPECT_EQ(readFile(path("out/a (1).txt")), QByteArray("A"));
    EXPECT_FALSE(QFile::exists(path("a.txt")));
}

TEST_F(ShellFileOpTest, DeletesForGoodOrIntoTheTrash)
{
    // Gives the trash a data folder of its own, which has to be in place before the delete with
    // AllowUndo.
    const testing_kit::TempAppData home;
    EXPECT_TRUE(run(CShellFileOp::Delete, 0, {"a.txt", "tree"}, {}));
    EXPECT_FALSE(QFileInfo::exists(path("a.txt")));
    EXPECT_FALSE(QFileInfo::exists(path("tree")));

    EXPECT_TRUE(run(CShellFileOp::Delete, CShellFileOp::AllowUndo, {"b.txt"}, {}));
    EXPECT_FALSE(QFileInfo::exists(path("b.txt")));
    // An exact comparison: a.txt or the files of tree in this list would mean that a delete
    // without AllowUndo had used the trash.
    EXPECT_EQ(filesBelow(home.dataHome() + QStringLiteral("/Trash/files")), QStringList{"b.txt"});

    int result = 0;
    EXPECT_FALSE(run(CShellFileOp::Delete, 0, {"missing.txt"}, {}, &result));
    EXPECT_NE(result, 0);
}

TEST_F(ShellFileOpTest, RunsOnlyWhenSetUpWithSourcesAndMatchingDestinations)
{
    // Each entry spoils one condition of Go: the operation, the sources, a valid operation number,
    // a destination at all, and a number of destinations that fits. In the last, 3 destinations
    // are neither one for both sources nor one for each of the 2.
    const std::function<void(CShellFileOp&)> setups[] = {
        [](CShellFileOp& op) { op.AddSourceFile(QStringLiteral("x")); },
        [](CShellFileOp& op) { op.SetOperationFlags(CShellFileOp::Delete, nullptr, 0u); },
        [](CShellFileOp& op) {
            op.AddSourceFile(QStringLiteral("x"));
            op.SetOperationFlags(5, nullptr, 0u);
        },
        [](CShellFileOp& op) {
            op.AddSourceFile(QStringLiteral("x"));
            op.SetOperationFlags(CShellFileOp::Copy, nullptr, 0u);
        },
        [](CShellFileOp& op) {
            op.AddSourceFile(QStringLiteral("x"));
            op.AddSourceFile(QStringLiteral("y"));
            op.AddDestFile(QStringLiteral("1"));
            op.AddDestFile(QStringLiteral("2"));
            op.AddDestFile(QStringLiteral("3"));
            op.SetOperationFlags(CShellFileOp::Move, nullptr, false, false, false, true, true, false, false);
        },
    };
    for (size_t i = 0; i < std::size(setups); ++i) {
        CShellFileOp op;
        setups[i](op);
        bool started = true;
        EXPECT_FALSE(op.Go(&started)) << i;
        EXPECT_FALSE(started) << i;
    }

    CShellFileOp op;
    op.AddSourceFile(path("a.txt"));
    op.SetOperationFlags(CShellFileOp::Delete, nullptr, 0u);
    // After Reset the complete setup above is void, so Go refuses and the file is kept.
    op.Reset();
    EXPECT_TRUE(op.GetSourceFileList().isEmpty());
    EXPECT_FALSE(op.Go());
    EXPECT_TRUE(QFile::exists(path("a.txt")));
}

} // namespace
