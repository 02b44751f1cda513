#include "app/shell/main/ReportDialogLink.h"

#include "app/setup/report/PrintReportDlg.h"

#include <utility>

namespace {

// The program's own runner: the report dialog of the set-up library, modal over the parent.
void runReportDialog(QWidget* parent, IBaseTab* tab)
{
    CPrintReportDlg dialog(parent);
    dialog.SetViewTab(tab);
    dialog.DoModal();
}

ReportDialogRunner& installedReportRunner()
{
    static ReportDialogRunner runner;
    return runner;
}

} // namespace

void RunPrintReportDialog(QWidget* parent, IBaseTab* tab)
{
    if (const ReportDialogRunner& runner = installedReportRunner())
        runner(parent, tab);
    else
        runReportDialog(parent, tab);
}

ReportDialogRunner SetReportDialogRunner(ReportDialogRunner runner)
{
    return std::exchange(installedReportRunner(), std::move(runner));
}
