// The prerequisite check, the install dialog, the installers and a failed start, in the test's own
// process over a temporary program folder: the three-row test table's installers write to a
// journal, the dialog is answered through its real controls as it shows.
#include "booter/Booter.h"
#include "booter/PreRequisitesCheck.h"
#include "booter/tests/BooterTestFolder.h"
#include "booter/tests/BooterTestTable.h"
#include "booter/tests/InstallDialogDriver.h"

#include "testing/ScriptedPrompt.h"
#include "testing/Screenshots.h"
#include "testing/UserActions.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

using booter_test::InstallDialogDriver;
using booter_test::TestProgramFolder;
using booter_test::ThreeRowTable;

// Both the name that the folder's addProbe writes and the path the tests hand to Check; the two
// have to agree for the probe to load.
const QString kProbe = QStringLiteral("libZemiData.so");

// A table whose checks answer "present" only for the bits given.
PrerequisiteTable tableMissing(const QList<int>& missingBits)
{
    // The listed bits answer false and the others true: with {2} the row of box 1003 is missing
    // while those of 1002 and 1004 are present. The list is captured by value because the checks
    // run after this call has ended.
    return ThreeRowTable([missingBits](int bit) { return !missingBits.contains(bit); });
}

// The assertion leaves only this helper when the control is missing. The calling dialog action
// goes on, so an action must not rely on the click having happened.
void clickControl(CInstallDlg& dialog, int controlId)
{
    auto* control = InstallDialogDriver::control<QWidget>(dialog, controlId);
    ASSERT_NE(control, nullptr) << "ctl" << controlId;
    EXPECT_TRUE(testing_kit::clickOn(control)) << "ctl" << controlId;
}

// A box takes a click on its square or its text, which lie at its left end.
void clickCheckBox(CInstallDlg& dialog, int controlId)
{
    auto* box = InstallDialogDriver::control<QCheckBox>(dialog, controlId);
    ASSERT_NE(box, nullptr) << "ctl" << controlId;
    // Remembered so that the last line can prove the click reached the box; a click that lands
    // beside it would otherwise go unnoticed.
    const bool before = box->isChecked();
    // Half the height in both directions is the middle of a square at the left end: in a box 20
    // pixels high that is the point (10, 10), however wide the box is stretched.
    EXPECT_TRUE(testing_kit::clickOn(box, QPoint(box->height() / 2, box->height() / 2))) << "ctl" << controlId;
    EXPECT_NE(box->isChecked(), before) << "ctl" << controlId;
}

// Each row's check notes its bit when it is asked, so the recorded list shows whether the table
// was consulted and in which order. A file that exists but is no library must count like a missing
// one.
TEST(ProbeAndCheck, TheTableIsLookedAtOnlyWhenTheProbeDoesNotLoad)
{
    struct ProbeCase
    {
        const char* name;
        std::function<bool(TestProgramFolder&)> probe;
        // The bits expected in the order of the table's rows; empty when the loaded probe settles
        // the matter alone.
        QList<int> checksRun;
    };
    const std::vector<ProbeCase> cases = {
        {"the probe loads", [](TestProgramFolder& f) { return f.addProbe(); }, {}},
        {"no probe", [](TestProgramFolder&) { return true; }, {1, 2, 4}},
        {"a probe that is no library", [](TestProgramFolder& f) { return f.addFile(kProbe, "not a library"); }, {1, 2, 4}},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder folder;
        ASSERT_TRUE(folder.valid());
        ASSERT_TRUE(c.probe(folder));
        QList<int> looked;
        // Every prerequisite is present: no dialog has reason to show.
        const InstallDialogDriver driver([](CInstallDlg& dialog) { dialog.reject(); });
        // The lambda writes to `looked` by reference, so that list is declared before the check
        // and outlives it.
        CPreRequisitesCheck check(folder.path(), {}, ThreeRowTable([&looked](int bit) {
                                      looked.append(bit);
                                      return true;
                                  }));
        EXPECT_TRUE(check.Check(folder.filePath(kProbe)));
        EXPECT_EQ(looked, c.checksRun);
        // If a dialog did show, the driver would reject it so that the test ends, and this count
        // would report it.
        EXPECT_EQ(driver.shown, 0);
    }
}

