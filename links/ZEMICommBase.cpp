/*
 * Runs the dialogue with the instrument on top of a transport's read and write methods. A sender
 * stores its text in the shared exchange record, raises a signal and waits, while the command
 * thread writes the text. The transport's reading thread hands in each received line, which is
 * classed as acknowledgement, answer, data or other and wakes the sender or goes to the notify
 * window. The command lock lets one sender at a time through; the exchange mutex guards the shared
 * texts and sequence numbers. Connect must have started the command thread before lines are sent
 * through it.
 */
#include "links/ZEMICommBase.h"

#include "links/CommandSet.h"
#include "links/LinkTrace.h"
#include "common/settings/Gettext.h"
#include "common/text/ZEMINumbers.h"
#include "common/bus/ZEMIThreadedFunc.h"
#include "common/bus/ZEMIWait.h"
#include "config/ZemiConfig.h"
#include "platform/Prompt.h"
#include "platform/Threads.h"
#include "platform/Timing.h"
#include "platform/WindowMessage.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace {

std::chrono::milliseconds scaled(int milliseconds)
{
    return std::chrono::milliseconds(platform::scaledMilliseconds(milliseconds));
}

} // namespace

// --- CommandSignals --------------------------------------------------------------------------

void CZEMICommBase::CommandSignals::raise(unsigned flags)
{
    {
        std::lock_guard lock(m_mutex);
        m_signals |= flags;
    }
    // Connect, the senders and the command thread wait for different flags on this one condition
    // variable. Waking a single waiter could pick one whose flag is not set, and the right one
    // would sleep on.
    m_raised.notify_all();
}

void CZEMICommBase::CommandSignals::clear(unsigned flags)
{
    std::lock_guard lock(m_mutex);
    m_signals &= ~flags;
}

unsigned CZEMICommBase::CommandSignals::take(unsigned flags, int milliseconds)
{
    std::unique_lock lock(m_mutex);
    const auto raised = [&] { return (m_signals & flags) != 0; };
    if (milliseconds < 0)
        m_raised.wait(lock, raised);
    else if (!m_raised.wait_for(lock, std::chrono::milliseconds(milliseconds), raised))
        return 0;
    const unsigned pending = m_signals & flags;
    // Keeps the lowest set bit: with LineReady and Stop pending, 1010 & 0110 gives 0010, so
    // LineReady is returned and Stop stays raised for the next call. The order of the enum is
    // therefore the order of priority.
    const unsigned first = pending & (~pending + 1);
    m_signals &= ~first;
    return first;
}

// --- construction and the command thread -----------------------------------------------------

CZEMICommBase::CZEMICommBase()
{
    m_exchange.textWaiters.reserve(10);
    SetTranslatorLocale();
}

CZEMICommBase::~CZEMICommBase()
{
    // Delete has ended the command thread; a thread left by a failed start ends without
    // touching the object.
    StopCommandThread();
    qDeleteAll(m_exchange.textWaiters);
}

void CZEMICommBase::SetTranslatorLocale()
{
    CGettext::Get()->SetLocale(
        GetConfigString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("en")));
}

