// The North China EPRI and Tettex importers: identification by content, the data lines and
// elements with their units, where the data end, refusals that say so and leave nothing behind,
// and bad input.
#include "import/ImportHandOver.h"
#include "import/tests/TextImportFixture.h"
#include "import/tests/TextImportSamples.h"

#include "import/NorthChinaImport.h"
#include "import/TettexImport.h"

#include <numbers>

namespace {

const QByteArrayList kNorthChinaData = {"1,10,-20,190", "2,20,0,540", "3,15,0,0", "4,30,0,-200",
                                        "5,30,0,0",     "x,NaN,1,2",  "6,40,0,0,9", "7,50,0,0"};

std::array<double, 6> SameInAllChannels(double magnitude, double phase)
{
    return {magnitude, magnitude, magnitude, phase, phase, phase};
}

} // namespace

TEST_F(TextImportTest, NorthChinaReadsEightBitAndUtf16Alike)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"8-bit", NorthChinaSample(kNorthChinaData)},
        {"UTF-16 with a mark", TextSampleAsUtf16(NorthChinaSample(kNorthChinaData))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CNorthChinaImport importer;
        const TextImportOutcome outcome = importWith(importer, "a.xyz", c.bytes);
        EXPECT_TRUE(outcome.result);
        EXPECT_TRUE(outcome.messages.isEmpty());
        EXPECT_EQ(outcome.files, QStringList{path("a.xyz")});
        EXPECT_TRUE(outcome.fileReadOnly);
        ASSERT_EQ(outcome.sweeps.size(), 1);
        EXPECT_EQ(outcome.sweeps[0].name, "Sweep 1");
        EXPECT_TRUE(outcome.sweeps[0].readOnly);
        // 15 goes back below 20; "NaN" is skipped; a fifth field ends the data.
        ExpectTextPoints(outcome.sweeps[0].points, {{10, SameInAllChannels(0.1, -2.9670599)},
                                                    {20, SameInAllChannels(1, 3.1415927)},
                                                    {30, SameInAllChannels(1, 2.7925270)},
                                                    {30, SameInAllChannels(1, 0)}});
        // The file is selected before it is made read-only.
        EXPECT_EQ(CollapsedPointMessages(outcome.heard),
                  (QStringList{message::kZemiAllocateFile, message::kGraphSetSelectedFile, message::kGraphSetReadOnly,
                               message::kZemiAllocateSweep, message::kGraphSetReadOnly, message::kZemiNewCurveData,
                               message::kZemiMeasMeasured, message::kGraphRepaint}));
    }
}

