#pragma once

#include "import/IBaseImport.h"
#include "import/ImportHandOver.h"

// The North China EPRI importer: a comma-separated text (UTF-16 with a byte-order mark or 8-bit)
// of six header lines, the second holding "POWER COMPANY NAME AND SUBSTATION NAME", then one line
// per frequency: a number, the frequency in Hz, the magnitude in dB and the phase in degrees. One
// sweep "Sweep 1" in a read-only file named by the full path, without nameplate. Its pattern
// matches every file, so only the content identifies it.
class CNorthChinaImport : public IBaseImport
{
public:
    // Reads and hands over the file; a file that does not open or is empty gets the read-failure
    // message and leaves nothing behind.
    bool Import(const QString& path, int format) override;
    QString GetFilter(int format) override;
    int GetFormatCount() override { return 1; }
    // 0 when the file's second line holds the marker, whatever the name.
    int Identify(const QString& path) override;
    IBaseImport* CreateInstance() override { return new CNorthChinaImport(); }
    void Release() override { delete this; }

    static bool IsNorthChinaFile(const QString& path);
    // The points of the file, already as linear ratios and radians; false when the file does not
    // open or has no line.
    static bool ReadNorthChinaFile(const QString& path, ImportSweepLists& sweep);
    // The phase in degrees brought into -180..180, in radians.
    static float WrapPhase(float degrees);
};
