#pragma once

#include "import/IBaseImport.h"

#include <QtCore/QString>

#include <QtCore/QByteArrayView>

// The ShangDong EPRI importer: a ".twd" text of one number per line, head lines of value 0, then
// frequency (Hz) and amplitude (dB) lines in turn up to the first empty line. One read-only file
// named by the full path with one sweep named after the file, sent as one whole curve.
class CShangDongImport : public IBaseImport
{
public:
    // A refused file gets the read-failure message and leaves nothing behind.
    bool Import(const QString& path, int format) override;
    QString GetFilter(int format) override;
    int GetFormatCount() override { return 1; }
    // 0 when the path holds ".twd" anywhere and the content test passes.
    int Identify(const QString& path) override;
    IBaseImport* CreateInstance() override { return new CShangDongImport(); }
    void Release() override { delete this; }

    // The next line of the rest of an 8-bit file, taken off the rest: each single CR, LF or FF
    // ends a line (so CR LF ends one line and then gives an empty one); empty at the end.
    static QByteArrayView ReadLine(QByteArrayView& rest);
    // A line with a value other than 0 comes before the first empty line.
    static bool IsTwdFile(const QString& path);
    // The reader; false when the file is refused, with nothing sent then.
    static bool ImportTwd(const QString& path);
    // The file's name without its folder and extension; empty when the name has no dot.
    static QString SweepNameOf(const QString& path);
};
