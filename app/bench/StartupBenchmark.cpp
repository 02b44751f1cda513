// Cost of starting the program: (a) build/bin/ZemiUI offscreen to its first "Window title:"
// line, beside (b) a minimal Qt program linked to the same libraries showing an empty dialog of
// the same size; (c) the start with the 20 x 2000 sample file on the command line to its
// "Opened file:" line, less (a), beside (d) that file's open road alone ("ZEMI_OpenFile" through
// the open helper, the file store and the real legend), as bench_openfile measures it.
#include "datamanager/bench/StoreBenchSupport.h"
#include "datamanager/open/ZEMIOpenHlpManager.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/ZemiMessages.h"
#include "testing/BusRig.h"
#include "testing/RealLegend.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int kProcessLimitMs = 60000;

QString programPath(const char* name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name));
}

// A home folder of its own, so the user's settings are neither read nor changed; the program's
// first start in it (which copies the shipped documents) happens before the timing.
class BenchHome
{
public:
    BenchHome()
    {
        m_environment.insert(QStringLiteral("HOME"), m_home.path());
        m_environment.remove(QStringLiteral("XDG_DATA_HOME"));
        m_environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    const QProcessEnvironment& environment() const { return m_environment; }

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
};

// The program's output lines with the time each arrived, in milliseconds after the start.
using TimedLines = std::vector<std::pair<double, QByteArray>>;

// Starts the program and reads its output until the line comes; false when the program ended or
// the limit passed first. The caller ends the program outside the timing.
bool startUntil(QProcess& process, const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment, const QByteArray& line, TimedLines* lines = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted(kProcessLimitMs))
        return false;
    QByteArray output;
    while (!output.contains(line)) {
        if (!process.waitForReadyRead(kProcessLimitMs))
            return false;
        const QByteArray received = process.readAll();
        output += received;
        if (lines != nullptr) {
            for (const QByteArray& text : received.split('\n')) {
                if (!text.trimmed().isEmpty())
                    lines->emplace_back(static_cast<double>(clock.nsecsElapsed()) / 1e6, text.trimmed());
            }
        }
    }
    return true;
}

// The longest wait between two lines of the start (the first from the process's start), once.
void printSlowestStep(const TimedLines& lines)
{
    double previousTime = 0;
    QByteArray previousLine = "(process start)";
    double longest = -1;
    QByteArray from;
    QByteArray to;
    for (const auto& [time, text] : lines) {
        if (time - previousTime > longest) {
            longest = time - previousTime;
            from = previousLine;
            to = text;
        }
        previousTime = time;
        previousLine = text;
    }
    if (longest >= 0)
        std::printf("slowest step of the start: %.1f ms from \"%s\" to \"%s\"\n", longest, from.constData(),
                    to.constData());
}

void endProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    if (!process.waitForFinished(kProcessLimitMs)) {
        process.kill();
        process.waitForFinished(kProcessLimitMs);
    }
}

// Runs the program to the line at every iteration; the program's end is not timed.
void timeStarts(benchmark::State& state, const char* program, const QStringList& arguments, const QByteArray& line)
{
    const BenchHome home;
    {
        QProcess warmUp;
        TimedLines lines;
        if (!startUntil(warmUp, programPath(program), arguments, home.environment(), line, &lines)) {
            state.SkipWithError("the program did not print its line");
            return;
        }
        endProcess(warmUp);
        // The start itself, warm, is looked into once per run (the library calls a case more than
        // once while it settles the number of iterations).
        static bool looked = false;
        if (line == "Opened file:" && !std::exchange(looked, true)) {
            QProcess look;
            lines.clear();
            if (startUntil(look, programPath(program), arguments, home.environment(), line, &lines))
                printSlowestStep(lines);
            endProcess(look);
        }
    }
    for (auto _ : state) {
        QProcess process;
        const bool reached = startUntil(process, programPath(program), arguments, home.environment(), line);
        state.PauseTiming();
        endProcess(process);
        state.ResumeTiming();
        if (!reached) {
            state.SkipWithError("the program did not print its line");
            break;
        }
    }
}

void ProgramToWindowTitle(benchmark::State& state)
{
    timeStarts(state, "ZemiUI", {}, "Window title:");
}

void MinimalDialogShown(benchmark::State& state)
{
    timeStarts(state, "bench_startup_reference", {}, "Window shown");
}

void ProgramWithSampleToOpenedFile(benchmark::State& state)
{
    timeStarts(state, "ZemiUI", {store_bench::samplePath()}, "Opened file:");
}

// The bus as the main dialog sets it up for opening: the file store, the open helper, the legend.
class OpenBus
{
public:
    OpenBus()
        : rig(new CZEMIComDataManager())
    {
        rig.addHelper(CreateDataHelperManager(), 4);
        rig.addHelper(CreateOpenHelperManager(), 0);
        rig.attach(legend);
        legend.create();
    }
    ~OpenBus() { legend.destroy(); }

    testing_kit::RealLegend legend;
    // Torn down first: the legend leaves the bus before the data manager goes.
    testing_kit::BusRig rig;
};

void OpenRoadAlone(benchmark::State& state)
{
    OpenBus bus;
    for (auto _ : state) {
        tagOPENFILE_DATA request{false, store_bench::samplePath()};
        ZEMISendMessage(message::kZemiOpenFile, &request);
        state.PauseTiming();
        if (request.path.isEmpty())
            state.SkipWithError("the sample did not open");
        const QStringList files = bus.legend.fileIds();
        QString fileKey = files.isEmpty() ? QString() : files.last();
        ZEMISendMessage(message::kZemiCloseFile, &fileKey);
        bus.legend.journal.clear();
        bus.legend.measured.clear();
        state.ResumeTiming();
    }
}

BENCHMARK(ProgramToWindowTitle)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MinimalDialogShown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ProgramWithSampleToOpenedFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenRoadAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The legend of the open road is a window, so the program is a widget application.
    return testing_kit::runWidgetBenchmarks(argc, argv, [](const testing_kit::TimesReporter& reporter) {
        const testing_kit::TimesReporter::Times* start = reporter.find("ProgramToWindowTitle");
        const testing_kit::TimesReporter::Times* floor = reporter.find("MinimalDialogShown");
        const testing_kit::TimesReporter::Times* withFile = reporter.find("ProgramWithSampleToOpenedFile");
        const testing_kit::TimesReporter::Times* road = reporter.find("OpenRoadAlone");
        if (start == nullptr || floor == nullptr || withFile == nullptr || road == nullptr)
            return;
        const double opening = withFile->real - start->real;
        std::printf("(a) start to the window title: %.1f ms, (b) minimal dialog: %.1f ms, (a)/(b): %.2f (goal: 5 or less)\n",
                    start->real, floor->real, start->real / floor->real);
        std::printf("(c) opening the sample at start: %.1f ms, (d) its open road alone: %.1f ms, (c)/(d): %.2f "
                    "(goal: 3 or less)\n",
                    opening, road->real, opening / road->real);
    });
}
