/*
 * Plays a serial instrument on a pseudo-terminal from one serving thread, which alternates between
 * polling, reading commands and writing output that has fallen due. Received bytes go, according
 * to the current mode, either to the command interpreter or to the boot loader; both answer by
 * queueing timed output instead of writing directly. Public methods change the shared state under
 * m_mutex and use a pipe to wake the thread when its poll timeout may have become too long. The
 * mutex is not recursive, so the handlers that run with it held must not lock it again.
 */
#include "tools/instrument-sim/InstrumentSimulator.h"

#include "tools/instrument-sim/LadderModel.h"
#include "platform/Timing.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace instrument_sim {

namespace {

constexpr double kBytesPerSecond = 3840;
constexpr int kChunkPause = 20;
constexpr double kOutputVolts = 10;
constexpr int kAnnouncePeriod = 200;
constexpr int kStartDelay = 500;
constexpr int kStartedPeriod = 500;

// A steady clock keeps due times valid when the system's date or time is changed.
qint64 now()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// "KEY=value" fields after the command's ":" as numbers.
QHash<QString, double> numberFields(const QString& line)
{
    QHash<QString, double> fields;
    const QString arguments = line.mid(line.indexOf(QLatin1Char(':')) + 1);
    for (const QString& field : arguments.split(QLatin1Char(','))) {
        const qsizetype equals = field.indexOf(QLatin1Char('='));
        // Fields without "=" or without a name are skipped, and a repeated name keeps its last
        // value. The C locale reads "." as the decimal point whatever the user's settings; text
        // that is no number becomes 0.
        if (equals > 0)
            fields.insert(field.left(equals).trimmed(), QLocale::c().toDouble(field.mid(equals + 1).trimmed()));
    }
    return fields;
}

// The points of a band from its start towards its stop: points per decade on a logarithmic
// band, that many points evenly spaced on a linear one.
std::vector<double> bandPoints(double start, double stop, int pointsPerDecade, bool linear)
{
    std::vector<double> points;
    const int perDecade = std::max(pointsPerDecade, 1);
    if (linear) {
        // From 0 to 100 with 5 points this gives 0, 25, 50, 75 and 100. A single point is handled
        // apart because the divisor would be zero.
        for (int k = 0; k < perDecade; ++k)
            points.push_back(perDecade == 1 ? start : start + k * (stop - start) / (perDecade - 1));
        return points;
    }
    // The logarithm needs positive frequencies, so such a band yields just its start.
    if (start <= 0 || stop <= 0)
        return {start};
    const double decades = std::log10(stop / start);
    // 10 to 1000 at 3 points per decade spans 2 decades, hence 6 steps and 7 points. The small
    // addition keeps a product that rounds to just under a whole number from losing its last
    // point. A stop that is off the grid is not reached: 10 to 50 at 2 per decade gives 10 and
    // about 31.6.
    const int steps = static_cast<int>(std::floor(std::abs(decades) * perDecade + 1e-9));
    const double direction = decades < 0 ? -1 : 1;
    for (int k = 0; k <= steps; ++k)
        points.push_back(start * std::pow(10.0, direction * k / perDecade));
    return points;
}

} // namespace

