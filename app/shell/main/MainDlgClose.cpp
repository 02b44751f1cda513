#include "app/shell/main/MainDlg.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/ModelRecords.h"
#include "config/ZemiConfig.h"
#include "graph/models/BaseModel.h"

void CMainDlg::OnExitCommand()
{
    // A second close finds everything done already.
    if (m_bClosed)
        return;
    hide();
    m_stateThread.Stop();
    if (ZEMIBusUse use{GetBusGuard()})
        use->CloseDataCommunication();
    RemoveTabs();
    SaveModels();
    m_bClosed = true;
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
