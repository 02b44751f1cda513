#pragma once

#include "import/IBaseImport.h"

#include "common/messages/MeasurementRecords.h"

#include <QtCore/QByteArrayView>

#include <optional>
#include <vector>

// The importer of three generations of TDT result files, each one read-only file with one sweep:
// TDT 4 (format 0, "*.dat"), a fixed 688-byte file of 301 magnitude values and a name; TDT 5
// (format 1, "*.csv"), comma-separated kHz, dB and an optional phase in degrees; TDT 6 (format 2,
// "*.csv"), kHz and dB, each possibly in double quotes.
class CTDTImport : public IBaseImport
{
public:
    // The sweep of a file as read, before anything is sent.
    struct Reading
    {
        QString sweepName;
        std::vector<tagCURVEPOINT_DATA> points;
    };

    // A file that is not of the format or cannot be read gets the read-failure message and
    // leaves nothing behind.
    bool Import(const QString& path, int format) override;
    QString GetFilter(int format) override;
    int GetFormatCount() override { return 3; }
    // A path holding ".csv" is asked IdentifyText, else one holding ".dat" IdentifyFixed.
    int Identify(const QString& path) override;
    IBaseImport* CreateInstance() override { return new CTDTImport(); }
    void Release() override { delete this; }

    // 0 for a plain file of exactly 688 bytes, whatever it holds; else -1.
    static int IdentifyFixed(const QString& path);
    // 2 when line 1 is the TDT 6 column header; else 1 when line 2 names TDT 5 data, 2 when it
    // holds "TDT6"; else -1.
    static int IdentifyText(const QString& path);
    bool ImportTdt4(const QString& path);
    bool ImportTdt5(const QString& path);
    bool ImportTdt6(const QString& path);

    // The sweep of a TDT 4 file's bytes; none unless they are exactly 688.
    static std::optional<Reading> ReadTdt4(QByteArrayView bytes);
    // The sweep of a TDT 5 (format 1) or TDT 6 (format 2) file; none when the file does not
    // identify as that format or has fewer than two lines.
    static std::optional<Reading> ReadTdtText(const QString& path, int format);
    // The file name without folder and extension; empty when the name has no ".".
    static QString SweepNameOfPath(const QString& path);

    // "ZEMI_FullCurveData" with the points, handed over to the legend.
    static void SendFullCurve(std::vector<tagCURVEPOINT_DATA> points, const QString& sweepId);
};
