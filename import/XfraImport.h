#pragma once

#include "import/IBaseImport.h"
#include "import/ImportHandOver.h"

#include <QtCore/QStringList>

// The CIGRE TB342 importer: a ".xfra" text of header lines "key: value", the comments, the
// column line "frequency (Hz)" and one tab-separated line per point (Hz, dB, degrees), read as
// 8-bit Windows-1252 text and handed over as a read-only file with its nameplate. One format,
// "*.xfra".
class CXfraImport : public IBaseImport
{
public:
    // Reads and hands over the file; a file that is refused gets the read-failure message and
    // leaves nothing in the legend or the store.
    bool Import(const QString& path, int format) override;
    QString GetFilter(int format) override;
    int GetFormatCount() override { return 1; }
    // 0 when the path holds ".xfra" anywhere and the content test passes.
    int Identify(const QString& path) override;
    IBaseImport* CreateInstance() override { return new CXfraImport(); }
    void Release() override { delete this; }

    // The file opens and its first line, when it has one, holds "identifier:" (with case).
    static bool IsXfraFile(const QString& path);

    // The whole reading: a line matches a key when, both in lower case and without blanks and
    // tabs, the line begins with the key. Fills the nameplate and the points (linear ratios and radians); false when
    // the content test fails or the file does not open.
    static bool ReadXfraFile(const QString& path, tagIMPORTNAMEPLATE_DATA& nameplate, ImportSweepLists& sweep);
};
