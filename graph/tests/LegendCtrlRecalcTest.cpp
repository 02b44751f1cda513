/*
 * Checks how the legend control recalculates model points from stored sweep data: for all sweeps,
 * for one sweep, and while the main thread closes a file or destroys the control. The tests load
 * curves through whole-curve messages, note how many entries models.calculated() already holds,
 * send a recalculation message and count what was added after that mark. The two threaded tests
 * use the models.beforeCalculate hook to post work to the main thread from inside a running
 * calculation. Results are read straight after send() returns, so the recalculation must be over
 * by then.
 */
#include "graph/tests/LegendCtrlFixture.h"
#include "testing/WaitDialogRecorder.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>

#include <atomic>

namespace {

// How many times each sweep's points reached the function, stored and live apart.
struct RecalcCounts
{
    QHash<QString, int> stored;
    QHash<QString, int> live;
};

// Entries before from are left out, so passing the size noted before a message counts just what
// came after it. A from equal to the size gives two empty hashes.
RecalcCounts CountCalculated(const std::vector<tagCALCPOINT_DATA>& points, size_t from)
{
    RecalcCounts counts;
    // operator[] starts an absent sweep at 0 and adds its key, so a sweep without points has no
    // key. The isEmpty() and whole-hash checks below rely on that.
    for (size_t index = from; index < points.size(); ++index)
        ++(points[index].live ? counts.live : counts.stored)[points[index].sweepId];
    return counts;
}

} // namespace

class LegendCtrlRecalcTest : public LegendCtrlTest
{
protected:
    // A file with sweeps that each hold a stored curve of the given length.
    QStringList addFileWithCurves(const QString& path, int sweeps, int points)
    {
        const QString file = allocateFile(path);
        QStringList ids;
        QList<float> frequencies;
        for (int i = 1; i <= points; ++i)
            frequencies.append(static_cast<float>(i));
        for (int index = 0; index < sweeps; ++index) {
            const QString sweep = allocateSweep(file, QStringLiteral("S%1").arg(index));
            // A curve sent with true is emptied by the control that takes it, so each sweep needs
            // one built afresh.
            tagFULLCURVE_DATA curve = wholeCurve(sweep, frequencies, true);
            send(message::kZemiFullCurveData, &curve);
            ids.append(sweep);
        }
        fileIds.append(file);
        return ids;
    }

    // Kept in the order the files were added, so fileIds[1] is the second file.
    QStringList fileIds;
};

// The share is cut down, not rounded: 2 of 3 is 66.67 and gives 66, 96 of 97 is 98.97 and gives
// 98. A total of 0 has to give 100 without reaching a division.
TEST(LegendCtrlRecalcPercent, IntegerShareAndFullWithoutMeasuredSweeps)
{
    struct Case
    {
        int done, total, percent;
    };
    for (const Case& one : {Case{0, 3, 0}, Case{1, 3, 33}, Case{2, 3, 66}, Case{3, 3, 100}, Case{97, 97, 100},
                            Case{96, 97, 98}, Case{0, 0, 100}})
        EXPECT_EQ(CKLegendCtrl::RecalcPercent(one.done, one.total), one.percent) << one.done << "/" << one.total;
}

TEST_F(LegendCtrlRecalcTest, FullRecalculationShowsProgressAtMeasuredSweepsAndCalculatesEachStoredPointOnce)
{
    start();
    const QStringList f1 = addFileWithCurves(QStringLiteral("/d/F1.zemi"), 2, 4);
    const QStringList f2 = addFileWithCurves(QStringLiteral("/d/F2.zemi"), 2, 4);
    // f1[1] stays unmeasured: its points are recalculated too, but it does not count in the total
    // of 3, so the share moves in thirds.
    for (const QString& sweep : {f1[0], f2[0], f2[1]})
        markMeasured(sweep);
    const size_t before = models.calculated().size();
    // 2 files with 2 sweeps of 4 points make 16, each calculated once on arrival.
    ASSERT_EQ(before, 16u);
    // A stray point that has to vanish. If it survived, the 4 recalculated points would bring the
    // count at the end above 4.
    models.curveOf(f1[0])->AddPoint(1, 1);

    testing_kit::WaitDialogRecorder dialogs;
    send(message::kGraphRecalcModels, nullptr);

    const auto shown = [](int percent) { return QStringLiteral("Recalculating models... %1% done").arg(percent); };
    // The second 33 is a message shown while the measured share stood still.
    EXPECT_EQ(dialogs.messages(), (QStringList{shown(0), shown(33), shown(33), shown(66), shown(100)}));
    const RecalcCounts counts = CountCalculated(models.calculated(), before);
    EXPECT_TRUE(counts.live.isEmpty());
    for (const QString& sweep : f1 + f2)
        EXPECT_EQ(counts.stored.value(sweep), 4) << sweep.toStdString();
    EXPECT_EQ(models.curveOf(f1[0])->GetPointCount(), 4) << "the model curve was emptied first";
}

