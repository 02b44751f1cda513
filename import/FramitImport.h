#pragma once

#include "import/IBaseImport.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The Framit importer: a comma-separated ".txt" export whose heading line holds
// "Frequency (kHz)"; field 0 of every data line is the frequency in kHz and each other column
// whose heading does not hold "Frequency" is a curve of magnitudes in dB. One read-only file named
// by the full path with one sweep per curve column, thinned to 50 points per decade.
class CFramitImport : public IBaseImport
{
public:
    // A refused file gets the read-failure message and leaves nothing behind.
    bool Import(const QString& path, int format) override;
    QString GetFilter(int format) override;
    int GetFormatCount() override { return 1; }
    // 0 when the path holds ".txt" anywhere and the first line holds "Frequency (kHz)".
    int Identify(const QString& path) override;
    IBaseImport* CreateInstance() override { return new CFramitImport(); }
    void Release() override { delete this; }

    static bool IsFramitFile(const QString& path);
    // The reader; false when the file is refused, with nothing sent then.
    static bool ImportTxt(const QString& path);

    // One curve column: its heading and its points in line order (Hz, dB). The levels become
    // ratios only for the points the thinning keeps, a small part of a long file.
    struct Curve
    {
        QString name;
        QList<float> frequencies;
        QList<float> levels;
    };
    // The linear ratio of a level in dB.
    static float Magnitude(float level);
    // The curve columns of the file in heading order and the first finite frequency of a data line;
    // false when the file is no Framit export or does not open.
    static bool ReadFramitFile(const QString& path, QList<Curve>& curves, float& firstFrequency);
    // The positions of the points kept by the 50-per-decade thinning, whose threshold starts at
    // the given frequency. A point whose frequency or magnitude is no finite number is never
    // sent, so it is passed over.
    static QList<qsizetype> ThinnedPoints(const Curve& curve, float firstFrequency);
};
