#pragma once

#include "common/messages/MeasurementRecords.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

// Small parts of measurement logic shared by the programs and libraries. Settings come from the
// configuration store; missing settings take their defaults and unreadable numbers read as 0.

// The band presets of a new sweep (section "MeasSettingsDlg"); never null, empty for a band count
// of 0 or less.
std::unique_ptr<CSweepBandList> ZEMIGetDefaultMeas();

// "Settings"/"FileFormat": 0 numbered file names, 1 date-and-time file names.
int ZEMIGetFileFormat();
// The name, without folder and extension, of the next new measurement file: "D%07d" of
// "Settings"/"FileNumber" in mode 0, the local date and time in mode 1, else empty.
QString ZEMIGetOutputFileName();
// In mode 0 advances "Settings"/"FileNumber"; callers advance it once they used the name.
void ZEMIIncrementFileFormat();

// The companion folder of a measurement file: the path before its last full stop + "_Files".
QString ZEMIGetOutputFiles(const QString& path);

// Resolves the escapes of the file name part (the folder is kept): "~~" stands for "~" (a run
// of n tildes for n - 1), and "~" with the character after it is dropped.
QString ZEMITranslateFileName(const QString& path);

// Replaces every "$(name)" by the value at the position of the first equal name (any case) in the
// parallel lists; an unknown name gives the empty text. Inserted values are not expanded again.
QString ZEMITranslateSweep(const QString& text, const QStringList& names, const QStringList& values);

// A text entry of a nameplate.
std::unique_ptr<tagNAMEPLATEITEM_DATA> ZEMI_MakeNameplateString(QString name, QString value);
