// An older test and the instrument's output files of its sweeps, converted into a measurement
// file and shown, as the open helper does. The input is the older test's key = value text, then
// each sweep file after a separator line.
#include "fuzz/FuzzSupport.h"

#include "datamanager/open/ConvertDialog.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "datamanager/open/ZEMIOpenHlpManager.h"

#include "testing/RealLegend.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QDir>

namespace {

constexpr QByteArrayView kSeparator = "\n@@ sweep file @@\n";
constexpr int kMostSweepFiles = 4;

CZEMIOpenHlpManager* g_helper = nullptr;
testing_kit::RealLegend* g_legend = nullptr;

// What the legend holds and heard from the input before, so that it does not grow run by run.
void forgetLegend()
{
    g_legend->closeAllFiles();
    g_legend->journal.clear();
    g_legend->points.clear();
    g_legend->endsOfData.clear();
    g_legend->measured.clear();
}

// Writes the older test beside its folder of sweep files; answers the older test's path.
QString writeOlderTest(QByteArrayView input)
{
    const QString testPath = fuzz_support::scratchPath(QStringLiteral("older/Test.txt"));
    const QString sweepFolder = fuzz_support::scratchPath(QStringLiteral("older/Test_Files"));
    QDir(sweepFolder).removeRecursively();
    qsizetype end = input.indexOf(kSeparator);
    const QByteArrayView nameplate = end < 0 ? input : input.first(end);
    fuzz_support::writeFile(testPath, reinterpret_cast<const uint8_t*>(nameplate.data()), size_t(nameplate.size()));
    for (int i = 0; end >= 0 && i < kMostSweepFiles; ++i) {
        const qsizetype start = end + kSeparator.size();
        end = input.indexOf(kSeparator, start);
        const QByteArrayView sweep = input.sliced(start, (end < 0 ? input.size() : end) - start);
        fuzz_support::writeFile(sweepFolder + QStringLiteral("/S%1.txt").arg(i),
                                reinterpret_cast<const uint8_t*>(sweep.data()), size_t(sweep.size()));
    }
    return testPath;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::startApplication();
    fuzz_support::answerPromptsWithDefaults();
    // The open helper beside the file store and the legend, as the main dialog registers them.
    auto* manager = new CZEMIComDataManager();
    manager->AddHelperManager(CreateDataHelperManager(), 4);
    manager->InitHelperManager(4);
    g_helper = new CZEMIOpenHlpManager();
    manager->AddHelperManager(g_helper, 0);
    manager->InitHelperManager(0);
    g_legend = new testing_kit::RealLegend();
    g_legend->AttachDataManager(g_legend);
    if (!g_legend->create())
        qFatal("no legend from the graph library");
    const QString converted = fuzz_support::scratchPath(QStringLiteral("older/Converted.zemi"));
    SetFileChooser([converted](const FileChoiceRequest&) { return FileChoice{{converted}, 1}; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString testPath = writeOlderTest(QByteArrayView(data, qsizetype(size)));
    g_helper->ConvertOldFile(testPath);
    g_helper->ViewOldFile(testPath);
    forgetLegend();
    return 0;
}
