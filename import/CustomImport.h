#pragma once

#include "import/IBaseImport.h"

// The custom column importer: shows a text file in the column dialog, where the user picks the
// separator and the first line. Closing it with OK is its whole result; nothing goes to the
// legend. The import manager does not offer it.
class CCustomImport : public IBaseImport
{
public:
    // Format 0 runs the dialog: true when it ends with OK. Any other format: false, no dialog.
    bool Import(const QString& path, int format) override;
    QString GetFilter(int format) override;
    int GetFormatCount() override { return 1; }
    // No file is claimed.
    int Identify(const QString&) override { return -1; }
    IBaseImport* CreateInstance() override { return new CCustomImport(); }
    void Release() override { delete this; }
};
