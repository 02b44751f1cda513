// Cost of gathering the selected test for a writer: the whole reading of a sweep of 100,000 points
// with its information, properties and nameplate and the test dialog (accepted at once), beside
// the file store's own reading of the same sweep in one transaction (begin, the cursor moved to
// the sweep, its points, end).
#include "export/ExportHelper.h"
#include "export/bench/StandardWritersBenchmark.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/ZemiMessages.h"
#include "datamanager/open/ZEMIOpenHlpManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "testing/BenchTimes.h"
#include "testing/BusRig.h"
#include "testing/RealLegend.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/TempAppData.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kGatherPoints = 100000;

// The bus of an export: the file store, the file-opening helper and the real legend, with one
// file of one sweep of 100,000 points open and its sweep selected.
class ExportBus
{
public:
    ExportBus()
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
        sweep.points = testing_kit::SampleMeasurementFile::points(kGatherPoints);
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

void StoreRead(benchmark::State& state)
{
    ExportBus bus;
    const QString sweepKey = bus.legend.sweeps().value(0).key;
    for (auto _ : state) {
        tagTRANSACTION_DATA transaction;
        transaction.fileId = bus.fileId;
        ZEMISendMessage(message::kDataBeginTransaction, &transaction);
        // The store reads the sweep under its cursor: the test record, then the sweep.
        tagRECORD_DATA record;
        record.transaction = transaction.transaction;
        ZEMISendMessage(message::kDataZemiGetFirstRecord, &record);
        tagSWEEPIDENT_DATA sweep;
        sweep.transaction = transaction.transaction;
        sweep.ident = sweepKey;
        ZEMISendMessage(message::kDataZemiFindSweep, &sweep);
        CSweepDataList points;
        points.name = transaction.transaction;
        ZEMISendMessage(message::kDataZemiGetSweepData, &points);
        ZEMISendMessage(message::kDataEndTransaction, &transaction);
        if (points.GetCount() != kGatherPoints)
            state.SkipWithError("the store read another number of points");
    }
}

void Gather(benchmark::State& state)
{
    ExportBus bus;
    const ExportTestDialogRunner previous = SetExportTestDialogRunner([](CExportTestDialog&) { return LYTLayoutDialog::IDOK; });
    CExportHelper helper;
    for (auto _ : state) {
        if (!helper.GatherTest() || helper.m_sweepData.GetCount() != kGatherPoints)
            state.SkipWithError("the test was not gathered whole");
    }
    SetExportTestDialogRunner(previous);
}

} // namespace

BENCHMARK(StoreRead)->Name("store")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Gather)->Name("gather")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The legend and the test dialog are windows, so the program is a widget application.
    return testing_kit::runWidgetBenchmarks(argc, argv, [](const testing_kit::TimesReporter& reporter) {
        const auto* store = reporter.find("store");
        const auto* gather = reporter.find("gather");
        if (store && gather)
            std::printf("gathering the selected test of %d points / the store's read of its sweep: %.2f (goal: 1.5 or less)\n",
                        kGatherPoints, gather->real / store->real);
        PrintStandardWriterRatios(reporter);
    });
}
