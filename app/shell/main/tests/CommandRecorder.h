#pragma once

#include "app/shell/main/MainDlg.h"
#include "platform/WindowMessage.h"

#include <QtCore/QEvent>
#include <QtCore/QList>
#include <QtCore/QObject>

// Records the commands a window receives, posted or sent, once installed as its event filter.
class CommandRecorder : public QObject
{
public:
    QList<int> commands;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (platform::WindowMessage* message = platform::WindowMessage::match(event, WM_COMMAND))
            commands.append(static_cast<int>(message->wParam()));
        return QObject::eventFilter(watched, event);
    }
};
