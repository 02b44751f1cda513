#pragma once

#include "common/messages/MeasurementRecords.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

// One "[FRA Data v3.0]" text file per sweep of the file selected in the legend, the variant of
// the "[FRA Data]" text that the Doble importer reads: "<basePath>_<n>.csv" for sweep n counted
// from 1, one byte per character, every line ended by CR LF. No path of the program writes them;
// they exist beside the offered writers.

// The sweep name as the files' column titles take it: "," becomes ".", brackets go, "$" becomes
// "S", then the characters a title cannot hold go; an empty result is "Sweep<n>".
QString CleanFraDataSweepName(const QString& name, int sweepNumber);

// The bytes of one file: the data block of the sweep's points (frequency, dB of the third
// magnitude, that times 1.414, the third phase in degrees, each "%.3f") and the nameplate block
// named after the file's own name.
QByteArray FraDataFileBytes(const QString& fileName, const QString& sweepName, int sweepNumber,
                            const CSweepDataList& points, const CNameplateList& nameplate);

// Reads the selected file's test in one transaction and writes a file per sweep; false when no
// file is selected, the store knows no test of it, or a file cannot be written (the files before
// it stay). The transaction is ended on every path.
bool WriteFraDataFiles(const QString& basePath);
