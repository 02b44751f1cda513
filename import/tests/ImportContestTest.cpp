// The whole list of built-in importers: their order, the open dialog's filter text over all of
// them, and which importer reads a file that several could claim.
#include "import/tests/TextImportFixture.h"
#include "import/tests/StandardImportSamples.h"
#include "import/tests/TextImportSamples.h"

#include "import/DobleImport.h"
#include "import/FramitImport.h"
#include "import/IecImport.h"
#include "import/ImportFilters.h"
#include "import/NorthChinaImport.h"
#include "import/OmicronImport.h"
#include "import/ShangDongImport.h"
#include "import/TettexImport.h"
#include "import/WuGaoShoImport.h"
#include "import/XfraImport.h"

#include <QtCore/QDir>

#include <typeinfo>

namespace {

// The built-in list holds one importer per instrument family.
constexpr qsizetype kBuiltInImporters = 12;

// Patterns stand in the order of the importers and are not merged: *.dat and *.csv occur four
// times each. Adding, removing or moving an importer, or changing its patterns, changes this text.
const QString& SummaryText()
{
    static const QString text = QStringLiteral(
        "All Supported Files|*.fra;*.tfra;*.all;*.sfra;*.csv;*.dat;*.txt;*.sfrx;*.txt;*.dat;*.csv;*.csv;*.xml;*.csv;*.dat;"
        "*.tst;*.dat;*.twd;*.*;*.xfra;*.xml|");
    return text;
}

// The file of the ULVO data format: its magic and a little more.
QByteArray UlvoDataSample()
{
    // The length is given so that exactly nine characters are taken; with the zero byte and the
    // filling the sample has 110 bytes.
    return QByteArray("FRA   3.0", 9) + QByteArray(1, '\0') + QByteArray(100, '\0');
}

} // namespace

// Asks the importers directly instead of running an import, so a winner is found without any sweep
// being made or prompt answered.
class ImportContestTest : public TextImportTest
{
protected:
    // The filter entry of the importer that wins the file under "All Supported Files": the first
    // in list order whose identification claims it.
    QString winnerOf(const QString& relativePath)
    {
        const QString lower = path(relativePath).toLower();
        for (IBaseImport* importer : manager->GetImporters()) {
            // A null entry counts as not claiming. Format 0 is a valid claim, so the test below is
            // for 0 or more, and the first claim ends the search: later importers are not asked.
            const int format = importer ? importer->Identify(lower) : -1;
            if (format >= 0)
                return importer->GetFilter(format);
        }
        // Equals no filter entry, so a file nobody claims fails the comparison with a readable
        // name.
        return QStringLiteral("<none>");
    }

    // Counts the entries of the list, not their classes. The two tests that depend on the complete
    // list skip themselves while it is shorter.
    bool holdsEveryFamily() const { return manager->GetImporters().size() >= kBuiltInImporters; }
};

TEST_F(ImportContestTest, TextImportersTakeTheirPlacesInTheList)
{
    // The importers of this library in the order they must keep; others may stand between them.
    const std::vector<const std::type_info*> expected = {
        &typeid(COmicronImport), &typeid(CDobleImport),      &typeid(CFramitImport),     &typeid(CTettexImport), &typeid(CWuGaoShoImport),
        &typeid(CShangDongImport), &typeid(CNorthChinaImport), &typeid(CXfraImport),     &typeid(CIecImport)};
    // Collects the pointers taken from the expected list itself, so the two vectors can be
    // compared by address.
    std::vector<const std::type_info*> known;
    for (IBaseImport* importer : manager->GetImporters()) {
        for (const std::type_info* type : expected) {
            // The exact class of the object is compared, so an importer derived from one of these
            // would not count as it.
            if (typeid(*importer) == *type)
                known.push_back(type);
        }
    }
    // One comparison finds a missing importer, a doubled one and two that changed places.
    EXPECT_EQ(known, expected);
    const ImportFilterList filters = BuildImportFilterList(manager->GetImporters(), QStringLiteral("All Supported Files|"));
    EXPECT_FALSE(filters.text.contains(QLatin1String("Custom Import")));
}

TEST_F(ImportContestTest, IdentificationFindsFilesInFoldersWithCapitals)
{
    // The manager asks with the whole path in lower case; the file lies under capitals.
    ASSERT_TRUE(QDir(path(QString())).mkpath(QStringLiteral("Upper")));
    // The capital is in the folder name alone. Where the file system tells cases apart, the
    // lowered path "upper/a.csv" names no file, so an importer that looks at the content must
    // still find the one under "Upper".
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* winner;
    } cases[] = {
        {"Upper/a.fra", "<DsTransformersTests>", "Omicron Files (*.fra)|*.fra|"},
        {"Upper/a.txt", "Frequency (kHz),H1\r\n", "Framit Export Files (*.txt)|*.txt|"},
        {"Upper/a.xml", TettexXmlSample(""), "Tettex Files (*.xml)|*.xml|"},
        {"Upper/a.csv", TettexCsvSample({}), "Tettex Files (*.csv)|*.csv|"},
        {"Upper/b.dat", WuGaoShoSample(0), "WuGaoSho SFRA (*.dat)|*.dat|"},
        {"Upper/a.twd", ShangDongSample({"1000"}), "ShangDong EPRI (*.twd)|*.twd|"},
        {"Upper/a.xyz", NorthChinaSample({}), "North China EPRI Files (*.*)|*.*|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.name, c.bytes);
        EXPECT_EQ(winnerOf(c.name), c.winner);
    }
}

