// The TDT importer: the fixed 688-byte TDT 4 file as one whole curve, the TDT 5 and TDT 6 text
// lines point by point, the identification of the three formats, and refusals that say so.
#include "import/tests/BinaryImportFixture.h"

#include "import/TDTImport.h"

#include <QtCore/QStringEncoder>

namespace {

// These entries serve twice: filterOf turns them into the filter index an import is run with, and
// the last test compares them with GetFilter(0) to GetFilter(2). A changed filter text in the
// importer therefore has to be changed here too.
const QString kTdt4Entry = QStringLiteral("TDT 4 Files (*.dat)|*.dat|");
const QString kTdt5Entry = QStringLiteral("TDT 5 Files (*.csv)|*.csv|");
const QString kTdt6Entry = QStringLiteral("TDT 6 Files (*.csv)|*.csv|");

// One expected point of a text line: Hz, channels 1 and 2, phases 1 and 2.
struct TdtLinePoint
{
    // In Hz, while the lines give kHz: 10 in the text is 10000 here.
    float hz;
    // A linear ratio, 10 to the power dB/20: -3.5 dB gives 0.6683439 and 0 dB gives 1. The same
    // number is expected in channels 1 and 2.
    float ratio;
    // Radians, while the lines give degrees: 45 becomes 0.7853981. A line whose phase is not taken
    // has 0 here.
    float radians;
};

} // namespace

// Most tests write sample bytes, import them under a chosen filter and look at the outcome.
// Identify, ReadTdt4, IdentifyText and SweepNameOfPath are also called directly, so that a failure
// there can be told from one in the import as a whole.
class TDTImportTest : public BinaryImportTest
{
protected:
    // The one sweep's points after importing the bytes under the filter.
    std::vector<tagRAWPOINT_DATA> importedPoints(const QString& name, const QByteArray& bytes, int filterIndex)
    {
        const BinaryImportOutcome outcome = importAs(name, bytes, filterIndex);
        EXPECT_TRUE(outcome.messages.isEmpty());
        EXPECT_EQ(outcome.sweeps.size(), 1);
        // The checks above only record a failure and go on, so a refused import has to end in an
        // empty curve here instead of an index into an empty list.
        return outcome.sweeps.isEmpty() ? std::vector<tagRAWPOINT_DATA>{} : outcome.sweeps[0].curve;
    }

    // Checks the points a table of text lines gave: each line one point or none.
    void expectLinePoints(const std::vector<tagRAWPOINT_DATA>& points, const std::vector<std::optional<TdtLinePoint>>& lines)
    {
        // Lines without a point are dropped while the order of the rest is kept. The index printed
        // on a failure thus counts points, not lines: in the TDT 5 test the line of many fields is
        // the eighth line but point 3.
        std::vector<TdtLinePoint> expected;
        for (const auto& line : lines) {
            if (line)
                expected.push_back(*line);
        }
        // Must be an ASSERT: the loop indexes both vectors with one counter.
        ASSERT_EQ(points.size(), expected.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const auto& v = points[i].values;
            EXPECT_FLOAT_EQ(points[i].frequency, expected[i].hz) << i;
            // Values 0 to 2 are magnitudes and 3 to 5 phases. Channel 0 is the reference with
            // ratio 1 and phase 0; channels 1 and 2 both carry the measured value.
            EXPECT_FLOAT_EQ(v[0], 1.0f) << i;
            EXPECT_FLOAT_EQ(v[1], expected[i].ratio) << i;
            EXPECT_FLOAT_EQ(v[2], expected[i].ratio) << i;
            EXPECT_FLOAT_EQ(v[3], 0.0f) << i;
            EXPECT_FLOAT_EQ(v[4], expected[i].radians) << i;
            EXPECT_FLOAT_EQ(v[5], expected[i].radians) << i;
        }
    }
};

