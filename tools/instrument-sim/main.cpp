// The simulated instrument as a program: prints the serial port to connect to, then serves it
// until interrupted or terminated, printing every line it receives.
#include "tools/instrument-sim/InstrumentSimulator.h"

#include <csignal>
#include <cstdio>

#include <signal.h>

int main()
{
    // Blocked before the serving thread starts, so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    instrument_sim::InstrumentSimulator simulator;
    if (!simulator.isRunning()) {
        std::fprintf(stderr, "instrument-sim: no pseudo-terminal available\n");
        return 1;
    }
    simulator.setLogToStandardOutput(true);
    std::printf("%s\n", qPrintable(simulator.portPath()));
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    return 0;
}
