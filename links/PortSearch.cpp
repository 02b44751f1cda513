/*
 * Lists the machine's serial ports and probes them for the instrument. A scan takes the port paths
 * from the installed lister, or from Qt's list when none is installed, and probes them in turn
 * until one sends back the expected line. The lister is a global behind a mutex, so listing and
 * installing may happen on different threads.
 */
#include "links/PortSearch.h"

#include "links/CommandSet.h"
#include "links/ZEMICommRS232.h"
#include "platform/Timing.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QRegularExpression>
#include <QtSerialPort/QSerialPort>
#include <QtSerialPort/QSerialPortInfo>

#include <mutex>

namespace links {

namespace {

constexpr quint16 kUsbAdaptorVendor = 0x0403;

class SystemPortLister : public SerialPortLister
{
public:
    QStringList allPorts() const override { return ports(false); }
    QStringList usbAdaptorPorts() const override { return ports(true); }

private:
    static QStringList ports(bool usbAdaptorOnly)
    {
        QStringList names;
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
            // A port that reports no vendor id is left out of the adaptor list; the id is compared
            // only after the check that there is one.
            if (usbAdaptorOnly && !(info.hasVendorIdentifier() && info.vendorIdentifier() == kUsbAdaptorVendor))
                continue;
            if (!names.contains(info.systemLocation()))
                names.append(info.systemLocation());
        }
        return names;
    }
};

std::mutex g_listerMutex;
std::shared_ptr<SerialPortLister> g_lister;

std::shared_ptr<SerialPortLister> currentLister()
{
    std::lock_guard lock(g_listerMutex);
    // Null means none is installed, so the system lister is made on first use and again after a
    // null was installed. The caller gets its own share, which keeps the lister alive if another
    // is installed during the listing.
    if (!g_lister)
        g_lister = std::make_shared<SystemPortLister>();
    return g_lister;
}

} // namespace

std::shared_ptr<SerialPortLister> installSerialPortLister(std::shared_ptr<SerialPortLister> lister)
{
    std::lock_guard lock(g_listerMutex);
    std::swap(g_lister, lister);
    return lister;
}

QStringList listSerialPorts()
{
    return currentLister()->allPorts();
}

QStringList listUsbAdaptorPorts()
{
    return currentLister()->usbAdaptorPorts();
}

int portNumberOfName(const QString& name)
{
    static const QRegularExpression trailingNumber(QStringLiteral("(\\d+)$"));
    const QRegularExpressionMatch match = trailingNumber.match(name);
    if (!match.hasMatch())
        return -1;
    bool ok = false;
    const int number = match.captured(1).toInt(&ok);
    // Digits too large for an int count as no number: "COM99999999999" matches, but toInt fails
    // and the result is -1.
    return ok ? number : -1;
}

} // namespace links

int CComFinder::Probe(const QString& portName, const QByteArray& command, const QByteArray& expectedReply)
{
    m_received.clear();
    m_lineEnded = false;

    // Making an event loop gives a plain worker thread the event dispatcher that the port's
    // notifiers need; the probe itself waits without running it.
    const QEventLoop dispatcherOfThisThread;
    QSerialPort port(portName);
    port.setBaudRate(38400);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::ReadWrite))
        return port.error() == QSerialPort::PermissionError ? InUse : NotOpened;

    port.write(command + "\r\n");
    // The write only fills the port's buffer; with no event loop running, this wait is what sends
    // the bytes.
    port.waitForBytesWritten(platform::scaledMilliseconds(command::kProbeWriteTimeout));

    const int limit = platform::scaledMilliseconds(command::kProbeReplyTimeout);
    QElapsedTimer clock;
    clock.start();
    while (!m_lineEnded) {
        // The limit covers the whole reply, not each chunk: with a limit of 500, a chunk at 180 ms
        // leaves 320 for the rest.
        const qint64 remaining = limit - clock.elapsed();
        if (remaining <= 0 || !port.waitForReadyRead(static_cast<int>(remaining)))
            break;
        Receive(port.readAll());
    }
    port.close();
    if (!m_lineEnded)
        return NoReply;
    return m_received.compare(QString::fromLatin1(expectedReply), Qt::CaseInsensitive) == 0 ? Found : NoReply;
}

void CComFinder::Receive(const QByteArray& bytes)
{
    for (const char character : bytes) {
        // A char may be signed: 0xB5 would come out as -75, while the cast gives 181.
        const auto byte = static_cast<unsigned char>(character);
        if (byte == '\n') {
            m_lineEnded = true;
            continue;
        }
        if (byte == '\r')
            continue;
        m_received += QChar(command::receivedCharacter(byte));
    }
}

bool CZEMICommRS232::ScanPorts(tagCOMPORT_DATA* found)
{
    for (const QString& port : links::listSerialPorts()) {
        CComFinder finder;
        if (finder.Probe(port, QByteArray(command::kReset) + "\r\n", command::kProbeReply) != CComFinder::Found)
            continue;
        // A caller that only asks whether an instrument is there may pass null; without a match
        // the structure stays untouched.
        if (found != nullptr) {
            found->portName = port;
            found->portNumber = links::portNumberOfName(port);
        }
        return true;
    }
    return false;
}