TEST_F(TDTImportTest, Tdt4ValuesBecomeOneWholeCurveOnTheFixedGrid)
{
    const BinaryImportOutcome outcome =
        importAs("t4.dat", Tdt4SampleFile({0, 32767, -32768}, "T1 HV-LV"), filterOf(kTdt4Entry));
    EXPECT_TRUE(outcome.messages.isEmpty());
    // The curve goes over in a single kZemiFullCurveData, after the file and the sweep exist. The
    // two read-only messages match the two flags checked below, one on the sweep and one on the
    // file.
    EXPECT_EQ(outcome.steps(),
              StepsOf({message::kZemiAllocateFile, message::kZemiAllocateSweep,
                       message::kGraphSetSelectedFile, message::kGraphSetReadOnly,
                       message::kGraphSetReadOnly, message::kZemiFullCurveData,
                       message::kZemiMeasMeasured, message::kGraphRepaint}));
    EXPECT_EQ(outcome.keyOf(message::kZemiAllocateFile), path("t4.dat"));
    ASSERT_EQ(outcome.sweeps.size(), 1);
    EXPECT_EQ(outcome.sweeps[0].name, "T1 HV-LV");
    EXPECT_TRUE(outcome.sweeps[0].readOnly);
    EXPECT_TRUE(outcome.files[0].readOnly);
    const auto& curve = outcome.sweeps[0].curve;
    ASSERT_EQ(curve.size(), 301u);
    // The ratios fit dB = value * 60 / 32767 - 20: 0 gives -20 dB or 0.1, 32767 gives 40 dB or
    // 100, and -32768 gives -80.0018 dB, just below 1e-4. The last entry stands for the points
    // after the three given values, which are expected to read like a raw 0.
    const float ratios[] = {0.1f, 100.0f, 9.997892e-5f, 0.1f};
    for (std::size_t k = 0; k < curve.size(); ++k) {
        // Exact equality is possible because each grid frequency is a whole number that a float
        // holds exactly. The last one is 1000 + 3330 * 300 = 1000000 Hz.
        EXPECT_EQ(curve[k].frequency, 1000.0f + 3330.0f * float(k)) << k;
        const auto& v = curve[k].values;
        EXPECT_FLOAT_EQ(v[0], 1.0f);
        // The index stays at 3 from the fourth point on, so one table covers all 301 points.
        EXPECT_FLOAT_EQ(v[1], ratios[std::min<std::size_t>(k, 3)]) << k;
        EXPECT_FLOAT_EQ(v[2], ratios[std::min<std::size_t>(k, 3)]) << k;
        EXPECT_EQ(v[3], 0.0f);
        EXPECT_EQ(v[4], 0.0f);
        EXPECT_EQ(v[5], 0.0f);
    }
    EXPECT_EQ(curve.back().frequency, 1000000.0f);
}

TEST_F(TDTImportTest, Tdt4NamesSizesAndAnyContent)
{
    // The name ends at 20 characters or at the first NUL, whichever comes first. Byte E9 alone is
    // not valid UTF-8 and has to come out as one accented letter. The array with a NUL inside
    // needs its length given, as the constructor would otherwise stop at the NUL.
    const struct
    {
        const char* name;
        QByteArray field;
        QString sweep;
    } names[] = {
        {"21 name bytes", QByteArray("ABCDEFGHIJKLMNOPQRSTU"), "ABCDEFGHIJKLMNOPQRST"},
        {"empty", QByteArray(), ""},
        {"NUL inside", QByteArray("AB\0CD", 5), "AB"},
        {"8-bit text", QByteArray("Caf\xE9"), QString::fromUtf8("Caf\xC3\xA9")},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.name);
        const BinaryImportOutcome outcome = importAs("n.dat", Tdt4SampleFile({}, c.field), filterOf(kTdt4Entry));
        ASSERT_EQ(outcome.sweeps.size(), 1);
        EXPECT_EQ(outcome.sweeps[0].name, c.sweep);
    }

    // Any 688 bytes are a TDT 4 file; every value is finite whatever they hold.
    QByteArray noise(688, '\0');
    // The factor 131 is odd, so 256 bytes in a row run through all 256 byte values; 688 bytes hold
    // each of them at least twice.
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 131 + 7) & 0xFF);
    // Imported under all supported files, so the format has to be found from the file itself
    // before the 301 points can appear.
    EXPECT_EQ(importedPoints("noise.dat", noise, kAllSupportedFiles).size(), 301u);

    CTDTImport importer;
    // One byte less and one byte more than 688, and an empty file. Each size is refused on three
    // ways: when identifying, when importing under the TDT 4 entry, and in the reader itself.
    for (const qsizetype size : {0, 687, 689}) {
        SCOPED_TRACE(size);
        writeFile("s.dat", QByteArray(size, '\0'));
        EXPECT_EQ(importer.Identify(path("s.dat").toLower()), -1);
        ExpectRefused(importExisting("s.dat", filterOf(kTdt4Entry)));
        EXPECT_FALSE(CTDTImport::ReadTdt4(QByteArray(size, '\0')).has_value());
    }
    ExpectRefused(importExisting("missing.dat", filterOf(kTdt4Entry)));
}

