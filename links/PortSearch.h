#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

namespace links {

// The serial ports of the machine, by device path. Every listing goes through the installed
// lister, so that a test can offer its pseudo-terminals.
class SerialPortLister
{
public:
    virtual ~SerialPortLister() = default;
    virtual QStringList allPorts() const = 0;
    // The ports of the USB adaptor (vendor id 0x0403).
    virtual QStringList usbAdaptorPorts() const = 0;
};

// Installs a lister and returns the one it replaces; null restores the operating system's.
std::shared_ptr<SerialPortLister> installSerialPortLister(std::shared_ptr<SerialPortLister> lister);

QStringList listSerialPorts();
QStringList listUsbAdaptorPorts();

// The trailing number of a port name ("COM12" gives 12, "/dev/ttyUSB0" 0); -1 when it has none.
int portNumberOfName(const QString& name);

} // namespace links

// Probes one port for the instrument.
class CComFinder
{
public:
    enum Result { NoReply = 0, NotOpened = 1, InUse = 2, Found = 3 };

    // Writes the command followed by "\r\n" and waits for one line: Found when it equals the
    // expected reply without regard to case.
    int Probe(const QString& portName, const QByteArray& command, const QByteArray& expectedReply);

private:
    void Receive(const QByteArray& bytes);

    QString m_received;
    bool m_lineEnded = false;
};
