/*
 * Writes one sample measurement file into a temporary folder and reads it back by messages on the
 * bus. The file is made when either path is first asked for and is then shared by later calls.
 * readSample opens it, walks its sweeps inside a transaction, optionally commits to another path
 * and closes it, passing on the ids that the answers fill in. The file store must be on the bus
 * before it is called.
 */
#include "datamanager/bench/StoreBenchSupport.h"

#include "common/messages/DataFileRecords.h"

#include "common/messages/MeasurementRecords.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/DataMessages.h"
#include "testing/SampleMeasurementFile.h"

#include <QtCore/QTemporaryDir>

namespace store_bench {
namespace {

struct Files
{
    QTemporaryDir dir;
    QString source;
    QString target;

    Files()
    {
        source = dir.filePath(QStringLiteral("sample.zemi"));
        target = dir.filePath(QStringLiteral("copy.zemi"));
        testing_kit::SampleMeasurementFile sample;
        for (int i = 0; i < kSweeps; ++i) {
            // The number is padded to eight digits to keep the ids distinct and equally long:
            // sweep 7 gets 00000007-0000-0000-0000-000000000000.
            testing_kit::SampleSweep& sweep = sample.addSweep(
                QStringLiteral("Sweep %1").arg(i), QStringLiteral("%1-0000-0000-0000-000000000000").arg(i, 8, 10, QLatin1Char('0')));
            sweep.properties = {{QStringLiteral("Phase"), QStringLiteral("A")}, {QStringLiteral("Tap"), QString::number(i)}};
            sweep.date = QStringLiteral("2021-03-05");
            sweep.time = QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0'));
            sweep.color = 0x563412;
            sweep.width = 2;
            sweep.bands = {testing_kit::SampleBand()};
            sweep.points = testing_kit::SampleMeasurementFile::points(kPointsPerSweep);
        }
        sample.write(source);
    }
};

Files& files()
{
    // Built on the first call and destroyed at program exit, when QTemporaryDir removes the folder
    // with both files.
    static Files instance;
    return instance;
}

} // namespace

const QString& samplePath()
{
    return files().source;
}

const QString& copyPath()
{
    return files().target;
}

long readSample(const QString& commitTo)
{
    tagFILE_DATA file;
    file.path = samplePath();
    file.fileId = QStringLiteral("bench");
    ZEMISendMessage(message::kDataOpenFile, &file);

    tagTRANSACTION_DATA transaction;
    transaction.fileId = file.fileId;
    ZEMISendMessage(message::kDataBeginTransaction, &transaction);
    tagRECORD_DATA record;
    // Filled in by the answer to the begin message; the requests below use it to name their
    // transaction.
    record.transaction = transaction.transaction;
    ZEMISendMessage(message::kDataZemiGetFirstRecord, &record);

    long points = 0;
    tagSWEEPIDENT_DATA sweep;
    sweep.transaction = transaction.transaction;
    ZEMISendMessage(message::kDataZemiGetFirstSweep, &sweep);
    while (sweep.found) {
        tagSWEEPINFO_DATA info;
        info.transaction = transaction.transaction;
        info.systemInfo = true;
        ZEMISendMessage(message::kDataZemiGetSweepInfo, &info);
        CSweepBandList bands;
        // The two list types carry the transaction in name, where the other records have a field
        // for it.
        bands.name = transaction.transaction;
        ZEMISendMessage(message::kDataZemiGetSweepBands, &bands);
        tagSWEEPPROPERTIES_DATA properties;
        properties.transaction = transaction.transaction;
        ZEMISendMessage(message::kDataZemiGetSweepProperties, &properties);
        // A fresh list for each sweep, so GetCount adds only that sweep's points.
        CSweepDataList data;
        data.name = transaction.transaction;
        ZEMISendMessage(message::kDataZemiGetSweepData, &data);
        points += data.GetCount();
        // Updates sweep.found, which ends the loop after the last sweep.
        ZEMISendMessage(message::kDataZemiGetNextSweep, &sweep);
    }
    ZEMISendMessage(message::kDataEndTransaction, &transaction);

    if (!commitTo.isEmpty()) {
        tagFILE_DATA copy;
        copy.path = commitTo;
        // The id still names the opened source while path names the target, so the commit has to
        // come before the close.
        copy.fileId = file.fileId;
        ZEMISendMessage(message::kDataCommitFile, &copy);
    }
    ZEMISendMessage(message::kDataCloseFile, &file);
    return points;
}

} // namespace store_bench
