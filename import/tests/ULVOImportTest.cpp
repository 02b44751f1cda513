// The ULVO HP4395 importer: trace codes, the frequency grid of the five ranges, one sweep per
// connection with its ranges joined and its phase traces merged, the sweep properties, the test
// file that names a data file, and data files whose counts or sizes do not fit refused before
// anything is sent.
#include "import/tests/BinaryImportFixture.h"

#include "import/ULVOImport.h"

#include <QtCore/QDir>

namespace {

// Entry of format 1, the data file; the test file below is format 0. The last test compares both
// texts with GetFilter, so they have to match the importer's letter for letter.
const QString kUlvoDataEntry = QStringLiteral("ULVO HP4395 (*.dat)|*.dat|");
const QString kUlvoTestEntry = QStringLiteral("ULVO HP4395 (*.tst)|*.tst|");

// Winding 1, tap 5, phase 1: magnitude traces of ranges 1 to 3 (0, -20, -20 dB) and their phase
// partners (90 degrees), behind two header blocks of type 1 and two trailer entries.
UlvoSample UlvoConnectionSample()
{
    // The digits of a code are winding, two for the tap, two for the phase, range and kind:
    // 1050112 is winding 1, tap 05, phase 01, range 1, kind 2. Kind 0 holds magnitudes in dB and
    // kind 2 the phases in degrees that belong to them.
    return UlvoSample{
        .traces = {{1050110, UlvoSampleValues(0)},
                   {1050112, UlvoSampleValues(90)},
                   {1050120, UlvoSampleValues(-20)},
                   {1050122, UlvoSampleValues(90)},
                   {1050130, UlvoSampleValues(-20)},
                   {1050132, UlvoSampleValues(90)}},
        .headerBlocks = {{1, 3}, {1, 0}},
        .trailerEntries = 2,
    };
}

using UlvoProperties = QList<QPair<QString, QString>>;

UlvoProperties UlvoPropertiesOf(const char* phase, const char* tap, const char* winding)
{
    // The order matters, since the lists are compared entry by entry with the properties of the
    // sweep.
    return {{"Phase", phase}, {"Tap", tap}, {"Winding", winding}};
}

} // namespace

// Data files are built by UlvoSampleFile and imported under the data entry; test files are lists
// of lines that only point to a data file. The static helpers for codes, grid and names are
// checked on their own, so a wrong curve can be traced to the step that caused it.
class ULVOImportTest : public BinaryImportTest
{
protected:
    int dataFilter() const { return filterOf(kUlvoDataEntry); }
    int testFilter() const { return filterOf(kUlvoTestEntry); }

    // A test file of the lines given, each ended by CR LF.
    QString writeTestFile(const QString& name, const QStringList& lines)
    {
        QByteArray text;
        // The last line gets its CR LF too, so a list of five lines ends in a line break and still
        // counts as five lines for the importer.
        for (const QString& line : lines)
            text += line.toUtf8() + "\r\n";
        return writeFile(name, text);
    }
};