// The dialog's state is collected inside the driver's action, while the dialog is showing, and
// compared after Check has returned. Cancelling keeps the installers from running, which the empty
// journal confirms.
TEST(InstallDialog, OffersEveryMissingComponentCheckedAndHidesTheOthers)
{
    struct OfferCase
    {
        const char* name;
        QList<int> missingBits;
        QList<int> offered;
        QList<int> hidden;
        // Null for a case that needs no picture.
        const char* screenshot;
    };
    const std::vector<OfferCase> cases = {
        {"all three missing", {1, 2, 4}, {1002, 1003, 1004}, {}, "booter-components"},
        {"only bit 2 missing", {2}, {1003}, {1002, 1004}, nullptr},
    };
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder folder;
        ASSERT_TRUE(folder.valid() && booter_test::addThreeInstallers(folder));
        QString title;
        QList<int> offered;
        QList<int> hidden;
        QList<int> ticked;
        const InstallDialogDriver driver([&](CInstallDlg& dialog) {
            title = dialog.windowTitle();
            for (const int id : {1002, 1003, 1004}) {
                auto* box = InstallDialogDriver::control<QCheckBox>(dialog, id);
                // A box that does not exist lands in neither list, so the comparisons below fail
                // for it instead of the test crashing here.
                if (box == nullptr)
                    continue;
                (box->isVisible() ? offered : hidden).append(id);
                // Asked of hidden boxes too: a box that is hidden but still ticked would make
                // `ticked` differ from the offered list.
                if (box->isChecked())
                    ticked.append(id);
            }
            if (c.screenshot != nullptr)
                testing_kit::saveScreenshot(dialog, QLatin1String(c.screenshot));
            // Ends the dialog's exec(); without it Check would go on waiting for an answer.
            clickControl(dialog, CInstallDlg::kCancelId);
        });
        CPreRequisitesCheck check(folder.path(), {}, tableMissing(c.missingBits));
        EXPECT_FALSE(check.Check(folder.filePath(kProbe)));
        EXPECT_EQ(driver.shown, 1);
        EXPECT_EQ(title, QStringLiteral("The following components are not installed..."));
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(ticked, c.offered);
        EXPECT_EQ(hidden, c.hidden);
        EXPECT_EQ(folder.journal(), QStringList());
    }
}

// The rows stand in the order c, a, b, but the scripts must run as a, b, c. The journal shows
// order and arguments at once: with 1003 unticked a.sh drops out, leaving b and then c.
TEST(InstallDialog, InstallRunsTheChosenInstallersInTheOrderOfTheirPaths)
{
    struct InstallCase
    {
        const char* name;
        QList<int> untick;
        QList<QPair<QString, int>> exitCodes;
        QStringList journal;
        // The result the dialog ends with: 0 when the chosen installers succeed or none is chosen,
        // otherwise the code of the one that failed, such as 3 from b.sh.
        int result;
    };
    const std::vector<InstallCase> cases = {
        {"ctl1003 unticked", {1003}, {}, {"b [--quiet]", "c [/q:u] [/r:n]"}, 0},
        {"b.sh exits with 3: c.sh does not run", {}, {{"b.sh", 3}}, {"a [two words]", "b [--quiet]"}, 3},
        {"every box unticked", {1002, 1003, 1004}, {}, {}, 0},
    };
    for (const InstallCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder folder;
        ASSERT_TRUE(folder.valid() && booter_test::addThreeInstallers(folder, c.exitCodes));
        // Stays empty when Install leaves the dialog open. An empty optional equals no number, so
        // the comparison with the expected result then fails.
        std::optional<int> result;
        const InstallDialogDriver driver([&](CInstallDlg& dialog) {
            for (const int id : c.untick)
                clickCheckBox(dialog, id);
            // Install runs the installers before the click returns, and ends the dialog.
            clickControl(dialog, CInstallDlg::kInstallId);
            // A hidden dialog has ended and its result can be read. One still open is rejected, so
            // that a broken Install button gives a failed test and not one that hangs.
            if (dialog.isHidden())
                result = dialog.result();
            else
                dialog.reject();
        });
        CPreRequisitesCheck check(folder.path(), {}, tableMissing({1, 2, 4}));
        // A failed installer does not keep the main program from starting.
        EXPECT_TRUE(check.Check(folder.filePath(kProbe)));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(folder.journal(), c.journal);
    }
}