InstrumentSimulator::InstrumentSimulator()
{
    m_answers = {
        {QStringLiteral("VER:HW?"), "H1"},
        {QStringLiteral("VER:SW?"), "B02"},
        {QStringLiteral("VER:FPGA?"), "F3"},
        {QStringLiteral("CAL:DATE?"), "2023-05-01"},
        {QStringLiteral("SERIAL:READ?"), "12345"},
    };
    // If the terminal or the pipe fails, no thread starts and isRunning() stays false. The pipe
    // must not block, since serve() drains it until a read finds nothing and wake() may meet a
    // full one.
    if (!m_terminal.isOpen() || ::pipe2(m_wakePipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    m_thread = std::thread([this] { serve(); });
}

InstrumentSimulator::~InstrumentSimulator()
{
    // The flag must be set before the wake-up, or the thread could look at it too early and go
    // back to polling. The join comes before the descriptors are closed because the thread still
    // polls them.
    m_stop = true;
    wake();
    if (m_thread.joinable())
        m_thread.join();
    for (int descriptor : m_wakePipe) {
        if (descriptor >= 0)
            ::close(descriptor);
    }
}

bool InstrumentSimulator::isRunning() const
{
    return m_thread.joinable();
}

QString InstrumentSimulator::portPath() const
{
    return m_terminal.path();
}

void InstrumentSimulator::setReply(const QString& commandPrefix, const Reply& reply, int occurrence)
{
    std::lock_guard lock(m_mutex);
    // The position in m_rules is the rule's priority, and its count of seen commands starts at 0
    // here.
    m_rules.push_back({commandPrefix, occurrence, 0, reply});
}

void InstrumentSimulator::clearReplies()
{
    std::lock_guard lock(m_mutex);
    m_rules.clear();
}

void InstrumentSimulator::setAnswer(const QString& query, const QByteArray& answer)
{
    std::lock_guard lock(m_mutex);
    m_answers.insert(query, answer);
}

void InstrumentSimulator::setPaced(bool paced)
{
    std::lock_guard lock(m_mutex);
    m_paced = paced;
}

void InstrumentSimulator::send(const QByteArray& bytes, int delayMs)
{
    {
        std::lock_guard lock(m_mutex);
        enqueue(bytes, delayMs, false);
    }
    // The thread may be sleeping with a timeout worked out from the old queue. Waking it outside
    // the lock spares it from running straight into the held mutex.
    wake();
}

void InstrumentSimulator::setLogToStandardOutput(bool log)
{
    std::lock_guard lock(m_mutex);
    m_logToStandardOutput = log;
}

QStringList InstrumentSimulator::receivedLines() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

void InstrumentSimulator::clearReceivedLines()
{
    std::lock_guard lock(m_mutex);
    m_received.clear();
}

bool InstrumentSimulator::waitForLine(const QString& line, int milliseconds) const
{
    std::unique_lock lock(m_mutex);
    // The list is checked before waiting, so a line received earlier satisfies the call unless
    // clearReceivedLines() removed it.
    return m_lineReceived.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                   [&] { return m_received.contains(line); });
}

int InstrumentSimulator::pointCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_points.size());
}

QStringList InstrumentSimulator::dataLines() const
{
    std::lock_guard lock(m_mutex);
    return m_dataLines;
}

double InstrumentSimulator::gainx() const
{
    std::lock_guard lock(m_mutex);
    return m_gainx;
}

void InstrumentSimulator::restart(const BootLoader& loader)
{
    {
        std::lock_guard lock(m_mutex);
        // A hung-up terminal stays hung up, so a restart has no effect after that.
        if (m_mode == Mode::HungUp)
            return;
        m_mode = Mode::AwaitingEscape;
        m_loader = loader;
        m_loaderInput.clear();
        m_record.clear();
        m_records.clear();
        m_incoming.clear();
        // Without announcements the timer stays off, and the loader waits silently for the escape
        // byte.
        m_loaderDue = loader.announce ? now() + platform::scaledMilliseconds(kAnnouncePeriod) : 0;
    }
    wake();
}

void InstrumentSimulator::pullCable()
{
    {
        std::lock_guard lock(m_mutex);
        m_cablePulled = true;
    }
    wake();
}

QByteArray InstrumentSimulator::loaderInput() const
{
    std::lock_guard lock(m_mutex);
    return m_loaderInput;
}

QStringList InstrumentSimulator::records() const
{
    std::lock_guard lock(m_mutex);
    return m_records;
}

// --- the serving thread ----------------------------------------------------------------------

void InstrumentSimulator::wake()
{
    if (m_wakePipe[1] >= 0) {
        const char byte = 0;
        // A failed write can be ignored when the pipe is full, as the bytes already in it will
        // wake the thread.
        [[maybe_unused]] const ssize_t written = ::write(m_wakePipe[1], &byte, 1);
    }
}

// Each turn works out under the lock how long it may sleep, then polls without the lock so that
// other threads can get in. readCommands() and writeDueOutput() lock for themselves and so must
// stay outside the locked block.
void InstrumentSimulator::serve()
{
    while (!m_stop) {
        int timeout = -1;
        bool writable = false;
        {
            std::lock_guard lock(m_mutex);
            if (std::exchange(m_cablePulled, false))
                hangUp();
            runLoaderTimer();
            const qint64 current = now();
            qint64 wait = std::numeric_limits<qint64>::max();
            if (!m_output.empty()) {
                // Looking at the front is enough, because enqueue() gives later entries no earlier
                // due time as long as delays are not negative. POLLOUT is requested only for
                // output that is due; otherwise a writable terminal would end every poll at once
                // and the loop would spin.
                writable = m_output.front().due <= current;
                if (!writable)
                    wait = m_output.front().due - current;
            }
            // The nearer event sets the timeout: output due in 30 ms and a loader action due in 12
            // ms give 12. With neither pending, -1 sleeps until input or a wake-up.
            if (m_loaderDue != 0)
                wait = std::min(wait, std::max<qint64>(0, m_loaderDue - current));
            if (wait != std::numeric_limits<qint64>::max())
                timeout = static_cast<int>(wait);
        }
        pollfd descriptors[2] = {
            {m_terminal.master(), static_cast<short>(POLLIN | (writable ? POLLOUT : 0)), 0},
            {m_wakePipe[0], POLLIN, 0},
        };
        if (::poll(descriptors, 2, timeout) < 0)
            continue;
        if (descriptors[1].revents & POLLIN) {
            char drain[64];
            // Emptying the pipe merges several wake-ups into one turn and keeps the next poll from
            // returning at once.
            while (::read(m_wakePipe[0], drain, sizeof drain) > 0) {
            }
        }
        if (descriptors[0].revents & POLLIN)
            readCommands();
        writeDueOutput();
    }
}

