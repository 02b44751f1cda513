#pragma once

#include "datamanager/store/ZEMIDataHlpManager.h"
#include "testing/BusRig.h"
#include "testing/RealLegend.h"
#include "testing/TempAppData.h"

// The bus of an import: the file store and the real legend, without the test kit's recorder, so
// that the legend alone takes the points as in the program.
class ImportBus
{
public:
    ImportBus()
    {
        rig.addHelper(CreateDataHelperManager(), 4);
        legend.create();
    }
    ~ImportBus() { legend.destroy(); }

    // What an iteration left in the legend.
    void forget() { legend.closeAllFiles(); }

    testing_kit::TempAppData appData;
    testing_kit::RealLegend legend;
    testing_kit::BusRig rig;
};
