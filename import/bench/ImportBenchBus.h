#pragma once

// What the import benchmarks share: a subscriber that does nothing (the floor of a send) and the
// bus of an import.

#include "common/bus/ZEMIDataClient.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "testing/BusRig.h"
#include "testing/RealLegend.h"
#include "testing/TempAppData.h"

#include <QtCore/QObject>

inline constexpr char kPingMessage[] = "BENCH_ImportPing";

class IdleSubscriber : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(IdleSubscriber)

private:
    void OnPing(IZEMIDataItem*) {}
};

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
