// Lines per second through the data manager's hidden window: the parse of each data line, its
// delivery on the bus to the legend and the recording helper, and the recording's append, beside
// the serial line's own rate as the floor.
#include "common/messages/DataFileRecords.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "datamanager/recording/ZEMISaveMeasDataHlpManager.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/DataMessages.h"
#include "config/ZemiConfig.h"
#include "links/IZEMICom.h"
#include "platform/WindowMessage.h"
#include "testing/BusRig.h"
#include "testing/RealLegend.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/ScriptedPrompt.h"
#include "testing/TempAppData.h"
#include "tools/instrument-sim/InstrumentSimulator.h"
#include "tools/instrument-sim/LadderModel.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

namespace {

// 38400 baud, 8N1.
constexpr double LineBytesPerSecond = 3840;
constexpr double GoalRatio = 100;

// One sweep of the simulated instrument, 20 Hz to 2 MHz at 200 points per decade, written as it
// writes its data lines: frequency "%.2f" and six values "%.6g", each followed by ",", the last
// line's last by ";".
QStringList sweepLines()
{
    constexpr double outputVolts = 10;
    constexpr int pointsPerDecade = 200;
    constexpr int steps = 5 * pointsPerDecade;
    QStringList lines;
    for (int k = 0; k <= steps; ++k) {
        const double frequency = 20 * std::pow(10.0, double(k) / pointsPerDecade);
        const std::complex<double> response = instrument_sim::ladderResponse(frequency);
        const double values[6] = {outputVolts, outputVolts * std::abs(response), std::abs(response), 0,
                                  std::arg(response), std::arg(response)};
        QString line = QString::asprintf("%.2f,", frequency);
        for (double value : values)
            line += QString::asprintf("%.6g,", value);
        if (k == steps)
            line[line.size() - 1] = QLatin1Char(';');
        lines.append(line);
    }
    return lines;
}

double meanLength(const QStringList& lines)
{
    double total = 0;
    for (const QString& line : lines)
        total += double(line.size());
    return total / double(lines.size());
}

// A data manager connected to the simulated instrument, with the file store, the recording
// helper and the real legend, recording into a measurement file of a temporary folder. The
// first point has been handled, so the measurement file is committed and the recording open.
class Rig
{
public:
    Rig()
    {
        SetSession(QStringLiteral("ZEMI"));
        if (!QDir().mkpath(m_appData.appDataDir()) || !m_sim.isRunning()) {
            error = "no application-data folder or simulated instrument";
            return;
        }
        m_bus.emplace();
        m_dm = m_bus->dm();
        m_bus->attach(m_legend);
        if (!m_legend.create()) {
            error = "no legend from the graph library";
            return;
        }
        SetConfigString(QStringLiteral("Communication"), QStringLiteral("RS232Port"), m_sim.portPath());
        if (!m_dm->CreateDataCommunication(1, nullptr)) {
            error = "no connection to the simulated instrument";
            return;
        }
        if (!m_bus->addHelper(CreateDataHelperManager(), 4) || !m_bus->addHelper(CreateSaveMeasDataHelperManager(), 1)) {
            error = "helper managers not initialised";
            return;
        }
        startRecording();
    }

    ~Rig()
    {
        m_legend.destroy();
        m_bus.reset();
        UninitializeConfig();
        SetSession(QString());
    }

