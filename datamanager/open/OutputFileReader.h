#pragma once

#include "common/messages/MeasurementRecords.h"
#include "common/files/StdioFileEx.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

// Reads the sectioned text file the instrument software writes for each sweep: the lines under
// "## System Information ##", "## Meas Information ##" and "## Data ##" (headers in any case,
// sections in any order, each ended by an empty line) become the sweep's instrument identity,
// its bands and its points. A field the file does not give stays 0.
class COutputFileReader
{
public:
    COutputFileReader();

    // With create false a missing file is refused and nothing is made on disk; with create true
    // the file is made empty and no section is read. False when the file cannot be opened.
    bool Open(const QString& path, bool create);

    // Serial, calibration date, PC software, system software, system hardware, system FPGA.
    void GetSystemInfo(QString& serial, QString& calibrationDate, QString& pcSoftware, QString& systemSoftware,
                       QString& systemHardware, QString& systemFpga) const;
    // Appends the file's bands; when the list is still empty afterwards, the default bands.
    void GetSweepBands(CSweepBandList* list) const;
    // Appends the file's points, magnitudes as linear ratios and phases in radians.
    void GetSweepData(CSweepDataList* list) const;

    void ReadSystemSection();
    void ReadMeasSection();
    void ReadDataSection();

private:
    void ReadSection(const QString& header, QStringList& lines);

    QStringList m_systemLines;
    QStringList m_measLines;
    QStringList m_dataLines;
    bool m_open = false;
    CStdioFileEx m_file;
    QString m_path;
};
