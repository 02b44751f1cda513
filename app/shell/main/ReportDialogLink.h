#pragma once

#include <functional>

class IBaseTab;
class QWidget;

// The main dialog's way to the report dialog: it runs the set-up library's report dialog modally
// over the parent for the view tab. Tests put a recorder in its place.
using ReportDialogRunner = std::function<void(QWidget* parent, IBaseTab* tab)>;

void RunPrintReportDialog(QWidget* parent, IBaseTab* tab);

// Installs a runner and returns the one it replaces; an empty one restores the program's own.
ReportDialogRunner SetReportDialogRunner(ReportDialogRunner runner);
