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
    // Non-blocking; -1 once hung up.
    int master() const { return m_master; }
    // Closes the master and the owner's slave descriptor, as an unplugged adaptor would: reads
    // and writes on the port fail from now on.
    void hangUp();

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

} // namespace instrument_sim