TEST_F(TDTImportTest, Tdt5LinesWithTheirFields)
{
    // This line has 10002 fields. Like the line of four fields, it gives a point without phase:
    // the third field counts as a phase only when there are exactly three.
    QByteArray manyFields = "10,-3.5";
    for (int i = 0; i < 10000; ++i)
        manyFields += ",45";
    const TdtLinePoint full{10000, 0.6683439f, 0.7853981f};
    const TdtLinePoint noPhase{10000, 0.6683439f, 0};
    // Each line here stands at the same place as its entry in the list of expected points below.
    // Fewer than two fields give no point, and neither does the line with a semicolon. Text that
    // is no number reads as 0, so "x,y,z" is a point at 0 Hz with 0 dB, which is ratio 1.
    const BinaryImportOutcome outcome = importAs(
        "T1.HV.csv",
        Tdt5SampleFile({"10,-3.5,45", "10,-3.5", "10,-3.5,45,1", "1;2,3", "5", "", ",", manyFields.constData(),
                        "2,5kHz,0", "x,y,z", "10,-3.5,", "1e999,0"}),
        filterOf(kTdt5Entry));
    EXPECT_TRUE(outcome.messages.isEmpty());
    // Unlike TDT 4, no kZemiFullCurveData is expected among the steps.
    EXPECT_EQ(outcome.steps(),
              StepsOf({message::kZemiAllocateFile, message::kZemiAllocateSweep,
                       message::kGraphSetSelectedFile, message::kGraphSetReadOnly,
                       message::kGraphSetReadOnly, message::kZemiMeasMeasured, message::kGraphRepaint}));
    EXPECT_EQ(outcome.keyOf(message::kZemiAllocateFile), path("T1.HV.csv"));
    ASSERT_EQ(outcome.sweeps.size(), 1);
    EXPECT_EQ(outcome.sweeps[0].name, "T1.HV");
    expectLinePoints(outcome.sweeps[0].curve,
                     {full, noPhase, noPhase, std::nullopt, std::nullopt, std::nullopt, std::nullopt, noPhase,
                      // "2,5kHz,0": the decimal comma splits the field; "5kHz" reads 5 dB.
                      TdtLinePoint{2000, 1.7782794f, 0}, TdtLinePoint{0, 1, 0},
                      // A trailing comma closes no field.
                      noPhase,
                      // 1e999 kHz is no finite frequency: the point is left out.
                      std::nullopt});
}

TEST_F(TDTImportTest, Tdt6LinesLoseTheirQuotesAndNeedExactlyTwoFields)
{
    const TdtLinePoint point{10000, 0.6683439f, 0};
    // Quotes make no difference, as the first two lines give the same point. A third field, which
    // TDT 5 would take as the phase, makes a TDT 6 line give none.
    const std::vector<tagRAWPOINT_DATA> points = importedPoints(
        "six.csv", Tdt6SampleFile({"\"10\",\"-3.5\"", "10,-3.5", "\"10\",\"-3.5\",\"45\"", "\"1;0\",\"0\"", "10"}),
        filterOf(kTdt6Entry));
    expectLinePoints(points, {point, point, std::nullopt, std::nullopt, std::nullopt});

    // Line 2 naming TDT 6 is the other way to say it.
    const QByteArray marked = "any\r\nTDT6 data\r\n\"20\",\"0\"\r\n";
    expectLinePoints(importedPoints("marked.csv", marked, filterOf(kTdt6Entry)), {TdtLinePoint{20000, 1, 0}});
}

