#include "graph/curves/KCurve.h"
#include "graph/tests/CurveTestAxes.h"

#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A sweep measured on a worker while the graph window paints it and the axes read its extent:
// every read sees a consistent list and an extent that covers what it drew.
TEST(KCurveThreads, AWorkerAppendsWhileTheMainThreadDrawsAndReadsExtents)
{
    constexpr int kPoints = 20000;
    const auto horizontal = curve_test::bottomAxis(0, kPoints, 0, 200);
    const auto vertical = curve_test::leftAxis(-1, kPoints, 0, 200);
    CKCurve curve;
    curve.SetStyle(CKCurve::Circle);
    std::atomic<bool> done{false};

    std::thread worker([&curve, &done] {
        for (int i = 0; i < kPoints; ++i)
            curve.AddPoint(i, i);
        done = true;
    });

    int reads = 0;
    QImage picture = curve_test::whitePicture(200, 200);
    while (!done || reads == 0) {
        const int count = curve.GetPointCount();
        const double xMaximum = curve.GetXMaximum();
        const CKExtent within = curve.GetYExtentWithin(0, kPoints, false);
        if (count > 0) {
            EXPECT_GE(xMaximum, count - 1);
            EXPECT_EQ(within.minimum, 0);
        }
        QPainter painter(&picture);
        EXPECT_TRUE(curve.Draw(painter, *horizontal, *vertical, 0).isEmpty());
        ++reads;
    }
    worker.join();

    EXPECT_EQ(curve.GetPointCount(), kPoints);
    EXPECT_EQ(curve.GetXMaximum(), kPoints - 1);
    EXPECT_EQ(curve.GetYExtentWithin(0, kPoints, false).maximum, kPoints - 1);
}

} // namespace
