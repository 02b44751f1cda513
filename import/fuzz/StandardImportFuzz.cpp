// The IEC 60076-18 and CIGRE TB342 importers on arbitrary files: identification and the whole
// import through the real legend and the file store. The first byte of an input chooses the
// importer (even: IEC, odd: CIGRE); the rest is the file.
#include "fuzz/FuzzSupport.h"

#include "import/IecImport.h"
#include "import/XfraImport.h"
#include "import/fuzz/ImportFuzzBus.h"

namespace {

testing_kit::RealLegend* g_standardLegend = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::startApplication();
    fuzz_support::answerPromptsWithDefaults();
    g_standardLegend = StartImportFuzzBus();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool xfra = (data[0] & 1) != 0;
    const QString path = fuzz_support::scratchPath(xfra ? QStringLiteral("standard/Input.xfra")
                                                         : QStringLiteral("standard/Input.xml"));
    fuzz_support::writeFile(path, data + 1, size - 1);
    CIecImport iec;
    CXfraImport cigre;
    IBaseImport& importer = xfra ? static_cast<IBaseImport&>(cigre) : static_cast<IBaseImport&>(iec);
    const bool identified = importer.Identify(path.toLower()) == 0;
    const bool imported = importer.Import(path, 0);
    // The content test is the one the reading makes first: a file it accepts is read whole,
    // except an IEC document without results.
    if (imported && !identified)
        qFatal("a file that identification refused was imported");
    if (xfra && identified != imported)
        qFatal("identification and import disagree on a CIGRE file");
    if (!imported && !g_standardLegend->fileIds().isEmpty())
        qFatal("a refused file left an entry in the legend");
    CheckImportFuzzPointsFinite(*g_standardLegend);
    ForgetImportFuzzInput(*g_standardLegend);
    return 0;
}