TEST_F(ImportContestTest, FilterTextOverEveryImporter)
{
    if (!holdsEveryFamily())
        GTEST_SKIP() << "the list does not yet hold every instrument family";
    const ImportFilterList filters = BuildImportFilterList(manager->GetImporters(), QStringLiteral("All Supported Files|"));
    // Checked as a prefix, since the entries of the single formats follow the summary in the same
    // text.
    EXPECT_TRUE(filters.text.startsWith(SummaryText())) << filters.text.toStdString();
    // The summary entry and 19 pieces, filter indexes 2 to 20.
    ASSERT_EQ(filters.entries.size(), 20);
    // The entries are numbered from 1 in the dialog, so this one has filter index 1 and the last
    // one 20. There are more entries than importers because one importer may offer several
    // formats.
    EXPECT_EQ(filters.entries.first(), SummaryText());
    EXPECT_EQ(filters.entries.last(), "IEC 60076-18 (*.xml)|*.xml|");
    // Joined with nothing between them: each entry brings its own closing bar.
    EXPECT_EQ(filters.text, filters.entries.join(QString()));
    EXPECT_FALSE(filters.text.contains(QLatin1String("Custom Import")));
}

TEST_F(ImportContestTest, TheEarlierImporterReadsAFileThatSeveralClaim)
{
    if (!holdsEveryFamily())
        GTEST_SKIP() << "the list does not yet hold every instrument family";
    ASSERT_TRUE(QDir(path(QString())).mkpath(QStringLiteral("data.all")));
    // Written before the cases because a15.tst carries the path of this file in its fifth line; it
    // must exist when that case is asked.
    const QString ulvoData = writeFile("u.dat", UlvoDataSample());
    QByteArray quoted688(688, 'x');
    quoted688[0] = '"';
    // Several names share an extension, so the content has to decide: a1.csv, a2.csv and a3.csv go
    // to three different entries. In data.all/t.xml the folder decides instead: the bytes are
    // those of a10.xml, but the HP8751A importer finds ".all" in the path and stands before the
    // IEC one.
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* winner;
    } cases[] = {
        {"a1.csv", "[FRA Data v3.0]\r\n", "Doble Export Files (*.csv, *.dat, *.txt)|*.csv;*.dat;*.txt|"},
        {"a2.csv", "x\r\nTDT5_1_DATA\r\n", "TDT 5 Files (*.csv)|*.csv|"},
        {"a3.csv", TettexCsvSample({"1,2,3"}), "Tettex Files (*.csv)|*.csv|"},
        {"a4.dat", quoted688, "TDT 4 Files (*.dat)|*.dat|"},
        {"a5.dat", WuGaoShoSample(2000), "WuGaoSho SFRA (*.dat)|*.dat|"},
        {"a6.dat", UlvoDataSample(), "ULVO HP4395 (*.dat)|*.dat|"},
        {"a7.txt", "[FRA Data]\r\n", "Doble Export Files (*.csv, *.dat, *.txt)|*.csv;*.dat;*.txt|"},
        {"a8.txt", "Frequency (kHz),H1\r\n", "Framit Export Files (*.txt)|*.txt|"},
        {"a9.xml", TettexXmlSample(""), "Tettex Files (*.xml)|*.xml|"},
        {"a10.xml", IecSampleFile(), "IEC 60076-18 (*.xml)|*.xml|"},
        {"data.all/t.xml", IecSampleFile(), "HP8751A Binary Files (*.all)|*.all|"},
        {"a11.xyz", NorthChinaSample({"1,10,0,0"}), "North China EPRI Files (*.*)|*.*|"},
        {"a12.xfra", "identifier: T1\r\n", "CIGRE TB342 (*.xfra)|*.xfra|"},
        {"a13.twd", ShangDongSample({"1000", "-6"}), "ShangDong EPRI (*.twd)|*.twd|"},
        {"a14.fra", "<DsTransformersTests>", "Omicron Files (*.fra)|*.fra|"},
        {"a15.tst", TextSampleLines({"1", "2", "3", "4", ulvoData.toUtf8(), "6"}), "ULVO HP4395 (*.tst)|*.tst|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.name, c.bytes);
        // The whole entry is compared, so the format is checked along with the importer: the .dat
        // and .tst files of ULVO HP4395 have separate entries.
        EXPECT_EQ(winnerOf(c.name), c.winner);
    }
}
