/*
 * Checks the data side of CKCurve: points and their extent, copying, extents within limits, the
 * difference of two curves, the search for the nearest point and the release through an owner.
 * Most tests fill curves with addPoints() and compare them with expectPoints(), which reads each
 * point back through GetPoint(). The extent is kept beside the points and follows its own rules:
 * adding widens it, removing leaves it alone, clearing resets it and copying takes it along
 * without the points. The nearest-point tests use two linear axes to turn a pixel into values.
 */
#include "common/messages/GraphRecords.h"
#include "graph/curves/KCurve.h"
#include "graph/tests/CurveTestAxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using curve_test::bottomAxis;
using curve_test::leftAxis;

struct Point
{
    double x;
    double y;
};

void addPoints(CKCurve& curve, const std::vector<Point>& points)
{
    for (const Point& p : points)
        curve.AddPoint(p.x, p.y);
}

// GetPoint() is checked with EXPECT because gtest's ASSERT macros return without a value and do
// not compile in a function that returns one. A failed read leaves (0, 0) in the list.
std::vector<Point> pointsOf(const CKCurve& curve)
{
    std::vector<Point> points;
    for (int i = 0; i < curve.GetPointCount(); ++i) {
        Point p{};
        EXPECT_TRUE(curve.GetPoint(i, p.x, p.y));
        points.push_back(p);
    }
    return points;
}

void expectPoints(const CKCurve& curve, const std::vector<Point>& expected)
{
    const std::vector<Point> actual = pointsOf(curve);
    // Stops before the loop could index past the shorter list. ASSERT leaves only this helper; the
    // calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(actual[i].x, expected[i].x) << "point " << i;
        EXPECT_DOUBLE_EQ(actual[i].y, expected[i].y) << "point " << i;
    }
}

TEST(KCurve, StartsEmptyVisibleEnabledWithTheLineStyleAndNoExtent)
{
    const CKCurve curve;
    EXPECT_EQ(curve.GetPointCount(), 0);
    EXPECT_TRUE(curve.IsVisible());
    EXPECT_TRUE(curve.IsEnabled());
    EXPECT_FALSE(curve.GetMark());
    EXPECT_EQ(curve.GetStyle(), CKCurve::LineOnly);
    EXPECT_EQ(curve.GetWidth(), 1);
    EXPECT_EQ(curve.GetOwner(), nullptr);
    // An unset extent has its minimum far above its maximum, so the first ordinary point replaces
    // both limits without a special case.
    EXPECT_EQ(curve.GetXMinimum(), 1.7e307);
    EXPECT_EQ(curve.GetXMaximum(), -1.7e307);
    EXPECT_EQ(curve.GetYMinimum(), 1.7e307);
    EXPECT_EQ(curve.GetYMaximum(), -1.7e307);
}

// The graph window's difference curve is made as a copy: it takes the look, axes and extent of
// its source but none of its points or texts.
TEST(KCurve, CopiesTheSettingsButNeitherPointsNorTexts)
{
    struct Owner : IKCurveOwner
    {
        // Does nothing because the curves in this test live on the stack and must not be deleted.
        void ReleaseCurve(CKCurve*) override {}
    } owner;
    CKCurve source;
    QImage bitmap(3, 3, QImage::Format_RGB32);
    bitmap.fill(Qt::black);
    source.SetBitmapStyle(bitmap);
    source.SetColour(RGB(1, 2, 3));
    source.SetWidth(4);
    source.SetHorizontalAxis(5);
    source.SetVerticalAxis(6);
    // Both flags are true by default, so they are switched off here to show that the copy takes
    // them over and does not start afresh.
    source.SetVisible(false);
    source.SetEnabled(false);
    source.SetOwner(&owner);
    source.SetName(QStringLiteral("name"));
    source.SetSecondText(QStringLiteral("second"));
    source.SetThirdText(QStringLiteral("third"));
    addPoints(source, {{10, -1}, {20, 7}});

    const CKCurve copy(source);

    EXPECT_EQ(copy.GetStyle(), CKCurve::Bitmap);
    EXPECT_EQ(copy.GetBitmap(), bitmap);
    EXPECT_EQ(copy.GetColour(), RGB(1, 2, 3));
    EXPECT_EQ(copy.GetWidth(), 4);
    EXPECT_EQ(copy.GetHorizontalAxis(), 5);
    EXPECT_EQ(copy.GetVerticalAxis(), 6);
    EXPECT_FALSE(copy.IsVisible());
    EXPECT_FALSE(copy.IsEnabled());
    EXPECT_EQ(copy.GetOwner(), &owner);
    // The copy has an extent from 10 to 20 and from -1 to 7 but no points, so an extent that is
    // set does not mean there is anything to draw.
    EXPECT_EQ(copy.GetXMinimum(), 10);
    EXPECT_EQ(copy.GetXMaximum(), 20);
    EXPECT_EQ(copy.GetYMinimum(), -1);
    EXPECT_EQ(copy.GetYMaximum(), 7);
    EXPECT_EQ(copy.GetPointCount(), 0);
    EXPECT_TRUE(copy.GetName().isEmpty());
    EXPECT_TRUE(copy.GetSecondText().isEmpty());
    EXPECT_TRUE(copy.GetThirdText().isEmpty());
}

