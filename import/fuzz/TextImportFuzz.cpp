// The text-file importers (North China EPRI, Tettex XML and text, ShangDong EPRI, WuGaoSho and
// Framit) on arbitrary files: identification and the whole import through the real legend and
// the file store. The first byte of an input chooses the reader (its value modulo 6, in that
// order); the rest is the file.
#include "fuzz/FuzzSupport.h"

#include "import/FramitImport.h"
#include "import/NorthChinaImport.h"
#include "import/ShangDongImport.h"
#include "import/TettexImport.h"
#include "import/WuGaoShoImport.h"
#include "import/fuzz/ImportFuzzBus.h"

#include <memory>

namespace {

testing_kit::RealLegend* g_textLegend = nullptr;

struct TextFuzzReader
{
    const char* fileName;
    int format;
    std::unique_ptr<IBaseImport> (*make)();
    // The import makes identification's content test first, so a file that identification
    // refuses is never imported. The North China reader reads any file that opens and has a line;
    // the Tettex XML reader any document whose root is "HTAGDOC", wherever its line (the content
    // test looks at the first eleven lines only).
    bool importsOnlyIdentified;
};

template <typename Importer>
std::unique_ptr<IBaseImport> MakeTextFuzzImporter()
{
    return std::make_unique<Importer>();
}

const TextFuzzReader kTextFuzzReaders[] = {
    {"text/Input.txt", 0, &MakeTextFuzzImporter<CNorthChinaImport>, false},
    {"text/Input.xml", 0, &MakeTextFuzzImporter<CTettexImport>, false},
    {"text/Input.csv", 1, &MakeTextFuzzImporter<CTettexImport>, true},
    {"text/Input.twd", 0, &MakeTextFuzzImporter<CShangDongImport>, true},
    {"text/Input.dat", 0, &MakeTextFuzzImporter<CWuGaoShoImport>, true},
    {"text/Input.txt", 0, &MakeTextFuzzImporter<CFramitImport>, true},
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::startApplication();
    fuzz_support::answerPromptsWithDefaults();
    g_textLegend = StartImportFuzzBus();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const TextFuzzReader& reader = kTextFuzzReaders[data[0] % std::size(kTextFuzzReaders)];
    const QString path = fuzz_support::scratchPath(QString::fromLatin1(reader.fileName));
    fuzz_support::writeFile(path, data + 1, size - 1);
    const std::unique_ptr<IBaseImport> importer = reader.make();
    const bool identified = importer->Identify(path.toLower()) == reader.format;
    const bool imported = importer->Import(path, reader.format);
    if (imported && !identified && reader.importsOnlyIdentified)
        qFatal("a file that identification refused was imported");
    if (!imported && !g_textLegend->fileIds().isEmpty())
        qFatal("a refused file left an entry in the legend");
    if (imported && g_textLegend->fileIds().size() != 1)
        qFatal("an imported file is not one entry of the legend");
    CheckImportFuzzPointsFinite(*g_textLegend);
    ForgetImportFuzzInput(*g_textLegend);
    return 0;
}