void InstrumentSimulator::readCommands()
{
    char block[4096];
    for (;;) {
        const ssize_t count = ::read(m_terminal.master(), block, sizeof block);
        if (count <= 0)
            break;
        // Locking per block rather than around the whole loop lets callers of the public methods
        // in between reads.
        std::lock_guard lock(m_mutex);
        receive(block, count);
    }
}

void InstrumentSimulator::receive(const char* bytes, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        const char byte = bytes[i];
        // The mode is looked up again for each byte because a byte can change it: what follows an
        // accepted escape byte in the same block already belongs to the records.
        switch (m_mode) {
        case Mode::Instrument:
        case Mode::Started:
            if (byte == '\n')
                commandLine(QString::fromLatin1(std::exchange(m_incoming, QByteArray())));
            else if (byte != '\r')
                m_incoming.append(byte);
            break;
        case Mode::AwaitingEscape:
        case Mode::Receiving:
        case Mode::Starting:
            m_loaderInput.append(byte);
            receiveLoaderByte(byte);
            break;
        case Mode::HungUp:
            return;
        }
    }
}

void InstrumentSimulator::commandLine(const QString& line)
{
    // The new firmware announces itself until the host speaks to it.
    if (m_mode == Mode::Started && !line.isEmpty()) {
        m_mode = Mode::Instrument;
        m_loaderDue = 0;
    }
    handleLine(line);
}

// --- the boot loader -------------------------------------------------------------------------

void InstrumentSimulator::receiveLoaderByte(char byte)
{
    // Bytes other than an accepted escape are discarded here, though receive() has already added
    // them to m_loaderInput.
    if (m_mode == Mode::AwaitingEscape) {
        if (byte == '\x1B' && m_loader.obeyEscape) {
            m_mode = Mode::Receiving;
            m_loaderDue = 0;
            enqueue("Ready for S-record upload\r\n", 0, false);
        }
        return;
    }
    if (byte == '\r')
        keepRecord();
    else
        m_record.append(byte);
}

void InstrumentSimulator::keepRecord()
{
    const QString record = QString::fromLatin1(std::exchange(m_record, QByteArray()));
    // Only the directly preceding record is compared. A repeat returns early, so it neither counts
    // towards dropAfterRecords nor triggers the start.
    if (!m_records.isEmpty() && m_records.constLast() == record)
        return;
    m_records.append(record);
    // The default of -1 can never equal a size, so the port then stays up.
    if (m_records.size() == m_loader.dropAfterRecords) {
        hangUp();
        return;
    }
    const bool endRecord = record.startsWith(QLatin1String("S7")) || record.startsWith(QLatin1String("S8"))
                        || record.startsWith(QLatin1String("S9"));
    // The mode test keeps a further end record, arriving while the firmware is starting, from
    // pushing the start time back.
    if (endRecord && m_loader.start && m_mode == Mode::Receiving) {
        m_mode = Mode::Starting;
        m_loaderDue = now() + platform::scaledMilliseconds(kStartDelay);
    }
}

void InstrumentSimulator::runLoaderTimer()
{
    if (m_loaderDue == 0 || now() < m_loaderDue)
        return;
    switch (m_mode) {
    case Mode::AwaitingEscape:
        enqueue("readdatabytes\r\n", 0, false);
        m_loaderDue = now() + platform::scaledMilliseconds(kAnnouncePeriod);
        break;
    case Mode::Starting:
        m_mode = Mode::Started;
        // A partial command from before must not become the beginning of the first line sent to
        // the new firmware. Falling through sends the first start message at once; later ones
        // follow at the period set below.
        m_incoming.clear();
        [[fallthrough]];
    case Mode::Started:
        enqueue("ZEMI software started\r\n", 0, false);
        m_loaderDue = now() + platform::scaledMilliseconds(kStartedPeriod);
        break;
    default:
        m_loaderDue = 0;
        break;
    }
}

