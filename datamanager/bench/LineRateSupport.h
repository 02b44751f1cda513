#pragma once

// Shared by the benchmarks that put the simulated instrument's data lines through the data
// manager's data-line path: the lines of a sweep, the serial line's floor for them, and the rig
// that posts them to the hidden window with the recording and the real legend behind it.

#include "testing/BusRig.h"
#include "testing/RealLegend.h"
#include "testing/ScriptedPrompt.h"
#include "testing/TempAppData.h"
#include "tools/instrument-sim/InstrumentSimulator.h"

#include <QtCore/QEventLoop>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>

class CZEMIComDataManager;

namespace line_rate {

// 38400 baud, 8N1.
constexpr double kLineBytesPerSecond = 3840;
// How many times the serial line's rate the program's own handling of the lines must reach.
constexpr double kGoalRatio = 100;

// One logarithmic sweep of the simulated instrument from `startHz` towards `stopHz`, with the
// points its bands give, written as it writes its data lines: frequency "%.2f" and six values
// "%.6g", each followed by ",", the last line's last by ";".
QStringList sweepLines(double startHz, double stopHz, int pointsPerDecade);

double meanLength(const QStringList& lines);

// The rate at which the serial line delivers these lines, in lines per second: each line with
// its end on the wire.
double serialFloor(const QStringList& lines);

// A data manager connected to the simulated instrument, with the file store, the recording
// helper and the real legend, recording into a measurement file of a temporary folder. The
// first of the lines has been handled, so the measurement file is committed and the recording
// open. Owns the process's configuration session while it lives: one at a time, and none beside
// another rig that does the same.
class DataLineRig
{
public:
    explicit DataLineRig(QStringList sweep);
    ~DataLineRig();
    DataLineRig(const DataLineRig&) = delete;
    DataLineRig& operator=(const DataLineRig&) = delete;

    // Posts the lines as data lines and runs the main loop until every one has been handled;
    // false when not every line reached the legend as a point or the recording did not grow.
    bool handle(const QStringList& sweep);

    bool prompted() const { return !m_prompt->asked().isEmpty(); }

    // How late a 10 ms timer of the main thread fired while a worker posted data lines.
    struct Lateness
    {
        double maxMs = 0;
        double p99Ms = 0;
        long posted = 0;
        bool everyPointInSweep = false;
    };

    // A worker posts the sweep's lines over and over, paced at the rate for the seconds given,
    // while the main thread runs its loop with a 10 ms timer; answers the timer's lateness and
    // whether the legend's measured sweep took every posted line as a point.
    Lateness postFromWorker(int linesPerSecond, int seconds);

    const QStringList lines;
    const char* error = nullptr;

private:
    void startRecording();

    testing_kit::TempAppData m_appData;
    testing_kit::ScriptedPrompt::Installation m_prompt = testing_kit::ScriptedPrompt::install();
    instrument_sim::InstrumentSimulator m_sim;
    QTemporaryDir m_dir;
    testing_kit::RealLegend m_legend;
    QString m_fileId;
    QString m_sweepId;
    QEventLoop m_loop;
    QString m_recordingPath;
    std::optional<testing_kit::BusRig> m_bus;
    CZEMIComDataManager* m_dm = nullptr;
};

// The line-rate case: every iteration hands the rig's whole sweep to the data-line path. Fails
// the case when a line gave no point or group, or a prompt was shown.
void measureLineRate(benchmark::State& state, DataLineRig& rig);

} // namespace line_rate
