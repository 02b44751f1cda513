#pragma once

// What the export benchmarks share: the bus of an export with a selected test.

#include "common/bus/ZEMISend.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/ZemiMessages.h"
#include "datamanager/open/ZEMIOpenHlpManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "testing/BusRig.h"
#include "testing/RealLegend.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/TempAppData.h"

#include <QtCore/QTemporaryDir>

// The bus of an export: the file store, the file-opening helper and the real legend, with one
// file of one sweep of that many points open and its sweep selected.
class ExportBus
{
public:
    explicit ExportBus(int points)
    {
        rig.addHelper(CreateDataHelperManager(), 4);
        rig.addHelper(new CZEMIOpenHlpManager(), 0);
        legend.create();
        testing_kit::SampleMeasurementFile sample;
        testing_kit::SampleSweep& sweep = sample.addSweep(QStringLiteral("H1-X1"));
        sweep.date = QStringLiteral("2019-05-14");
        sweep.time = QStringLiteral("10:23:45");
        sweep.systemSerial = QStringLiteral("12345");
        sweep.properties = {{QStringLiteral("Tap"), QStringLiteral("2")}};
        sweep.points = testing_kit::SampleMeasurementFile::points(points);
        sample.nameplate = {{QStringLiteral("Location"), QStringLiteral("Sub")},
                            {QStringLiteral("Notes"), QStringLiteral("a\nb")}};
        const QString path = folder.filePath(QStringLiteral("bench.zemi"));
        sample.write(path);
        tagOPENFILE_DATA open{false, path};
        ZEMISendMessage(message::kZemiOpenFile, &open);
        const QList<testing_kit::RealLegend::Sweep> sweeps = legend.sweeps();
        if (!sweeps.isEmpty())
            legend.selectSweep(sweeps.first().key);
        fileId = legend.selectedFile();
    }
    ~ExportBus() { legend.destroy(); }

    testing_kit::TempAppData appData;
    QTemporaryDir folder;
    testing_kit::RealLegend legend;
    testing_kit::BusRig rig;
    QString fileId;
};