void InstrumentSimulator::hangUp()
{
    m_terminal.hangUp();
    m_mode = Mode::HungUp;
    m_loaderDue = 0;
    // Queued output has nowhere to go any more, and m_frontWritten must be reset with it because
    // it describes the front entry.
    m_output.clear();
    m_frontWritten = 0;
}

void InstrumentSimulator::writeDueOutput()
{
    std::lock_guard lock(m_mutex);
    while (!m_output.empty() && m_output.front().due <= now()) {
        // This refers into the queue, so it must not be used after pop_front().
        const QByteArray& bytes = m_output.front().bytes;
        const ssize_t written = ::write(m_terminal.master(), bytes.constData() + m_frontWritten,
                                        static_cast<size_t>(bytes.size() - m_frontWritten));
        if (written <= 0)
            return;
        m_frontWritten += written;
        // After a partial write the entry stays at the front: if 60 of 100 bytes were taken, the
        // next turn continues at byte 60.
        if (m_frontWritten < bytes.size())
            return;
        m_output.pop_front();
        m_frontWritten = 0;
    }
}

void InstrumentSimulator::enqueue(const QByteArray& bytes, int delayMs, bool data)
{
    // The delay counts from the last queued entry, not from now: at time 1000 with the last entry
    // due at 1200, a delay of 20 gives 1220.
    qint64 due = std::max(now(), m_lastDue) + delayMs;
    if (m_paced) {
        // Pacing also waits for the line to be free. If that is at 1250.4, the entry moves from
        // 1220 to 1251, and 384 bytes then occupy the line for 100 ms, until 1351.
        due = std::max<qint64>(due, static_cast<qint64>(std::ceil(m_wireFree)));
        m_wireFree = due + bytes.size() * 1000 / kBytesPerSecond;
    }
    m_lastDue = due;
    m_output.push_back({bytes, due, data});
}

// --- commands --------------------------------------------------------------------------------

Reply InstrumentSimulator::replyFor(const QString& line)
{
    const Reply* chosen = nullptr;
    for (Rule& rule : m_rules) {
        if (!line.startsWith(rule.prefix))
            continue;
        // Every matching rule counts the command, even after one has been chosen. With rules for
        // the first and second "TRIG:", stopping early would leave the second rule's count behind,
        // and it would fire on the third command instead.
        ++rule.seen;
        if (chosen == nullptr && (rule.occurrence == 0 || rule.seen == rule.occurrence))
            chosen = &rule.reply;
    }
    return chosen != nullptr ? *chosen : Reply();
}

void InstrumentSimulator::handleLine(const QString& line)
{
    // Logging comes before the reply rules, so waitForLine() also sees commands that are then
    // dropped, as well as empty lines.
    m_received.append(line);
    m_lineReceived.notify_all();
    if (m_logToStandardOutput) {
        std::printf("RECEIVED: %s\n", qPrintable(line));
        std::fflush(stdout);
    }
    if (line.isEmpty())
        return;

    const Reply reply = replyFor(line);
    // Leaving before the command takes effect means that a dropped trigger keeps the earlier
    // points.
    if (reply.drop)
        return;

    if (line.startsWith(QLatin1String("DEFPARAMS:")))
        defineBand(line);
    else if (line.startsWith(QLatin1String("TRIG:")))
        trigger(line);
    else if (line.startsWith(QLatin1String("gen:gainx="), Qt::CaseInsensitive))
        m_gainx = QLocale::c().toDouble(line.mid(line.indexOf(QLatin1Char('=')) + 1));
    else if (line == QLatin1String("*RST"))
        dropData();

    // "VER:HW?" gives "#ACK#VER:HW?", a line end, "H1" and another line end, 18 bytes in all.
    // Acknowledgement and answer form one block, so chunks may split either of them.
    QByteArray bytes = "#ACK#" + line.toLatin1() + reply.ackPadding + "\r\n";
    if (reply.corrupt)
        bytes[1] = '\x07';
    // The point count answers the last trigger's points unless a test set an answer of its own.
    const bool counts = line == QLatin1String("DATA:COUNT?") && !m_answers.contains(line);
    if (counts || m_answers.contains(line)) {
        const QByteArray answer = counts ? QByteArray::number(qsizetype(m_points.size())) : m_answers.value(line);
        bytes += (reply.emptyAnswer ? QByteArray() : answer) + "\r\n";
    }
    const int chunks = std::clamp<int>(reply.chunks, 1, static_cast<int>(bytes.size()));
    // Rounding up never makes more chunks than asked for: 18 bytes in 4 chunks go out as 5, 5, 5
    // and 3. The first carries the reply's delay, and the others follow 20 ms after the one
    // before.
    const qsizetype chunkSize = (bytes.size() + chunks - 1) / chunks;
    for (qsizetype start = 0; start < bytes.size(); start += chunkSize)
        enqueue(bytes.mid(start, chunkSize), start == 0 ? reply.delayMs : kChunkPause, false);

    // The data is queued after the acknowledgement so that the host receives it second.
    if (line.startsWith(QLatin1String("DATA:READ?")))
        queueData(reply);
}

