#pragma once

#include "export/IBaseExport.h"

#include <QtCore/QString>

// The writer of the "sfraData" XML file (.sfra) of the other maker's instruments: the selected
// sweep with the test's nameplate, written at once without a test dialog. The Doble importer
// reads the same layout back, which needs the XML declaration on the file's first line.
class CDobleExport : public IBaseExport
{
public:
    bool Export(const QString& path, int format) override;
    QString GetFilter(int format) override;
    QString GetDefaultExtension(int format) override;
    int GetFormatCount() override;
    IBaseExport* CreateInstance() override;
    void Release() override;

    // Reads the selected test and writes it to the path; false when nothing is selected, the
    // test cannot be read or the file cannot be saved (the user is told why, the target named).
    bool WriteFile(const QString& path);
};

// The value unchanged when it is not empty and its leading number (read as the C library's
// wide-text reader reads it, a comma ending the number) is not zero; otherwise the default.
QString NumberOrDefault(const QString& value, const QString& defaultValue = QStringLiteral("0"));

// The leading whole number of a year text as "%d" ("98a" gives "98"); "0" when there is none.
QString LeadingYearText(const QString& value);
