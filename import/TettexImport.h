#pragma once

#include "import/IBaseImport.h"

#include <QtCore/QString>

// The Tettex importer, two formats: 0 an XML document with the root "HTAGDOC" whose every
// "Measurement" becomes a sweep, 1 a comma-separated text marked "--- MEASUREMENT ---" of one
// sweep "Sweep". Each file becomes one read-only file named by its full path.
class CTettexImport : public IBaseImport
{
public:
    // A file that a format of this importer refuses gets the read-failure message.
    bool Import(const QString& path, int format) override;
    QString GetFilter(int format) override;
    int GetFormatCount() override { return 2; }
    // 0 for ".xml" anywhere in the path and "<HTAGDOC" within the first eleven lines; else 1 for
    // ".csv" anywhere and the text's mark on the first line; else -1.
    int Identify(const QString& path) override;
    IBaseImport* CreateInstance() override { return new CTettexImport(); }
    void Release() override { delete this; }

    static bool IsXmlFile(const QString& path);
    static bool IsCsvFile(const QString& path);
    // The readers; false when the file is refused, with nothing sent then.
    static bool ImportXml(const QString& path);
    static bool ImportCsv(const QString& path);

    // The number of the text in Hz: times 1000 with "kHz" in it, else times 1,000,000 with
    // "MHz" (units with case).
    static double ToFrequency(const QString& text);
    // dB, taken in single precision, to a linear ratio.
    static float ToMagnitude(const QString& text);
    // Degrees to radians.
    static double ToPhase(const QString& text);
};
