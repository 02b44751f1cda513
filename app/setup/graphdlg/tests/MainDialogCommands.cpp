/*
 * Answers four bus requests by building the matching dialog on the stack, presetting it from the
 * request's data and running it modally. The submap routes each message to its handler, which
 * queues the test's steps and then blocks in DoModal until those steps close the dialog. Results
 * go back through public members, through follow-up messages to the graph, or, for the graph type,
 * through the caller's own integer.
 */
#include "app/setup/graphdlg/tests/MainDialogCommands.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/ModelRecords.h"
#include "common/messages/SweepEditRecords.h"
#include "app/setup/models/ModelMath.h"
#include "graph/models/BaseModel.h"

#include <QtCore/QTimer>

ZEMI_BEGIN_SUBMAP(MainDialogCommands)
    ZEMI_ON_MESSAGE(message::kGraphModifyModels, 0, OnModifyModels)
    ZEMI_ON_MESSAGE(message::kGraphSetupModel, 0, OnSetupModel)
    ZEMI_ON_MESSAGE(message::kGraphChangeSweepColor, 0, OnChangeSweepColorMessage)
    ZEMI_ON_MESSAGE(message::kGraphSelectGraphType, 0, OnSelectGraphType)
ZEMI_END_SUBMAP()

namespace {

// Must be called before DoModal: the zero timer fires once the modal loop processes events.
// Without steps the dialog is rejected, so a test that sets none doesn't hang. Both references are
// captured, so the dialog and the steps must outlive the loop.
template <class Dialog>
void runDialogSteps(Dialog& dialog, const std::function<void(Dialog&)>& steps)
{
    QTimer::singleShot(0, &dialog, [&dialog, &steps] {
        if (steps)
            steps(dialog);
        else
            dialog.reject();
    });
}

} // namespace

void MainDialogCommands::OnModifyModels(IZEMIDataItem* item)
{
    auto* list = static_cast<tagMODELLIST_DATA*>(item->GetData());
    if (list == nullptr)
        return;
    CModelDlg dialog(nullptr);
    dialog.SetModelList(list);
    runDialogSteps(dialog, inModelChoice);
    dialog.DoModal();
}

void MainDialogCommands::OnSetupModel(IZEMIDataItem* item)
{
    auto* model = static_cast<IBaseModel*>(item->GetData());
    QString fileId;
    ZEMISendMessage(message::kGraphGetSelectedFile, &fileId);
    QString sweepId;
    ZEMISendMessage(message::kGraphGetSelectedSweep, &sweepId);
    CModelOptionsDlg dialog(nullptr);
    dialog.SetFileId(fileId);
    dialog.SetSweepId(sweepId);
    dialog.SetModel(model);
    runDialogSteps(dialog, inModelOptions);
    optionsResult = dialog.DoModal();
    // A null model still gets its dialog, but nothing is sent for it afterwards.
    if (optionsResult != LYTLayoutDialog::IDOK || model == nullptr)
        return;
    // Reapplying may replace the model by a clone, so the pointer isn't used after this message.
    if (model->NeedReapply())
        ZEMISendMessage(message::kGraphReapplyModel, model);
    ZEMISendMessage(message::kGraphRecalcModels, nullptr);
    ZEMISendMessage(message::kGraphRepaint, nullptr);
}

void MainDialogCommands::OnChangeSweepColorMessage(IZEMIDataItem* item)
{
    const auto* request = static_cast<tagSWEEPCOLOR_DATA*>(item->GetData());
    if (request == nullptr)
        return;
    CSweepSettingsDlg dialog(nullptr);
    dialog.SetSweepId(request->sweepId);
    runDialogSteps(dialog, inSweepSettings);
    dialog.DoModal();
}

void MainDialogCommands::OnSelectGraphType(IZEMIDataItem* item)
{
    auto* type = static_cast<int*>(item->GetData());
    if (type == nullptr)
        return;
    askedGraphTypes.append(*type);
    CGraphTypesDlg dialog(nullptr);
    // -1 stands for no preset, so the list opens without a selection from the request.
    if (*type != -1)
        dialog.SetSelectedType(QString::number(*type));
    runDialogSteps(dialog, inGraphTypes);
    if (dialog.DoModal() != LYTLayoutDialog::IDOK)
        return;
    chosenGraphType = dialog.GetSelectedType();
    // Nothing chosen and nothing preset: the number stays as it was rather than becoming 0.
    if (!chosenGraphType.isEmpty())
        *type = ZmLeadingInteger(chosenGraphType);
}
