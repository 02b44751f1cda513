// The hand-over of an imported file to the legend and the file store, through the real legend and
// the real store, with one journal of every message in the order sent.
#include "import/tests/ImportFixture.h"

#include "import/ImportHandOver.h"
#include "import/tests/ImportSamples.h"

#include "common/messages/DataMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/ZemiMessages.h"
#include "common/text/ZEMINumbers.h"

#include <cmath>
#include <limits>

namespace {

// Runs the import hand-over against a legend and a store and compares what they hold afterwards
// with the journal of messages. Two tests send a whole file through HandOverWithNameplate or
// HandOverWithoutNameplate and fix the message order; others call CImportHandOver step by step.
// The keys set the order of calls: AllocateFile answers the file key, AllocateSweep needs it and
// answers the sweep key, and SendPoint or SendCurve needs that one. The last test repeats the
// whole hand-over with nothing on the bus to answer with a key.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Keeps the journal's order and its repeats, so a message sent twice is listed twice. Names
// outside the given list are dropped, so other traffic on the bus cannot upset an exact
// comparison.
QStringList NamesOf(const QList<testing_kit::LegendRecorder::Heard>& journal, const QStringList& only)
{
    QStringList names;
    for (const auto& heard : journal) {
        if (only.contains(heard.name))
            names.append(heard.name);
    }
    return names;
}

// Every message name the hand-over sends.
const QStringList kHandOverMessages{
    message::kZemiAllocateFile,       message::kGraphSetReadOnly,     message::kZemiAllocateSweep,
    message::kZemiNewCurveData,       message::kZemiFullCurveData,    message::kDataCreateFile,
    message::kDataBeginTransaction,   message::kDataSetAllNameplateData, message::kDataEndTransaction,
    message::kDataCommitFile,         message::kGraphSetSelectedFile, message::kZemiMeasMeasured,
    message::kGraphRepaint,           message::kZemiCloseFile};

// Adds nothing to ImportBusTest; it only gives these tests a suite name of their own, as the
// manager tests use ImportBusTest directly.
class HandOverTest : public ImportBusTest
{
};

} // namespace

TEST_F(HandOverTest, TheStandardSequenceMakesAReadOnlyFileWithItsNameplateInTheStore)
{
    // The lists differ in length on purpose: the third frequency and the third phase have no
    // magnitude, so two points are expected, not three.
    const ImportSweepLists sweep{{100, 200, 300}, {1.0, 0.5}, {0.1, 0.2, 0.3}};
    ASSERT_TRUE(HandOverWithNameplate(path(QStringLiteral("dir/Test 1.xml")), SampleImportNameplate(), sweep));

    // The comparison is exact, so it also shows what is not sent: the list of names holds the end
    // of the transaction, the commit, the full curve and the closing of the file, and none of them
    // may turn up here. The read-only message comes twice, first for the file and then for its
    // sweep.
    EXPECT_EQ(NamesOf(legend.journal, kHandOverMessages),
              (QStringList{message::kZemiAllocateFile, message::kGraphSetReadOnly, message::kZemiAllocateSweep,
                           message::kGraphSetReadOnly, message::kZemiNewCurveData, message::kZemiNewCurveData,
                           message::kDataCreateFile, message::kDataBeginTransaction,
                           message::kDataSetAllNameplateData, message::kGraphSetSelectedFile,
                           message::kZemiMeasMeasured, message::kGraphRepaint}));
    ASSERT_EQ(legend.files().size(), 1);
    const testing_kit::RealLegend::File file = legend.files().first();
    // For this message the journal's key is the name sent to the legend, already without the
    // folder "dir", and not the key the legend answers.
    EXPECT_EQ(legend.heardOf(message::kZemiAllocateFile).first().key, QStringLiteral("Test 1.xml"));
    EXPECT_EQ(file.name, QStringLiteral("Test 1.xml"));
    EXPECT_TRUE(file.readOnly);
    EXPECT_EQ(legend.selectedFile(), file.key);

    const QList<testing_kit::RealLegend::Sweep> sweeps = legend.sweeps();
    ASSERT_EQ(sweeps.size(), 1);
    EXPECT_EQ(sweeps[0].name, QStringLiteral("T1"));
    EXPECT_TRUE(sweeps[0].readOnly);
    EXPECT_EQ(legend.heardOf(message::kGraphSetReadOnly).at(0).key, file.key);
    EXPECT_EQ(legend.heardOf(message::kGraphSetReadOnly).at(1).key, sweeps[0].key);
    EXPECT_EQ(legend.heardOf(message::kGraphSetReadOnly).at(1).points, 1);
    ASSERT_EQ(legend.points.size(), 2);
    EXPECT_EQ(legend.points[1].frequency, 200.0f);
    // One magnitude fills the first three values and one phase the last three. The second point
    // has magnitude 0.5 and phase 0.2, hence 0.5 three times and 0.2 three times.
    EXPECT_EQ(legend.points[1].values, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0.2f}));
    EXPECT_TRUE(legend.isMeasured(sweeps[0].key));

    ASSERT_EQ(dataRecorder.createdFiles.size(), 1);
    // The store's file is created without a path and under the legend's key. That shared key is
    // what ties the nameplate to the file in the legend, so the transaction below must name it
    // too.
    EXPECT_TRUE(dataRecorder.createdFiles[0].path.isEmpty());
    EXPECT_EQ(dataRecorder.createdFiles[0].fileId, file.key);
    EXPECT_EQ(legend.heardOf(message::kDataBeginTransaction).first().key, file.key);
    // For this message the count is the number of nameplate items, the same 25 that the store
    // gives back below.
    EXPECT_EQ(legend.heardOf(message::kDataSetAllNameplateData).first().points, 25);

    const QList<QPair<QString, QString>> stored = storedNameplate(file.key);
    ASSERT_EQ(stored.size(), 25);
    // The first, the eleventh and the last item are enough to show that the store keeps the order
    // in which BuildImportNameplate lists them.
    EXPECT_EQ(stored[0], qMakePair(QStringLiteral("TestDate"), QStringLiteral("2024-05-06")));
    EXPECT_EQ(stored[10], qMakePair(QStringLiteral("KV1"), QStringLiteral("110")));
    EXPECT_EQ(stored[24], qMakePair(QStringLiteral("Tester"), QStringLiteral("Tester")));
}

