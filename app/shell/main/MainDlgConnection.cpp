/*
 * Tests on each tick of the state thread whether the instrument still answers, and on a loss tells
 * the user and queues the Disconnect command.
 */
#include "app/shell/main/MainDlg.h"

#include "common/settings/Gettext.h"
#include "platform/Prompt.h"
#include "platform/WindowMessage.h"

void CMainDlg::OnConnectionAliveTick()
{
    // A tick that outlived its thread has nobody waiting for it.
    if (!m_stateThread.IsRunning())
        return;
    CheckConnectionAlive();
    // Acknowledged only after the check is done, since the thread waits for this.
    m_stateThread.TickHandled();
}

bool CMainDlg::CheckConnectionAlive()
{
    CCritSection guard(&m_stateLock);
    guard.Lock();
    bool lost = false;
    {
        ZEMIBusUse use{GetBusGuard()};
        // False here means that nothing was tested; m_bConnected keeps its value.
        if (!use || m_stateManager.IsBusy())
            return false;
        const bool alive = use->TestConnection();
        // With m_bConnected true and a failed test, lost becomes true; at the next failed test
        // both are false, so no second report follows.
        if (alive != m_bConnected) {
            m_bConnected = alive;
            lost = !alive;
        }
    }
    // Reported once per change, and only while the user could disconnect.
    QWidget* disconnect = ControlOfId(IDC_DISCONNECT);
    if (lost && disconnect && disconnect->isEnabled()) {
        ShowConnectionLost();
        platform::postWindowMessage(this, WM_COMMAND, kDisconnectCommand, 0);
    }
    UpdateStateButtons();
    return m_bConnected;
}

void CMainDlg::ShowConnectionLost()
{
    CGettext* translator = CGettext::Get();
    platform::Prompt prompt;
    prompt.text = translator->Translate("The connection to ZEMI has been lost. Please reconnect to the system.");
    prompt.caption = translator->Translate("Communication Error");
    prompt.type = static_cast<unsigned>(platform::prompt::IconStop) | platform::prompt::Ok;
    prompt.translateButton = [translator](const char* englishCaption) { return translator->Translate(englishCaption); };
    prompt.owner = this;
    platform::showPrompt(prompt);
}