    // Posts the lines as data lines and runs the main loop until every one has been handled;
    // false when not every line reached the legend as a point or the recording did not grow.
    bool handle(const QStringList& lines)
    {
        const qint64 recorded = QFileInfo(m_recordingPath).size();
        for (const QString& line : lines)
            platform::postWindowMessage(m_dm->GetHiddenWindow(), WM_DATALINE, 0, 0, line);
        // Queued behind the lines, so the loop ends when they are all handled.
        QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection);
        m_loop.exec();
        const bool all = m_legend.points.size() == lines.size();
        m_legend.points.clear();
        m_legend.journal.clear();
        return all && QFileInfo(m_recordingPath).size() > recorded;
    }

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
    Lateness postFromWorker(int linesPerSecond, int seconds)
    {
        constexpr qint64 periodMs = 10;
        const long total = long(linesPerSecond) * seconds;
        const size_t before = m_legend.pointsOf(m_sweepId).size();
        QObject* hidden = m_dm->GetHiddenWindow();
        std::atomic<bool> finished{false};
        std::thread worker([&, hidden] {
            const auto start = std::chrono::steady_clock::now();
            for (long i = 0; i < total; ++i) {
                // Pacing only: the lines go out at the instrument-like rate, not in one burst.
                std::this_thread::sleep_until(start + std::chrono::microseconds(i * 1000000 / linesPerSecond));
                platform::postWindowMessage(hidden, WM_DATALINE, 0, 0, lines[qsizetype(i) % lines.size()]);
            }
            finished = true;
        });

        std::vector<double> lateness;
        QElapsedTimer clock;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        qint64 due = periodMs;
        bool quitting = false;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            lateness.push_back(double(std::max<qint64>(0, now - due)));
            due = now + periodMs;
            if (finished && !quitting) {
                quitting = true;
                // Queued behind every line the worker posted.
                QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection);
            }
        });
        clock.start();
        timer.start(int(periodMs));
        m_loop.exec();
        timer.stop();
        worker.join();

        Lateness result;
        result.posted = total;
        std::sort(lateness.begin(), lateness.end());
        if (!lateness.empty()) {
            result.maxMs = lateness.back();
            result.p99Ms = lateness[std::min(lateness.size() - 1, lateness.size() * 99 / 100)];
        }
        result.everyPointInSweep = m_legend.pointsOf(m_sweepId).size() - before == size_t(total);
        m_legend.points.clear();
        m_legend.journal.clear();
        return result;
    }

    const QStringList lines = sweepLines();
    const char* error = nullptr;

private:
    void startRecording()
    {
        const QString path = m_dir.filePath(QStringLiteral("t.zemi"));
        m_recordingPath = path + QStringLiteral(".tmp");
        m_fileId = m_legend.allocateFile(path);
        m_sweepId = m_legend.allocateSweep(m_fileId, QStringLiteral("S1"));
        testing_kit::SampleMeasurementFile sample;
        sample.addSweep(QStringLiteral("S1"), m_sweepId);
        tagFILE_DATA file;
        file.path = path;
        file.fileId = m_fileId;
        if (!sample.write(path) || !ZEMISendMessage(message::kDataOpenFile, &file) || !file.ok) {
            error = "no measurement file";
            return;
        }
        m_legend.selectSweep(m_sweepId);
        m_legend.startMeasure();
        QFile saved(path);
        if (!handle({lines.first()}) || !saved.open(QIODevice::ReadOnly) || !saved.readAll().contains("TempDataFile"))
            error = "the first point did not start the recording";
    }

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

void LineRate(benchmark::State& state, Rig* rig)
{
    for (auto _ : state) {
        const bool handled = rig->handle(rig->lines);
        if (!handled || rig->prompted()) {
            state.SkipWithError(handled ? "a prompt was shown" : "not every line gave a point and a group");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * rig->lines.size());
}

// Reports as usual and keeps the real time of one sweep's lines.
class RateReporter : public benchmark::ConsoleReporter
{
public:
    double secondsPerSweep = 0;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                secondsPerSweep = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Rig rig;
    if (rig.error != nullptr) {
        std::fprintf(stderr, "set-up failed: %s\n", rig.error);
        return 1;
    }
    benchmark::RegisterBenchmark("LineRate", LineRate, &rig)->Unit(benchmark::kMillisecond)->UseRealTime();
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.secondsPerSweep > 0) {
        const double length = meanLength(rig.lines);
        const double floor = LineBytesPerSecond / (length + 1);
        const double rate = double(rig.lines.size()) / reporter.secondsPerSweep;
        std::printf("floor: %.1f lines/s (3840 bytes/s / (%.1f + 1) bytes); rate: %.0f lines/s; ratio: %.0f (goal: %.0f "
                    "or more)\n",
                    floor, length, rate, rate / floor, GoalRatio);
    }
    // Lines from a worker at 10,000 per second for 5 s, recording on, the main thread's timer
    // watched.
    const Rig::Lateness late = rig.postFromWorker(10000, 5);
    std::printf("worker posting %ld lines at 10000/s: main-thread 10 ms timer late by at most %.0f ms, 99th "
                "percentile %.0f ms (goal: never over 100 ms); every point in the legend's sweep: %s\n",
                late.posted, late.maxMs, late.p99Ms, late.everyPointInSweep ? "yes" : "no");
    benchmark::Shutdown();
    return 0;
}
