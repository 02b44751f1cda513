/*
 * Gives the dialog its path before running it, because the dialog loads the file while it
 * initialises; IDOK alone becomes true.
 */
#include "import/CustomImport.h"

#include "import/CustomImportDlg.h"

#include "common/settings/Gettext.h"

bool CCustomImport::Import(const QString& path, int format)
{
    if (format != 0)
        return false;
    CCustomImportDlg dialog;
    dialog.SetPath(path);
    return dialog.DoModal() == LYTLayoutDialog::IDOK;
}

QString CCustomImport::GetFilter(int format)
{
    return format == 0 ? ZmTranslate("Custom Import") + QStringLiteral("|*.*|") : QString();
}
