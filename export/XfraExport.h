#pragma once

#include "export/ExportHelper.h"
#include "export/IBaseExport.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

// The CIGRE TB342 writer: the selected test, corrected in the test dialog, as the ".xfra" text of
// header lines "key: value", an empty line, the column line and one tab-separated line per
// stored point, every line ended by CR LF. One format, "*.xfra".
class CXfraExport : public IBaseExport, public CExportHelper
{
public:
    bool Export(const QString& path, int format) override;
    QString GetFilter(int format) override;
    QString GetDefaultExtension(int format) override;
    int GetFormatCount() override { return 1; }
    IBaseExport* CreateInstance() override { return new CXfraExport(); }
    void Release() override { delete this; }

    // Gathers the test, writes it and says so; false when the gathering stops, the dialog is
    // cancelled or the file cannot be written (the user is told why, the target named).
    bool WriteFile(const QString& path);
    // Writes the gathered test whole under a temporary name that then replaces the target, so a
    // file that cannot be written keeps what it held; the points leave the list once written.
    // `error` (when given) takes the system's reason of a failure.
    bool WriteGatheredTest(const QString& path, QString* error = nullptr);

    // Appends "key: value" and a line feed when always is set or the value is not empty; true.
    static bool WriteHeaderLine(QString& text, const QString& key, const QString& value, bool always);

private:
    QString HeaderText() const;
    QByteArray PointLines() const;
};

// The text as the file's bytes: every line feed as CR LF, a character that Windows-1252 holds as
// its one byte, any other character as "?".
QByteArray XfraFileBytes(const QString& text);
