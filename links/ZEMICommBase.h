#pragma once

#include "links/IZEMICom.h"
#include "links/WaitText.h"
#include "platform/Event.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// The part of every link that does not depend on the transport: the command thread that owns
// every write, acknowledged commands and queries, the classification of received lines and the
// notifications to the notify window. A transport reads bytes, cuts them into lines and hands
// each to AppendReceivedLine on its reading thread.
class CZEMICommBase : public IZEMICom
{
public:
    CZEMICommBase();

    int GetState() override;
    void SetState(int state) override;
    void SetNotifyWindow(QObject* window) override;
    QObject* GetNotifyWindow() override;
    quint32 GetComId() override;
    bool Reset() override;
    void SendLine(const QString& text) override;
    bool SendCommand(const QString& text, int milliseconds) override;
    QString Query(const QString& text, int milliseconds) override;
    int SendBinary(const char* bytes, int length) override;
    bool SendRawLine(const QString& text) override;
    QString GetHWVersion() override;
    QString GetSWVersion() override;
    QString GetFPGAVersion() override;
    QString GetCalDate() override;
    QString GetSerialNo() override;
    double GetVoltageFactor() override;
    void SendVoltageFactor() override;
    platform::Event* CreateWaitEvent(const QString& text) override;
    bool DeleteWaitEvent(platform::Event* event) override;
    void Delete() override;

    // The engine's own operations, which the transports override.
    virtual void OnDataLine(const QString& line);
    virtual void StopThreads();
    virtual bool IsPortOpen();
    virtual int ReservedHook(int first, int second) = 0;
    virtual int WriteBinary(const char* bytes, int length, int milliseconds) = 0;
    virtual int WriteLine(const QString& text, int milliseconds) = 0;
    virtual int WriteRawLine(const QString& text, int milliseconds) = 0;
    // Classifies the received line at the index; runs on the transport's reading thread.
    virtual void HandleReceivedLine(int index);
    virtual ~CZEMICommBase();
    virtual bool OpenPort(bool reserved);
    virtual bool Handshake(bool reserved);
    virtual bool PreprocessLine(const QString& line);
    virtual bool PostAckLine(const QString& line);
    virtual bool PostDataLine(const QString& line);
    virtual bool PostEndOfData(bool reserved);
    // The connect sequence; the argument is not used.
    virtual bool Connect(void* reserved);
    virtual bool WaitForData(int milliseconds);

protected:
    // Link states.
    static constexpr int kConnecting = 1;
    static constexpr int kConnected = 2;
    static constexpr int kClosed = 3;

    // Appends a complete line (without its line end) and classifies it.
    void AppendReceivedLine(const QString& line);
    void ClearReceivedLines();
    // Ends a running read-out with exactly one end of data; nothing when none runs.
    void EndReadOut();
    // Starts a read-out: lines from now on are data, and only they count for WaitForData.
    void BeginReadOut();
    static void SetTranslatorLocale();
    static qint64 TickCount();

    std::atomic<qint64> m_lastDataTick{0};
    std::atomic<unsigned> m_dataTimeout{20000};
    std::atomic<bool> m_receiving{false};
    CLinkWaitDialog m_waitDialog;
    std::atomic<int> m_expectedPoints{0};

private:
    // Flags of the command thread under one lock, so that one wait sees all of them. A taken
    // flag is consumed, as an auto-reset event.
    class CommandSignals
    {
    public:
        enum Signal : unsigned {
            Quit = 1u << 0,
            LineReady = 1u << 1,
            RawLineReady = 1u << 2,
            Stop = 1u << 3,
            Started = 1u << 4,
            Ended = 1u << 5,
            LineWritten = 1u << 6,
            RawLineWritten = 1u << 7,
        };

        void raise(unsigned flags);
        void clear(unsigned flags);
        // Waits up to `milliseconds` (-1: without limit) for one of the signals and consumes the
        // first raised in bit order; 0 on time-out.
        unsigned take(unsigned flags, int milliseconds);

    private:
        std::mutex m_mutex;
        std::condition_variable m_raised;
        unsigned m_signals = 0;
    };

    // The hand-over between senders and the reading thread, and everything they share. A sender
    // arms its pending text with a new sequence number; the reading thread consumes the pending
    // text on the first matching line and records that sequence as answered, so a sender that
    // gave up can never be satisfied by a line meant for it later, nor a later sender by it. A
    // query's answer is the first line after the query's acknowledgement: a line that comes
    // before it (a stray line, the late answer of a query that gave up) answers nothing.
    struct Exchange
    {
        std::mutex mutex;
        std::condition_variable answered;
        quint64 lastSequence = 0;

        QString pendingAck;
        quint64 ackSequence = 0;
        quint64 ackedSequence = 0;

        QString pendingQuery;
        quint64 querySequence = 0;
        // The pending query has been acknowledged; the next line is its answer.
        bool answerDue = false;
        quint64 answerSequence = 0;
        QString answer;

        QString lineToWrite;
        QString rawLineToWrite;
        // What the command thread's write of the last raw line reported.
        int rawLineWritten = 0;
        QStringList receivedLines;
        QHash<QString, platform::Event*> textWaiters;

        QString hardwareVersion;
        QString softwareVersion;
        QString fpgaVersion;
        QString calibrationDate;
        QString serialNumber;
    };

    enum class LineKind { Ack, Answer, Data, Other };

    void CommandManager();
    void StopCommandThread();
    bool WaitForAck(quint64 sequence, int milliseconds);
    LineKind ClassifyLine(const QString& line);
    void SetFirstWaiter(const QString& line);
    void HandleDataLine(const QString& line);
    QString StoredText(QString Exchange::*text);
    void ShowConnectError(const char* caption);

    CommandSignals m_signals;
    Exchange m_exchange;
    platform::Event m_dataLineReceived{platform::Event::Reset::Auto};
    std::recursive_mutex m_commandLock;
    std::thread m_commandThread;
    std::atomic<quint32> m_commandThreadId{0};
    std::mutex m_notifyMutex;
    QPointer<QObject> m_notifyWindow;
    std::atomic<int> m_state{0};
    std::atomic<double> m_voltageFactor{1.0};
};