TEST_F(HandOverTest, WithoutNameplateTheFileIsSelectedFirstAndTheStoreHearsNothing)
{
    const ImportSweepLists sweep{{100, 200}, {1.0, 2.0}, {0.0, 0.0}};
    ASSERT_TRUE(HandOverWithoutNameplate(QStringLiteral("North.txt"), QStringLiteral("S"), sweep));
    // Against the sequence with a nameplate, the selection moves from near the end to directly
    // after the allocation of the file, and the three data messages are gone. The rest keeps its
    // order.
    EXPECT_EQ(NamesOf(legend.journal, kHandOverMessages),
              (QStringList{message::kZemiAllocateFile, message::kGraphSetSelectedFile, message::kGraphSetReadOnly,
                           message::kZemiAllocateSweep, message::kGraphSetReadOnly, message::kZemiNewCurveData,
                           message::kZemiNewCurveData, message::kZemiMeasMeasured, message::kGraphRepaint}));
    EXPECT_TRUE(dataRecorder.createdFiles.isEmpty());
    ASSERT_EQ(legend.sweeps().size(), 1);
    EXPECT_EQ(legend.sweeps()[0].curve.size(), 2u);
}

TEST_F(HandOverTest, APointWithAnUndefinedOrUnrepresentableNumberNeverReachesTheLegend)
{
    CImportHandOver handOver;
    const QString fileKey = handOver.AllocateFile(QStringLiteral("f"));
    const QString sweepKey = handOver.AllocateSweep(fileKey, QStringLiteral("s"));
    // The undefined number appears in each of the three arguments in turn. 1e300 is finite as a
    // double and is lost only on the way to a float, which ends near 3.4e38, so testing the
    // doubles alone would let it through. 1e999 is beyond a double as well and goes through the
    // text conversion that a reader would use.
    const struct
    {
        const char* name;
        double frequency;
        double magnitude;
        double phase;
        bool sent;
    } cases[] = {
        {"finite", 10, 1, 0.5, true},
        {"NaN magnitude", 10, kNaN, 0.5, false},
        {"infinite frequency", kInfinity, 1, 0.5, false},
        {"phase read from 1e999", 10, 1, strToFloat(QStringLiteral("1e999")), false},
        {"beyond a 32-bit float", 1e300, 1, 0.5, false},
        {"negative infinity", 10, 1, -kInfinity, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = legend.points.size();
        // The result must agree with what the legend heard: true with exactly one more point,
        // false with none.
        EXPECT_EQ(handOver.SendPoint(sweepKey, c.frequency, c.magnitude, c.phase), c.sent);
        EXPECT_EQ(legend.points.size(), before + (c.sent ? 1 : 0));
    }
    // Only the row named "finite" gets through, so the sweep ends with a single point after six
    // attempts.
    EXPECT_EQ(legend.pointsOf(sweepKey).size(), 1u);
}

TEST_F(HandOverTest, AWholeCurveArrivesWithoutItsUndefinedPoints)
{
    CImportHandOver handOver;
    const QString fileKey = handOver.AllocateFile(QStringLiteral("f"));
    const QString sweepKey = handOver.AllocateSweep(fileKey, QStringLiteral("s"));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only one of the six values of the second point is undefined, yet the whole point is dropped,
    // which leaves the points at 10 and 30.
    std::vector<tagCURVEPOINT_DATA> points{{10, {1, 1, 1, 0, 0, 0}}, {20, {1, nan, 1, 0, 0, 0}}, {30, {2, 2, 2, 0, 0, 0}}};
    // The result counts the points sent, not the points given: 2 of 3. They travel in a single
    // message, whose count must match.
    EXPECT_EQ(handOver.SendCurve(sweepKey, points, true), 2);
    ASSERT_EQ(legend.heardOf(message::kZemiFullCurveData).size(), 1);
    EXPECT_EQ(legend.heardOf(message::kZemiFullCurveData).first().points, 2);
    const auto stored = legend.pointsOf(sweepKey);
    ASSERT_EQ(stored.size(), 2u);
}

TEST_F(HandOverTest, AnUndefinedFieldIsFoundWhereverItLies)
{
    // Five points of seven fields each: the fields are looked at in runs of sixteen, so the
    // places lie in the first run, across its end and in the tail after the last whole run.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Counted through the array, a place is 7 times the point plus the field. The cases lie at 0,
    // 15, 16, 34 and 28 of 35: the start and the end of the first run, the start of the second,
    // the very last field, which lies in the tail from 32 to 34, and a frequency within the second
    // run.
    const struct
    {
        int point;
        int field; // 0 the frequency, 1 to 6 the values
        float value;
    } cases[] = {{0, 0, inf}, {2, 1, nan}, {2, 2, -inf}, {4, 6, nan}, {4, 0, -nan}};
    CImportHandOver handOver;
    const QString fileKey = handOver.AllocateFile(QStringLiteral("f"));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.point << ", field " << c.field);
        // Each case gets a new sweep, as points kept from an earlier case would otherwise be read
        // back with its own.
        const QString sweepKey = handOver.AllocateSweep(fileKey, QStringLiteral("s"));
        std::vector<tagCURVEPOINT_DATA> points;
        for (int i = 0; i < 5; ++i)
            points.push_back({float(10 * (i + 1)), {1, 1, 1, 0, 0, 0}});
        // Field 0 is a member of its own, so fields 1 to 6 move down by one to index the values 0
        // to 5.
        if (c.field == 0)
            points[std::size_t(c.point)].frequency = c.value;
        else
            points[std::size_t(c.point)].values[std::size_t(c.field - 1)] = c.value;
        EXPECT_EQ(handOver.SendCurve(sweepKey, points, true), 4);
        std::vector<float> frequencies;
        for (const auto& point : legend.pointsOf(sweepKey))
            frequencies.push_back(point.frequency);
        std::vector<float> expected{10, 20, 30, 40, 50};
        // Point i has the frequency 10 * (i + 1), so its place in the array is also its place
        // here. With point 2 undefined, 10, 20, 40 and 50 must remain, in that order.
        expected.erase(expected.begin() + c.point);
        EXPECT_EQ(frequencies, expected);
    }
}

