/*
 * Opens a pseudo-terminal pair and stores its descriptors and path only once the slave's settings
 * have been read; an earlier failure closes what was opened and leaves the object not open.
 */
#include "tools/instrument-sim/PseudoTerminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace instrument_sim {

PseudoTerminal::PseudoTerminal()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0)
        return;
    char name[128] = {};
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
        ::close(master);
        return;
    }
    // Opening the slave has to wait for grantpt and unlockpt on the master.
    const int slave = ::open(name, O_RDWR | O_NOCTTY);
    termios settings{};
    if (slave < 0 || ::tcgetattr(slave, &settings) != 0) {
        if (slave >= 0)
            ::close(slave);
        ::close(master);
        return;
    }
    ::cfmakeraw(&settings);
    ::tcsetattr(slave, TCSANOW, &settings);
    m_master = master;
    m_slave = slave;
    m_path = QString::fromLocal8Bit(name);
}

PseudoTerminal::~PseudoTerminal()
{
    hangUp();
}

void PseudoTerminal::hangUp()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    // Resetting to -1 makes a repeated call, such as the destructor's, harmless: closing a stale
    // number could hit a descriptor reused elsewhere.
    m_slave = -1;
    m_master = -1;
}

} // namespace instrument_sim