TEST(KCurve, KeepsPointsInInsertionOrderAndTheirExtentUntilCleared)
{
    CKCurve curve;
    // The x values are out of order on purpose: the curve does not sort them, and the extent comes
    // from all points, not from the first and last.
    addPoints(curve, {{30, 3}, {10, -5}, {20, 8}});
    expectPoints(curve, {{30, 3}, {10, -5}, {20, 8}});
    EXPECT_EQ(curve.GetXMinimum(), 10);
    EXPECT_EQ(curve.GetXMaximum(), 30);
    EXPECT_EQ(curve.GetYMinimum(), -5);
    EXPECT_EQ(curve.GetYMaximum(), 8);

    // Removing a point leaves the extent as it was: it only grows until the points are cleared.
    curve.RemovePoint(1);
    expectPoints(curve, {{30, 3}, {20, 8}});
    EXPECT_EQ(curve.GetXMinimum(), 10);
    EXPECT_EQ(curve.GetYMinimum(), -5);

    curve.ClearPoints();
    EXPECT_EQ(curve.GetPointCount(), 0);
    // Clearing brings back the same inverted limits as in a new curve, so points added later start
    // a fresh extent.
    EXPECT_EQ(curve.GetXMinimum(), 1.7e307);
    EXPECT_EQ(curve.GetYMaximum(), -1.7e307);
}

TEST(KCurve, IgnoresIndicesOutsideThePoints)
{
    CKCurve curve;
    addPoints(curve, {{1, 2}, {3, 4}});
    // Covers both sides: negative indices, the count itself (2) and one beyond it.
    for (const int index : {-1, -1000, 2, 3}) {
        double x = 99;
        double y = 98;
        EXPECT_FALSE(curve.GetPoint(index, x, y)) << index;
        // A refused read must leave the caller's variables alone, so they keep the 99 and 98 set
        // above.
        EXPECT_EQ(x, 99) << index;
        EXPECT_EQ(y, 98) << index;
        curve.RemovePoint(index);
        expectPoints(curve, {{1, 2}, {3, 4}});
    }
}

TEST(KCurve, HandsOutItsPointsWithNameAndThirdText)
{
    CKCurve curve;
    curve.SetName(QStringLiteral("Phase A"));
    curve.SetThirdText(QStringLiteral("third"));
    addPoints(curve, {{20, -1}, {10, 2.5}});

    // x and y come back as two parallel vectors in the order the points were added, with count
    // giving the length of both.
    tagCURVE_DATA data;
    curve.GetPoints(data);

    EXPECT_EQ(data.name, QStringLiteral("Phase A"));
    EXPECT_EQ(data.thirdText, QStringLiteral("third"));
    EXPECT_EQ(data.count, 2);
    EXPECT_EQ(data.x, (std::vector<double>{20, 10}));
    EXPECT_EQ(data.y, (std::vector<double>{-1, 2.5}));
}

