#pragma once

#include <QtCore/QObject>

class CZEMIComDataManager;
namespace platform { class WindowMessage; }

// Window messages of the data manager's hidden window besides the link's lines.
constexpr unsigned WM_ZEMI_INITIALIZE = 0x40A;
constexpr unsigned WM_COMLINE = 0x425;

// The data manager's hidden window on the main thread: the link's notify window, so that every
// line the link receives is parsed on this thread.
class CZEMIComDataWnd : public QObject
{
public:
    explicit CZEMIComDataWnd(CZEMIComDataManager* dataManager);

protected:
    bool event(QEvent* event) override;

private:
    qintptr OnDataLineMsg(const platform::WindowMessage& message);
    qintptr OnAckLineMsg(const platform::WindowMessage& message);
    qintptr OnLastDataLineMsg(const platform::WindowMessage& message);
    qintptr OnComLineMsg(const platform::WindowMessage& message);
    qintptr OnInitalizeMsg(const platform::WindowMessage& message);

    CZEMIComDataManager* m_dataManager;
};
