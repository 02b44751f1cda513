#pragma once

#include <QtCore/QString>

namespace instrument_sim {

// A pseudo-terminal pair: the master side stays with its owner, the slave side is the serial
// port that a link opens by its path. The owner keeps a slave descriptor of its own in raw mode,
// so the master survives a link closing the port and the line never echoes.
class PseudoTerminal
{
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isOpen() const { return m_master >= 0; }
    // The slave's device path, e.g. /dev/pts/3.
    QString path() const { return m_path; }
    // Non-blocking.
    int master() const { return m_master; }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

} // namespace instrument_sim