TEST_F(ULVOImportTest, OneConnectionOfThreeRangesBecomesOneSweepWithItsProperties)
{
    const BinaryImportOutcome outcome = importAs("c.dat", UlvoSampleFile(UlvoConnectionSample()), dataFilter());
    EXPECT_TRUE(outcome.messages.isEmpty());
    // One sweep takes one kZemiFullCurveData although three ranges feed it, so the ranges are
    // joined before sending. The three property messages come after the curve, one each for phase,
    // tap and winding.
    EXPECT_EQ(outcome.steps(),
              StepsOf({message::kZemiAllocateFile, message::kGraphSetReadOnly,
                       message::kGraphSetSelectedFile, message::kZemiAllocateSweep,
                       message::kZemiFullCurveData, message::kGraphSetReadOnly,
                       message::kZemiMeasMeasured, message::kGraphSetSweepProperty,
                       message::kGraphSetSweepProperty, message::kGraphSetSweepProperty,
                       message::kGraphRepaint}));
    EXPECT_EQ(outcome.keyOf(message::kZemiAllocateFile), path("c.dat"));
    // The sweep is allocated under a pattern, not a finished name; its placeholders are the names
    // of the three properties set afterwards.
    EXPECT_EQ(outcome.keyOf(message::kZemiAllocateSweep), "$(Winding), Tap $(Tap), $(Phase)");
    ASSERT_EQ(outcome.sweeps.size(), 1);
    const auto& sweep = outcome.sweeps[0];
    EXPECT_TRUE(sweep.readOnly);
    EXPECT_TRUE(outcome.files[0].readOnly);
    EXPECT_TRUE(legend.isMeasured(sweep.key));
    // Code 105011x gives phase 1, tap 5 and winding 1, which read R, 5 and HV.
    EXPECT_EQ(sweep.properties, UlvoPropertiesOf("R", "5", "HV"));

    const auto& curve = sweep.curve;
    // Range 1 gives all 400 points, range 2 its points 40 to 399 (360) and range 3 its points 39
    // to 399 (361): 400 + 360 + 361 = 1121. The points of a later range that lie below the end of
    // the one before are left out.
    ASSERT_EQ(curve.size(), 1121u);
    EXPECT_FLOAT_EQ(curve.front().frequency, 10);
    EXPECT_FLOAT_EQ(curve.back().frequency, 200000);
    // Segment seams inside a range and the seam of ranges 2 and 3 carry their frequency twice.
    EXPECT_FLOAT_EQ(curve[19].frequency, 100);
    EXPECT_FLOAT_EQ(curve[20].frequency, 100);
    EXPECT_FLOAT_EQ(curve[399].frequency, 2000);
    // Range 1 ends at 2000 Hz. Range 2 has no point at exactly that frequency, so it goes on with
    // its point 40 at 2016.9492 Hz.
    EXPECT_FLOAT_EQ(curve[400].frequency, 2016.9492f);
    EXPECT_FLOAT_EQ(curve[759].frequency, 20000);
    // Point 39 of range 3 lies exactly on the 20000 Hz where range 2 ended. An equal frequency is
    // kept, and so it appears twice.
    EXPECT_FLOAT_EQ(curve[760].frequency, 20000);
    for (std::size_t k = 0; k < curve.size(); ++k) {
        const auto& v = curve[k].values;
        ASSERT_EQ(v.size(), 6u);
        // The first 400 points come from range 1 at 0 dB, the rest from ranges 2 and 3 at -20 dB,
        // which is ratio 0.1.
        const float ratio = k < 400 ? 1.0f : 0.1f;
        EXPECT_FLOAT_EQ(v[0], 1.0f);
        EXPECT_FLOAT_EQ(v[1], ratio) << k;
        EXPECT_FLOAT_EQ(v[2], ratio) << k;
        EXPECT_FLOAT_EQ(v[3], 0.0f);
        // 90 degrees in radians. It holds over the whole curve only if each range took the phases
        // of its own partner and dropped the same points from both.
        EXPECT_FLOAT_EQ(v[4], 1.5707963f) << k;
        EXPECT_FLOAT_EQ(v[5], 1.5707963f) << k;
        // Not strictly rising, because the seams repeat a frequency.
        if (k > 0)
            EXPECT_GE(curve[k].frequency, curve[k - 1].frequency) << k;
    }
}

