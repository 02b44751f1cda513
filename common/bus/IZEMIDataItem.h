#pragma once

#include <QtCore/QString>

class QObject;

// One delivery of a named message to one window. The router creates it; the receiving
// window's dispatch reads it and signals its progress through three events (received, handled,
// done), those of them that a sender on another thread waits for.
class IZEMIDataItem
{
public:
    virtual void Release() = 0;
    virtual void SetReceived() = 0;
    virtual void SetHandled() = 0;
    virtual void SetDone() = 0;
    virtual long SetResult(long result) = 0;
    virtual long GetResult() = 0;
    virtual bool SetPosted(bool posted) = 0;
    virtual bool IsPosted() = 0;
    virtual int GetParam() = 0;
    virtual int SetParam(int param) = 0;
    virtual QObject* GetSender() = 0;
    virtual QObject* SetSender(QObject* sender) = 0;
    virtual QObject* GetTarget() = 0;
    virtual QObject* SetTarget(QObject* target) = 0;
    virtual QString GetName() = 0;
    virtual void SetName(const QString& name) = 0;
    virtual QString GetCommand() = 0;
    virtual void SetCommand(const QString& command) = 0;
    virtual void* GetData() = 0;
    virtual void* SetData(void* data) = 0;
    virtual int GetRefCount() = 0;
    // True when the sender gave up before the receiver took the item: the sender's record is
    // gone, so no handler may run.
    virtual bool IsCancelled() = 0;

protected:
    ~IZEMIDataItem() = default;
};