TEST_F(HandOverTest, AnArraySentAgainCarriesOnlyItsNewPoints)
{
    CImportHandOver handOver;
    const QString fileKey = handOver.AllocateFile(QStringLiteral("f"));
    const QString first = handOver.AllocateSweep(fileKey, QStringLiteral("a"));
    const QString second = handOver.AllocateSweep(fileKey, QStringLiteral("b"));
    // Not handed over, the legend copies the points and leaves them in the record.
    std::vector<tagCURVEPOINT_DATA> points{{10, {1, 1, 1, 0, 0, 0}}, {20, {1, 1, 1, 0, 0, 0}}};
    EXPECT_EQ(handOver.SendCurve(first, points, false), 2);
    // SendCurve empties the caller's array in this mode too. A reader can go on filling the same
    // array, and the 30 added next is then the only point of the second message.
    EXPECT_TRUE(points.empty());
    points.push_back({30, {2, 2, 2, 0, 0, 0}});
    EXPECT_EQ(handOver.SendCurve(second, points, true), 1);
    ASSERT_EQ(legend.heardOf(message::kZemiFullCurveData).size(), 2);
    EXPECT_EQ(legend.heardOf(message::kZemiFullCurveData).last().points, 1);
    // The first sweep still has both points after the array was emptied, filled and sent again, so
    // the legend does not depend on the caller's array.
    EXPECT_EQ(legend.pointsOf(first).size(), 2u);
    ASSERT_EQ(legend.pointsOf(second).size(), 1u);
    EXPECT_FLOAT_EQ(legend.pointsOf(second).front().frequency, 30.0f);
}

