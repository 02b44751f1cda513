#pragma once

#include "common/messages/MeasurementRecords.h"

#include <QtCore/QString>

#include <functional>

class CExportHelper;

// What the two standard writers (IEC 60076-18 XML and CIGRE TB342 text) write alike.

// The time of the test: "%02dh%02d" of hour and minute when the date and time read together
// (ParseDateTime), else the time text unchanged.
QString StandardTestTime(const QString& date, const QString& time);

// Three rated values joined by "/": never empty, "//" when all three are.
QString JoinRatedValues(const QString& first, const QString& second, const QString& third);

// The three numbers a standard file holds for a stored point: the frequency in hertz, 20 log10 of
// the third magnitude value in dB (a magnitude of 0 gives minus infinity) and the third phase
// value turned from radians into degrees.
struct StandardPointValues
{
    double frequency = 0;
    double amplitudeDb = 0;
    double phaseDegrees = 0;
};

StandardPointValues StandardPointOf(const tagSWEEPDATA_DATA& point);

// "The test \"<sweep>\" has been exported to <path>" (the pattern translated), with an OK button.
void ReportTestExported(const QString& sweepName, const QString& path);

// The export of a standard writer: the selected test gathered for the path (the test dialog
// included), written by the writer's own step, then the user told of the written file or, the
// target named, why nothing was written. False when the gathering stopped or the write failed;
// the write step gives the system's reason of its failure.
using StandardTestWrite = std::function<bool(const QString& path, QString* error)>;
bool ExportStandardTest(CExportHelper& helper, const QString& path, const StandardTestWrite& write);
