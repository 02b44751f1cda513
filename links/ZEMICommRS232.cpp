#include "links/ZEMICommRS232.h"

#include "links/CommandSet.h"
#include "links/LinkTrace.h"
#include "common/settings/Gettext.h"
#include "common/messages/MeasurementRecords.h"
#include "common/text/ZEMINumbers.h"
#include "platform/Timing.h"

#include <QtCore/QEventLoop>
#include <QtCore/QLocale>
#include <QtCore/QStringEncoder>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtSerialPort/QSerialPort>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include <poll.h>

namespace {

// True when the other end of the line has gone: the port's descriptor reports a hang-up or an
// error without waiting.
bool LineIsHungUp(const QSerialPort& port)
{
    pollfd descriptor{static_cast<int>(port.handle()), POLLIN, 0};
    return ::poll(&descriptor, 1, 0) > 0 && (descriptor.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

constexpr qint64 kReadBlock = 100;
constexpr int kPumpPeriod = 100;

// The wire speaks the ANSI code page; the commands themselves are plain ASCII.
QByteArray toWire(const QString& text)
{
    QStringEncoder encoder("windows-1252");
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

// The closing band of a sweep: 1 Hz beyond the last band in sweep direction, one point, linear.
void AddGuardBand(CSweepBandList& bands)
{
    const tagSWEEPBAND_DATA* reference = bands.inverted ? bands.GetHead() : bands.GetTail();
    if (reference == nullptr)
        return;
    auto guard = std::make_unique<tagSWEEPBAND_DATA>();
    guard->minTime = reference->minTime;
    guard->minCycles = reference->minCycles;
    guard->minSkipTime = reference->minSkipTime;
    guard->minSkipCycles = reference->minSkipCycles;
    guard->pointsPerDecade = 1;
    guard->bandMode = false;
    if (bands.inverted) {
        guard->startFrequency = reference->startFrequency - 1;
        guard->stopFrequency = reference->startFrequency;
        bands.AddHead(std::move(guard));
    } else {
        guard->startFrequency = reference->stopFrequency;
        guard->stopFrequency = reference->stopFrequency + 1;
        bands.AddTail(std::move(guard));
    }
}

// The milliseconds a band takes at least. The bands may come from a file, so an estimate out of
// the range of unsigned (a lower frequency of 0 among others) is held at that range.
unsigned BandEstimate(const tagSWEEPBAND_DATA& band)
{
    const double fmin = std::min(band.startFrequency, band.stopFrequency);
    const double byCycles = (band.minCycles + band.minSkipCycles) * 1000 / fmin;
    const double byTime = (band.minTime + band.minSkipTime) * 1000;
    return ZEMISaturatedCast<unsigned>(std::max(byCycles, byTime));
}

} // namespace

CZEMICommRS232::CZEMICommRS232() = default;

CZEMICommRS232::~CZEMICommRS232()
{
    ClosePort();
}

void CZEMICommRS232::Delete()
{
    CZEMICommBase::Delete();
}

int CZEMICommRS232::ReservedHook(int, int)
{
    return 0;
}

// --- the pump --------------------------------------------------------------------------------

void CZEMICommRS232::RunPump()
{
    QEventLoop loop;
    auto* window = new QObject;
    QTimer timer;
    timer.setInterval(kPumpPeriod);
    QObject::connect(&timer, &QTimer::timeout, window, [this] { WatchDataTimeout(); });
    timer.start();
    {
        std::lock_guard lock(m_pumpMutex);
        m_pumpWindow = window;
    }
    m_pumpStarted.set();

    loop.exec();

    timer.stop();
    {
        std::lock_guard lock(m_pumpMutex);
        m_pumpWindow = nullptr;
    }
    DeletePort();
    // Calls still queued die with the window, which releases their callers.
    delete window;
}

bool CZEMICommRS232::CallOnPump(std::function<void()> work, int milliseconds)
{
    struct Call
    {
        platform::Event done{platform::Event::Reset::Manual};
        std::atomic<bool> ran{false};
    };
    // Whether the work runs or is dropped with the pump window, its caller is released.
    struct Release
    {
        explicit Release(std::shared_ptr<Call> pending)
            : call(std::move(pending))
        {
        }
        Release(const Release&) = delete;
        Release& operator=(const Release&) = delete;
        ~Release() { call->done.set(); }
        std::shared_ptr<Call> call;
    };
    auto call = std::make_shared<Call>();
    {
        std::lock_guard lock(m_pumpMutex);
        if (m_pumpWindow == nullptr)
            return false;
        auto release = std::make_shared<Release>(call);
        QMetaObject::invokeMethod(
            m_pumpWindow,
            [work = std::move(work), release, call] {
                work();
                call->ran = true;
            },
            Qt::QueuedConnection);
    }
    call->done.wait(platform::scaledMilliseconds(milliseconds));
    return call->ran;
}

bool CZEMICommRS232::IsPortOpen()
{
    std::lock_guard lock(m_pumpMutex);
    return m_pumpWindow != nullptr;
}

bool CZEMICommRS232::OpenPort(bool)
{
    auto opened = std::make_shared<std::atomic<bool>>(false);
    const QString name = m_openParams.portName;
    CallOnPump(
        [this, name, opened] {
            DeletePort();
            m_port = new QSerialPort(name);
            m_port->setBaudRate(38400);
            m_port->setDataBits(QSerialPort::Data8);
            m_port->setParity(QSerialPort::NoParity);
            m_port->setStopBits(QSerialPort::OneStop);
            m_port->setFlowControl(QSerialPort::NoFlowControl);
            QObject::connect(m_port, &QSerialPort::readyRead, m_port, [this] { ReadBytes(); });
            QSerialPort* port = m_port;
            QObject::connect(port, &QSerialPort::errorOccurred, port, [port](QSerialPort::SerialPortError error) {
                if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
                    return;
                LinkTrace("ERROR: An internal error occurred.");
                // A line that is gone (the adaptor or the cable pulled out) reports the error again
                // at every turn of the pump for as long as the port stays open: it is closed once,
                // and the connection test finds the instrument lost. A read that merely found
                // nothing to read is an error of the moment; the line stays.
                if (error == QSerialPort::ResourceError || LineIsHungUp(*port))
                    port->close();
            });
            m_portExists = true;
            *opened = m_port->open(QIODevice::ReadWrite);
            m_portOpen = opened->load();
        },
        -1);
    if (*opened)
        SetState(kConnected);
    return *opened;
}

void CZEMICommRS232::DeletePort()
{
    if (m_port != nullptr) {
        m_port->close();
        delete m_port;
        m_port = nullptr;
    }
    m_portExists = false;
    m_portOpen = false;
    m_receivingLine.clear();
}

bool CZEMICommRS232::ClosePort()
{
    std::lock_guard lock(m_closeMutex);
    if (m_portExists)
        CallOnPump([this] { DeletePort(); }, -1);
    if (m_pumpThread) {
        m_pumpThread->quit();
        m_pumpThread->wait();
        m_pumpThread.reset();
    }
    return true;
}

bool CZEMICommRS232::CloseCommunication()
{
    return ClosePort();
}

void CZEMICommRS232::StopThreads()
{
    CZEMICommBase::StopThreads();
    ClosePort();
}

void CZEMICommRS232::ReadBytes()
{
    char block[kReadBlock];
    for (;;) {
        const qint64 count = m_port->read(block, kReadBlock);
        if (count > 0)
            CutLines(block, count);
        if (count < kReadBlock)
            break;
    }
    WatchDataTimeout();
}

void CZEMICommRS232::CutLines(const char* bytes, qint64 count)
{
    for (qint64 i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\n') {
            const QString line = std::exchange(m_receivingLine, QString());
            LinkTrace("RECEIVING: | " + line.toUtf8());
            AppendReceivedLine(line);
        } else if (byte != '\r') {
            m_receivingLine += QChar(command::receivedCharacter(byte));
        }
    }
}

void CZEMICommRS232::WatchDataTimeout()
{
    const qint64 last = m_lastDataTick;
    if (!m_receiving || last == 0)
        return;
    const qint64 now = TickCount();
    const qint64 timeout = platform::scaledMilliseconds(static_cast<int>(m_dataTimeout.load()));
    if (now - m_lastTimeLeftTrace >= 1000) {
        m_lastTimeLeftTrace = now;
        LinkTrace("INFO: Time left until timeout: " + QByteArray::number((last + timeout - now) / 1000) + "s");
    }
    if (now - last > timeout)
        EndReadOut();
}

// --- writes ----------------------------------------------------------------------------------

int CZEMICommRS232::WriteBytes(const QByteArray& bytes, int milliseconds)
{
    auto written = std::make_shared<std::atomic<qint64>>(0);
    CallOnPump(
        [this, bytes, written, milliseconds] {
            if (m_port == nullptr || m_port->write(bytes) != bytes.size())
                return;
            // Bytes still in the port's buffer have not been written: a port that is gone (the
            // adaptor pulled out) keeps them for ever.
            const int wait = platform::scaledMilliseconds(milliseconds);
            while (m_port->bytesToWrite() > 0 && m_port->waitForBytesWritten(wait)) {
            }
            if (m_port->bytesToWrite() > 0) {
                m_port->clear(QSerialPort::Output);
                return;
            }
            *written = bytes.size();
        },
        milliseconds);
    return static_cast<int>(written->load());
}

int CZEMICommRS232::WriteText(const QString& text, int milliseconds)
{
    if (!m_portExists)
        return 0;
    LinkTrace("SENDING:   | " + text.trimmed().toUtf8());
    return WriteBytes(toWire(text), milliseconds);
}

int CZEMICommRS232::WriteLine(const QString& text, int milliseconds)
{
    return WriteText(text, milliseconds);
}

int CZEMICommRS232::WriteRawLine(const QString& text, int milliseconds)
{
    return WriteText(text, milliseconds);
}

int CZEMICommRS232::WriteBinary(const char* bytes, int length, int milliseconds)
{
    if (!m_portExists)
        return 0;
    QByteArray trace("SENDING BIN:| ");
    for (int i = 0; i < length; ++i)
        trace += '[' + QByteArray::number(static_cast<int>(static_cast<signed char>(bytes[i]))) + ']';
    LinkTrace(trace);
    return WriteBytes(QByteArray(bytes, length), milliseconds);
}

// --- open, test, trigger and read-out --------------------------------------------------------

bool CZEMICommRS232::OpenCommunication(tagCOMPORT_DATA* params, bool deleteParams)
{
    if (params != nullptr) {
        m_openParams = *params;
    } else {
        std::unique_ptr<tagCOMPORT_DATA> asked(GetOpenParams(1));
        if (!asked)
            return false;
        m_openParams = *asked;
    }
    if (deleteParams)
        delete params;

    CloseCommunication();
    SetState(kConnecting);

    m_pumpStarted.reset();
    {
        std::lock_guard lock(m_closeMutex);
        m_pumpThread.reset(QThread::create([this] { RunPump(); }));
        m_pumpThread->start();
    }
    m_pumpStarted.wait();

    return Connect(nullptr);
}

bool CZEMICommRS232::TestConnection()
{
    if (!IsPortOpen() || (m_portExists && !m_portOpen))
        return false;
    ClearReceivedLines();
    const QString isAlive = QString::fromLatin1(command::kIsAlive);
    bool alive = SendCommand(isAlive, command::kIsAliveTimeout);
    if (!alive) {
        LinkTrace("IS_ALIVE timeout... Resending command...");
        alive = SendCommand(isAlive, command::kIsAliveTimeout);
    }
    SetState(alive ? kConnected : kClosed);
    return alive;
}

bool CZEMICommRS232::Trig(CSweepBandList* bands)
{
    if (bands == nullptr || GetState() != kConnected)
        return false;
    SetTranslatorLocale();
    m_waitDialog.SetMessage(CGettext::Get()->Translate("Sending TRIG command."));
    // The data time-out of this sweep starts with its own read-out: a tick left from an earlier
    // read-out would end this one at its first acknowledgement.
    m_lastDataTick = 0;
    m_receiving = true;
    m_dataTimeout = 15000;

    AddGuardBand(*bands);
    std::vector<const tagSWEEPBAND_DATA*> sweepOrder;
    for (const auto& band : *bands)
        sweepOrder.push_back(band.get());
    if (bands->inverted)
        std::reverse(sweepOrder.begin(), sweepOrder.end());

    int index = 0;
    for (const tagSWEEPBAND_DATA* band : sweepOrder) {
        const double from = bands->inverted ? band->stopFrequency : band->startFrequency;
        const double to = bands->inverted ? band->startFrequency : band->stopFrequency;
        const QString line = QString::asprintf(command::kDefineBand, from, to, band->pointsPerDecade, band->minTime,
                                               band->minCycles, band->minSkipTime, band->minSkipCycles,
                                               band->bandMode ? 0 : 1, index);
        // Ten seconds more than the band's estimate, held at the longest time-out there is.
        const unsigned timeout = ZEMISaturatedCast<unsigned>(static_cast<double>(BandEstimate(*band)) + 10000);
        if (timeout > m_dataTimeout)
            m_dataTimeout = timeout;
        if (!SendCommand(line, command::kBandTimeout)) {
            m_waitDialog.Close();
            EndReadOut();
            return false;
        }
        ++index;
    }
    LinkTrace(QString::asprintf("INFO: Data pump timeout: %fs", m_dataTimeout / 1000.0).toUtf8());

    const bool triggered = SendCommand(QString::asprintf(command::kTrigger, index - 1), command::kBandTimeout);
    m_waitDialog.Close();
    if (triggered)
        m_receiving = false;
    else
        EndReadOut();
    return triggered;
}

bool CZEMICommRS232::DumpData()
{
    SetTranslatorLocale();
    m_waitDialog.SetMessage(CGettext::Get()->Translate("Preparing to receive data."));
    BeginReadOut();

    const QString count = Query(QString::fromLatin1(command::kDataCount), command::kQueryTimeout);
    if (count.isEmpty()) {
        m_waitDialog.Close();
        EndReadOut();
        return false;
    }
    // One more than the count the instrument gave, held at the largest count there is.
    const int counted = QLocale::c().toInt(count.trimmed());
    m_expectedPoints = counted < std::numeric_limits<int>::max() ? counted + 1 : counted;
    if (!SendCommand(QString::fromLatin1(command::kDataRead), command::kQueryTimeout)) {
        m_waitDialog.Close();
        EndReadOut();
        return false;
    }
    m_waitDialog.Close();
    if (WaitForData(static_cast<int>(m_dataTimeout.load())))
        return true;
    EndReadOut();
    return false;
}