TEST_F(HandOverTest, ClosingAListOfFilesClosesEachInTheLegend)
{
    CImportHandOver handOver;
    const QString first = handOver.AllocateFile(QStringLiteral("a"));
    const QString second = handOver.AllocateFile(QStringLiteral("b"));
    handOver.AllocateFile(QStringLiteral("c"));
    // The unknown key at the end must neither fail nor close anything else: of three files exactly
    // "c" stays open.
    handOver.CloseFiles({first, second, QStringLiteral("no such key")});
    ASSERT_EQ(legend.files().size(), 1);
    EXPECT_EQ(legend.files().first().name, QStringLiteral("c"));
}

TEST_F(HandOverTest, AFileWithNoPointsIsStillAReadOnlyFileWithOneEmptySweep)
{
    ASSERT_TRUE(HandOverWithNameplate(path(QStringLiteral("Empty.xml")), SampleImportNameplate(), ImportSweepLists{}));
    ASSERT_EQ(legend.sweeps().size(), 1);
    EXPECT_TRUE(legend.sweeps()[0].curve.empty());
    // The nameplate does not depend on the curve; all 25 items are stored although no point was
    // sent.
    EXPECT_EQ(storedNameplate(legend.files().first().key).size(), 25);
}

// No legend on the bus: the keys are empty and every later send names an empty key.
TEST(HandOverWithoutLegend, EverySendNamesAnEmptyKeyAndNothingBreaks)
{
    // The bus is put together by hand because ImportBusTest brings a legend with it. Locals are
    // destroyed in reverse order, so the journal outlives the data recorder built on it, and the
    // application data folder outlives the rig.
    testing_kit::TempAppData appData;
    testing_kit::BusRig rig;
    ASSERT_TRUE(rig.addHelper(CreateDataHelperManager(), 4));
    testing_kit::LegendRecorder journal;
    ASSERT_TRUE(rig.attach(journal));
    testing_kit::DataMessageRecorder dataRecorder{journal};
    ASSERT_TRUE(rig.attach(dataRecorder));

    // Both calls report success although no key was ever answered, so their result does not tell
    // whether a legend took the file.
    EXPECT_TRUE(HandOverWithNameplate(QStringLiteral("C:\\old\\x.xml"), SampleImportNameplate(), {{1}, {1}, {0}}));
    EXPECT_TRUE(HandOverWithoutNameplate(QStringLiteral("y"), QStringLiteral("s"), {{1}, {1}, {0}}));
    for (const auto& heard : journal.journal) {
        // The two allocating messages are left out because their journal key need not be empty:
        // for the file it is the name sent, "x.xml", as the last check shows.
        if (heard.name != QLatin1String(message::kZemiAllocateFile) && heard.name != QLatin1String(message::kZemiAllocateSweep))
            EXPECT_TRUE(heard.key.isEmpty()) << heard.name.toStdString();
    }
    EXPECT_EQ(journal.heardOf(message::kZemiAllocateFile).first().key, QStringLiteral("x.xml"));
}
