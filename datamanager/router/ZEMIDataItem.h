#pragma once

#include "common/bus/IZEMIDataItem.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <atomic>
#include <memory>

namespace platform { class Event; }

// One delivery of a named message. The item does not own the sender's record behind its data
// pointer. It shares its events with the sender (a cross-thread send gives it the done event
// alone), so that an item whose sender gave up waiting keeps them alive until the receiver's
// dispatch has run.
class CZEMIDataItem final : public IZEMIDataItem
{
public:
    CZEMIDataItem(int refCount, int param, QObject* target, QObject* sender, const QString& name, void* data);
    virtual ~CZEMIDataItem();

    void Release() override;
    void SetReceived() override;
    void SetHandled() override;
    void SetDone() override;
    long SetResult(long result) override;
    long GetResult() override;
    bool SetPosted(bool posted) override;
    bool IsPosted() override;
    int GetParam() override;
    int SetParam(int param) override;
    QObject* GetSender() override;
    QObject* SetSender(QObject* sender) override;
    QObject* GetTarget() override;
    QObject* SetTarget(QObject* target) override;
    QString GetName() override;
    void SetName(const QString& name) override;
    QString GetCommand() override;
    void SetCommand(const QString& command) override;
    void* GetData() override;
    void* SetData(void* data) override;
    int GetRefCount() override;
    bool IsCancelled() override;

    void SetReceivedEvent(std::shared_ptr<platform::Event> event);
    void SetHandledEvent(std::shared_ptr<platform::Event> event);
    void SetDoneEvent(std::shared_ptr<platform::Event> event);

    // The sender gives up: true when the receiver had not taken the item yet, which from now
    // on will not run any handler; false when the receiver took it first.
    bool Cancel();

private:
    enum State : int { Pending, Received, Cancelled };

    std::shared_ptr<platform::Event> m_receivedEvent;
    std::shared_ptr<platform::Event> m_handledEvent;
    std::shared_ptr<platform::Event> m_doneEvent;
    std::atomic<long> m_result{0};
    QPointer<QObject> m_target;
    QPointer<QObject> m_sender;
    std::atomic<bool> m_posted{false};
    int m_param;
    std::atomic<int> m_refCount;
    QString m_name;
    QString m_command;
    void* m_data;
    std::atomic<int> m_state{Pending};
};