TEST_F(TextImportTest, NorthChinaIsKnownByItsSecondLineAlone)
{
    CNorthChinaImport importer;
    const struct
    {
        const char* name;
        QByteArray bytes;
        int format;
    } cases[] = {
        {"a.xyz", NorthChinaSample({}), 0},
        {"b.csv", TextSampleAsUtf16(NorthChinaSample({})), 0},
        {"c.xyz", TextSampleLines({"POWER COMPANY NAME AND SUBSTATION NAME", "x"}), -1},
        {"d.xyz", TextSampleLines({"x", "power company name and substation name"}), -1},
        {"e.xyz", TextSampleLines({"POWER COMPANY NAME AND SUBSTATION NAME"}), -1},
        {"f.xyz", QByteArray(), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(identify(importer, c.name, c.bytes), c.format);
    }
    EXPECT_EQ(importer.Identify(path("missing.xyz").toLower()), -1);
    EXPECT_EQ(importer.GetFilter(0), "North China EPRI Files (*.*)|*.*|");
    EXPECT_EQ(importer.GetFilter(1), "");
}

TEST_F(TextImportTest, NorthChinaRefusesOnlyWhatItCannotReadAndEndsItsDataSilently)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool refused;
        std::vector<float> frequencies;
    } cases[] = {
        {"empty file", QByteArray(), true, {}},
        {"cut off in the header", TextSampleLines({"a", "POWER COMPANY NAME AND SUBSTATION NAME"}), false, {}},
        {"no data", NorthChinaSample({}), false, {}},
        {"an infinite frequency never becomes the last one", NorthChinaSample({"1,inf,0,0", "2,5,0,0", "3,4,0,0", "4,6,0,0"}), false, {5, 6}},
        {"nan in lower case", NorthChinaSample({"1,nan,0,0", "2,5,0,0"}), false, {5}},
        {"equal frequencies", NorthChinaSample({"1,10,0,0", "2,10,0,0"}), false, {10, 10}},
        {"three fields end the data", NorthChinaSample({"1,10,0,0", "2,20,0", "3,30,0,0"}), false, {10}},
        {"empty lines are skipped", NorthChinaSample({"", "1,10,0,0", "", "2,20,0,0"}), false, {10, 20}},
        {"Windows-1252 bytes", NorthChinaSample({"\x80\xff,10,0,0", "1,20\xe9,0,0"}), false, {10, 20}},
        {"UTF-16 of odd length", TextSampleAsUtf16(NorthChinaSample({"1,10,0,0"})) + "\x31", false, {10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CNorthChinaImport importer;
        const TextImportOutcome outcome = importWith(importer, "n.txt", c.bytes);
        EXPECT_EQ(outcome.result, !c.refused);
        if (c.refused) {
            EXPECT_EQ(outcome.messages, QStringList{ImportReadFailureText()});
            EXPECT_TRUE(outcome.heard.isEmpty());
            continue;
        }
        EXPECT_TRUE(outcome.messages.isEmpty());
        ASSERT_EQ(outcome.sweeps.size(), 1);
        std::vector<float> frequencies;
        for (const auto& point : outcome.sweeps[0].points)
            frequencies.push_back(point.frequency);
        EXPECT_EQ(frequencies, c.frequencies);
    }
}

TEST_F(TextImportTest, NorthChinaPhasesComeIntoOneTurnAroundZero)
{
    const double degree = 1 / 57.2957763671875;
    const struct
    {
        float degrees;
        double radians;
    } cases[] = {{190, -170 * degree}, {540, 180 * degree}, {-200, 160 * degree}, {-540, -180 * degree},
                 {180, 180 * degree},  {-180, -180 * degree}, {720 + 45, 45 * degree}, {1e30f, std::fmod(1e30f, 360.0f) * degree}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_NEAR(CNorthChinaImport::WrapPhase(c.degrees), c.radians, 1e-6);
    }
}

TEST_F(TextImportTest, NorthChinaReadsAMillionLines)
{
    QByteArrayList lines;
    for (int i = 0; i < 1000000; ++i)
        lines.append(QByteArray::number(i) + ',' + QByteArray::number(i) + ",0,0");
    ImportSweepLists sweep;
    ASSERT_TRUE(CNorthChinaImport::ReadNorthChinaFile(writeFile("big.txt", NorthChinaSample(lines)), sweep));
    EXPECT_EQ(sweep.frequencies.size(), 1000000);
    EXPECT_EQ(sweep.frequencies.back(), 999999.0f);
}

TEST_F(TextImportTest, TettexXmlMeasurementsBecomeSweeps)
{
    const double pi = std::numbers::pi;
    const QByteArray document = TettexXmlSample(
        "<Measurement Counter=\"1\"><DataList>"
        "<Data f=\"2.5 kHz\"><Value M=\"0\" P=\"180\"/></Data>"
        "<Data f=\"1.2 MHz\"><Value M=\"-20\" P=\"0\"/></Data>"
        "<Data f=\"50\"><Value M=\"0\" P=\"0\"/></Data>"
        "<Data f=\"2.5 KHZ\"><Value M=\"0\" P=\"0\"/></Data>"
        "<Data f=\"3\"/>"
        "<Data f=\"4\"><Value M=\"0\"/></Data>"
        "<Data><Value M=\"0\" P=\"0\"/></Data>"
        "</DataList></Measurement>"
        "<Measurement Counter=\"2\"/>");
    CTettexImport importer;
    const TextImportOutcome outcome = importWith(importer, "t.xml", document);
    EXPECT_TRUE(outcome.result);
    EXPECT_TRUE(outcome.messages.isEmpty());
    EXPECT_EQ(outcome.files, QStringList{path("t.xml")});
    ASSERT_EQ(outcome.sweeps.size(), 2);
    EXPECT_EQ(outcome.sweeps[0].name, "Measurement 1");
    // Channel 0 carries no measurement: 1 and phase 0.
    ExpectTextPoints(outcome.sweeps[0].points, {{2500, {1, 1, 1, 0, pi, pi}},
                                                {1200000, {1, 0.1, 0.1, 0, 0, 0}},
                                                {50, {1, 1, 1, 0, 0, 0}},
                                                {2.5, {1, 1, 1, 0, 0, 0}}});
    EXPECT_EQ(outcome.sweeps[1].name, "Measurement 2");
    EXPECT_TRUE(outcome.sweeps[1].points.empty());
    EXPECT_TRUE(outcome.sweeps[1].readOnly);
    // Only the measurement with a data list is marked measured.
    EXPECT_EQ(outcome.measuredMarks, 1);
    EXPECT_EQ(CollapsedPointMessages(outcome.heard),
              (QStringList{message::kZemiAllocateFile, message::kGraphSetSelectedFile, message::kGraphSetReadOnly,
                           message::kZemiAllocateSweep, message::kGraphSetReadOnly, message::kZemiNewCurveData,
                           message::kZemiMeasMeasured, message::kZemiAllocateSweep, message::kGraphSetReadOnly,
                           message::kGraphRepaint}));
}

TEST_F(TextImportTest, TettexXmlRefusalsSayTheyFailedAndSendNothing)
{
    const QByteArray complete = TettexXmlSample("<Measurement Counter=\"1\"><DataList><Data f=\"1\"><Value M=\"0\" P=\"0\"/></Data></DataList></Measurement>");
    QByteArray deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"no MeasurementList", "<HTAGDOC><Other/></HTAGDOC>"},
        {"another root", "<HTAGDOCS><MeasurementList/></HTAGDOCS>"},
        {"cut off mid-element", complete.left(complete.indexOf("<Data") + 8)},
        {"not XML", "<HTAGDOC"},
        {"deep nesting", "<HTAGDOC><MeasurementList>" + deep},
        {"a text file", TettexCsvSample({"1,2,3"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTettexImport importer;
        const TextImportOutcome outcome = importWith(importer, "t.xml", c.bytes);
        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(outcome.messages, QStringList{ImportReadFailureText()});
        EXPECT_TRUE(outcome.heard.isEmpty());
    }
}

TEST_F(TextImportTest, TettexOddValuesAndAMissingCounter)
{
    const QByteArray document = TettexXmlSample(
        "<Measurement><DataList>"
        "<Data f=\"kHz\"><Value M=\"x\" P=\"\"/></Data>"
        "<Data f=\"nan MHz\"><Value M=\"0\" P=\"0\"/></Data>"
        "<Data f=\"1\xe9\"><Value M=\"1e999\" P=\"0\"/></Data>"
        "</DataList></Measurement>");
    CTettexImport importer;
    const TextImportOutcome outcome = importWith(importer, "odd.xml", document);
    EXPECT_TRUE(outcome.result);
    ASSERT_EQ(outcome.sweeps.size(), 1);
    // A missing counter is an empty text in the name.
    EXPECT_EQ(outcome.sweeps[0].name, "Measurement ");
    // "kHz" alone is 0 Hz; a frequency or magnitude that is no finite number is no point.
    ExpectTextPoints(outcome.sweeps[0].points, {{0, {1, 1, 1, 0, 0, 0}}});
}

TEST_F(TextImportTest, TettexIdentifiesItsTwoKinds)
{
    CTettexImport importer;
    QByteArrayList tenLines(10, "<!-- -->");
    const QByteArray rootOnLine11 = TextSampleLines(tenLines + QByteArrayList{"<HTAGDOC><MeasurementList/></HTAGDOC>"});
    const QByteArray rootOnLine12 = "<?xml version=\"1.0\"?>\r\n" + rootOnLine11;
    const struct
    {
        const char* name;
        QByteArray bytes;
        int format;
    } cases[] = {
        {"a.xml", rootOnLine11, 0},
        {"b.xml", rootOnLine12, -1},
        {"c.csv", TettexCsvSample({}), 1},
        {"d.csv", TextSampleLines({"x", "--- MEASUREMENT ---"}), -1},
        {"e.txt", TettexCsvSample({}), -1},
        {"f.txt", rootOnLine11, -1},
        {"g.xml", "<HTAGDOC" + QByteArray(10 * 1024 * 1024, 'x'), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(identify(importer, c.name, c.bytes), c.format);
    }
    EXPECT_EQ(importer.GetFilter(0), "Tettex Files (*.xml)|*.xml|");
    EXPECT_EQ(importer.GetFilter(1), "Tettex Files (*.csv)|*.csv|");
    EXPECT_EQ(importer.GetFilter(2), "");
    EXPECT_FALSE(importer.Import(path("a.xml"), 2));
}

TEST_F(TextImportTest, TettexTextFileEndsAtTheFirstLineOfAnotherFieldCount)
{
    const double ratio = 0.5011872;
    const double quarter = 1.5707963;
    const struct
    {
        const char* name;
        QByteArray bytes;
        std::vector<ExpectedTextPoint> points;
    } cases[] = {
        {"two fields", TettexCsvSample({"1000,-6,90", "1,2", "2000,0,0"}), {{1000, SameInAllChannels(ratio, quarter)}}},
        {"empty line", TettexCsvSample({"1000,-6,90", "", "2000,0,0"}), {{1000, SameInAllChannels(ratio, quarter)}}},
        {"header lines only", TettexCsvSample({}), {}},
        {"cut off inside the header", TextSampleLines({"--- MEASUREMENT ---"}), {}},
        {"Windows-1252 bytes", TettexCsvSample({"1000\xe9,-6,90\xff"}), {{1000, SameInAllChannels(ratio, quarter)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTettexImport importer;
        const TextImportOutcome outcome = importWith(importer, "m.csv", c.bytes, 1);
        EXPECT_TRUE(outcome.result);
        EXPECT_EQ(outcome.files, QStringList{path("m.csv")});
        ASSERT_EQ(outcome.sweeps.size(), 1);
        EXPECT_EQ(outcome.sweeps[0].name, "Sweep");
        ExpectTextPoints(outcome.sweeps[0].points, c.points);
        EXPECT_EQ(outcome.measuredMarks, 1);
    }
    CTettexImport importer;
    const TextImportOutcome refused = importWith(importer, "x.csv", TextSampleLines({"1000,-6,90"}), 1);
    EXPECT_FALSE(refused.result);
    EXPECT_EQ(refused.messages, QStringList{ImportReadFailureText()});
    EXPECT_TRUE(refused.heard.isEmpty());
}