TEST_F(ULVOImportTest, TracesOfAFileBecomeTheirSweeps)
{
    struct ExpectedSweep
    {
        // Number of points of the whole sweep, after ranges are joined.
        std::size_t points;
        float firstHz;
        // Phase of channel 1 at the last point, in radians; 0 where no phase value reaches that
        // far.
        float lastPhase;
        UlvoProperties properties;
    };
    // Ranges join only when they follow each other: 1 and 3 without 2 become two sweeps of the
    // same properties. A trace gives as many points as it has values, up to the 400 of the grid,
    // so 450 values give 400. A phase trace may come before its magnitude trace, but alone it
    // makes no sweep. A short range followed by the next gives 10 + 360 = 370 points.
    const struct
    {
        const char* name;
        std::vector<UlvoSampleTrace> traces;
        std::vector<ExpectedSweep> sweeps;
    } cases[] = {
        {"negative code", {{-1050110, UlvoSampleValues(0)}}, {{400, 10, 0, UlvoPropertiesOf("R", "-5", "HV")}}},
        {"ranges 1 and 3 without 2",
         {{1050110, UlvoSampleValues(0)}, {1050130, UlvoSampleValues(0)}},
         {{400, 10, 0, UlvoPropertiesOf("R", "5", "HV")}, {400, 500, 0, UlvoPropertiesOf("R", "5", "HV")}}},
        {"range 2 alone", {{1050120, UlvoSampleValues(0)}}, {{400, 50, 0, UlvoPropertiesOf("R", "5", "HV")}}},
        {"no phase partner", {{2120110, UlvoSampleValues(0)}}, {{400, 10, 0, UlvoPropertiesOf("R", "12", "LV")}}},
        {"phase trace first",
         {{3010312, UlvoSampleValues(90)}, {3010310, UlvoSampleValues(0)}},
         {{400, 10, 1.5707963f, UlvoPropertiesOf("T", "1", "Tertiary")}}},
        {"phase traces alone", {{1050112, UlvoSampleValues(90)}}, {}},
        {"ten values", {{1050110, UlvoSampleValues(0, 10)}}, {{10, 10, 0, UlvoPropertiesOf("R", "5", "HV")}}},
        // The next range still starts behind the short range's last grid point, 2000 Hz.
        {"short range joined",
         {{1050110, UlvoSampleValues(0, 10)}, {1050120, UlvoSampleValues(0)}},
         {{370, 10, 0, UlvoPropertiesOf("R", "5", "HV")}}},
        {"values beyond the grid", {{1050110, UlvoSampleValues(0, 450)}}, {{400, 10, 0, UlvoPropertiesOf("R", "5", "HV")}}},
        {"short phase partner",
         {{1050110, UlvoSampleValues(0)}, {1050112, UlvoSampleValues(90, 3)}},
         {{400, 10, 0, UlvoPropertiesOf("R", "5", "HV")}}},
        {"range 7 at 0 Hz", {{9050270, UlvoSampleValues(0)}}, {{400, 0, 0, UlvoPropertiesOf("S", "5", "User def. 5")}}},
        {"most negative code",
         {{std::numeric_limits<qint32>::min(), UlvoSampleValues(0)}},
         {{400, 0, 0, UlvoPropertiesOf("?", "-14", "LV")}}},
        {"no traces", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BinaryImportOutcome outcome = importAs("t.dat", UlvoSampleFile({.traces = c.traces}), dataFilter());
        EXPECT_TRUE(outcome.messages.isEmpty());
        // The file is there in every case, even with no traces or with phase traces alone, where
        // it stays without sweeps.
        ASSERT_EQ(outcome.files.size(), 1);
        ASSERT_EQ(outcome.sweeps.size(), qsizetype(c.sweeps.size()));
        for (std::size_t s = 0; s < c.sweeps.size(); ++s) {
            const auto& sweep = outcome.sweeps[qsizetype(s)];
            // Has to stop the test on a mismatch, as front() and back() need a curve that is not
            // empty.
            ASSERT_EQ(sweep.curve.size(), c.sweeps[s].points) << s;
            EXPECT_FLOAT_EQ(sweep.curve.front().frequency, c.sweeps[s].firstHz) << s;
            EXPECT_FLOAT_EQ(sweep.curve.back().values[4], c.sweeps[s].lastPhase) << s;
            EXPECT_EQ(sweep.properties, c.sweeps[s].properties) << s;
        }
    }
}

TEST_F(ULVOImportTest, DataFilesWhoseCountsOrSizesDoNotFitAreRefusedBeforeAnythingIsSent)
{
    // The damaged samples below are copies of this one with a single count changed, so each
    // refusal comes from that count alone.
    const QByteArray whole = UlvoSampleFile(UlvoConnectionSample());
    UlvoSample tooMany = UlvoConnectionSample();
    tooMany.traceCount = 501;
    UlvoSample negativeTraces = UlvoConnectionSample();
    negativeTraces.traceCount = -1;
    UlvoSample negativeCount = UlvoConnectionSample();
    negativeCount.traces[1].count = -1;
    UlvoSample beyondTheEnd = UlvoConnectionSample();
    // One more than the 400 values the last trace has, so the count runs just past the end of the
    // file.
    beyondTheEnd.traces[5].count = 401;
    UlvoSample hugeCount = UlvoConnectionSample();
    // Added to the counts of the other traces, this goes beyond what 32 signed bits hold, so a
    // size check done in that width would go wrong.
    hugeCount.traces[0].count = std::numeric_limits<qint32>::max();
    UlvoSample hugeTrailer = UlvoConnectionSample();
    // The largest unsigned count, which would turn into -1 if it were read as signed.
    hugeTrailer.trailerCount = 0xFFFFFFFFu;
    // Announces one trailer entry and holds none.
    UlvoSample trailerPastTheEnd{.trailerCount = 1};
    // The cases go from wrong counts to files cut at several places: within the items of a header
    // block, one byte before the end, within the header, and after the ten magic bytes. The last
    // has an x where the magic needs its closing NUL.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"N = 501", UlvoSampleFile(tooMany)},
        {"N = -1", UlvoSampleFile(negativeTraces)},
        {"a count of -1", UlvoSampleFile(negativeCount)},
        {"counts beyond the end", UlvoSampleFile(beyondTheEnd)},
        {"a count of 2^31 - 1", UlvoSampleFile(hugeCount)},
        {"M = FFFFFFFF", UlvoSampleFile(hugeTrailer)},
        {"trailer entry past the end", UlvoSampleFile(trailerPastTheEnd)},
        {"type-1 block of 65535 items past the end", UlvoSampleFile({.headerBlocks = {{1, 65535}}}).left(4022 + 4 + 100)},
        {"values cut off", whole.left(whole.size() - 1)},
        {"header cut off", whole.left(4018)},
        {"magic alone", whole.left(10)},
        {"byte 9 not NUL", UlvoSampleFile({.traces = {{1050110, UlvoSampleValues(0)}}, .magic = QByteArray("FRA   3.0x")})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused(importAs("bad.dat", c.bytes, dataFilter()));
        // The reader refuses the bytes on its own, so the refusal does not depend on the file's
        // name or the chosen entry.
        EXPECT_FALSE(CULVOImport::ReadTraces(c.bytes).has_value());
    }
    CULVOImport importer;
    writeFile("magic.dat", UlvoSampleFile({.magic = QByteArray("FRA   3.0x")}));
    EXPECT_EQ(importer.Identify(path("magic.dat").toLower()), -1);
    // Bytes after the values are not read.
    EXPECT_EQ(importAs("more.dat", whole + QByteArray(99, '\x7f'), dataFilter()).sweeps.size(), 1);
}

TEST_F(ULVOImportTest, TwoImportsInARowGiveTheSameSweepsAndKeepNoTraces)
{
    // One importer serves both runs on purpose: traces kept from the first would show up in the
    // second as further points or sweeps.
    CULVOImport importer;
    const QString file = writeFile("twice.dat", UlvoSampleFile(UlvoConnectionSample()));
    QList<std::size_t> sizes;
    for (int run = 0; run < 2; ++run) {
        legend.closeAllFiles();
        // Format 1 is the data file, called directly without the filter list.
        ASSERT_TRUE(importer.Import(file, 1));
        EXPECT_TRUE(importer.Traces().empty());
        const auto sweeps = legend.sweeps();
        ASSERT_EQ(sweeps.size(), 1);
        sizes.append(sweeps[0].curve.size());
    }
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(sizes, (QList<std::size_t>{1121, 1121}));
}

TEST_F(ULVOImportTest, TraceCodesAreReadByCharacterPosition)
{
    // Positions count from the left without padding, and the kind is the last character: 105 is
    // winding 1, tap 05 and kind 5, with nothing left for phase and range, which become 0. In
    // 123456789 the kind is 9, not the seventh digit. A minus sign moves to the tap and takes no
    // position, so the most negative code gives winding 2 and tap -14.
    const struct
    {
        qint32 code;
        int winding, tap, phase, range, kind;
    } cases[] = {
        {1050112, 1, 5, 1, 1, 2},
        {-1050112, 1, -5, 1, 1, 2},
        {9999999, 9, 99, 99, 9, 9},
        {105, 1, 5, 0, 0, 5},
        {7, 7, 0, 0, 0, 7},
        {0, 0, 0, 0, 0, 0},
        {123456789, 1, 23, 45, 6, 9},
        {std::numeric_limits<qint32>::min(), 2, -14, 74, 8, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const tagTRACE_DATA trace = CULVOImport::SplitTraceCode(c.code);
        EXPECT_EQ(trace.winding, c.winding);
        EXPECT_EQ(trace.tap, c.tap);
        EXPECT_EQ(trace.phase, c.phase);
        EXPECT_EQ(trace.range, c.range);
        EXPECT_EQ(trace.kind, c.kind);
    }
}

TEST_F(ULVOImportTest, FrequencyGridStepsAndNames)
{
    // Points 19 and 20 of range 1 both lie on 100 Hz, where one segment ends and the next begins.
    // Range 5 is even: point 1 at 50000 Hz plus 398 steps of 25000 Hz gives 10 MHz at point 399.
    // Ranges 0, 6 and 7 have no grid and give 0 Hz.
    const struct
    {
        int range;
        int index;
        float hz;
    } points[] = {
        {1, 0, 10},      {1, 19, 100},      {1, 20, 100},     {1, 399, 2000},     {2, 0, 50},
        {2, 19, 1000},   {2, 40, 2016.9492f}, {2, 399, 20000}, {3, 39, 20000},     {3, 399, 200000},
        {4, 99, 500000}, {4, 399, 2000000}, {5, 1, 50000},    {5, 399, 10000000}, {0, 5, 0},
        {6, 5, 0},       {7, 399, 0},
    };
    for (const auto& p : points)
        EXPECT_FLOAT_EQ(CULVOImport::PointFrequency(p.range, p.index), p.hz) << p.range << "/" << p.index;

    EXPECT_FLOAT_EQ(CULVOImport::RangeStep(1, 398), 5.0f);
    EXPECT_FLOAT_EQ(CULVOImport::RangeStep(5, 399), 25000.0f);
    // An unknown range has step 0, and so has index 0 of a known one.
    EXPECT_EQ(CULVOImport::RangeStep(6, 400), 0.0f);
    EXPECT_EQ(CULVOImport::RangeStep(1, 0), 0.0f);

    // Codes 5 to 14 are the user-defined windings, numbered code - 4: 5 is the first and 14 the
    // tenth. Outside 1 to 14, negative codes included, the name is Unknown.
    const std::pair<int, const char*> windings[] = {{1, "HV"},           {2, "LV"},           {3, "Tertiary"},
                                                    {4, "Transfers"},    {5, "User def. 1"},  {14, "User def. 10"},
                                                    {15, "Unknown"},     {0, "Unknown"},      {-1, "Unknown"}};
    for (const auto& [code, name] : windings)
        EXPECT_EQ(CULVOImport::WindingName(code), name) << code;
    const std::pair<int, const char*> phases[] = {{1, "R"}, {2, "S"}, {3, "T"}, {0, "?"}, {4, "?"}};
    for (const auto& [code, name] : phases)
        EXPECT_EQ(CULVOImport::PhaseName(code), name) << code;
}

TEST_F(ULVOImportTest, TestFileImportsTheDataFileItsFifthLineNames)
{
    const QString data = writeFile("named.dat", UlvoSampleFile(UlvoConnectionSample()));
    const QString folder = path("folder.dat");
    // A folder whose name ends like a data file, so that the name alone cannot get it accepted.
    ASSERT_TRUE(QDir().mkpath(folder));
    CULVOImport importer;
    // Only the fifth line decides, and at least six lines are needed; the fourth may be a path,
    // any text or empty. What the fifth line names has to be a data file that exists, so a folder,
    // a missing file and the test file itself are refused.
    const struct
    {
        const char* name;
        QStringList lines;
        bool accepted;
    } cases[] = {
        {"six lines", {"a", "b", "c", path("side"), data, "f"}, true},
        {"more lines", {"a", "b", "c", "", data, "", "g", "h"}, true},
        {"five lines only", {"a", "b", "c", path("side"), data}, false},
        {"a folder", {"a", "b", "c", "d", folder, "f"}, false},
        {"itself", {"a", "b", "c", "d", path("t.tst"), "f"}, false},
        {"a missing file", {"a", "b", "c", "d", path("missing.dat"), "f"}, false},
        {"empty", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeTestFile("t.tst", c.lines);
        // Identifying already follows the fifth line: a test file whose data file cannot be used
        // answers -1, not 0.
        EXPECT_EQ(importer.Identify(path("t.tst").toLower()), c.accepted ? 0 : -1);
        const BinaryImportOutcome outcome = importExisting("t.tst", testFilter());
        if (!c.accepted) {
            ExpectRefused(outcome);
            continue;
        }
        EXPECT_TRUE(outcome.messages.isEmpty());
        // The file is the data file, under its own full path.
        EXPECT_EQ(outcome.keyOf(message::kZemiAllocateFile), data);
        ASSERT_EQ(outcome.sweeps.size(), 1);
        EXPECT_EQ(outcome.sweeps[0].curve.size(), 1121u);
    }
    // The test file comes first under "All Supported Files"; a data file alone is format 1.
    writeTestFile("u.tst.dat", {"a", "b", "c", "d", data, "f"});
    // The name ends in .dat and the answer is still 0, the test file's format.
    EXPECT_EQ(importer.Identify(path("u.tst.dat").toLower()), 0);
    EXPECT_EQ(importer.Identify(path("named.dat").toLower()), 1);
    EXPECT_EQ(importer.Identify(path("named.txt")), -1);
}

TEST_F(ULVOImportTest, FormatsAndTheirFilters)
{
    CULVOImport importer;
    EXPECT_EQ(importer.GetFormatCount(), 2);
    EXPECT_EQ(importer.GetFilter(0), kUlvoTestEntry);
    EXPECT_EQ(importer.GetFilter(1), kUlvoDataEntry);
    EXPECT_EQ(importer.GetFilter(2), "");
    // The content is a good data file; only the format number 2, one past the last, makes the call
    // fail. It returns false without showing a message or leaving a file in the legend.
    EXPECT_FALSE(importer.Import(writeFile("x.dat", UlvoSampleFile(UlvoConnectionSample())), 2));
    EXPECT_TRUE(prompt->asked().isEmpty());
    EXPECT_TRUE(legend.files().isEmpty());
}
