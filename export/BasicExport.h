#pragma once

#include "export/IBaseExport.h"

#include "common/messages/GraphRecords.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class CExportFormatDlg;
class IBaseTab;

// "Data shown in SW": the curves of the active view tab as its graphs draw them (after the
// calculation models), written as a text table with the column and decimal separators the user
// picks in the separator dialog. Two formats write the same table: 0 as "*.csv", 1 as "*.txt".
class CBasicExport : public IBaseExport
{
public:
    CBasicExport() = default;
    ~CBasicExport() override = default;

    // Asks for the separators, gathers the curves of the active view tab and writes the table as
    // UTF-8 with a byte-order mark, every line ended by CR LF, replacing the file whole. False
    // for another format, when the user cancels the dialog (nothing is written or stored), when
    // no view tab is active, when the view shows no curve and when the file cannot be written;
    // in every case but the first two the file keeps its bytes and the user is told why.
    bool Export(const QString& path, int format) override;
    QString GetFilter(int format) override;
    QString GetDefaultExtension(int format) override;
    int GetFormatCount() override;
    IBaseExport* CreateInstance() override;
    void Release() override;

    // The table of the curve entries, one text per line without line ends. The decimal
    // separator's first character stands for every "." of a number ("." when it is empty); the
    // column separator is written whole (a tab when it is empty). Curves that share their
    // frequencies row by row share one frequency column; otherwise every curve has its own. A
    // cell without a point is empty. No entries give one empty line.
    static QStringList FormatLines(const tagCURVEDATA_LIST& curves, const QString& decimalSeparator,
                                   const QString& columnSeparator);
    // The lines each ended by CR LF behind the UTF-8 byte-order mark: the bytes of the file.
    static QByteArray FileBytes(const QStringList& lines);

    // The curves of every graph of the view tab in graph order, each entry's unit text the value
    // axis label of its graph; a graph index without a graph is skipped.
    static tagCURVEDATA_LIST GatherTabCurves(IBaseTab& tab);

    // The separators the dialog last took over; the table is written with them.
    QString m_strDecimalSeparator;
    QString m_strColumnSeparator;
};

// The separator dialog of the export: the program runs it modally; tests and benchmarks put a
// runner of their own in place and get back the one it replaces (an empty runner brings the
// modal run back). The runner answers LYTLayoutDialog::IDOK or IDCANCEL. Main thread only.
using ExportFormatDialogRunner = std::function<int(CExportFormatDlg& dialog)>;
ExportFormatDialogRunner SetExportFormatDialogRunner(ExportFormatDialogRunner runner);