TEST(KCurve, ExtentWithinLimitsSkipsPointsOutsideNonFiniteAndNonPositiveOnLogScales)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CKCurve curve;
    addPoints(curve, {{10, -1}, {20, 2}, {25, inf}, {30, 5}, {40, 100}});

    // The limits are on x and include both ends. On a log scale (10, -1) is dropped as not
    // positive, (25, inf) as not finite and (40, 100) as outside, which leaves 2 and 5.
    const CKExtent logY = curve.GetYExtentWithin(10, 30, true);
    EXPECT_EQ(logY.minimum, 2);
    EXPECT_EQ(logY.maximum, 5);
    // On a linear scale -1 counts again, but the infinite value is still skipped.
    const CKExtent linY = curve.GetYExtentWithin(10, 30, false);
    EXPECT_EQ(linY.minimum, -1);
    EXPECT_EQ(linY.maximum, 5);
    // No point has an x from 41 to 50, and the result is an unset extent, so callers have to test
    // IsUnset() before using the limits.
    EXPECT_TRUE(curve.GetYExtentWithin(41, 50, false).IsUnset());

    // The same with x and y exchanged.
    CKCurve exchanged;
    addPoints(exchanged, {{-1, 10}, {2, 20}, {nan, 25}, {5, 30}, {100, 40}});
    const CKExtent logX = exchanged.GetXExtentWithin(10, 30, true);
    EXPECT_EQ(logX.minimum, 2);
    EXPECT_EQ(logX.maximum, 5);
    EXPECT_EQ(exchanged.GetXExtentWithin(10, 30, false).minimum, -1);
}