TEST_F(LegendCtrlRecalcTest, WithNoMeasuredSweepTheRecalculationEndsAtFull)
{
    start();
    addFileWithCurves(QStringLiteral("/d/F1.zemi"), 2, 1);
    testing_kit::WaitDialogRecorder dialogs;
    send(message::kGraphRecalcModels, nullptr);
    // last() needs a list that is not empty, so a failure must stop the test here.
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Recalculating models... 100% done"));
}

TEST_F(LegendCtrlRecalcTest, OneSweepIsRecalculatedWithoutADialog)
{
    start();
    const QStringList sweeps = addFileWithCurves(QStringLiteral("/d/F1.zemi"), 2, 3);
    const size_t before = models.calculated().size();
    testing_kit::WaitDialogRecorder dialogs;
    QString sweep = sweeps[1];
    send(message::kGraphRecalcSweep, &sweep);
    const RecalcCounts counts = CountCalculated(models.calculated(), before);
    // Comparing the whole hash also proves that the first sweep was left alone, since it would
    // have brought a key of its own.
    EXPECT_EQ(counts.stored, (QHash<QString, int>{{sweeps[1], 3}}));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// While the worker recalculates, the main thread closes the second file and feeds live points
// into a sweep of the first; the request for each next sweep's points queues behind that work,
// so the closed file's sweeps are never taken.
TEST_F(LegendCtrlRecalcTest, MainThreadClosesFilesAndFeedsPointsWhileTheWorkerRuns)
{
    start();
    const QStringList f1 = addFileWithCurves(QStringLiteral("/d/F1.zemi"), 10, 2000);
    const QStringList f2 = addFileWithCurves(QStringLiteral("/d/F2.zemi"), 10, 2000);
    // f1[0] becomes the measured sweep, so live points sent under kMeasuringSweepId land in it.
    selectSweep(f1[0]);
    send(message::kGraphStartMeasure, nullptr, 0, &asker);
    ASSERT_TRUE(control().IsMeasuring());
    const size_t before = models.calculated().size();

    std::atomic<bool> posted{false};
    QThread* mainThread = QThread::currentThread();
    // Calls on the main thread return at once. On the worker, exchange lets just the first call
    // post the job; otherwise every calculated point would queue another close and another 500
    // live points.
    models.beforeCalculate = [&](const tagCALCPOINT_DATA&) {
        if (QThread::currentThread() == mainThread || posted.exchange(true))
            return;
        // A queued call runs in qApp's thread, not the worker's, so it gets its turn during the
        // recalculation only if the main thread handles events before send() returns.
        QMetaObject::invokeMethod(qApp, [this] {
            QString closing = fileIds[1];
            send(message::kZemiCloseFile, &closing);
            for (int i = 0; i < 500; ++i)
                sendPoint(QString::fromUtf16(kMeasuringSweepId), 3000.0f + static_cast<float>(i));
        }, Qt::QueuedConnection);
    };
    send(message::kGraphRecalcModels, nullptr);
    // The hook holds references to locals of this test, so it is cleared before they go out of
    // scope.
    models.beforeCalculate = nullptr;

    ASSERT_TRUE(posted);
    EXPECT_EQ(legend().FileCount(), 1);
    const RecalcCounts counts = CountCalculated(models.calculated(), before);
    // The stored count stays at exactly 2000 although points arrive meanwhile, because live ones
    // are tallied apart. For f1[0] that makes 2000 + 500 = 2500 raw points.
    for (const QString& sweep : f1)
        EXPECT_EQ(counts.stored.value(sweep), 2000) << sweep.toStdString();
    for (const QString& sweep : f2)
        EXPECT_EQ(counts.stored.value(sweep), 0) << sweep.toStdString();
    EXPECT_EQ(counts.live, (QHash<QString, int>{{f1[0], 500}}));
    EXPECT_EQ(rawData(f1[0]).count, 2500);
}

TEST_F(LegendCtrlRecalcTest, ControlDestroyedWhileTheWorkerRunsEndsTheRecalculation)
{
    start();
    const QStringList f1 = addFileWithCurves(QStringLiteral("/d/F1.zemi"), 3, 200);
    for (const QString& sweep : f1)
        markMeasured(sweep);
    const size_t before = models.calculated().size();

    std::atomic<bool> posted{false};
    QThread* mainThread = QThread::currentThread();
    models.beforeCalculate = [&](const tagCALCPOINT_DATA&) {
        if (QThread::currentThread() == mainThread || posted.exchange(true))
            return;
        // The control goes away while its own message is still being handled, and send() has to
        // come back all the same.
        QMetaObject::invokeMethod(qApp, [this] { destroyControl(); }, Qt::QueuedConnection);
    };
    send(message::kGraphRecalcModels, nullptr);
    models.beforeCalculate = nullptr;

    ASSERT_TRUE(posted);
    // The sweep being calculated when the control went is finished; the others are not taken.
    const RecalcCounts counts = CountCalculated(models.calculated(), before);
    EXPECT_EQ(counts.stored.value(f1[0]), 200);
    EXPECT_EQ(counts.stored.value(f1[1]) + counts.stored.value(f1[2]), 0);
}