// The dialog is run twice for each way out: first directly, to read the code exec() returns, then
// through Check, to see that code turned into false.
TEST(InstallDialog, CancelOrClosingEndsItWith1223AndTheCheckAnswersFalse)
{
    struct CancelCase
    {
        const char* name;
        std::function<void(CInstallDlg&)> answer;
    };
    const std::vector<CancelCase> cases = {
        {"Cancel clicked", [](CInstallDlg& dialog) { clickControl(dialog, CInstallDlg::kCancelId); }},
        {"the window closed", [](CInstallDlg& dialog) { dialog.close(); }},
        {"Escape pressed", [](CInstallDlg& dialog) { testing_kit::pressKey(&dialog, Qt::Key_Escape); }},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder folder;
        ASSERT_TRUE(folder.valid() && booter_test::addThreeInstallers(folder));
        // One driver answers both dialogs in the same way, which is why the count at the end is 2.
        const InstallDialogDriver driver(c.answer);
        CPreRequisitesCheck check(folder.path(), {}, tableMissing({1, 2, 4}));
        {
            // The bits 1, 2 and 4 are those of the three table rows. The enclosing block destroys
            // this dialog before Check brings up its own.
            CInstallDlg dialog(check, 16 | 1 | 2 | 4);
            EXPECT_EQ(dialog.exec(), 1223);
        }
        EXPECT_FALSE(check.Check(folder.filePath(kProbe)));
        EXPECT_EQ(driver.shown, 2);
        EXPECT_EQ(folder.journal(), QStringList());
    }
}

// The result is the installer's own exit code if it ran to its end, and -1 if the path was
// refused, the file is missing or the process was killed. The journal tells a refused script from
// one that ran.
TEST(Installers, RunOnlyFromTheProgramFolderAndOnlyExitCode0CountsAsSuccess)
{
    struct InstallerCase
    {
        const char* name;
        // The installer's path as the table gives it; "<folder>" stands for the folder's path.
        QString path;
        int result;
        // Empty where no script may leave a trace. For the outside.sh cases this is the real
        // proof, since that script would write a line if it were started.
        QStringList journal;
    };
    const std::vector<InstallerCase> cases = {
        {"an installer that exits with 5", "Runtime/y.sh", 5, {"y [two words] [-q]"}},
        {"a path that climbs out of the folder", "../outside.sh", -1, {}},
        {"a path that climbs out and back in", "Runtime/../../outside.sh", -1, {}},
        {"an absolute path", "<folder>outside.sh", -1, {}},
        {"an installer that is missing", "Runtime/missing.sh", -1, {}},
        {"an installer killed by a signal", "Runtime/killed.sh", -1, {}},
    };
    for (const InstallerCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder folder;
        ASSERT_TRUE(folder.valid());
        // The check's folder is "program/"; "outside.sh" lies beside it and works when run.
        ASSERT_TRUE(folder.addInstaller(QStringLiteral("outside.sh"), QStringLiteral("outside"), 0));
        // Exit code 5 has to come back unchanged, and the brackets in the journal show that "two
        // words" arrived as a single argument.
        ASSERT_TRUE(folder.addInstaller(QStringLiteral("program/Runtime/y.sh"), QStringLiteral("y"), 5));
        // The shell kills itself, so the process ends without an exit code of its own.
        ASSERT_TRUE(folder.addFile(QStringLiteral("program/Runtime/killed.sh"), "#!/bin/sh\nkill -KILL $$\n", 0755));
        // The table is empty because RunProcess is called directly and gets its path from the
        // case.
        CPreRequisitesCheck check(folder.filePath(QStringLiteral("program/")), {}, {});
        QString path = c.path;
        // The folder's path ends with "/", so "<folder>outside.sh" becomes the full path of a
        // script that exists. Paths without the placeholder stay as they are.
        path.replace(QStringLiteral("<folder>"), folder.path());
        EXPECT_EQ(check.RunProcess(nullptr, path, {QStringLiteral("two words"), QStringLiteral("-q")}), c.result);
        EXPECT_EQ(folder.journal(), c.journal);
    }
}

// The installer sleeps for a second while a timer of the owner is due after 50 milliseconds. The
// test runs no event loop itself, so the timer can fire only if RunProcess handles events while it
// waits.
TEST(Installers, TheOwnerWindowsEventsGoOnWhileAnInstallerRuns)
{
    TestProgramFolder folder;
    ASSERT_TRUE(folder.valid());
    ASSERT_TRUE(folder.addFile(QStringLiteral("Runtime/slow.sh"), "#!/bin/sh\nsleep 1\nexit 0\n", 0755));
    CPreRequisitesCheck check(folder.path(), {}, {});
    QWidget owner;
    bool handled = false;
    // Tied to the owner, so the timer's callback is dropped if the window is destroyed first.
    QTimer::singleShot(50, &owner, [&handled] { handled = true; });
    EXPECT_EQ(check.RunProcess(&owner, QStringLiteral("Runtime/slow.sh"), {}), 0);
    EXPECT_TRUE(handled);
}

