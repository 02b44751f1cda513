// The booter with the three-row test table, every check failing. Copied into a test program folder
// as "ZEMI", it runs the installers of "Runtime" without a question when given "silent", and
// otherwise shows the install dialog, which it answers as BOOTER_TEST_DIALOG says: "install"
// clicks Install, "close" closes the window, anything else clicks Cancel. It prints
// "install dialog shown" when the dialog shows.
#include "booter/Booter.h"
#include "booter/tests/BooterTestTable.h"
#include "booter/tests/InstallDialogDriver.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Made here rather than by the booter, so that the dialog is answered when it shows; it takes
    // none of the booter's arguments.
    int applicationArgc = 1;
    QApplication application(applicationArgc, argv);
    const QByteArray answer = qgetenv("BOOTER_TEST_DIALOG");
    const booter_test::InstallDialogDriver driver([&answer](CInstallDlg& dialog) {
        std::printf("install dialog shown\n");
        std::fflush(stdout);
        if (answer == "close") {
            dialog.close();
            return;
        }
        const int button = answer == "install" ? CInstallDlg::kInstallId : CInstallDlg::kCancelId;
        if (auto* control = booter_test::InstallDialogDriver::control<QAbstractButton>(dialog, button))
            control->click();
        else
            dialog.reject();
    });

    BooterStart start;
    start.arguments = BooterArguments(argc, argv);
    start.table = booter_test::ThreeRowTable([](int) { return false; });
    return RunBooter(start);
}
