// The binary and fixed-layout instrument importers on arbitrary files: identification and the
// whole import through the real legend and the file store. The first byte of an input chooses
// the form (modulo 5): 0 an HP8751A ".all" file, 1 an ULVO data file, 2 a TDT 4 ".dat" file, 3 a
// TDT ".csv" text, 4 an ULVO test file naming the rest of the input as its data file.
#include "fuzz/FuzzSupport.h"

#include "import/HP8751AImport.h"
#include "import/TDTImport.h"
#include "import/ULVOImport.h"
#include "import/fuzz/ImportFuzzBus.h"

#include <QtCore/QFile>

#include <cmath>

namespace {

testing_kit::RealLegend* g_binaryLegend = nullptr;

enum class BinaryFuzzForm
{
    Hp8751a,
    UlvoData,
    Tdt4,
    TdtText,
    UlvoTest,
};

// Stops the process when a whole curve in the legend holds an undefined number.
void CheckBinaryFuzzCurvesFinite(const testing_kit::RealLegend& legend)
{
    for (const auto& sweep : legend.sweeps()) {
        for (const tagRAWPOINT_DATA& point : sweep.curve) {
            if (!std::isfinite(point.frequency))
                qFatal("an undefined frequency reached a sweep");
            for (float value : point.values) {
                if (!std::isfinite(value))
                    qFatal("an undefined value reached a sweep");
            }
        }
    }
}

// Imports the file in the form chosen; the identification must agree with the import wherever
// the format decides from the content.
bool ImportBinaryFuzzFile(BinaryFuzzForm form, const QString& path)
{
    switch (form) {
    case BinaryFuzzForm::Hp8751a: {
        CHP8751AImport importer;
        if (importer.Identify(path.toLower()) != 0)
            qFatal("an \".all\" path was not claimed");
        return importer.Import(path, 0);
    }
    case BinaryFuzzForm::UlvoData:
    case BinaryFuzzForm::UlvoTest: {
        CULVOImport importer;
        const int format = form == BinaryFuzzForm::UlvoData ? 1 : 0;
        const bool identified = importer.Identify(path.toLower()) == format;
        const bool imported = importer.Import(path, format);
        if (imported && !identified)
            qFatal("an ULVO file that identification refused was imported");
        if (!importer.Traces().empty())
            qFatal("the traces of an ULVO import were kept");
        return imported;
    }
    case BinaryFuzzForm::Tdt4: {
        CTDTImport importer;
        const bool identified = importer.Identify(path.toLower()) == 0;
        const bool imported = importer.Import(path, 0);
        if (identified != imported)
            qFatal("identification and import disagree on a TDT 4 file");
        return imported;
    }
    case BinaryFuzzForm::TdtText: {
        CTDTImport importer;
        const int format = importer.Identify(path.toLower());
        const bool imported = importer.Import(path, format < 0 ? 1 : format);
        // A TDT 6 header alone identifies a file that has no second line to read.
        if (imported && format < 0)
            qFatal("a TDT text file that identification refused was imported");
        return imported;
    }
    }
    return false;
}

QString BinaryFuzzPath(BinaryFuzzForm form)
{
    switch (form) {
    case BinaryFuzzForm::Hp8751a:
        return fuzz_support::scratchPath(QStringLiteral("binary/Input.all"));
    case BinaryFuzzForm::TdtText:
        return fuzz_support::scratchPath(QStringLiteral("binary/Input.csv"));
    default:
        return fuzz_support::scratchPath(QStringLiteral("binary/Input.dat"));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::startApplication();
    fuzz_support::answerPromptsWithDefaults();
    g_binaryLegend = StartImportFuzzBus();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto form = static_cast<BinaryFuzzForm>(data[0] % 5);
    const QString path = BinaryFuzzPath(form);
    fuzz_support::writeFile(path, data + 1, size - 1);
    QString imported = path;
    if (form == BinaryFuzzForm::UlvoTest) {
        imported = fuzz_support::scratchPath(QStringLiteral("binary/Input.tst"));
        const QByteArray lines = "t\r\nt\r\nt\r\nside\r\n" + path.toUtf8() + "\r\nend\r\n";
        fuzz_support::writeFile(imported, reinterpret_cast<const uint8_t*>(lines.constData()), size_t(lines.size()));
    }
    if (!ImportBinaryFuzzFile(form, imported) && !g_binaryLegend->fileIds().isEmpty())
        qFatal("a refused file left an entry in the legend");
    CheckImportFuzzPointsFinite(*g_binaryLegend);
    CheckBinaryFuzzCurvesFinite(*g_binaryLegend);
    ForgetImportFuzzInput(*g_binaryLegend);
    return 0;
}
