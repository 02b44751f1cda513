// The Doble importer over arbitrary files: the first byte of an input chooses the kind (the
// "[FRA Data]" text, an sfraData document, an SFRADataModel document), the rest is the file. The
// file is identified and read through the real legend and file store; every question answers
// with its default button, so a text file is never converted.
#include "fuzz/FuzzSupport.h"

#include "import/DobleImport.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "testing/DataMessageRecorder.h"
#include "testing/RealLegend.h"

#include <cmath>

namespace {

testing_kit::RealLegend* g_dobleLegend = nullptr;

struct DobleFuzzKind
{
    const char* name;
    int format;
};

constexpr DobleFuzzKind kDobleFuzzKinds[] = {{"doble/input.csv", 1}, {"doble/input.sfra", 0}, {"doble/input.sfrx", 2}};

void CheckDoblePoints()
{
    for (const tagMEASVALUES_DATA& point : g_dobleLegend->points) {
        if (!std::isfinite(point.frequency))
            qFatal("an undefined frequency reached the legend");
        for (float value : point.values) {
            if (!std::isfinite(value))
                qFatal("an undefined value reached the legend");
        }
    }
}

// Ends the transactions and drops the documents and legend files an input made.
void ForgetDobleImport()
{
    for (const auto& heard : g_dobleLegend->heardOf(QString::fromLatin1(message::kDataSetAllNameplateData))) {
        QString transaction = heard.key;
        ZEMISendMessage(message::kDataEndTransaction, &transaction);
    }
    for (const QString& fileKey : g_dobleLegend->fileIds()) {
        tagFILE_DATA document;
        document.fileId = fileKey;
        ZEMISendMessage(message::kDataCloseFile, &document);
    }
    g_dobleLegend->closeAllFiles();
    g_dobleLegend->journal.clear();
    g_dobleLegend->points.clear();
    g_dobleLegend->measured.clear();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::startApplication();
    fuzz_support::answerPromptsWithDefaults();
    auto* manager = new CZEMIComDataManager();
    manager->AddHelperManager(CreateDataHelperManager(), 4);
    manager->InitHelperManager(4);
    g_dobleLegend = new testing_kit::RealLegend();
    g_dobleLegend->AttachDataManager(g_dobleLegend);
    if (!g_dobleLegend->create())
        qFatal("no legend from the graph library");
    auto* dataRecorder = new testing_kit::DataMessageRecorder(*g_dobleLegend);
    dataRecorder->AttachDataManager(dataRecorder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const DobleFuzzKind& kind = kDobleFuzzKinds[data[0] % std::size(kDobleFuzzKinds)];
    const QString path = fuzz_support::scratchPath(QString::fromLatin1(kind.name));
    fuzz_support::writeFile(path, data + 1, size - 1);
    CDobleImport importer;
    const int identified = importer.Identify(path);
    if (identified < -1 || identified > 2)
        qFatal("identification answered a format the importer lacks");
    importer.Import(path, kind.format);
    CheckDoblePoints();
    ForgetDobleImport();
    return 0;
}
