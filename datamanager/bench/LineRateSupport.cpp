/*
 * Builds the data lines of a sweep from the ladder model and drives them through the data
 * manager's hidden window. The rig sets up session, bus, legend, link and helpers in that order,
 * then handles one line so that the recording is open before anything is measured. Lines are then
 * posted as window messages with a queued quit behind them, and the legend's points and the
 * recording's size show what arrived. A set-up step that fails sets error and skips the rest, so
 * error must be checked before the rig is used.
 */
#include "datamanager/bench/LineRateSupport.h"

#include "common/messages/DataFileRecords.h"
#include "datamanager/recording/ZEMISaveMeasDataHlpManager.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/DataMessages.h"
#include "config/ZemiConfig.h"
#include "links/IZEMICom.h"
#include "platform/WindowMessage.h"
#include "testing/SampleMeasurementFile.h"
#include "tools/instrument-sim/LadderModel.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <thread>
#include <utility>
#include <vector>

namespace line_rate {

QStringList sweepLines(double startHz, double stopHz, int pointsPerDecade)
{
    constexpr double outputVolts = 10;
    // As many steps as the simulated instrument makes of the band.
    const int steps = static_cast<int>(std::floor(std::log10(stopHz / startHz) * pointsPerDecade + 1e-9));
    QStringList lines;
    // The bound is inclusive: 20 Hz to 2 MHz is 5 decades, so 200 points per decade give 1000
    // steps and 1001 lines. The 1e-9 above keeps a rounding error just below a whole number from
    // costing a step.
    for (int k = 0; k <= steps; ++k) {
        const double frequency = startHz * std::pow(10.0, double(k) / pointsPerDecade);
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
    return lines.isEmpty() ? 0 : total / double(lines.size());
}

double serialFloor(const QStringList& lines)
{
    // The added 1 is the line end: a mean length of 59 gives 3840 / 60 = 64 lines per second.
    return kLineBytesPerSecond / (meanLength(lines) + 1);
}

DataLineRig::DataLineRig(QStringList sweep)
    : lines(std::move(sweep))
{
    SetSession(QStringLiteral("ZEMI"));
    if (lines.isEmpty() || !QDir().mkpath(m_appData.appDataDir()) || !m_sim.isRunning()) {
        error = "no lines, application-data folder or simulated instrument";
        return;
    }
    // Made only once the session is set and the checks have passed; after the early return above,
    // m_bus is empty and m_dm is null.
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

DataLineRig::~DataLineRig()
{
    m_legend.destroy();
    // Reset by hand so that the bus and its helpers go before the configuration is closed; left to
    // member destruction, they would go after it.
    m_bus.reset();
    UninitializeConfig();
    SetSession(QString());
}

bool DataLineRig::handle(const QStringList& sweep)
{
    // A file that does not exist yet has size 0, so its first bytes count as growth too.
    const qint64 recorded = QFileInfo(m_recordingPath).size();
    for (const QString& line : sweep)
        platform::postWindowMessage(m_dm->GetHiddenWindow(), WM_DATALINE, 0, 0, line);
    // Queued behind the lines, so the loop ends when they are all handled.
    QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection);
    m_loop.exec();
    const bool all = m_legend.points.size() == sweep.size();
    // Emptied so that the next call counts from zero; leftover points would make its size
    // comparison fail.
    m_legend.points.clear();
    m_legend.journal.clear();
    return all && QFileInfo(m_recordingPath).size() > recorded;
}

DataLineRig::Lateness DataLineRig::postFromWorker(int linesPerSecond, int seconds)
{
    constexpr qint64 periodMs = 10;
    const long total = long(linesPerSecond) * seconds;
    // The measured sweep already holds points from earlier lines, so delivery is judged by the
    // difference.
    const size_t before = m_legend.pointsOf(m_sweepId).size();
    QObject* hidden = m_dm->GetHiddenWindow();
    std::atomic<bool> finished{false};
    std::thread worker([&, hidden] {
        // Deadlines are all counted from this one start, so a late wake-up does not push back the
        // lines after it: at 10,000 per second, index 3 is due at 300 microseconds.
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < total; ++i) {
            // Pacing only: the lines go out at the instrument-like rate, not in one burst.
            std::this_thread::sleep_until(start + std::chrono::microseconds(i * 1000000 / linesPerSecond));
            platform::postWindowMessage(hidden, WM_DATALINE, 0, 0, lines[qsizetype(i) % lines.size()]);
        }
        // Set after the last post, so a quit queued by whoever sees it true lands behind all the
        // lines.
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
        // Counted from the actual firing, so one stall is recorded once: due at 10 ms but fired at
        // 37 ms gives 27 ms late, and the next is due at 47 ms.
        due = now + periodMs;
        // The timer can fire again before the loop ends; a second queued quit could be left over
        // and cut short a later run of m_loop.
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
        // With 500 samples this takes index 495 of the sorted values, so four follow it.
        result.p99Ms = lateness[std::min(lateness.size() - 1, lateness.size() * 99 / 100)];
    }
    result.everyPointInSweep = m_legend.pointsOf(m_sweepId).size() - before == size_t(total);
    m_legend.points.clear();
    m_legend.journal.clear();
    return result;
}

void DataLineRig::startRecording()
{
    const QString path = m_dir.filePath(QStringLiteral("t.zemi"));
    m_recordingPath = path + QStringLiteral(".tmp");
    m_fileId = m_legend.allocateFile(path);
    // The legend hands out the sweep id and the sample file is written with the same one, so both
    // sides mean the same sweep.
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
    // The file is opened only after the first line has been handled, so the search sees what that
    // line caused to be written.
    if (!handle({lines.first()}) || !saved.open(QIODevice::ReadOnly) || !saved.readAll().contains("TempDataFile"))
        error = "the first point did not start the recording";
}

void measureLineRate(benchmark::State& state, DataLineRig& rig)
{
    for (auto _ : state) {
        const bool handled = rig.handle(rig.lines);
        if (!handled || rig.prompted()) {
            state.SkipWithError(handled ? "a prompt was shown" : "not every line gave a point and a group");
            break;
        }
    }
    // Turns the report into lines per second: 10 iterations over 1001 lines count as 10,010 items.
    state.SetItemsProcessed(state.iterations() * rig.lines.size());
}

} // namespace line_rate
