// The per-sweep "[FRA Data v3.0]" files of the selected test: the cleaning of sweep names, the
// bytes of a file, and the run over the real file store with its transaction.
#include "export/FraDataFiles.h"
#include "export/tests/ExportFixture.h"

#include <QtCore/QFile>

// A named namespace: the unity build joins this file with the other tests of the program.
namespace fra_data_files_tests {

// The marker text keeps a file that cannot be opened apart from one that is empty, so a failed
// comparison shows which of the two happened.
QByteArray ReadFraBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

TEST(FraDataSweepName, CleaningKeepsWhatATitleCanHold)
{
    // Brackets and punctuation are dropped, while spaces, hyphens and umlauts stay, and "$" turns
    // into "S". A name with nothing left takes "Sweep" and its number: "()[].," as number 7 gives
    // "Sweep7".
    const struct
    {
        QString name;
        int number;
        QString cleaned;
    } cases[] = {
        {"H1-X1 [short X2 X3]", 1, "H1-X1 short X2 X3"},
        // The comma becomes a point, which goes with the others.
        {"1,5 (tap)", 2, "15 tap"},
        {"$ref", 1, "Sref"},
        {QString::fromUtf8("a<>*.?:&\"!#^\u00A4%\u00A7\u00BD|/=;'b"), 1, "ab"},
        {"", 3, "Sweep3"},
        {"()[].,", 7, "Sweep7"},
        {QString::fromUtf8("Ä-Ö"), 1, QString::fromUtf8("Ä-Ö")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanFraDataSweepName(c.name, c.number), c.cleaned) << c.name.toStdString();
}

TEST(FraDataFile, DataBlockThenTheNameplateBlockOfTheFilesOwnName)
{
    // The six values are three magnitudes followed by three phases in radians, and the file shows
    // the third of each. Magnitude 10 gives 20 dB as RMS and 20 * 1.414 = 28.280 as Peaks, and
    // phase 1 gives 57.296 degrees. In the second point 0.1 gives -20 dB and -0.5 gives -28.648
    // degrees.
    CSweepDataList points;
    points.AddTail(tagSWEEPDATA_DATA{QString(), 20, {1, 1, 10, 0, 0, 1}});
    points.AddTail(tagSWEEPDATA_DATA{QString(), 1000.5, {1, 1, 0.1, 0, 0, -0.5}});
    CNameplateList nameplate;
    // A date entry carries its display pattern as the value and the date itself in the number
    // fields, so "dd.MM.yyyy" with 2019, 5 and 14 must come out as "14.05.2019".
    const auto add = [&nameplate](const char* name, const char* value, int type = tagNAMEPLATEITEM_DATA::Text) {
        auto entry = std::make_unique<tagNAMEPLATEITEM_DATA>();
        entry->name = QString::fromLatin1(name);
        entry->value = QString::fromLatin1(value);
        entry->type = type;
        if (type == tagNAMEPLATEITEM_DATA::DateTime) {
            entry->year = 2019;
            entry->month = 5;
            entry->day = 14;
        }
        nameplate.AddTail(std::move(entry));
    };
    add("Company", "Utility");
    add("Location", "Sub");
    add("SerialNumber", "SN-1");
    add("TestDate", "dd.MM.yyyy", tagNAMEPLATEITEM_DATA::DateTime);
    add("Tester", "Ann");
    add("Reason", "Routine");
    add("Manufacturer", "Maker");
    add("Year", "1999");
    // The bare line feed inside the notes is expected as CR LF in the file, like the line ends
    // around it.
    add("Notes", "a\nb");

    // The nameplate block has a fixed list of lines in a fixed order. An entry that the nameplate
    // lacks, such as "Division", keeps its line with nothing after the comma, and the last line
    // has no line end.
    const QByteArray expected = "[FRA Data v3.0],,,\r\n"
                                "temp,NaN,RH,NaN\r\n"
                                "H1-X1 freq,H1-X1 RMS,H1-X1 Peaks,H1-X1 Phase\r\n"
                                "20.000,20.000,28.280,57.296\r\n"
                                "1000.500,-20.000,-28.280,-28.648\r\n"
                                ",,,\r\n"
                                "\r\n"
                                "[nameplate test_1.csv]\r\n"
                                "Company,Utility\r\nLocation,Sub\r\nDivision,\r\nCompany ID,\r\nSerial Number,SN-1\r\n"
                                "Test Date,14.05.2019\r\nTest Time,\r\nTested By,Ann\r\nReason,Routine\r\n"
                                "Manufacturer,Maker\r\nYear,1999\r\nWinding Config,\r\nImpedance,\r\n# of Windings,\r\n"
                                "# of Phases,\r\nkV Primary,\r\nkV Secondary,\r\nkV Tertiary,\r\nPower Primary,\r\n"
                                "Power Secondary,\r\nPower Tertiary,\r\nPower Units,\r\nDETC,\r\nLTC,\r\n"
                                "Notes,a\r\nb\r\n\r\n"
                                "[nameplate end]";
    // The block's title takes the file name alone, without its folder and without square brackets:
    // "te[s]t_1.csv" becomes "test_1.csv".
    EXPECT_EQ(FraDataFileBytes(QStringLiteral("/data/[x]/te[s]t_1.csv"), QStringLiteral("H1-X1"), 1, points, nameplate),
              expected);
}

TEST_F(ExportBusTest, FraDataFilesOneFilePerSweepOfTheSelectedTest)
{
    testing_kit::SampleMeasurementFile sample;
    // The three sweeps cover a plain name, a name that needs cleaning and a name that cleans to
    // nothing on a sweep without points.
    sample.addSweep(QStringLiteral("H1-X1")).points = {testing_kit::SamplePoint{20, {1, 1, 10, 0, 0, 0}}};
    sample.addSweep(QStringLiteral("(H2)")).points = {testing_kit::SamplePoint{30, {1, 1, 100, 0, 0, 0}}};
    sample.addSweep(QStringLiteral("[]")).points = {};
    sample.nameplate = {{"Company", "Utility"}, {"TestDate", "2019-05-14", "yyyy-MM-dd"}};
    ASSERT_TRUE(openSample(sample));
    selectFile(legend.fileIds().last());
    // Taken after the sample is open, so that the comparison below counts only what the export
    // itself begins.
    const int begun = countOf(message::kDataBeginTransaction);

    const QString base = path(QStringLiteral("fra"));
    ASSERT_TRUE(WriteFraDataFiles(base));
    const QByteArray first = ReadFraBytes(base + QStringLiteral("_1.csv"));
    EXPECT_TRUE(first.startsWith("[FRA Data v3.0],,,\r\ntemp,NaN,RH,NaN\r\nH1-X1 freq,H1-X1 RMS,H1-X1 Peaks,H1-X1 Phase\r\n"
                                 "20.000,20.000,28.280,0.000\r\n,,,\r\n\r\n[nameplate fra_1.csv]\r\nCompany,Utility\r\n"));
    // The same entry as in the test above, but with the pattern "yyyy-MM-dd", which shows that the
    // stored pattern decides the form of the date.
    EXPECT_TRUE(first.contains("\r\nTest Date,2019-05-14\r\n"));
    // Magnitude 100 gives 40 dB. The number in the file name follows the order of the sweeps,
    // starting at 1.
    EXPECT_TRUE(ReadFraBytes(base + QStringLiteral("_2.csv")).contains("\r\nH2 freq,H2 RMS,H2 Peaks,H2 Phase\r\n30.000,40.000,"));
    // Without points the column line is followed directly by the ",,," line that closes the data
    // block.
    EXPECT_TRUE(ReadFraBytes(base + QStringLiteral("_3.csv")).contains("\r\nSweep3 freq,Sweep3 RMS,Sweep3 Peaks,Sweep3 Phase\r\n,,,\r\n"));
    EXPECT_FALSE(QFile::exists(base + QStringLiteral("_4.csv")));
    // All three files are written within a single transaction, and the equal counts show that it
    // was also ended.
    EXPECT_EQ(countOf(message::kDataBeginTransaction), begun + 1);
    EXPECT_EQ(countOf(message::kDataBeginTransaction), countOf(message::kDataEndTransaction));
}

TEST_F(ExportBusTest, FraDataFilesEndTheTransactionOnEveryFailure)
{
    // No file selected: nothing is asked of the store.
    EXPECT_FALSE(WriteFraDataFiles(path(QStringLiteral("none"))));
    // The refusal comes before a transaction is begun, so there is none to end.
    EXPECT_EQ(countOf(message::kDataBeginTransaction), 0);

    // A file without test record.
    testing_kit::SampleMeasurementFile bare;
    ASSERT_TRUE(openSample(bare, QStringLiteral("bare.zemi")));
    selectFile(legend.fileIds().last());
    EXPECT_FALSE(WriteFraDataFiles(path(QStringLiteral("bare"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("bare_1.csv"))));
    // Equal counts prove that the failed run closed what it began; an early return that skipped
    // the end would leave one more begin than ends.
    EXPECT_EQ(countOf(message::kDataBeginTransaction), countOf(message::kDataEndTransaction));

    // A folder that does not exist.
    testing_kit::SampleMeasurementFile sample;
    sample.addSweep(QStringLiteral("A")).points = {testing_kit::SamplePoint{20, {1, 1, 10, 0, 0, 0}}};
    ASSERT_TRUE(openSample(sample, QStringLiteral("one.zemi")));
    selectFile(legend.fileIds().last());
    // The test record is valid here, so the failure comes from writing: the folder "missing" is
    // not created for the caller.
    EXPECT_FALSE(WriteFraDataFiles(path(QStringLiteral("missing/fra"))));
    EXPECT_EQ(countOf(message::kDataBeginTransaction), countOf(message::kDataEndTransaction));
}

} // namespace fra_data_files_tests
