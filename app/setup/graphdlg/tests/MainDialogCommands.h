#pragma once

// The main dialog's handlers of the graph library's requests for the model choice, a model's
// options, a sweep's curve settings and the graph type list, as the main dialog runs them. A test gives the steps that
// run inside each dialog's modal loop and reads the results afterwards.

#include "app/setup/graphdlg/GraphTypeDlg.h"
#include "app/setup/graphdlg/ModelDlg.h"
#include "app/setup/graphdlg/ModelOptionsDlg.h"
#include "app/setup/graphdlg/SweepSettingsDlg.h"
#include "common/bus/ZEMIDataClient.h"

#include <QtCore/QObject>

#include <functional>

class MainDialogCommands : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(MainDialogCommands)

public:
    std::function<void(CModelDlg&)> inModelChoice;
    std::function<void(CModelOptionsDlg&)> inModelOptions;
    std::function<void(CSweepSettingsDlg&)> inSweepSettings;
    std::function<void(CGraphTypesDlg&)> inGraphTypes;
    // The number the latest graph type request carried, and the choice of its list.
    QList<int> askedGraphTypes;
    QString chosenGraphType;
    // The result of the latest model options dialog.
    int optionsResult = 0;

private:
    void OnModifyModels(IZEMIDataItem* item);
    void OnSetupModel(IZEMIDataItem* item);
    void OnChangeSweepColorMessage(IZEMIDataItem* item);
    void OnSelectGraphType(IZEMIDataItem* item);
};
