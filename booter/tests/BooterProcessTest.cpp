// The booter as the user starts it: a copy of ZEMI in a temporary program folder, started as a
// process, hands that process over to the stub main program beside it, which writes down how it
// was started.
#include "booter/tests/BooterTestFolder.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using booter_test::BooterRun;
using booter_test::StubStart;
using booter_test::TestProgramFolder;

// Makes two spellings of one folder comparable, with links resolved and a trailing "/" gone. A
// path that does not exist gives an empty string, so it cannot match an existing folder.
QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

// The booter's output, for a failing expectation.
std::string outputOf(const BooterRun& run)
{
    return (run.output + run.errors).toStdString();
}

TEST(BooterProcess, HandsItsOwnProcessOverToTheMainProgramWithItsArgumentsUnchanged)
{
    struct HandOverCase
    {
        const char* name;
        std::function<bool(TestProgramFolder&)> prepare;
        QStringList arguments;
        // The stub's exit code, which the booter's caller sees.
        int exitCode;
        // May be left empty; the loop tests it before calling.
        std::function<void(const TestProgramFolder&)> check;
    };
    const auto withProbe = [](TestProgramFolder& f) { return f.addProbe(); };
    const std::vector<HandOverCase> cases = {
        {"the probe loads", withProbe, {"a b.zemi", "c.zemi", "-x"}, 0, {}},
        {"blanks, quotes, a leading \"-\" and letters beyond ASCII", withProbe,
         {"--help", "say \"it's\" here", "'single'", "Pr\u00fcfung \u00c4\u00d6\u00dc.zemi", "", "$HOME", "a;b|c"}, 0, {}},
        {"no probe, the shipped table", [](TestProgramFolder&) { return true; }, {"c.zemi"}, 0, {}},
        {"the main program's exit code", withProbe, {}, 7, {}},
        {"a pending update applied first",
         [](TestProgramFolder& f) { return f.addProbe() && f.addFile(QStringLiteral("TempDownload/notes.txt"), "new notes"); },
         {},
         0,
         [](const TestProgramFolder& f) {
             EXPECT_TRUE(QFileInfo(f.filePath(QStringLiteral("notes.txt"))).isFile());
             // The booter removes the folder with rmdir, which works only on an empty one, so its
             // absence shows that nothing was left behind.
             EXPECT_FALSE(QFileInfo::exists(f.filePath(QStringLiteral("TempDownload"))));
         }},
    };
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that a report written by an earlier stub cannot pass for
        // this one's.
        TestProgramFolder folder;
        ASSERT_TRUE(folder.valid() && folder.addStub());
        ASSERT_TRUE(c.prepare(folder));
        // Started from another folder than its own.
        const BooterRun run = folder.run(c.arguments, QDir::rootPath(),
                                         {{QStringLiteral("BOOTER_STUB_EXIT"), QString::number(c.exitCode)}});
        // The exit code means nothing for a run that crashed or passed the time limit. A failing
        // ASSERT also ends the whole test, so the cases after it are not run.
        ASSERT_TRUE(run.finished) << outputOf(run);
        EXPECT_EQ(run.exitCode, c.exitCode) << outputOf(run);
        EXPECT_TRUE(run.output.contains("ZemiUI stub started")) << outputOf(run);
        const StubStart stub = folder.stubStart();
        ASSERT_TRUE(stub.started) << outputOf(run);
        EXPECT_EQ(stub.arguments, c.arguments);
        // The run begins in the root folder, so equality shows that the working folder had become
        // the program folder by the time the stub looked.
        EXPECT_EQ(canonical(stub.folder), canonical(folder.path()));
        // Equal ids mean that the stub took over the very process started here; a stub started as
        // a child would report another id.
        EXPECT_EQ(stub.processId, run.processId);
        if (c.check)
            c.check(folder);
    }
}

TEST(BooterProcess, InstallersRunBeforeTheStartAndACancelledInstallationStartsNothing)
{
    struct InstallCase
    {
        const char* name;
        QStringList arguments;
        // How the booter of the test table answers its install dialog.
        QString dialogAnswer;
        // Exit codes by script name, such as "b.sh"; a script not named here ends with 0.
        QList<QPair<QString, int>> exitCodes;
        bool dialogShown;
        // The lines expected from the installers, in the order they ran.
        QStringList journal;
        bool started;
        int exitCode;
    };
    // Each line is the installer's name and then each argument in brackets: "a [two words]" is one
    // argument with a blank in it, "c [/q:u] [/r:n]" is two.
    const QStringList allThree = {"a [two words]", "b [--quiet]", "c [/q:u] [/r:n]"};
    // In the first case b.sh ends with 3, so c.sh does not run and the journal stops after b, yet
    // the stub starts and the exit code is 0. Its dialog answer is "cancel", so a dialog shown by
    // mistake would prevent the start and fail the case.
    const std::vector<InstallCase> cases = {
        {"\"silent\": no question; b.sh fails, the program starts all the same",
         {"x.zemi", "silent"}, "cancel", {{"b.sh", 3}}, false, {"a [two words]", "b [--quiet]"}, true, 0},
        {"\"silentnight.zemi\" is a file name: the dialog asks; Cancel",
         {"silentnight.zemi"}, "cancel", {}, true, {}, false, 1},
        {"the dialog closed", {"x.zemi"}, "close", {}, true, {}, false, 1},
        {"Install clicked", {"x.zemi"}, "install", {}, true, allThree, true, 0},
    };
    for (const InstallCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder folder("booter-test-table");
        ASSERT_TRUE(folder.valid() && folder.addStub() && booter_test::addThreeInstallers(folder, c.exitCodes));
        const BooterRun run = folder.run(c.arguments, QDir::rootPath(),
                                         {{QStringLiteral("BOOTER_TEST_DIALOG"), c.dialogAnswer}});
        ASSERT_TRUE(run.finished) << outputOf(run);
        EXPECT_EQ(run.exitCode, c.exitCode) << outputOf(run);
        EXPECT_EQ(run.output.contains("install dialog shown"), c.dialogShown) << outputOf(run);
        // A journal that was never written reads as an empty list, which is what the cancelled
        // cases expect.
        EXPECT_EQ(folder.journal(), c.journal);
        const StubStart stub = folder.stubStart();
        EXPECT_EQ(stub.started, c.started) << outputOf(run);
        // Without a start the report holds no arguments to compare. With one, "silent" is expected
        // among them, as the booter passes it on.
        if (c.started)
            EXPECT_EQ(stub.arguments, c.arguments);
    }
}

} // namespace
