#include "app/shell/main/ReportDialogLink.h"

#include <utility>

namespace {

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
}

ReportDialogRunner SetReportDialogRunner(ReportDialogRunner runner)
{
    return std::exchange(installedReportRunner(), std::move(runner));
}