void InstrumentSimulator::dropData()
{
    // A reset ends a read-out; a line already on its way is finished.
    const auto first = m_output.begin() + (m_frontWritten > 0 ? 1 : 0);
    m_output.erase(std::remove_if(first, m_output.end(), [](const Output& output) { return output.data; }),
                   m_output.end());
    // Both times are moved back to what is still queued; otherwise the reset's acknowledgement
    // would wait for the slots of the removed lines.
    m_lastDue = m_output.empty() ? 0 : m_output.back().due;
    m_wireFree = std::min<double>(m_wireFree, std::max(now(), m_lastDue));
}

void InstrumentSimulator::defineBand(const QString& line)
{
    const QHash<QString, double> fields = numberFields(line);
    Band band;
    // Absent fields read as 0, except DP, which defaults to 1. Defining a band number again
    // replaces the earlier band.
    band.startFrequency = fields.value(QStringLiteral("STARTF"));
    band.stopFrequency = fields.value(QStringLiteral("STOPF"));
    band.pointsPerDecade = static_cast<int>(fields.value(QStringLiteral("DP"), 1));
    band.linear = fields.value(QStringLiteral("LIN")) != 0;
    m_bands[static_cast<int>(fields.value(QStringLiteral("BAND")))] = band;
}

void InstrumentSimulator::trigger(const QString& line)
{
    const QHash<QString, double> fields = numberFields(line);
    const int first = static_cast<int>(fields.value(QStringLiteral("STARTB")));
    const int guard = static_cast<int>(fields.value(QStringLiteral("STOPB")));
    m_points.clear();
    // The stop band is excluded: STARTB=0 and STOPB=2 sweep bands 0 and 1. Numbers that were never
    // defined are skipped, and find() avoids creating them as operator[] would.
    for (int index = first; index < guard; ++index) {
        const auto band = m_bands.find(index);
        if (band == m_bands.end())
            continue;
        const Band& b = band->second;
        const std::vector<double> points = bandPoints(b.startFrequency, b.stopFrequency, b.pointsPerDecade, b.linear);
        m_points.insert(m_points.end(), points.begin(), points.end());
    }
}

void InstrumentSimulator::queueData(const Reply& reply)
{
    const qsizetype count = static_cast<qsizetype>(m_points.size());
    const qsizetype sent = reply.dataLines < 0 ? count : std::min<qsizetype>(reply.dataLines, count);
    m_dataLines.clear();
    for (qsizetype i = 0; i < sent; ++i) {
        // The last line is judged by the full count, not by the number sent. With 7 points and
        // dataLines at 3, no line ends in ";", so the read-out looks unfinished to the host.
        const QByteArray line = dataLine(m_points[size_t(i)], reply.v0Factor, i == count - 1);
        m_dataLines.append(QString::fromLatin1(line.trimmed()));
        // Marking the entry as data lets dropData() remove it on a reset while acknowledgements
        // stay queued.
        enqueue(line, 0, true);
    }
}

QByteArray InstrumentSimulator::dataLine(double frequency, double v0Factor, bool last) const
{
    const std::complex<double> response = ladderResponse(frequency);
    // The factor scales both voltages but not their ratio. With a gain of 1, a factor of 1 and a
    // response of magnitude 0.5, the first four values are 10, 5, 0.5 and 0, followed by the phase
    // in radians twice.
    const double v0 = kOutputVolts * m_gainx * v0Factor;
    const double values[6] = {v0, v0 * std::abs(response), std::abs(response), 0, std::arg(response),
                              std::arg(response)};
    QString line = QString::asprintf("%.2f,", frequency);
    for (double value : values)
        line += QString::asprintf("%.6g,", value);
    // Each value has left a comma behind it, so the final one is overwritten rather than a
    // character added.
    if (last)
        line[line.size() - 1] = QLatin1Char(';');
    return line.toLatin1() + "\r\n";
}

} // namespace instrument_sim
