// The analyser's importer on arbitrary bytes: the first byte chooses the form (even: a ".fra"
// document, odd: a ".tfra" archive), the rest is the file. Each input is identified and imported
// with the real legend and store on the bus; no undefined number may reach the legend and no
// file may stay behind or land beside the temporary folder.
#include "fuzz/FuzzSupport.h"

#include "import/OmicronImport.h"
#include "import/fuzz/ImportFuzzBus.h"

#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "testing/DataMessageRecorder.h"
#include "testing/RealLegend.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cmath>

namespace {

testing_kit::RealLegend* g_omicronLegend = nullptr;

// The folder that holds the input and the temporary folder, and nothing else.
QString OmicronFuzzFolder()
{
    return fuzz_support::scratchPath(QStringLiteral("omicron"));
}

QString OmicronTemporaryFolder()
{
    return OmicronFuzzFolder() + QStringLiteral("/tmp");
}

void CheckNothingLeftBehind()
{
    const QStringList beside = QDir(OmicronFuzzFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (beside != QStringList{QStringLiteral("in"), QStringLiteral("tmp")})
        qFatal("a file landed beside the temporary folder: %s", qPrintable(beside.join(u' ')));
    if (!QDir(OmicronTemporaryFolder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        qFatal("the import left something in the temporary folder");
}

} // namespace

// The importer's wait lets the legend paint, and the font library's configuration, loaded on the
// first text drawn, is never freed; a leak check within an input would name it.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::startApplication();
    fuzz_support::answerPromptsWithDefaults();
    // Archive entries are extracted below the temporary folder, which is the fuzz program's own.
    QDir().mkpath(OmicronTemporaryFolder());
    QDir().mkpath(OmicronFuzzFolder() + QStringLiteral("/in"));
    qputenv("TMPDIR", QFile::encodeName(OmicronTemporaryFolder()));
    g_omicronLegend = StartImportFuzzBus();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int format = data[0] % 2;
    const QString path = OmicronFuzzFolder() + (format == 0 ? QStringLiteral("/in/input.fra") : QStringLiteral("/in/input.tfra"));
    fuzz_support::writeFile(path, data + 1, size - 1);

    COmicronImport importer;
    importer.Identify(path);
    importer.Import(path, format);
    CheckImportFuzzPointsFinite(*g_omicronLegend);
    ForgetImportFuzzInput(*g_omicronLegend);
    CheckNothingLeftBehind();
    return 0;
}
