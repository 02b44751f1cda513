/*
 * Turns the link's window messages into calls on the data manager. The event override looks each
 * message up in a fixed table and stores the handler's return value as the message's result. Data,
 * acknowledge and WM_COMLINE messages share one path into HandleMessage, while the last data line
 * also reports the end of the data.
 */
#include "datamanager/router/ComDataManagerWnd.h"

#include "datamanager/router/ZEMIComDataManager.h"
#include "links/IZEMICom.h"
#include "platform/WindowMessage.h"

CZEMIComDataWnd::CZEMIComDataWnd(CZEMIComDataManager* dataManager)
    : m_dataManager(dataManager)
{
}

bool CZEMIComDataWnd::event(QEvent* event)
{
    using Handler = qintptr (CZEMIComDataWnd::*)(const platform::WindowMessage&);
    static const struct
    {
        unsigned message;
        Handler handler;
    } handlers[] = {
        {WM_DATALINE, &CZEMIComDataWnd::OnDataLineMsg},
        {WM_ACKLINE, &CZEMIComDataWnd::OnAckLineMsg},
        {WM_LASTDATALINE, &CZEMIComDataWnd::OnLastDataLineMsg},
        {WM_COMLINE, &CZEMIComDataWnd::OnComLineMsg},
        {WM_ZEMI_INITIALIZE, &CZEMIComDataWnd::OnInitalizeMsg},
    };
    // The first matching entry ends the search; an event that matches none goes on to QObject.
    for (const auto& entry : handlers) {
        if (platform::WindowMessage* message = platform::WindowMessage::match(event, entry.message)) {
            message->setResult((this->*entry.handler)(*message));
            return true;
        }
    }
    return QObject::event(event);
}

qintptr CZEMIComDataWnd::OnDataLineMsg(const platform::WindowMessage& message)
{
    // Without a payload the answer is 0 and HandleMessage is not called; 1 means the line was
    // passed on.
    if (message.payload().isNull())
        return 0;
    m_dataManager->HandleMessage(static_cast<long>(message.lParam()), message.payload().toString());
    return 1;
}

qintptr CZEMIComDataWnd::OnAckLineMsg(const platform::WindowMessage& message)
{
    return OnDataLineMsg(message);
}

qintptr CZEMIComDataWnd::OnComLineMsg(const platform::WindowMessage& message)
{
    return OnDataLineMsg(message);
}

qintptr CZEMIComDataWnd::OnLastDataLineMsg(const platform::WindowMessage& message)
{
    // The order matters: HandleMessage gets a null string under the same lParam before the end is
    // reported.
    m_dataManager->HandleMessage(static_cast<long>(message.lParam()), QString());
    m_dataManager->HandleEndDataMessage(static_cast<long>(message.lParam()), static_cast<unsigned>(message.wParam()));
    return 1;
}

qintptr CZEMIComDataWnd::OnInitalizeMsg(const platform::WindowMessage&)
{
    return 0;
}
