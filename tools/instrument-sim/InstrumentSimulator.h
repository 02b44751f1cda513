#pragma once

#include "tools/instrument-sim/PseudoTerminal.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace instrument_sim {

// How the simulator answers one command; the defaults answer as the instrument does.
struct Reply
{
    // Nothing at all comes back.
    bool drop = false;
    // The reply starts this much later.
    int delayMs = 0;
    // The reply is written in this many chunks, 20 ms apart.
    int chunks = 1;
    // The acknowledgement's second byte becomes 0x07, so it is no acknowledgement any more.
    bool corrupt = false;
    // Appended to the acknowledgement on its line ("#ACK#*RST extra").
    QByteArray ackPadding;
    // A query is answered with an empty line.
    bool emptyAnswer = false;
    // A read-out stops after this many lines, without its last line; -1 sends all.
    int dataLines = -1;
    // Scales the output voltage v0 of the data lines.
    double v0Factor = 1.0;
};

// How the boot loader behaves after a restart; the defaults behave as the instrument's.
struct BootLoader
{
    // Sends "readdatabytes" while it waits for the escape byte.
    bool announce = true;
    // Switches to the upload on the escape byte (0x1B).
    bool obeyEscape = true;
    // The new firmware starts after an end record (S7, S8 or S9).
    bool start = true;
    // Hangs up the port once it has kept this many records; -1 never.
    int dropAfterRecords = -1;
};

// The measuring instrument on the master side of a pseudo-terminal, served by a thread of its
// own. It logs every received line, acknowledges each command with "#ACK#" and the command,
// answers the system queries and "DATA:COUNT?", keeps the bands of "DEFPARAMS" and, on
// "DATA:READ?", sends one data line per point of the bands of the last "TRIG" but its last (the
// host's guard band): frequency "%.2f" and six values "%.6g", each followed by "," and the last
// line's last by ";".
class InstrumentSimulator
{
public:
    InstrumentSimulator();
    ~InstrumentSimulator();
    InstrumentSimulator(const InstrumentSimulator&) = delete;
    InstrumentSimulator& operator=(const InstrumentSimulator&) = delete;

    bool isRunning() const;
    // The serial port to connect to.
    QString portPath() const;

    // Commands that start with the prefix get the reply: every one (occurrence 0) or only the
    // nth of them since the rule was set. The first rule that applies wins.
    void setReply(const QString& commandPrefix, const Reply& reply, int occurrence = 0);
    void clearReplies();
    // The answer to a query ("VER:HW?" answers "H1" until changed; "DATA:COUNT?" answers the
    // points of the last trigger until given an answer).
    void setAnswer(const QString& query, const QByteArray& answer);
    // Paces everything written to 3840 bytes/s, the speed of the line.
    void setPaced(bool paced);
    // Writes bytes of its own, `delayMs` after whatever is queued before them.
    void send(const QByteArray& bytes, int delayMs = 0);
    // Also prints each received line to standard output.
    void setLogToStandardOutput(bool log);

    QStringList receivedLines() const;
    void clearReceivedLines();
    // Waits until a line equal to `line` has been received; true when it has.
    bool waitForLine(const QString& line, int milliseconds) const;
    // The points of the last trigger.
    int pointCount() const;
    // The data lines of the last read-out, without their line ends, as they were queued.
    QStringList dataLines() const;
    // The last "gen:gainx" value (1 until one came).
    double gainx() const;

    // The user restarts the instrument: its boot loader stops answering commands and sends
    // "readdatabytes" every 200 ms until the escape byte, then "Ready for S-record upload", and
    // keeps each line ended by a carriage return as a record (a record that arrives twice in a
    // row counts once). 500 ms after an end record the new firmware sends "ZEMI software
    // started" every 500 ms until a command comes, which it answers as usual. Its times pass
    // through the system's time scale.
    void restart(const BootLoader& loader = {});
    // The cable is pulled: the instrument's end of the line goes away, and the program's end reads
    // an error from then on.
    void pullCable();
    // Every byte the boot loader received since the last restart.
    QByteArray loaderInput() const;
    // The records the boot loader kept, without their carriage return.
    QStringList records() const;

private:
    struct Band
    {
        double startFrequency = 0;
        double stopFrequency = 0;
        int pointsPerDecade = 1;
        bool linear = false;
    };
    struct Output
    {
        QByteArray bytes;
        qint64 due = 0;
        bool data = false;
    };
    struct Rule
    {
        QString prefix;
        int occurrence = 0;
        int seen = 0;
        Reply reply;
    };
    enum class Mode { Instrument, AwaitingEscape, Receiving, Starting, Started, HungUp };

    void serve();
    void readCommands();
    void writeDueOutput();
    void wake();
    // With the lock held.
    void receive(const char* bytes, qsizetype count);
    void commandLine(const QString& line);
    void receiveLoaderByte(char byte);
    void keepRecord();
    void runLoaderTimer();
    void hangUp();
    void handleLine(const QString& line);
    Reply replyFor(const QString& line);
    void enqueue(const QByteArray& bytes, int delayMs, bool data);
    void dropData();
    void defineBand(const QString& line);
    void trigger(const QString& line);
    void queueData(const Reply& reply);
    QByteArray dataLine(double frequency, double v0Factor, bool last) const;

    PseudoTerminal m_terminal;
    int m_wakePipe[2] = {-1, -1};
    std::atomic<bool> m_stop{false};

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_lineReceived;
    QStringList m_received;
    QByteArray m_incoming;
    std::deque<Output> m_output;
    qsizetype m_frontWritten = 0;
    qint64 m_lastDue = 0;
    double m_wireFree = 0;
    bool m_paced = false;
    bool m_logToStandardOutput = false;
    std::vector<Rule> m_rules;
    QHash<QString, QByteArray> m_answers;
    std::map<int, Band> m_bands;
    std::vector<double> m_points;
    QStringList m_dataLines;
    double m_gainx = 1.0;

    Mode m_mode = Mode::Instrument;
    // The serving thread hangs up at its next turn; it alone touches the terminal.
    bool m_cablePulled = false;
    BootLoader m_loader;
    QByteArray m_loaderInput;
    QByteArray m_record;
    QStringList m_records;
    // When the boot loader or the starting firmware next acts; 0 when it waits for nothing.
    qint64 m_loaderDue = 0;

    std::thread m_thread;
};

} // namespace instrument_sim
