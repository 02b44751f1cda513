// Writes the seed inputs of the import library's fuzz programs from the samples the tests use,
// into <folder>/<program>/ (tools/fuzz.sh passes the build's growing corpus folder).
#include "import/fuzz/SpineFuzzInput.h"
#include "import/tests/BinaryImportSamples.h"
#include "import/tests/ImportSamples.h"
#include "import/tests/StandardImportSamples.h"
#include "import/tests/OmicronSamples.h"
#include "import/tests/TextImportSamples.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstdio>

namespace {

// Builds seed inputs in memory and writes each as a file of its own into one subfolder per fuzz
// program, below the corpus folder named on the command line. Apart from the spine seeds, which
// are made of sections, an input is a selector byte followed by the file to import, so the
// selector has to match what the fuzz program reads from its first byte. Each group's writer
// chains its writes with &&, and main chains the groups the same way: the first failure stops the
// run, and seeds already written stay on disk.
bool WriteSeed(const QString& folder, const QString& name, const QByteArray& input)
{
    // QFile creates no folders. mkpath also succeeds when the folder is already there, so several
    // seeds can share one.
    if (!QDir().mkpath(folder))
        return false;
    QFile file(folder + QLatin1Char('/') + name);
    // Opening for writing empties an existing seed of that name, so a second run replaces it and
    // leaves other corpus files alone. write answers -1 or the count it took, so a short write is
    // a failure too.
    return file.open(QIODevice::WriteOnly) && file.write(input) == input.size();
}

bool WriteSpineSeeds(const QString& corpus)
{
    const QString folder = corpus + QStringLiteral("/fuzz_import_spine");
    tagIMPORTNAMEPLATE_DATA withInstrument = SampleImportNameplate();
    withInstrument.testInstrument = QStringLiteral("I");
    withInstrument.comments = QStringLiteral("c");
    withInstrument.extra = QStringLiteral("x");
    withInstrument.mva = QStringLiteral("1/2/3/4/5/6/7/8/9/10");
    // The last line is for the check on finite numbers: 1e999 is beyond the range of a double, and
    // the other two values are no ordinary numbers.
    const QStringList points{QStringLiteral("20,-3.5,45"), QStringLiteral("100,0,-90"), QStringLiteral("1e999,nan,inf")};
    // The text "a,,b," has an empty field in the middle and one at its end. The XML bytes C3 A9
    // are an e-acute in UTF-8; the second seed holds the same letter as the single byte E9, which
    // is not valid UTF-8 there.
    return WriteSeed(folder, QStringLiteral("sample-nameplate.txt"),
                     SpineFuzzInput(QStringLiteral(","), QStringLiteral("a,,b,"), SampleImportNameplate(),
                                    SampleImportEntriesOfA() + SampleImportEntriesOfC(), points,
                                    QByteArray("<a>Caf\xC3\xA9</a>")))
           && WriteSeed(folder, QStringLiteral("instrument-and-extra.txt"),
                        SpineFuzzInput(QStringLiteral(",;"), QStringLiteral("a;b,c"), withInstrument,
                                       {QStringLiteral("Any (*.*)|*.*|"), QStringLiteral("bare"), QString()},
                                       points.mid(0, 1), QByteArray("<a x=\"Caf\xE9\"><b/></a>")));
}

// The standard importers' program: a first byte choosing the importer, then the file.
bool WriteStandardSeeds(const QString& corpus)
{
    const QString folder = corpus + QStringLiteral("/fuzz_import_standard");
    // The fuzz program looks at the lowest bit: 0 takes the IEC importer, 1 the CIGRE one. The
    // zero byte is made with QByteArray(1, '\0') because a "\0" literal would be read as an empty
    // string and the selector would be lost.
    return WriteSeed(folder, QStringLiteral("iec-sample.txt"), QByteArray(1, '\0') + IecSampleFile())
           && WriteSeed(folder, QStringLiteral("iec-no-transformer.txt"),
                        QByteArray(1, '\0')
                            + IecSampleDocument("version=\"1.0\"", nullptr, "<Comments>c</Comments>",
                                                R"(<Point frequency="2.5kHz" amplitude="nan" phase="180"/>)"))
           && WriteSeed(folder, QStringLiteral("xfra-sample.txt"), QByteArray(1, '\1') + XfraSampleFile())
           && WriteSeed(folder, QStringLiteral("xfra-odd-lines.txt"),
                        QByteArray(1, '\1')
                            + XfraSampleLines({"identifier:x", "Comments : a", "", "frequency (Hz)", "\t\t",
                                               "nan\t1e999", "comments: x", ""}));
}

// An archive of the entries as its bytes, written through a scratch file; empty when libzip refuses.
QByteArray OmicronArchiveBytes(const QList<QPair<QByteArray, QByteArray>>& entries, const char* password = nullptr)
{
    // Declared before the file, so it is destroyed after it: the file is closed before the folder
    // and its content are removed.
    const QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("seed.tfra"));
    QFile file(path);
    // The order of the tests matters: the folder must exist before the archive is written, and the
    // archive before it is opened.
    if (!scratch.isValid() || !WriteOmicronArchive(path, entries, password) || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The first byte chooses the form: '0' a document, '1' an archive.
bool WriteOmicronSeeds(const QString& corpus)
{
    // The selectors here are characters, not small numbers: '0' is 48 and '1' is 49, and the fuzz
    // program takes the remainder by 2, giving 0 for a document and 1 for an archive.
    const QString folder = corpus + QStringLiteral("/fuzz_import_omicron");
    const QByteArray document = OmicronDocumentText({});
    const QByteArray unversioned = OmicronDocumentText(OmicronSample{.version = nullptr});
    const QByteArray archive =
        OmicronArchiveBytes({{"a.fra", document}, {"b.fra", unversioned}, {"readme.txt", "text"}});
    // Entry names that climb out with "..", start at the root or use backslashes, for the fuzz
    // program's check that nothing lands beside its temporary folder.
    const QByteArray hostile =
        OmicronArchiveBytes({{"../up.fra", document}, {"/tmp/abs.fra", document}, {"dir\\..\\..\\bs.fra", document}});
    const QByteArray encrypted = OmicronArchiveBytes({{"s.fra", document}}, "secret");
    // An empty result means the archive could not be made. Testing all three first fails the group
    // before any of its seeds is written, instead of leaving a seed that is only the selector.
    return !archive.isEmpty() && !hostile.isEmpty() && !encrypted.isEmpty()
           && WriteSeed(folder, QStringLiteral("document.bin"), "0" + document)
           && WriteSeed(folder, QStringLiteral("refused-point.bin"),
                        "0" + OmicronDocumentText(OmicronSample{.knownPointWithoutFrequency = true}))
           && WriteSeed(folder, QStringLiteral("archive.bin"), "1" + archive)
           && WriteSeed(folder, QStringLiteral("hostile-names.bin"), "1" + hostile)
           && WriteSeed(folder, QStringLiteral("encrypted.bin"), "1" + encrypted);
}

// The binary importers' program: a first byte choosing the form (0 HP8751A, 1 ULVO data file,
// 2 TDT 4, 3 TDT text, 4 ULVO test file), then the file.
bool WriteBinarySeeds(const QString& corpus)
{
    const QString folder = corpus + QStringLiteral("/fuzz_import_binary");
    // The same bytes are written twice below, under selector 1 and selector 4, so both ULVO forms
    // start from one file.
    const UlvoSample connection{
        .traces = {{1050110, UlvoSampleValues(0)},
                   {1050112, UlvoSampleValues(90, 10)},
                   {1050120, UlvoSampleValues(-20)},
                   {-2050130, UlvoSampleValues(-20, 450)}},
        .headerBlocks = {{1, 3}, {1, 0}},
        .trailerEntries = 2,
    };
    const QByteArray ulvo = UlvoSampleFile(connection);
    // The two lists differ in length, three pairs against two.
    const QByteArray hp = Hp8751aSampleFile({.first = {{1, 1}, {-1, 1}, {-1, -1}}, .second = {{-1, 0}, {0, 0}}});
    // 32767 and -32768 are the limits of a signed 16-bit number. The two TDT text seeds share
    // selector 3, and their lines vary in column count, separator and quoting.
    return WriteSeed(folder, QStringLiteral("hp8751a.bin"), QByteArray(1, '\0') + hp)
           && WriteSeed(folder, QStringLiteral("ulvo-data.bin"), QByteArray(1, '\1') + ulvo)
           && WriteSeed(folder, QStringLiteral("tdt4.bin"), QByteArray(1, '\2') + Tdt4SampleFile({0, 32767, -32768}, "T1 HV-LV"))
           && WriteSeed(folder, QStringLiteral("tdt5.bin"),
                        QByteArray(1, '\3') + Tdt5SampleFile({"10,-3.5,45", "10,-3.5", "1;2,3", "5", "1e999,nan,inf"}))
           && WriteSeed(folder, QStringLiteral("tdt6.bin"), QByteArray(1, '\3') + Tdt6SampleFile({"\"10\",\"-3.5\"", "1,2,3"}))
           && WriteSeed(folder, QStringLiteral("ulvo-test.bin"), QByteArray(1, '\4') + ulvo);
}

// The text importers' program: a first byte choosing the reader, then the file.
bool WriteTextSeeds(const QString& corpus)
{
    const QString folder = corpus + QStringLiteral("/fuzz_import_text");
    // The selector is an index into the fuzz program's table of six readers, taken modulo 6, so
    // reordering that table means renumbering here. In the UTF-16 seed the selector is put in
    // front after the conversion and stays one byte. The rows mix good values with text, NaN,
    // infinity, and missing or surplus columns.
    return WriteSeed(folder, QStringLiteral("north-china.bin"),
                     QByteArray(1, '\0') + NorthChinaSample({"1,10,-20,190", "2,20,0,540", "x,NaN,1,2", "3,inf,0,0", "6,40,0,0,9"}))
           && WriteSeed(folder, QStringLiteral("north-china-utf16.bin"), QByteArray(1, '\0') + TextSampleAsUtf16(NorthChinaSample({"1,10,0,0"})))
           && WriteSeed(folder, QStringLiteral("tettex-xml.bin"),
                        "\x01" + TettexXmlSample("<Measurement Counter=\"1\"><DataList><Data f=\"2.5 kHz\"><Value M=\"0\" "
                                                  "P=\"180\"/></Data><Data f=\"nan MHz\"/></DataList></Measurement><Measurement/>"))
           && WriteSeed(folder, QStringLiteral("tettex-csv.bin"), "\x02" + TettexCsvSample({"1000,-6,90", "1,2"}))
           && WriteSeed(folder, QStringLiteral("shangdong.bin"), "\x03" + ShangDongSample({"Title", "0", "1000", "-6.0206", "2000"}, "\r"))
           && WriteSeed(folder, QStringLiteral("wugaosho.bin"), "\x04" + WuGaoShoSample(2000))
           && WriteSeed(folder, QStringLiteral("framit.bin"),
                        "\x05" + FramitSample("Frequency (kHz),H1,Frequency (kHz),H2", {"2.5,-20,1,-6", ",,", "1e999,1,2,3,4"}));
}

} // namespace

// Exit code 2 means a wrong argument count, with nothing written; 1 means a seed could not be made
// or written; 0 means all were written.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus-folder>\n", argv[0]);
        return 2;
    }
    const QString corpus = QString::fromLocal8Bit(argv[1]);
    return WriteSpineSeeds(corpus) && WriteStandardSeeds(corpus) && WriteOmicronSeeds(corpus) && WriteBinarySeeds(corpus)
                   && WriteTextSeeds(corpus)
               ? 0
               : 1;
}