TEST_F(TDTImportTest, TextFilesAreIdentifiedByTheirFirstTwoLines)
{
    CTDTImport importer;
    const QByteArray header = "\"Frequency(kHz)\",\"dB\",\"1.0\",\"999.001\",\"1000\"";
    const struct
    {
        const char* name;
        QByteArray text;
        int format;
    } cases[] = {
        {"TDT_1_DATA", "x\nTDT_1_DATA\n", 1},
        {"TDT5_1_DATA", "x\n;TDT5_1_DATA;\n", 1},
        {"TDT6 and TDT5_1_DATA", "x\nTDT6 TDT5_1_DATA\n", 1},
        {"TDT6", "x\nTDT6\n", 2},
        {"header on line 1", header + "\nTDT5_1_DATA\n", 2},
        {"header inside line 1", "a," + header + ",b\n", 2},
        {"header with blanks", "\"Frequency(kHz)\", \"dB\",\"1.0\",\"999.001\",\"1000\"\nx\n", -1},
        {"one line", "TDT5_1_DATA\n", -1},
        {"empty", "", -1},
        {"lower case", "x\ntdt6\n", -1},
        {"UTF-16", QByteArray(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.text;
        // Empty text with format 1 stands for the UTF-16 case, whose bytes are made here. The case
        // named "empty" expects -1 and so really writes an empty file.
        if (bytes.isEmpty() && c.format == 1) {
            QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
            bytes = utf16(QStringLiteral("x\r\nTDT5_1_DATA\r\n10,-3.5,45\r\n"));
        }
        writeFile("i.csv", bytes);
        EXPECT_EQ(importer.Identify(path("i.csv").toLower()), c.format);
        EXPECT_EQ(CTDTImport::IdentifyText(path("i.csv")), c.format);
    }
    // The UTF-16 file left by the last case is read like an 8-bit one.
    const BinaryImportOutcome outcome = importExisting("i.csv", filterOf(kTdt5Entry));
    ASSERT_EQ(outcome.sweeps.size(), 1);
    expectLinePoints(outcome.sweeps[0].curve, {TdtLinePoint{10000, 0.6683439f, 0.7853981f}});
}

TEST_F(TDTImportTest, SweepNameIsTheFileNameWithoutFolderAndExtension)
{
    // The name runs from the last slash or backslash to the last dot. With no dot behind the last
    // separator the result is empty, so "name" gives no name, and the dot in the folder "a.b" does
    // not help.
    const std::pair<const char*, const char*> cases[] = {
        {"/x/T1.HV.csv", "T1.HV"}, {"/x/a.csv", "a"},   {"/x/a.b/name", ""}, {"name", ""},
        {"C:\\d\\t.csv", "t"},     {"/x/.csv", ""},     {"/x/a.", "a"},
    };
    // The name path hides the fixture's path() inside this loop.
    for (const auto& [path, name] : cases)
        EXPECT_EQ(CTDTImport::SweepNameOfPath(QString::fromLatin1(path)), name) << path;
}

TEST_F(TDTImportTest, FilesOfAnotherKindAreRefusedWithTheMessage)
{
    // The chosen entry has to agree with the content: a well-formed TDT 5 file is still refused
    // under the TDT 6 entry, and the other way round.
    const struct
    {
        const char* name;
        const char* file;
        QByteArray bytes;
        const QString& entry;
    } cases[] = {
        {"TDT 5 under TDT 6", "a.csv", Tdt5SampleFile({"10,0"}), kTdt6Entry},
        {"TDT 6 under TDT 5", "b.csv", Tdt6SampleFile({"10,0"}), kTdt5Entry},
        {"one line", "c.csv", "TDT5_1_DATA\r\n", kTdt5Entry},
        {"no marker", "d.csv", "x\r\ny\r\n10,0\r\n", kTdt5Entry},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused(importAs(c.file, c.bytes, filterOf(c.entry)));
    }
    ExpectRefused(importExisting("missing.csv", filterOf(kTdt5Entry)));

    CTDTImport importer;
    EXPECT_EQ(importer.GetFormatCount(), 3);
    EXPECT_EQ(importer.GetFilter(0), kTdt4Entry);
    EXPECT_EQ(importer.GetFilter(1), kTdt5Entry);
    EXPECT_EQ(importer.GetFilter(2), kTdt6Entry);
    EXPECT_EQ(importer.GetFilter(3), "");
    // The file itself is good TDT 5; only format 3, one past the last, makes the import fail. The
    // legend is checked before the next import, which does leave a file in it.
    EXPECT_FALSE(importer.Import(writeFile("e.csv", Tdt5SampleFile({"10,0"})), 3));
    EXPECT_TRUE(legend.files().isEmpty());
    // A file without points still becomes a file with one empty sweep.
    const BinaryImportOutcome empty = importAs("empty.csv", Tdt5SampleFile({}), filterOf(kTdt5Entry));
    EXPECT_TRUE(empty.messages.isEmpty());
    ASSERT_EQ(empty.sweeps.size(), 1);
    EXPECT_TRUE(empty.sweeps[0].curve.empty());
}
