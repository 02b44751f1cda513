// Cost of gathering the selected test for a writer: the whole reading of a sweep of 100,000 points
// with its information, properties and nameplate and the test dialog (accepted at once), beside
// the file store's own reading of the same sweep in one transaction (begin, the cursor moved to
// the sweep, its points, end). And the table of "Data shown in SW" for 4 curves of 25,000 shared
// points, made and written, beside the C library's "%f" of the same 200,000 numbers joined into
// one buffer and written.
#include "export/BasicExport.h"
#include "export/ExportHelper.h"
#include "export/bench/DobleExportBenchmark.h"
#include "export/bench/ExportBenchBus.h"
#include "export/bench/StandardWritersBenchmark.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/ZemiMessages.h"
#include "datamanager/open/ZEMIOpenHlpManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "platform/Files.h"
#include "testing/BenchTimes.h"
#include "testing/BusRig.h"
#include "testing/RealLegend.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/TempAppData.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kGatherPoints = 100000;

void StoreRead(benchmark::State& state)
{
    ExportBus bus(kGatherPoints);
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
    ExportBus bus(kGatherPoints);
    const ExportTestDialogRunner previous = SetExportTestDialogRunner([](CExportTestDialog&) { return LYTLayoutDialog::IDOK; });
    CExportHelper helper;
    for (auto _ : state) {
        if (!helper.GatherTest(QStringLiteral("gathered.xml")) || helper.m_sweepData.GetCount() != kGatherPoints)
            state.SkipWithError("the test was not gathered whole");
    }
    SetExportTestDialogRunner(previous);
}

constexpr int kTableCurves = 4;
constexpr int kTablePoints = 25000;

// Four curves over one logarithmic grid from 20 Hz to 2 MHz, as the graphs hand them out.
tagCURVEDATA_LIST TableCurves()
{
    tagCURVEDATA_LIST curves;
    for (int k = 0; k < kTableCurves; ++k) {
        tagCURVE_DATA entry;
        entry.name = QStringLiteral("H%1-X%1").arg(k + 1);
        entry.thirdText = QStringLiteral("dB");
        entry.count = kTablePoints;
        for (int i = 0; i < kTablePoints; ++i) {
            entry.x.push_back(20.0 * std::pow(10.0, 5.0 * i / (kTablePoints - 1)));
            entry.y.push_back(-40.0 + 30.0 * std::sin(i * 0.001 + k));
        }
        curves.items.push_back(std::move(entry));
    }
    curves.count = kTableCurves;
    return curves;
}

void Table(benchmark::State& state)
{
    const tagCURVEDATA_LIST curves = TableCurves();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("table.csv"));
    for (auto _ : state) {
        const QStringList lines = CBasicExport::FormatLines(curves, QStringLiteral(","), QStringLiteral(";"));
        if (lines.size() != kTablePoints + 1 || !platform::writeWholeFile(path, CBasicExport::FileBytes(lines)))
            state.SkipWithError("the table was not written");
    }
}

void TableReference(benchmark::State& state)
{
    const tagCURVEDATA_LIST curves = TableCurves();
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("reference.csv")).toStdString();
    for (auto _ : state) {
        std::string buffer;
        char number[400];
        for (int i = 0; i < kTablePoints; ++i) {
            for (const tagCURVE_DATA& entry : curves.items) {
                buffer.append(number, size_t(std::snprintf(number, sizeof number, "%f;", entry.x[size_t(i)])));
                buffer.append(number, size_t(std::snprintf(number, sizeof number, "%f;", entry.y[size_t(i)])));
            }
            buffer += "\r\n";
        }
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size())
            state.SkipWithError("the reference was not written");
        if (file != nullptr)
            std::fclose(file);
    }
}

} // namespace

BENCHMARK(Table)->Name("curves")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TableReference)->Name("curves-reference")->Unit(benchmark::kMillisecond)->UseRealTime();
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
        const auto* table = reporter.find("curves");
        const auto* reference = reporter.find("curves-reference");
        if (table && reference)
            std::printf("the table of %d curves x %d points made and written / snprintf(\"%%f\") of its %d numbers "
                        "joined and written: %.2f (goal: 3 or less)\n",
                        kTableCurves, kTablePoints, 2 * kTableCurves * kTablePoints, table->real / reference->real);
        PrintDobleExportRatio(reporter);
        PrintStandardWriterRatios(reporter);
    });
}
