// Cost of starting the program through the booter: (a) ZEMI started in a program folder of its
// own, with no pending update, probing the real data manager library and handing its process over
// to a stub main program, until the stub says it started; beside (b) the same stub started
// directly. The folder holds a copy of ZEMI (its folder is that of its own file) beside links to
// the libraries of the program folder, so the probe loads the real libZemiData.so with everything
// it needs.
#include "testing/BenchTimes.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kProcessLimitMs = 60000;
constexpr char kStarted[] = "ZemiUI stub started";

QString builtFile(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

class BenchFolder
{
public:
    BenchFolder()
    {
        m_ready = m_folder.isValid() && QFile::copy(builtFile(QStringLiteral("ZEMI")), path(QStringLiteral("ZEMI")))
            && QFile::copy(builtFile(QStringLiteral("booter-stub-ui")), path(QStringLiteral("ZemiUI")));
        const QDir built(QCoreApplication::applicationDirPath());
        for (const QString& library : built.entryList({QStringLiteral("lib*.so*")}, QDir::Files)) {
            if (m_ready)
                m_ready = QFile::link(built.filePath(library), path(library));
        }
    }
    bool ready() const { return m_ready; }
    QString path(const QString& name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    bool m_ready = false;
};

const BenchFolder& benchFolder()
{
    static const BenchFolder folder;
    return folder;
}

// Starts the program and reads its output until the stub's line; false when it ended or the
// limit passed first.
bool startUntilStubStarted(QProcess& process, const QString& program)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {QStringLiteral("a.zemi")});
    if (!process.waitForStarted(kProcessLimitMs))
        return false;
    QByteArray output;
    while (!output.contains(kStarted)) {
        if (!process.waitForReadyRead(kProcessLimitMs))
            return false;
        output += process.readAll();
    }
    return true;
}

void timeStarts(benchmark::State& state, const QString& name)
{
    if (!benchFolder().ready()) {
        state.SkipWithError("the program folder could not be made");
        return;
    }
    for (auto _ : state) {
        QProcess process;
        const bool started = startUntilStubStarted(process, benchFolder().path(name));
        state.PauseTiming();
        process.waitForFinished(kProcessLimitMs);
        state.ResumeTiming();
        if (!started) {
            state.SkipWithError("the stub did not start");
            break;
        }
    }
}

void BooterToStub(benchmark::State& state)
{
    timeStarts(state, QStringLiteral("ZEMI"));
}

void StubDirectly(benchmark::State& state)
{
    timeStarts(state, QStringLiteral("ZemiUI"));
}

BENCHMARK(BooterToStub)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StubDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return testing_kit::runBenchmarks(argc, argv, [](const testing_kit::TimesReporter& reporter) {
        const testing_kit::TimesReporter::Times* booter = reporter.find("BooterToStub");
        const testing_kit::TimesReporter::Times* direct = reporter.find("StubDirectly");
        if (booter == nullptr || direct == nullptr)
            return;
        std::printf("(a) ZEMI to the started stub: %.1f ms, (b) the stub started directly: %.1f ms, "
                    "(a) - (b): %.1f ms (goal: 50 or less), (a)/(b): %.2f\n",
                    booter->real, direct->real, booter->real - direct->real, booter->real / direct->real);
    });
}
