// A process that ignores SIGTERM: it says "ready" once the signal is ignored and then waits to be
// killed.
#include <csignal>
#include <cstdio>

#include <unistd.h>

int main()
{
    std::signal(SIGTERM, SIG_IGN);
    std::puts("ready");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