// The probe library is in place, so the start gets past the prerequisite check and fails at the
// main program. The three cases fail for different reasons but must give the same prompt and the
// same exit code.
TEST(BooterStart, AMainProgramThatCannotBeStartedIsToldAndTheBooterEndsWith1)
{
    struct StartCase
    {
        const char* name;
        std::function<bool(TestProgramFolder&)> prepare;
    };
    const std::vector<StartCase> cases = {
        {"ZemiUI missing", [](TestProgramFolder&) { return true; }},
        {"ZemiUI not executable", [](TestProgramFolder& f) { return f.addFile(QStringLiteral("ZemiUI"), "#!/bin/sh\n", 0644); }},
        {"ZemiUI a folder", [](TestProgramFolder& f) { return QDir().mkpath(f.filePath(QStringLiteral("ZemiUI"))); }},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder folder;
        ASSERT_TRUE(folder.valid() && folder.addProbe());
        ASSERT_TRUE(c.prepare(folder));
        // Installed before RunBooter, so that the prompt is answered and recorded without a person
        // at the screen.
        auto prompt = testing_kit::ScriptedPrompt::install();
        const QString before = QDir::currentPath();
        BooterStart start;
        start.folder = folder.path();
        start.arguments = {"a.zemi"};
        EXPECT_EQ(RunBooter(start), 1);
        // The failed hand-over left the test's process where it was.
        EXPECT_EQ(QDir::currentPath(), before);
        const QList<testing_kit::ScriptedPrompt::Asked> asked = prompt->asked();
        // Fatal, because the lines below read the first entry and would run past the end of an
        // empty list.
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].caption, QStringLiteral("Application Error"));
        EXPECT_EQ(asked[0].type, 0x30u);
        const QString expected = QStringLiteral("An error occurred during Setup initialization.\nThe error was: Could not start ")
            + folder.filePath(QStringLiteral("ZemiUI")) + QStringLiteral(": ");
        // Only the beginning is compared. What follows the path is the reason for the failure,
        // whose wording the test leaves open; the next check asks only that there is one.
        EXPECT_TRUE(asked[0].text.startsWith(expected)) << asked[0].text.toStdString();
        EXPECT_GT(asked[0].text.size(), expected.size()) << "the reason is missing";
    }
}

// The environment's language variables set as given (the others unset) for the life of the
// object, and put back afterwards.
class ScopedLanguage
{
public:
    // Clears all four variables before setting the given ones. A case that names only LANG would
    // otherwise depend on a LANGUAGE or LC_ALL in the environment of whoever runs the tests.
    explicit ScopedLanguage(const QList<QPair<const char*, QByteArray>>& variables)
    {
        for (const char* name : kNames) {
            // An unset variable is kept as nullopt, apart from one that is set but empty, so the
            // destructor can restore either state exactly.
            m_previous.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
            qunsetenv(name);
        }
        for (const auto& [name, value] : variables)
            qputenv(name, value);
    }
    ~ScopedLanguage()
    {
        for (const auto& [name, value] : m_previous) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    // A copy would put the old values back a second time, possibly while another scope is active.
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    // The constructor saves these names and the destructor restores no others, so a variable
    // passed in from outside this list would stay changed after the scope.
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    QList<QPair<const char*, std::optional<QByteArray>>> m_previous;
};

// The folder has no main program, so every start ends in the error prompt, whose language is then
// compared. The cases fix the precedence: a German LANGUAGE counts even beside LANG=C, and
// LC_ALL=C outweighs a German LANG.
TEST(BooterStart, TheErrorPromptSpeaksTheLanguageOfTheUsersEnvironment)
{
    struct LanguageCase
    {
        const char* name;
        QList<QPair<const char*, QByteArray>> variables;
        QString caption;
        QString textStart;
    };
    const QString english = QStringLiteral("An error occurred during Setup initialization.");
    const QString german = QStringLiteral("Beim Vorbereiten des Programmstarts ist ein Fehler aufgetreten.");
    const std::vector<LanguageCase> cases = {
        {"LANGUAGE German", {{"LANGUAGE", "de_DE.UTF-8"}, {"LANG", "C"}}, QStringLiteral("Anwendungsfehler"), german},
        {"LANG Austrian German", {{"LANG", "de_AT.UTF-8"}}, QStringLiteral("Anwendungsfehler"), german},
        {"LC_ALL C before a German LANG", {{"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}}, QStringLiteral("Application Error"), english},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder folder;
        ASSERT_TRUE(folder.valid() && folder.addProbe());
        auto prompt = testing_kit::ScriptedPrompt::install();
        BooterStart start;
        start.folder = folder.path();
        {
            // The block limits the changed environment to RunBooter and restores it before the
            // results are compared.
            const ScopedLanguage language(c.variables);
            EXPECT_EQ(RunBooter(start), 1);
        }
        const QList<testing_kit::ScriptedPrompt::Asked> asked = prompt->asked();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].caption, c.caption);
        EXPECT_TRUE(asked[0].text.startsWith(c.textStart)) << asked[0].text.toStdString();
    }
}

} // namespace
