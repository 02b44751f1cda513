#pragma once

#include "import/IBaseImport.h"

#include <QtCore/QString>

#include <vector>

struct tagCURVEPOINT_DATA;

// The WuGaoSho SFRA importer: a ".dat" text whose first line begins with a double quote, eight
// header lines, then 2000 attenuation values in dB, one per line, placed on a fixed grid of 1959
// frequencies from 500 Hz to 998 kHz. One read-only file named by the full path with one sweep,
// sent as one whole curve.
class CWuGaoShoImport : public IBaseImport
{
public:
    static constexpr int kValueCount = 2000;
    static constexpr int kGridPoints = 1959;

    // A refused file gets the read-failure message and leaves nothing behind.
    bool Import(const QString& path, int format) override;
    QString GetFilter(int format) override;
    int GetFormatCount() override { return 1; }
    // 0 when the path holds ".dat" anywhere and the file's first character is a double quote.
    int Identify(const QString& path) override;
    IBaseImport* CreateInstance() override { return new CWuGaoShoImport(); }
    void Release() override { delete this; }

    static bool IsWuGaoShoFile(const QString& path);
    // The reader; false when the file is refused, with nothing sent then.
    static bool ImportDat(const QString& path);
    // The sweep's points: grid point i takes the magnitude of its value; a point whose value is
    // no finite number is left out when sent.
    static std::vector<tagCURVEPOINT_DATA> GridPoints(const std::vector<float>& magnitudes);
};
