#include "app/shell/main/LongCommand.h"
#include "app/shell/main/MainDlg.h"

#include "app/shell/program/App.h"
#include "app/shell/program/WndWatcher.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/Gettext.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/ui/FileChooser.h"
#include "platform/Prompt.h"
#include "platform/Timing.h"
#include "platform/WindowMessage.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

#include <iostream>

namespace {

// The serial link: the only kind the program asks the data manager for.
constexpr unsigned kSerialLink = 1;
constexpr int kInstrumentLockWaitMs = 1000;

// Powers the machine off: "systemctl poweroff", started detached with an argument list so that
// no shell reads anything. The command is fixed in code; no setting may name another program.
void startSystemPowerOff()
{
    if (!QProcess::startDetached(QStringLiteral("systemctl"), {QStringLiteral("poweroff")}))
        std::cout << "Could not start the system power-off (systemctl poweroff)." << std::endl;
}

CMainDlg::ShutdownStarter& shutdownStarter()
{
    static CMainDlg::ShutdownStarter starter;
    return starter;
}

} // namespace

int CMainDlg::AskYesNo(const char* englishText)
{
    return TransMessageBox(ZmTranslate(englishText),
                           static_cast<unsigned>(platform::prompt::YesNo) | platform::prompt::IconQuestion);
}

void CMainDlg::ShowNotice(const QString& text)
{
    TransMessageBox(text, static_cast<unsigned>(platform::prompt::Ok) | platform::prompt::IconWarning);
}

void CMainDlg::OnConnect()
{
    CHotkeyImob hotkeys(false);
    CWndWatcher measureWatcher(CommandButton(IDC_MEASURE));
    QPointer<QWidget> connectButton = CommandButton(IDC_CONNECT);
    if (!IsCommandButtonEnabled(connectButton) || !m_pLogDlg || !GetBusGuard())
        return;
    DisableAppHotkeys();
    connectButton->setEnabled(false);
    if (QWidget* measure = measureWatcher.GetWnd())
        measureWatcher.Set(true, IsCommandButtonEnabled(measure), false);
    EnterBusyState();
    bool connected = false;
    {
        // The data manager runs the connect sequence on a worker while this thread pumps.
        ZEMIBusUse use{GetBusGuard()};
        if (use) {
            connected = use->CreateDataCommunication(kSerialLink, nullptr);
            if (!connected)
                use->CloseDataCommunication();
        }
    }
    SetConnectionState(connected ? 0 : kDisconnected);
    if (connectButton)
        connectButton->setEnabled(true);
    LeaveBusyState();
    CheckConnectionAlive();
}

void CMainDlg::OnDisconnect()
{
    CCritSection stateGuard;
    stateGuard.Attach(&m_stateLock);
    CHotkeyImob hotkeys(false);
    QPointer<QWidget> disconnectButton = CommandButton(IDC_DISCONNECT);
    QWidget* stop = CommandButton(IDC_STOP);
    // The explicit flag, not the on-screen state: the close hides the whole dialog first.
    if (!disconnectButton || stop == nullptr || disconnectButton->isHidden())
        return;
    if (m_bMeasuring
        && AskYesNo("Measurement in progress. Disconnecting will stop measurement.\nDisconnect anyway?")
               != platform::prompt::AnswerYes)
        return;
    if (!stop->isHidden())
        OnStopMeasure();
    if (!stateGuard.Lock(platform::scaledMilliseconds(kInstrumentLockWaitMs))) {
        platform::postWindowMessage(this, WM_COMMAND, kDisconnectCommand, 0);
        return;
    }
    DisableAppHotkeys();
    EnterBusyState();
    disconnectButton->setEnabled(false);
    if (ZEMIBusUse use{GetBusGuard()})
        use->CloseDataCommunication();
    LeaveBusyState();
    CheckConnectionAlive();
    SetConnectionState(kDisconnected);
    if (disconnectButton)
        disconnectButton->setEnabled(true);
}

void CMainDlg::OnConfigureCommunication()
{
    if (m_nConnectionState != kDisconnected) {
        ShowNotice(ZmTranslate("This function can only be performed while disconnected.\nPlease disconnect and try again."));
        return;
    }
    if (ZEMIBusUse use{GetBusGuard()})
        use->ConfigureDataCommunication(kSerialLink);
}

void CMainDlg::OnUploadFirmware()
{
    CHotkeyImob hotkeys(true);
    FileChoiceRequest request;
    request.mode = FileChoiceRequest::Mode::OpenOne;
    request.title = ZmTranslate("Load Firmware file");
    request.nameFilters = {ZmTranslate("Text files (*.txt)")};
    const FileChoice choice = ChooseFiles(request, this);
    if (choice.cancelled())
        return;
    const QString path = choice.paths.first();
    // The chooser asks for an existing file; a folder or a vanished file uploads nothing.
    if (!QFileInfo(path).isFile()) {
        std::cout << "Firmware file not found: " << path.toStdString() << std::endl;
        return;
    }
    EnterBusyState();
    QString upload = path;
    SendOnBus(message::kZemiUploadFW, 0, &upload, this);
    LeaveBusyState();
    EnterIdleState();
}

void CMainDlg::OnShutdownInstrument()
{
    OnStopMeasure();
    if (ZmGetZemiModel() != 1)
        return;
    QObject* mainWindow = ZEMIGetMainWnd();
    if (mainWindow == nullptr)
        return;
    // The machine powers off only after the close went through: a save under way finishes, and a
    // close the user cancels leaves the machine running.
    m_bShutdownRequested = true;
    platform::postWindowMessage(mainWindow, WM_COMMAND, kExitCommand, 0);
}

CMainDlg::ShutdownStarter CMainDlg::SetShutdownStarter(ShutdownStarter starter)
{
    ShutdownStarter previous = std::move(shutdownStarter());
    shutdownStarter() = std::move(starter);
    return previous;
}

void CMainDlg::RunRequestedShutdown()
{
    if (!m_bShutdownRequested || !m_bClosed)
        return;
    m_bShutdownRequested = false;
    if (const ShutdownStarter& starter = shutdownStarter())
        starter();
    else
        startSystemPowerOff();
}