// The measured sweeps of the difference: A starts later than B, so the difference is taken at
// A's frequencies; the last of A lies beyond B and gives nothing.
TEST(KCurve, DifferenceIsTakenAtTheLaterCurvesXPositionsInEitherSweepDirection)
{
    const std::vector<Point> a = {{10, 1}, {20, 2}, {30, 3}, {40, 4}};
    const std::vector<Point> b = {{5, 0}, {15, 1}, {25, 2}, {35, 3}};
    const auto reversed = [](std::vector<Point> points) {
        std::reverse(points.begin(), points.end());
        return points;
    };
    struct Case
    {
        const char* name;
        std::vector<Point> first;
        std::vector<Point> second;
        double expected;
    };
    // At x = 10 B lies halfway between (5, 0) and (15, 1), so it is 0.5 and A - B is 1 - 0.5 =
    // 0.5. B - A is taken at the same positions and only changes sign.
    const Case cases[] = {
        {"A - B", a, b, 0.5},
        {"B - A", b, a, -0.5},
        {"A - B, both descending", reversed(a), reversed(b), 0.5},
        {"B - A, both descending", reversed(b), reversed(a), -0.5},
        {"A descending - B ascending", reversed(a), b, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKCurve first;
        CKCurve second;
        CKCurve result;
        addPoints(first, c.first);
        addPoints(second, c.second);
        result.AddPoint(1000, 1000); // cleared first

        first.CalcDifference(second, result);

        // The result runs upwards in x for each direction of the inputs. A's point at 40 is absent
        // because B ends at 35.
        expectPoints(result, {{10, c.expected}, {20, c.expected}, {30, c.expected}});
        EXPECT_EQ(result.GetXMinimum(), 10);
        // The old point at 1000 would still show in the maximum if only the points had been
        // cleared and not the extent.
        EXPECT_EQ(result.GetXMaximum(), 30);
    }
}

TEST(KCurve, DifferenceInterpolatesBetweenTheNeighboursAndKeepsEqualStarts)
{
    // Equal first x: this curve leads. At 0 the neighbours are (0, 0) and (10, 10).
    CKCurve a;
    CKCurve b;
    CKCurve result;
    // At 2.5 b is interpolated to 2.5, so the difference is 5 - 2.5 = 2.5; at 10 both are 10 and
    // it is 0. The point at 10 is kept because b goes on to 20.
    addPoints(a, {{0, 1}, {2.5, 5}, {10, 10}});
    addPoints(b, {{0, 0}, {10, 10}, {20, 0}});
    a.CalcDifference(b, result);
    expectPoints(result, {{0, 1}, {2.5, 2.5}, {10, 0}});
}

TEST(KCurve, DifferenceWithAnEmptyCurveIsEmpty)
{
    CKCurve a;
    CKCurve empty;
    CKCurve result;
    addPoints(a, {{1, 1}, {2, 2}});
    // An empty curve on either side gives no points: there is nothing to interpolate in the first
    // call and no position to take in the second.
    a.CalcDifference(empty, result);
    EXPECT_EQ(result.GetPointCount(), 0);
    empty.CalcDifference(a, result);
    EXPECT_EQ(result.GetPointCount(), 0);
}

// Pixels 0 … 99 over 0 … 100 on both axes.
class NearestPoint : public ::testing::Test
{
protected:
    std::unique_ptr<CKAxis> m_horizontal = bottomAxis(0, 100, 0, 100);
    std::unique_ptr<CKAxis> m_vertical = leftAxis(0, 100, 0, 100);
};

TEST_F(NearestPoint, FindsThePointOfTheSmallestSpanFractionsFirstOfEqualOnes)
{
    CKCurve curve;
    // The pixel (50, 50) is the value (50, 50); (40, 50) and (60, 50) are equally near.
    addPoints(curve, {{90, 90}, {40, 50}, {60, 50}, {50, 70}});
    double distance = -1;
    const CDoublePoint found = curve.FindNearestPoint(QPoint(50, 50), *m_horizontal, *m_vertical, distance);
    EXPECT_EQ(found.x, 40);
    EXPECT_EQ(found.y, 50);
    EXPECT_DOUBLE_EQ(distance, 0.1);
}

TEST_F(NearestPoint, NeverFindsAPointOutsideTheRanges)
{
    CKCurve curve;
    // The first point is out of range only in y and the other two only in x, so either one is
    // enough to rule a point out.
    addPoints(curve, {{50.5, 150}, {101, 50}, {-1, 50}});
    double distance = -1;
    const CDoublePoint found = curve.FindNearestPoint(QPoint(50, 50), *m_horizontal, *m_vertical, distance);
    EXPECT_EQ(found.x, 0);
    EXPECT_EQ(found.y, 0);
    // The value 3.0 means that nothing was found: two fractions within the ranges add up to at
    // most 2.
    EXPECT_EQ(distance, 3.0);

    curve.AddPoint(100, 0); // the corner is inside
    EXPECT_EQ(curve.FindNearestPoint(QPoint(50, 50), *m_horizontal, *m_vertical, distance).x, 100);
    // From (50, 50) the corner is half a span away in each direction, 0.5 + 0.5 = 1.
    EXPECT_DOUBLE_EQ(distance, 1.0);
}

TEST_F(NearestPoint, WithoutPointsGivesTheOriginAndLeavesTheDistance)
{
    const CKCurve curve;
    double distance = 0.25;
    const CDoublePoint found = curve.FindNearestPoint(QPoint(50, 50), *m_horizontal, *m_vertical, distance);
    EXPECT_EQ(found.x, 0);
    EXPECT_EQ(found.y, 0);
    // With no points at all the distance is not written, unlike the 3.0 for points that are all
    // out of range. A caller has to set it beforehand.
    EXPECT_EQ(distance, 0.25);
}

TEST(KCurve, ReleaseHandsTheCurveToItsOwnerOrDeletesIt)
{
    struct Owner : IKCurveOwner
    {
        std::vector<CKCurve*> released;
        // Only records the pointer and does not delete, as the curve handed in below is a local
        // variable.
        void ReleaseCurve(CKCurve* curve) override { released.push_back(curve); }
    } owner;
    CKCurve owned;
    owned.SetOwner(&owner);
    owned.Release();
    EXPECT_EQ(owner.released, std::vector<CKCurve*>{&owned});

    // Without an owner the curve frees itself (the sanitizer reports a leak otherwise).
    auto* alone = new CKCurve;
    alone->AddPoint(1, 2);
    alone->Release();
}

} // namespace
