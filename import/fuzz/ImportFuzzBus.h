#pragma once

// The bus of the import fuzz programs: the file store, the real legend and the recorder of the
// store's messages, made once per process, and the reset after each input.

#include "common/bus/ZEMISend.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "testing/DataMessageRecorder.h"
#include "testing/RealLegend.h"

#include <QtCore/QtGlobal>

#include <cmath>

// The legend of the process; the objects live until the process ends.
inline testing_kit::RealLegend* StartImportFuzzBus()
{
    auto* manager = new CZEMIComDataManager();
    manager->AddHelperManager(CreateDataHelperManager(), 4);
    manager->InitHelperManager(4);
    auto* legend = new testing_kit::RealLegend();
    legend->AttachDataManager(legend);
    if (!legend->create())
        qFatal("no legend from the graph library");
    auto* dataRecorder = new testing_kit::DataMessageRecorder(*legend);
    dataRecorder->AttachDataManager(dataRecorder);
    return legend;
}

// Stops the process when a point with an undefined number reached the legend.
inline void CheckImportFuzzPointsFinite(const testing_kit::RealLegend& legend)
{
    for (const tagMEASVALUES_DATA& point : legend.points) {
        if (!std::isfinite(point.frequency))
            qFatal("an undefined frequency reached the legend");
        for (float value : point.values) {
            if (!std::isfinite(value))
                qFatal("an undefined value reached the legend");
        }
    }
}

// Ends the transactions and drops the documents and legend files an input made.
inline void ForgetImportFuzzInput(testing_kit::RealLegend& legend)
{
    for (const auto& heard : legend.heardOf(QString::fromLatin1(message::kDataSetAllNameplateData))) {
        QString transaction = heard.key;
        ZEMISendMessage(message::kDataEndTransaction, &transaction);
    }
    for (const QString& fileKey : legend.fileIds()) {
        tagFILE_DATA document;
        document.fileId = fileKey;
        ZEMISendMessage(message::kDataCloseFile, &document);
    }
    legend.closeAllFiles();
    legend.journal.clear();
    legend.points.clear();
    legend.measured.clear();
}
