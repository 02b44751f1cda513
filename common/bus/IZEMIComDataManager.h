#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

class QObject;
class IZEMICom;
class ZEMIBusGuard;

// Delivery kinds of a named message (the lParam of WM_DATAITEM). A send that passes -1 is
// delivered as a plain message.
enum : int {
    ZEMI_KIND_MESSAGE = 1,
    ZEMI_KIND_ERROR = 2,
    ZEMI_KIND_REQUEST = 3,
    ZEMI_KIND_TEXTREPLY = 4,
    ZEMI_KIND_COMMAND = 5,
};

// A helper manager of the data manager library: a hidden bus window that answers its own
// family of named messages and follows the current instrument link.
class IZEMIHelperManager
{
public:
    virtual IZEMICom* SetComObject(IZEMICom* link) = 0;
    virtual bool Create() = 0;
    virtual void Delete() = 0;

protected:
    ~IZEMIHelperManager() = default;
};

// The data manager: routes named messages between windows, owns the instrument link and keeps
// the helper managers. Windows are QObjects; a window receives its deliveries on its own thread.
class IZEMIComDataManager
{
public:
    virtual bool CreateDataCommunication(unsigned linkType, void* reserved) = 0;
    virtual bool ConfigureDataCommunication(unsigned linkType) = 0;
    virtual bool AutoConfigureDataCommunication(unsigned linkType, void* reserved) = 0;
    virtual bool CloseDataCommunication() = 0;
    virtual unsigned GetDataCommunication() = 0;
    virtual void Subscribe(const QString& name, QObject* window, int priority) = 0;
    virtual void Subscribe(QObject* window) = 0;
    virtual void UnSubscribe(const QString& name, QObject* window) = 0;
    virtual bool SendMessageW(const QString& name, int param, void* data, QObject* sender, int kind) = 0;
    virtual bool SendCmdMessage(const QString& name, const QString& command, void* data, QObject* sender) = 0;
    virtual bool SendSingleCmdMessage(QObject* window, const QString& name, const QString& command,
                                      void* data, QObject* sender) = 0;
    virtual bool PostMessageW(const QString& name, int param, void* data, QObject* sender, int kind) = 0;
    virtual bool SendIdentMessage(const QString& name) = 0;
    virtual long SendSingleMessage(QObject* window, int refCount, const QString& name, int param,
                                   void* data, QObject* sender, int kind, const QString& command) = 0;
    virtual void PostSingleMessage(QObject* window, int refCount, const QString& name, int param,
                                   void* data, QObject* sender, int kind) = 0;
    virtual void SendError(const QString& name, int code, QObject* window) = 0;
    virtual void RequestData(const QString& name, void* data) = 0;
    virtual void RequestSingleData(QObject* window, const QString& name, void* data) = 0;
    virtual void GetSubscribers(const QString& name, QList<QObject*>& windows) = 0;
    virtual QString SendMsg(const QString& name, void* data, QObject* sender) = 0;
    virtual QString SendSingleMsg(QObject* window, const QString& name, void* data, QObject* sender) = 0;
    virtual void* GetReportHandle() const = 0;
    virtual int GetComStatus() = 0;
    virtual int GetCount() = 0;
    virtual bool TestConnection() = 0;
    virtual bool Trig(void* bands) = 0;
    virtual bool Abort() = 0;
    virtual bool DumpData() = 0;
    virtual QString GetHWVersion() = 0;
    virtual QString GetSWVersion() = 0;
    virtual QString GetFPGAVersion() = 0;
    virtual QString GetCalDate() = 0;
    virtual QString GetSerialNo() = 0;
    virtual void SendVoltageFactor() = 0;
    virtual void AddHelperManager(IZEMIHelperManager* helper, quint16 id) = 0;
    virtual IZEMIHelperManager* DeleteHelperManager(quint16 id) = 0;
    virtual IZEMIHelperManager* GetHelperManager(quint16 id) const = 0;
    virtual bool InitHelperManager(quint16 id) = 0;
    virtual void Delete() = 0;
    // The guard of this data manager's lifetime, for whoever keeps its address beyond a call.
    virtual std::shared_ptr<ZEMIBusGuard> GetBusGuard() const = 0;

protected:
    ~IZEMIComDataManager() = default;
};