qint64 CZEMICommBase::TickCount()
{
    using namespace std::chrono;
    // The steady clock is not moved by changes of the system time, so differences between ticks
    // stay valid. Elsewhere a stored tick of 0 means that there is none.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void CZEMICommBase::CommandManager()
{
    m_commandThreadId = platform::currentThreadId();
    ZEMISetThreadName("CZEMICommBase::CommandManager", m_commandThreadId);

    if (!OpenPort(false)) {
        // Closing the state also closes the link's wait dialog. Ended comes last, because it wakes
        // Connect, which then shows its error.
        SetState(kClosed);
        StopThreads();
        m_signals.raise(CommandSignals::Ended);
        return;
    }
    // Raised only once the port is open, since Connect sends the reset as soon as it wakes.
    m_signals.raise(CommandSignals::Started);

    for (;;) {
        const unsigned signal = m_signals.take(CommandSignals::Quit | CommandSignals::LineReady
                                                   | CommandSignals::RawLineReady | CommandSignals::Stop,
                                               -1);
        // Quit also stops the transport's threads, while Stop ends only this loop. Quit has the
        // lowest bit and overtakes a waiting line; Stop has the highest of the four, so a line
        // already raised is still written first.
        if (signal == CommandSignals::Quit) {
            StopThreads();
            break;
        }
        if (signal == CommandSignals::Stop)
            break;
        const bool raw = signal == CommandSignals::RawLineReady;
        QString Exchange::*waiting = raw ? &Exchange::rawLineToWrite : &Exchange::lineToWrite;
        // Written from a copy, outside the exchange mutex: the reading thread needs that mutex to
        // class lines and must not wait for a slow write.
        const QString line = StoredText(waiting);
        const int written = raw ? WriteRawLine(line, command::kWriteTimeout) : WriteLine(line, command::kWriteTimeout);
        {
            std::lock_guard lock(m_exchange.mutex);
            (m_exchange.*waiting).clear();
            if (raw)
                m_exchange.rawLineWritten = written;
        }
        // Comes after the result is stored, because SendRawLine reads it as soon as this signal
        // wakes it.
        m_signals.raise(raw ? CommandSignals::RawLineWritten : CommandSignals::LineWritten);
    }
    m_signals.raise(CommandSignals::Ended);
}

void CZEMICommBase::StopCommandThread()
{
    // A thread that has already ended by itself is still joinable and must be joined before
    // m_commandThread is assigned again or destroyed.
    if (!m_commandThread.joinable())
        return;
    m_signals.raise(CommandSignals::Stop);
    m_commandThread.join();
    // A thread that ended before the raise never took the flag; left set, it would end the next
    // command thread in its loop.
    m_signals.clear(CommandSignals::Stop);
}

// --- state, window and stored values ---------------------------------------------------------

int CZEMICommBase::GetState()
{
    return m_state;
}

void CZEMICommBase::SetState(int state)
{
    m_state = state;
    // Connecting opens the link's own wait dialog, and connected or closed takes it down. Other
    // values are only stored.
    if (state == kConnecting) {
        SetTranslatorLocale();
        m_waitDialog.SetMessage(ZmTranslate("Connecting to host."));
    } else if (state == kConnected || state == kClosed) {
        m_waitDialog.Close();
    }
}

void CZEMICommBase::SetNotifyWindow(QObject* window)
{
    std::lock_guard lock(m_notifyMutex);
    m_notifyWindow = window;
}

QObject* CZEMICommBase::GetNotifyWindow()
{
    std::lock_guard lock(m_notifyMutex);
    // The QPointer turns null when the window is destroyed, and the methods that post
    // acknowledgement and data lines then return false.
    return m_notifyWindow.data();
}

quint32 CZEMICommBase::GetComId()
{
    return 0;
}

QString CZEMICommBase::StoredText(QString Exchange::*text)
{
    // Returns a copy, so the caller can use the text while the reading thread or Connect changes
    // the original. The mutex is not recursive: a caller must not already hold it.
    std::lock_guard lock(m_exchange.mutex);
    return m_exchange.*text;
}

QString CZEMICommBase::GetHWVersion()
{
    return StoredText(&Exchange::hardwareVersion);
}

QString CZEMICommBase::GetSWVersion()
{
    return StoredText(&Exchange::softwareVersion);
}

QString CZEMICommBase::GetFPGAVersion()
{
    return StoredText(&Exchange::fpgaVersion);
}

QString CZEMICommBase::GetCalDate()
{
    return StoredText(&Exchange::calibrationDate);
}

QString CZEMICommBase::GetSerialNo()
{
    return StoredText(&Exchange::serialNumber);
}

double CZEMICommBase::GetVoltageFactor()
{
    return m_voltageFactor;
}

// --- commands --------------------------------------------------------------------------------

void CZEMICommBase::SendLine(const QString& text)
{
    // The lock is recursive because the calls nest: Query holds it through SendCommand, which
    // holds it through this method. No other sender can then slip a line between a command and its
    // acknowledgement.
    std::lock_guard commandLock(m_commandLock);
    {
        std::lock_guard lock(m_exchange.mutex);
        m_exchange.lineToWrite = text + QStringLiteral("\r\n");
    }
    // Clears the mark of an earlier line before the new one is raised; otherwise the wait below
    // could end before this line is written.
    m_signals.clear(CommandSignals::LineWritten);
    m_signals.raise(CommandSignals::LineReady);
    // Waits in steps of 10 ms instead of without limit, so that a port that closes meanwhile
    // releases the sender.
    while (IsPortOpen() && m_signals.take(CommandSignals::LineWritten, 10) == 0) {
    }
}

bool CZEMICommBase::SendCommand(const QString& text, int milliseconds)
{
    std::lock_guard commandLock(m_commandLock);
    quint64 sequence = 0;
    {
        std::lock_guard lock(m_exchange.mutex);
        sequence = ++m_exchange.lastSequence;
        // Armed before the line goes out, since the acknowledgement may arrive before SendLine
        // returns.
        m_exchange.pendingAck = text;
        m_exchange.ackSequence = sequence;
    }
    SendLine(text);
    return WaitForAck(sequence, milliseconds);
}

bool CZEMICommBase::WaitForAck(quint64 sequence, int milliseconds)
{
    std::unique_lock lock(m_exchange.mutex);
    const auto acknowledged = [&] { return m_exchange.ackedSequence == sequence; };
    bool acked = true;
    if (milliseconds < 0)
        m_exchange.answered.wait(lock, acknowledged);
    else
        acked = m_exchange.answered.wait_for(lock, scaled(milliseconds), acknowledged);
    // Still armed means that no line matched in time. The text is withdrawn so that a late
    // acknowledgement is not taken for this command; a newer sequence is left alone.
    if (m_exchange.ackSequence == sequence) {
        m_exchange.ackSequence = 0;
        m_exchange.pendingAck.clear();
    }
    return acked;
}

QString CZEMICommBase::Query(const QString& text, int milliseconds)
{
    std::lock_guard commandLock(m_commandLock);
    quint64 sequence = 0;
    {
        std::lock_guard lock(m_exchange.mutex);
        sequence = ++m_exchange.lastSequence;
        m_exchange.pendingQuery = text;
        m_exchange.querySequence = sequence;
        m_exchange.answerDue = false;
    }
    // The command gets a sequence number of its own, one above the query's. Its acknowledgement
    // has the fixed query time-out, and the caller's milliseconds only start to count for the
    // answer after it.
    const bool acked = SendCommand(text, command::kQueryTimeout);

    std::unique_lock lock(m_exchange.mutex);
    const auto answered = [&] { return m_exchange.answerSequence == sequence; };
    const bool cameInTime = acked && m_exchange.answered.wait_for(lock, scaled(milliseconds), answered);
    QString answer;
    // An answer can be stored although SendCommand gave up, when the acknowledgement was just
    // being posted as its time ran out. It is dropped then, and the caller gets an empty text, as
    // for any query that fails.
    if (answered()) {
        if (cameInTime)
            answer = m_exchange.answer;
        m_exchange.answer.clear();
    }
    if (m_exchange.querySequence == sequence) {
        m_exchange.querySequence = 0;
        m_exchange.pendingQuery.clear();
        m_exchange.answerDue = false;
    }
    return answer;
}

bool CZEMICommBase::SendRawLine(const QString& text)
{
    std::lock_guard commandLock(m_commandLock);
    const int direct = WriteRawLine(text, -1);
    {
        std::lock_guard lock(m_exchange.mutex);
        m_exchange.rawLineToWrite = text;
        m_exchange.rawLineWritten = 0;
    }
    m_signals.clear(CommandSignals::RawLineWritten);
    m_signals.raise(CommandSignals::RawLineReady);
    // This wait has no limit, so the command thread must be running when a raw line is sent.
    m_signals.take(CommandSignals::RawLineWritten, -1);
    int queued = 0;
    {
        std::lock_guard lock(m_exchange.mutex);
        queued = m_exchange.rawLineWritten;
    }
    // The wire carries one byte per character.
    return direct == text.size() && queued == text.size();
}

int CZEMICommBase::SendBinary(const char* bytes, int length)
{
    return WriteBinary(bytes, length, -1);
}

bool CZEMICommBase::Reset()
{
    if (!SendCommand(QString::fromLatin1(command::kReset), command::kResetTimeout)) {
        // A stop during a read-out must still end it, or the receiver waits for data forever.
        EndReadOut();
        return false;
    }
    SendVoltageFactor();
    // Posted after every acknowledged reset, whether or not a read-out was running, unlike the
    // failure path, which posts only for a running one.
    PostEndOfData(false);
    return true;
}

void CZEMICommBase::SendVoltageFactor()
{
    const QString line = QString::asprintf(command::kVoltageFactor, GetOutputVoltageFactor());
    if (!SendCommand(line, command::kVoltageFactorTimeout))
        return;
    // The factor the instrument confirmed is the value as sent, rounded to six decimals.
    const QString lower = line.toLower();
    const QString key = QString::fromLatin1(command::kVoltageFactorKey);
    // Takes the number from behind the key in the lowered line, so the key has to be lower case.
    // Without an acknowledgement the former factor stays, which is 1.0 at first.
    m_voltageFactor = strToFloat(lower.mid(lower.indexOf(key) + key.size()));
}

bool CZEMICommBase::Handshake(bool)
{
    return SendCommand(QString::fromLatin1(command::kHandshake), command::kHandshakeTimeout);
}

// --- text waiters ----------------------------------------------------------------------------

platform::Event* CZEMICommBase::CreateWaitEvent(const QString& text)
{
    std::lock_guard lock(m_exchange.mutex);
    // One waiter per text: a second request for the same text gets null instead of sharing the
    // event. The table owns the event, so callers release it through DeleteWaitEvent and do not
    // delete it; the destructor frees those left over.
    if (m_exchange.textWaiters.contains(text))
        return nullptr;
    auto* event = new platform::Event(platform::Event::Reset::Auto);
    m_exchange.textWaiters.insert(text, event);
    return event;
}

bool CZEMICommBase::DeleteWaitEvent(platform::Event* event)
{
    std::lock_guard lock(m_exchange.mutex);
    for (auto it = m_exchange.textWaiters.begin(); it != m_exchange.textWaiters.end(); ++it) {
        if (it.value() == event) {
            delete event;
            m_exchange.textWaiters.erase(it);
            return true;
        }
    }
    return false;
}

void CZEMICommBase::SetFirstWaiter(const QString& line)
{
    std::lock_guard lock(m_exchange.mutex);
    for (auto it = m_exchange.textWaiters.cbegin(); it != m_exchange.textWaiters.cend(); ++it) {
        if (line.contains(it.key())) {
            // Set while the mutex is held, so that DeleteWaitEvent cannot free the event in
            // between. A hash has no fixed order: if a line contains several awaited texts, which
            // of them is woken is not defined.
            it.value()->set();
            return;
        }
    }
}

// --- received lines --------------------------------------------------------------------------

void CZEMICommBase::AppendReceivedLine(const QString& line)
{
    int index = 0;
    {
        std::lock_guard lock(m_exchange.mutex);
        m_exchange.receivedLines.append(line);
        index = static_cast<int>(m_exchange.receivedLines.size()) - 1;
    }
    // Called without the mutex, which HandleReceivedLine takes again. A ClearReceivedLines in
    // between makes the index invalid, and the range check there then drops the line.
    HandleReceivedLine(index);
}

void CZEMICommBase::ClearReceivedLines()
{
    // Takes the command lock first and the exchange mutex second, as the senders do; the opposite
    // order could deadlock with them. It also waits until a running command is finished.
    std::lock_guard commandLock(m_commandLock);
    std::lock_guard lock(m_exchange.mutex);
    m_exchange.receivedLines.clear();
}

void CZEMICommBase::HandleReceivedLine(int index)
{
    QString line;
    {
        std::lock_guard lock(m_exchange.mutex);
        if (index < 0 || index >= m_exchange.receivedLines.size())
            return;
        line = m_exchange.receivedLines.takeAt(index);
    }
    PreprocessLine(line);
    // Waiters see each line whatever its kind, so an acknowledgement or a data line can wake one
    // too.
    SetFirstWaiter(line);

    switch (ClassifyLine(line)) {
    case LineKind::Ack:
    case LineKind::Answer:
        break;
    case LineKind::Data:
        HandleDataLine(line);
        break;
    case LineKind::Other:
        m_lastDataTick = 0;
        break;
    }
}

CZEMICommBase::LineKind CZEMICommBase::ClassifyLine(const QString& line)
{
    quint64 ackSequence = 0;
    {
        std::lock_guard lock(m_exchange.mutex);
        // An acknowledgement must hold both the marker and the pending text. For example, a query
        // armed as 7 sends its command as 8: the matching line makes the answer due and later sets
        // ackedSequence to 8, and the next line is stored as the answer with sequence 7.
        if (m_exchange.ackSequence != 0 && line.contains(QLatin1String(command::kAckMarker))
            && line.contains(m_exchange.pendingAck)) {
            // Consumed at once: the next line already meets the cleared state, and the answer
            // of an acknowledged query is due with it.
            ackSequence = m_exchange.ackSequence;
            m_exchange.answerDue = m_exchange.querySequence != 0 && m_exchange.pendingQuery == m_exchange.pendingAck;
            m_exchange.ackSequence = 0;
            m_exchange.pendingAck.clear();
        } else if (m_exchange.answerDue) {
            m_exchange.answer = line;
            m_exchange.answerSequence = m_exchange.querySequence;
            m_exchange.querySequence = 0;
            m_exchange.pendingQuery.clear();
            m_exchange.answerDue = false;
            m_exchange.answered.notify_all();
            return LineKind::Answer;
        } else {
            // With nothing pending that matches, only a running read-out decides whether the line
            // is data.
            return m_receiving ? LineKind::Data : LineKind::Other;
        }
    }
    // Posted before the sender wakes, so an acknowledgement that ends the receiving (the trigger)
    // still reaches the notify window.
    PostAckLine(line);
    {
        std::lock_guard lock(m_exchange.mutex);
        m_exchange.ackedSequence = ackSequence;
    }
    m_exchange.answered.notify_all();
    return LineKind::Ack;
}

void CZEMICommBase::HandleDataLine(const QString& line)
{
    const qint64 now = TickCount();
    // Stores the new tick and fetches the former one in one step. During WaitForData the first
    // interval counts from the start of the wait; without a former tick the trace shows 0.
    const qint64 previous = m_lastDataTick.exchange(now);
    m_dataLineReceived.set();
    OnDataLine(line);
    PostDataLine(line);
    // A semicolon after at least one character marks the last line: "1.5;" has it at index 3 and
    // ends the read-out, while ";" alone has it at 0 and does not.
    if (line.indexOf(QLatin1Char(';')) > 0)
        PostEndOfData(false);
    LinkTrace("MeasTime: " + QByteArray::number(previous != 0 ? now - previous : 0));
}

bool CZEMICommBase::PreprocessLine(const QString&)
{
    return true;
}

void CZEMICommBase::OnDataLine(const QString&)
{
}

bool CZEMICommBase::PostAckLine(const QString& line)
{
    QObject* window = GetNotifyWindow();
    // Acknowledgements are of interest to the window only during a read-out; at other times they
    // just wake the sender.
    if (window == nullptr || !m_receiving)
        return false;
    return platform::postWindowMessage(window, WM_ACKLINE, 0, 0, line);
}

bool CZEMICommBase::PostDataLine(const QString& line)
{
    QObject* window = GetNotifyWindow();
    if (window == nullptr)
        return false;
    return platform::postWindowMessage(window, WM_DATALINE, 0, 0, line);
}

bool CZEMICommBase::PostEndOfData(bool)
{
    // The state is cleared before the message is posted. A receiver may start the next read-out at
    // once, and clearing afterwards would end that one.
    m_receiving = false;
    m_lastDataTick = 0;
    platform::postWindowMessage(GetNotifyWindow(), WM_LASTDATALINE, 0, 0);
    return true;
}

void CZEMICommBase::BeginReadOut()
{
    m_dataLineReceived.reset();
    m_lastDataTick = 0;
    // Set last: from here on lines count as data, and a reset of the event after this could wipe
    // out the first of them.
    m_receiving = true;
}

void CZEMICommBase::EndReadOut()
{
    // The exchange lets only one of several concurrent calls see true, so they post a single end
    // of data.
    if (m_receiving.exchange(false))
        PostEndOfData(false);
}

bool CZEMICommBase::WaitForData(int milliseconds)
{
    const qint64 start = TickCount();
    m_lastDataTick = start;
    // A read-out that ended before the wait began (its last line came with the acknowledgement)
    // leaves no tick behind: the data time-out would count from it at the next sweep.
    if (!m_receiving)
        m_lastDataTick = 0;
    // A wait of zero only stamps the tick from which the data time-out counts, and reports no
    // data.
    if (milliseconds == 0)
        return false;
    // A short read-out may have arrived whole, and ended, before the wait began.
    if (m_dataLineReceived.tryWait())
        return true;
    if (!m_receiving)
        return false;
    const qint64 limit = platform::scaledMilliseconds(milliseconds);
    const auto elapsed = [start] { return TickCount() - start; };
    for (;;) {
        // Waits in slices of at most 100 ms to notice a read-out that ends without data: a limit
        // of 250 gives about 100, 100 and 50. The clamp keeps the step from going negative once
        // the limit has passed.
        const qint64 step = std::clamp<qint64>(limit - elapsed(), 0, 100);
        if (m_dataLineReceived.wait(static_cast<int>(step)))
            return true;
        // Ended before the limit by a last line or a reset; once the limit has passed only the
        // data time-out can have ended it, and no data came.
        if (!m_receiving)
            return elapsed() <= limit;
        if (elapsed() >= limit)
            return false;
    }
}

// --- connect and disconnect ------------------------------------------------------------------

bool CZEMICommBase::OpenPort(bool)
{
    return true;
}

// The base answers true for a transport that does not override it; SendLine then waits until its
// line is written.
bool CZEMICommBase::IsPortOpen()
{
    return true;
}

void CZEMICommBase::StopThreads()
{
    m_signals.raise(CommandSignals::Quit);
    m_signals.clear(CommandSignals::Quit);
}

void CZEMICommBase::ShowConnectError(const char* caption)
{
    platform::Prompt prompt;
    prompt.text = ZmTranslate("Could not connect to the ZEMI instrument.\nPlease verify your connections and settings.");
    prompt.caption = ZmTranslate(caption);
    prompt.type = unsigned(platform::prompt::IconStop) | platform::prompt::Ok;
    prompt.translateButton = [](const char* englishCaption) { return ZmTranslate(englishCaption); };
    platform::showPrompt(prompt);
}

bool CZEMICommBase::Connect(void*)
{
    SetTranslatorLocale();
    // The former thread has to be joined first, because assigning to a std::thread that is still
    // joinable terminates the program.
    StopCommandThread();

    m_waitDialog.Close();
    CLinkWaitDialog wait;
    // A local dialog, so every early return below closes it through its destructor.
    wait.SetMessage(ZmTranslate("Connecting..."));

    // A former command thread leaves Ended raised. Taken by the wait below, it would be reported
    // as a failed connection although the new thread is still opening the port.
    m_signals.clear(CommandSignals::Started | CommandSignals::Ended);
    try {
        m_commandThread = std::thread(&CZEMICommBase::CommandManager, this);
    } catch (const std::system_error&) {
        SetState(kClosed);
        return false;
    }
    if (m_signals.take(CommandSignals::Started | CommandSignals::Ended, -1) != CommandSignals::Started) {
        ShowConnectError("Connection Error");
        return false;
    }

    wait.SetMessage(ZmTranslate("Resetting Hardware..."));
    // The result is not checked: the handshake that follows decides whether the instrument
    // answers.
    Reset();

    wait.SetMessage(ZmTranslate("Handshaking..."));
    if (!Handshake(false)) {
        ShowConnectError("Handshake Error");
        return false;
    }

    wait.SetMessage(ZmTranslate("Getting system information..."));
    std::this_thread::sleep_for(scaled(500));
    // Drops lines still stored from the reset and handshake before the queries start.
    ClearReceivedLines();
    const struct
    {
        const char* query;
        QString Exchange::*answer;
    } systemQueries[] = {
        {command::kHardwareVersion, &Exchange::hardwareVersion},
        {command::kSoftwareVersion, &Exchange::softwareVersion},
        {command::kFpgaVersion, &Exchange::fpgaVersion},
        {command::kCalibrationDate, &Exchange::calibrationDate},
        {command::kSerialNumber, &Exchange::serialNumber},
    };
    for (const auto& systemQuery : systemQueries) {
        const QString answer = Query(QString::fromLatin1(systemQuery.query), command::kQueryTimeout);
        // Locked only after the query has returned, because Query takes the same mutex and would
        // block on it. A query without an answer stores an empty text, replacing that of an
        // earlier connection.
        std::lock_guard lock(m_exchange.mutex);
        m_exchange.*systemQuery.answer = answer;
    }
    wait.Close();
    return true;
}

void CZEMICommBase::Delete()
{
    const ZEMI_THREADED_FUNC disconnect = [](void* link, void*, void*) {
        auto* self = static_cast<CZEMICommBase*>(link);
        SetTranslatorLocale();
        self->m_waitDialog.SetMessage(ZmTranslate("Disconnecting."));
        // Quit goes ahead of a line still waiting to be written, so that line is not sent.
        self->m_signals.raise(CommandSignals::Quit);
        if (self->m_commandThread.joinable())
            self->m_commandThread.join();
        self->m_waitDialog.Close();
    };
    ZEMICreateThreadedFunc(disconnect, this, nullptr, nullptr);
    // The object must have been created with new and must not be used after this call. The
    // function above works on it, so it has to be done by now.
    delete this;
}
