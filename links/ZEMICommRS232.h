#pragma once

#include "links/ZEMICommBase.h"

#include <functional>
#include <memory>
#include <mutex>

class QObject;
class QSerialPort;
class QThread;

// The serial link: 38400 baud, 8 data bits, no parity, one stop bit. Its pump thread owns the
// port, reads the bytes, cuts them into lines and watches the data time-out; the command
// thread's writes reach the port through calls handed to the pump.
class CZEMICommRS232 : public CZEMICommBase
{
public:
    CZEMICommRS232();

    bool TestConnection() override;
    tagCOMPORT_DATA* GetOpenParams(int flag) override;
    tagCOMPORT_DATA* AutoGetOpenParams() override;
    bool OpenCommunication(tagCOMPORT_DATA* params, bool deleteParams) override;
    bool CloseCommunication() override;
    bool ScanPorts(tagCOMPORT_DATA* found) override;
    bool Trig(CSweepBandList* bands) override;
    bool DumpData() override;
    void Delete() override;

    void StopThreads() override;
    bool IsPortOpen() override;
    int ReservedHook(int first, int second) override;
    int WriteBinary(const char* bytes, int length, int milliseconds) override;
    int WriteLine(const QString& text, int milliseconds) override;
    int WriteRawLine(const QString& text, int milliseconds) override;
    ~CZEMICommRS232() override;
    bool OpenPort(bool reserved) override;

    // Closes the port and ends the pump; always true.
    virtual bool ClosePort();

private:
    void RunPump();
    // Runs the work on the pump thread and waits up to `milliseconds` (-1: without limit) for
    // it; false when it did not run in time or there is no pump.
    bool CallOnPump(std::function<void()> work, int milliseconds);
    int WriteBytes(const QByteArray& bytes, int milliseconds);
    int WriteText(const QString& text, int milliseconds);
    // On the pump thread.
    void DeletePort();
    void ReadBytes();
    void CutLines(const char* bytes, qint64 count);
    void WatchDataTimeout();

    platform::Event m_pumpStarted{platform::Event::Reset::Auto};
    // Guards the pump window while a call is handed to it.
    std::mutex m_pumpMutex;
    QObject* m_pumpWindow = nullptr;
    std::unique_ptr<QThread> m_pumpThread;
    // Pump thread only.
    QString m_receivingLine;
    QSerialPort* m_port = nullptr;
    qint64 m_lastTimeLeftTrace = 0;

    std::atomic<bool> m_portExists{false};
    std::atomic<bool> m_portOpen{false};
    tagCOMPORT_DATA m_openParams;
    std::mutex m_closeMutex;
};
