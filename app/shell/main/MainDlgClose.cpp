#include "app/shell/main/MainDlg.h"

#include "common/bus/ZEMISend.h"
#include "common/bus/ZEMIWait.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/ModelRecords.h"
#include "common/settings/Gettext.h"
#include "config/ZemiConfig.h"
#include "graph/models/BaseModel.h"
#include "platform/Timing.h"
#include "platform/WindowMessage.h"

#include <QtGui/QCloseEvent>

namespace {

// The pause before a close that the store postponed is tried again.
constexpr int kCloseRetryMs = 1000;

} // namespace

bool CMainDlg::CanClose()
{
    if (m_bClosed)
        return true;
    // The wait below pumps messages: a close asked for meanwhile is the one under way.
    if (m_bCloseRunning)
        return false;
    m_bCloseRunning = true;
    if (!m_bCloseWaitShown) {
        m_bCloseWaitShown = true;
        m_waitDialog.StartModal();
        m_waitDialog.SetMessage(CGettext::Get()->Translate("Closing Application"));
    }
    tagCLOSEAPP_DATA request;
    ZEMISendMessage(message::kZemiCloseApplication, &request);
    if (request.cancel) {
        // A shutdown asked for goes with this close: a later close of the user's own must not
        // power the machine off.
        m_bShutdownRequested = false;
        m_bCloseWaitShown = false;
        m_waitDialog.StopModal();
        m_bCloseRunning = false;
        return false;
    }
    if (request.busy) {
        // Tried again from the queue once a second until the store is done; the wait dialog stays.
        ZEMISleepEx(platform::scaledMilliseconds(kCloseRetryMs));
        m_bCloseRetryQueued = true;
        platform::postWindowMessage(this, WM_COMMAND, kExitCommand, kCloseRetry);
        m_bCloseRunning = false;
        return false;
    }
    hide();
    // The link tests end before the link closes; the instrument is disconnected as the Disconnect
    // command does it, and the link is closed here whatever that left open.
    m_stateThread.Stop();
    OnDisconnect();
    if (ZEMIBusUse use{GetBusGuard()})
        use->CloseDataCommunication();
    RemoveTabs();
    UnloadPlugins();
    SaveModels();
    m_bCloseWaitShown = false;
    m_waitDialog.StopModal();
    m_bClosed = true;
    m_bCloseRunning = false;
    return true;
}

bool CMainDlg::CloseIfAllowed()
{
    if (!CanClose())
        return false;
    // The window around the dialog ends with the dialog's close, whichever way it was asked for.
    if (QWidget* owner = parentWidget())
        platform::postWindowMessage(owner, WM_COMMAND, kExitCommand, 0);
    return true;
}

void CMainDlg::OnExitCommand(qintptr lParam)
{
    if (lParam == kCloseRetry)
        m_bCloseRetryQueued = false;
    else if (m_bCloseRetryQueued)
        return; // A close is under way: its queued attempt goes on with it.
    CloseIfAllowed();
}

void CMainDlg::OnCancel()
{
    CloseIfAllowed();
}

void CMainDlg::closeEvent(QCloseEvent* event)
{
    if (CloseIfAllowed())
        event->accept();
    else
        event->ignore();
}

void CMainDlg::SaveModels()
{
    tagMODELLIST_DATA list;
    ZEMISendMessage(message::kGraphRegisteredModels, &list);
    const size_t count = std::min({static_cast<size_t>(std::max(list.count, 0)), list.models.size(), list.applied.size()});
    StartConfigWrite();
    for (size_t index = 0; index < count; ++index) {
        IBaseModel* model = list.models[index];
        if (model == nullptr)
            continue;
        SetConfigString(QStringLiteral("Models"), model->GetUniqueIdent(),
                        list.applied[index] != 0 ? QStringLiteral("1") : QStringLiteral("0"));
    }
    EndConfigWrite();
}
