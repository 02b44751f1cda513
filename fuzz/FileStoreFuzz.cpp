// The measurement file store on the bus: a file opened through "DATA_OpenFile", every entry read
// the way the open helper and the legend read it, committed to a second path and that file
// opened and read again.
#include "fuzz/FuzzSupport.h"

#include "common/messages/DataFileRecords.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"

#include "common/messages/MeasurementRecords.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/DataMessages.h"

#include <QtCore/QStringList>

namespace {

const QString kFileId = QStringLiteral("fuzz");

// Custom data the program keeps under the root, a test record or a sweep.
const QStringList kCustomKeys = {QStringLiteral("TempDataFile"), QStringLiteral("Ident"), QStringLiteral("Name")};

void readCustomData(const QString& transaction)
{
    for (const QString& key : kCustomKeys) {
        tagCUSTOM_DATA custom;
        custom.transaction = transaction;
        custom.key = key;
        ZEMISendMessage(message::kDataZemiGetCustomData, &custom);
    }
}

void readSweep(const QString& transaction)
{
    tagSWEEPINFO_DATA info;
    info.transaction = transaction;
    info.systemInfo = true;
    ZEMISendMessage(message::kDataZemiGetSweepInfo, &info);
    CSweepBandList bands;
    bands.name = transaction;
    ZEMISendMessage(message::kDataZemiGetSweepBands, &bands);
    tagSWEEPPROPERTIES_DATA properties;
    properties.transaction = transaction;
    ZEMISendMessage(message::kDataZemiGetSweepProperties, &properties);
    CSweepDataList points;
    points.name = transaction;
    ZEMISendMessage(message::kDataZemiGetSweepData, &points);
    readCustomData(transaction);
}

// Opens the file under the fuzz file id and reads all of it in one transaction; false when the
// store refused the file.
bool openAndRead(const QString& path)
{
    tagFILE_DATA file;
    file.path = path;
    file.fileId = kFileId;
    ZEMISendMessage(message::kDataOpenFile, &file);
    if (!file.ok)
        return false;

    tagTRANSACTION_DATA transaction;
    transaction.fileId = kFileId;
    ZEMISendMessage(message::kDataBeginTransaction, &transaction);
    const QString id = transaction.transaction;

    tagNAMEPLATELIST_DATA nameplate;
    nameplate.transaction = id;
    ZEMISendMessage(message::kDataGetAllNameplateData, &nameplate);
    tagDECLARELIST_DATA declarations;
    declarations.transaction = id;
    ZEMISendMessage(message::kDataGetDeclareData, &declarations);
    readCustomData(id);

    tagRECORD_DATA record;
    record.transaction = id;
    for (ZEMISendMessage(message::kDataZemiGetFirstRecord, &record); record.found;
         ZEMISendMessage(message::kDataZemiGetNextRecord, &record)) {
        tagSWEEPIDENT_DATA sweep;
        sweep.transaction = id;
        for (ZEMISendMessage(message::kDataZemiGetFirstSweep, &sweep); sweep.found;
             ZEMISendMessage(message::kDataZemiGetNextSweep, &sweep))
            readSweep(id);
    }
    ZEMISendMessage(message::kDataEndTransaction, &transaction);
    return true;
}

void commitAndClose(const QString& target)
{
    tagFILE_DATA file;
    file.fileId = kFileId;
    file.path = target;
    if (!target.isEmpty())
        ZEMISendMessage(message::kDataCommitFile, &file);
    file.path.clear();
    ZEMISendMessage(message::kDataCloseFile, &file);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::startApplication();
    fuzz_support::answerPromptsWithDefaults();
    // The data manager and its store live as long as the process, as in the program.
    auto* manager = new CZEMIComDataManager();
    manager->AddHelperManager(CreateDataHelperManager(), 4);
    manager->InitHelperManager(4);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString source = fuzz_support::scratchPath(QStringLiteral("input.zemi"));
    static const QString copy = fuzz_support::scratchPath(QStringLiteral("copy.zemi"));
    if (!fuzz_support::writeFile(source, data, size))
        return 0;
    if (!openAndRead(source))
        return 0;
    commitAndClose(copy);
    if (openAndRead(copy))
        commitAndClose(QString());
    return 0;
}
