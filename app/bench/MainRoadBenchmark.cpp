// The main road's speed: (a) one unpaced sweep of 10,000 points from the simulated instrument on a
// pseudo-terminal through the whole program as a user measures it (Measure clicked, the link, the
// data manager, the recording into the file, the legend, the built-in model's curves and the
// graphs of the view on screen) until the file holds every point, beside (b) the same lines
// through the data manager's data-line path alone, as bench_linerate measures it, and beside the
// serial line's floor for those lines.
#include "datamanager/bench/LineRateSupport.h"

#include "app/shell/main/MainDlg.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/LegendCtrlMessages.h"
#include "platform/controls/buttons/StateButton.h"
#include "platform/controls/tabs/TabCtrl.h"
#include "testing/BenchTimes.h"
#include "testing/ProgramRig.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/Workers.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// One logarithmic band of 2000 points per decade from 20 Hz to just below 2 MHz: 10,000 points.
constexpr double kStartHz = 20;
constexpr double kStopHz = 1999000;
constexpr int kPointsPerDecade = 2000;
constexpr int kSweepPoints = 10000;

constexpr int kSetUpLimitMs = 30000;
constexpr int kSweepLimitMs = 120000;

const QStringList& sweep()
{
    static const QStringList lines = line_rate::sweepLines(kStartHz, kStopHz, kPointsPerDecade);
    return lines;
}

// The program on a file with one unmeasured test of the sweep's band, connected to the unpaced
// simulator, the test selected and the graphs' view on screen.
class RoadProgram
{
public:
    // Null when all went well.
    const char* startOnTest()
    {
        testing_kit::SampleMeasurementFile sample;
        testing_kit::SampleSweep& test = sample.addSweep(QStringLiteral("Test 1"), QStringLiteral("T1S1"));
        testing_kit::SampleBand band;
        band.startFrequency = kStartHz;
        band.stopFrequency = kStopHz;
        band.pointsPerDecade = kPointsPerDecade;
        test.bands = {band};
        if (!sample.write(path))
            return "the test's file was not written";
        if (!rig.start({path}) || !rig.connect())
            return "the program did not start or connect";
        QString newest;
        ZEMISendMessage(message::kGraphSelectSweep, &newest);
        if (!rig.mainDlg()->GetTabCtrl()->ActivateSSLPage(1))
            return "no view of graphs";
        if (!testing_kit::pumpUntil([&] { return measureState() == 0; }, kSetUpLimitMs))
            return "Measure did not become ready";
        return nullptr;
    }

    // Clicks Measure and runs the program until the measurement has ended and the file holds
    // every point with the recording folded into it; false when that did not happen in time. The
    // file is read only once the measurement has ended and its recording is gone, whether that
    // happened while the click was handled or after.
    bool measure()
    {
        if (!rig.click(CMainDlg::IDC_MEASURE))
            return false;
        const QString recording = path + QStringLiteral(".tmp");
        return testing_kit::pumpUntil(
            [&] { return !rig.mainDlg()->IsMeasuring() && !QFileInfo::exists(recording) && fileHoldsTheSweep(); },
            kSweepLimitMs);
    }

    // Null when the simulator sent the sweep of the data-line case and nobody was asked anything.
    const char* checkMeasured()
    {
        if (rig.sim().pointCount() != kSweepPoints || sweep().size() != kSweepPoints)
            return "the simulator's sweep differs from the data-line case's";
        if (!rig.prompt().asked().isEmpty())
            return "a prompt was shown";
        return nullptr;
    }

private:
    int measureState()
    {
        return static_cast<CStateButton*>(rig.control(CMainDlg::IDC_MEASURE))->GetActiveState();
    }

    // The file holds one group per point of the sweep, each ended by ";", and no mark of a
    // recording.
    bool fileHoldsTheSweep() const
    {
        QFile file(path);
        const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        const qsizetype dataStart = text.indexOf("<Data>");
        const qsizetype dataEnd = text.indexOf("</Data>");
        if (text.contains("TempDataFile") || dataStart < 0 || dataEnd < dataStart)
            return false;
        qsizetype groups = 0;
        for (const QByteArray& group : text.mid(dataStart + 6, dataEnd - dataStart - 6).split(';'))
            groups += group.trimmed().isEmpty() ? 0 : 1;
        return groups == kSweepPoints;
    }

    QTemporaryDir m_folder;
    const QString path = m_folder.filePath(QStringLiteral("T1.zemi"));
    // Ends before the folder goes.
    testing_kit::ProgramRig rig;
};

// (a) Each iteration a program of its own, started and connected outside the timing.
void MainRoadSweep(benchmark::State& state)
{
    for (auto _ : state) {
        auto road = std::make_unique<RoadProgram>();
        if (const char* failure = road->startOnTest()) {
            state.SkipWithError(failure);
            break;
        }
        QElapsedTimer clock;
        clock.start();
        const bool measured = road->measure();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        const char* failure = measured ? road->checkMeasured() : "the file did not get every point in time";
        if (failure != nullptr) {
            state.SkipWithError(failure);
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kSweepPoints);
}

// (b) The same lines through the data-line path alone.
void DataLinePath(benchmark::State& state)
{
    line_rate::DataLineRig rig(sweep());
    if (rig.error != nullptr) {
        state.SkipWithError(rig.error);
        return;
    }
    line_rate::measureLineRate(state, rig);
}

BENCHMARK(MainRoadSweep)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(DataLinePath)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return testing_kit::runWidgetBenchmarks(argc, argv, [](const testing_kit::TimesReporter& reporter) {
        const testing_kit::TimesReporter::Times* road = reporter.find("MainRoadSweep");
        const testing_kit::TimesReporter::Times* path = reporter.find("DataLinePath");
        if (road == nullptr || path == nullptr)
            return;
        const double perSecond = benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond);
        const double roadRate = kSweepPoints * perSecond / road->real;
        const double pathRate = double(sweep().size()) * perSecond / path->real;
        const double floor = line_rate::serialFloor(sweep());
        std::printf("(a) main road: %.0f points/s; (b) data-line path alone: %.0f lines/s; (a)/(b): %.2f\n", roadRate,
                    pathRate, roadRate / pathRate);
        std::printf("serial floor: %.1f lines/s (3840 bytes/s / (%.1f + 1) bytes); (a)/floor: %.0f (goal: %.0f or "
                    "more)\n",
                    floor, line_rate::meanLength(sweep()), roadRate / floor, line_rate::kGoalRatio);
    });
}
