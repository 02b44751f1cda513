#pragma once

// Adding a link to the instrument:
//   1. Derive from CZEMICommBase (links/ZEMICommBase.h), which owns the command thread, the
//      acknowledged commands and queries and the notifications; CZEMICommRS232 is the model.
//   2. Implement the transport: WriteLine, WriteRawLine, WriteBinary and ReservedHook, the
//      open/close/scan functions of IZEMICom, and hand each received line to
//      AppendReceivedLine on the reading thread.
//   3. Export its factory from links/ZemiComExports.cpp under the name the data manager binds
//      for its link type (CreateCommUSB, CreateCommRS232, CreateCommSimulator,
//      CreateCommEthernet; see datamanager/link/ComDataManagerLink.cpp).
//   4. Add its cases to the LinkTest fixture of links/tests/LinkFixture.h.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

class CSweepBandList;
class QObject;
namespace platform { class Event; }

// Messages that a link posts to its notify window. A line travels inside the event as a
// QString payload; wParam and lParam are 0.
constexpr unsigned WM_DATALINE = 0x420;
constexpr unsigned WM_ACKLINE = 0x421;
constexpr unsigned WM_LASTDATALINE = 0x424;

// The open parameters handed between the port dialog, the data manager and the link. Whoever the
// call says frees it.
struct tagCOMPORT_DATA
{
    qint32 reserved = 0;
    // The trailing number of the port name (COM12 gives 12); -1 when it has none.
    qint32 portNumber = -1;
    // 1 when the port dialog was confirmed; 0 when the port came from the saved setting.
    qint32 dialogResult = 0;
    // The port's device path (or system name), which is what the link opens.
    QString portName;
};

// A link to the measuring instrument, made by a factory of libZemiCom.so and destroyed only
// through Delete.
class IZEMICom
{
public:
    // 1 connecting, 2 connected, 3 failed or closed.
    virtual int GetState() = 0;
    virtual void SetState(int state) = 0;
    virtual void SetNotifyWindow(QObject* window) = 0;
    virtual QObject* GetNotifyWindow() = 0;
    virtual bool TestConnection() = 0;
    virtual quint32 GetComId() = 0;
    virtual tagCOMPORT_DATA* GetOpenParams(int flag) = 0;
    virtual tagCOMPORT_DATA* AutoGetOpenParams() = 0;
    virtual bool OpenCommunication(tagCOMPORT_DATA* params, bool deleteParams) = 0;
    virtual bool CloseCommunication() = 0;
    virtual bool ScanPorts(tagCOMPORT_DATA* found) = 0;
    virtual bool Trig(CSweepBandList* bands) = 0;
    virtual bool Reset() = 0;
    virtual void SendLine(const QString& text) = 0;
    virtual bool SendCommand(const QString& text, int milliseconds) = 0;
    virtual QString Query(const QString& text, int milliseconds) = 0;
    virtual int SendBinary(const char* bytes, int length) = 0;
    // True when the line reached the port whole each time it was written.
    virtual bool SendRawLine(const QString& text) = 0;
    virtual QString GetHWVersion() = 0;
    virtual QString GetSWVersion() = 0;
    virtual QString GetFPGAVersion() = 0;
    virtual QString GetCalDate() = 0;
    virtual QString GetSerialNo() = 0;
    virtual double GetVoltageFactor() = 0;
    virtual void SendVoltageFactor() = 0;
    // The event belongs to the link until DeleteWaitEvent; null when the text is registered.
    virtual platform::Event* CreateWaitEvent(const QString& text) = 0;
    virtual bool DeleteWaitEvent(platform::Event* event) = 0;
    virtual bool DumpData() = 0;
    virtual void Delete() = 0;

protected:
    ~IZEMICom() = default;
};

// The factories that libZemiCom.so exports, bound by name.
using ZEMI_CREATECOMM_FUNC = IZEMICom* (*)();

extern "C" {
IZEMICom* CreateCommUSB();
IZEMICom* CreateCommRS232();
IZEMICom* CreateCommSimulator();
IZEMICom* CreateCommEthernet();
}
