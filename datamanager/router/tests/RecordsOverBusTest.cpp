/*
 * Sends one curve record to two receivers by its address and checks that a single receiver takes
 * the points. Both receivers work on the same record object, so the consumed flag set in one
 * delivery is seen by the next receiver and by the second send. The test then compares the record
 * with both receivers' counts.
 */
#include "datamanager/tests/BusClients.h"

#include "common/messages/MeasurementRecords.h"
#include "common/messages/ZemiMessages.h"

namespace {

// Takes whole curves the way the legend does: a handed-over record's points move to the
// receiver, which marks the record consumed; a consumed record is ignored.
class CurveReceiver : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(CurveReceiver)

public:
    std::vector<tagCURVEPOINT_DATA> curve;
    int taken = 0;

private:
    void OnFullCurveData(IZEMIDataItem* item)
    {
        auto* record = static_cast<tagFULLCURVE_DATA*>(item->GetData());
        if (record == nullptr || record->consumed)
            return;
        ++taken;
        if (record->handOver) {
            curve = std::move(record->points);
            // A moved-from vector is valid but its content is unspecified; clearing it makes the
            // empty points list certain.
            record->points.clear();
            record->consumed = true;
        } else {
            curve = record->points;
        }
    }
};

ZEMI_BEGIN_SUBMAP(CurveReceiver)
    ZEMI_ON_MESSAGE(message::kZemiFullCurveData, 0, OnFullCurveData)
ZEMI_END_SUBMAP()

} // namespace

TEST_F(BusTest, HandedOverCurveIsTakenOnce)
{
    CurveReceiver first, second;
    ASSERT_TRUE(first.AttachDataManager(&first));
    ASSERT_TRUE(second.AttachDataManager(&second));

    tagFULLCURVE_DATA record;
    record.sweepId = QStringLiteral("sweep-1");
    record.handOver = true;
    record.points = {{1000.0f, {1, 2, 3, 4, 5, 6}}, {2000.0f, {6, 5, 4, 3, 2, 1}}};

    ASSERT_TRUE(ZEMISendMessage(message::kZemiFullCurveData, &record));
    // Two sends to two receivers make four deliveries, of which the first alone counts: the other
    // three find consumed set.
    ASSERT_TRUE(ZEMISendMessage(message::kZemiFullCurveData, &record));

    EXPECT_TRUE(record.consumed);
    EXPECT_TRUE(record.points.empty());
    EXPECT_EQ(first.taken, 1);
    EXPECT_EQ(second.taken, 0);
    ASSERT_EQ(first.curve.size(), 2u);
    EXPECT_EQ(first.curve[1].frequency, 2000.0f);
    EXPECT_EQ(first.curve[1].values, (std::array<float, 6>{6, 5, 4, 3, 2, 1}));
}
