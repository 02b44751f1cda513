/*
 * Checks two computations that join curves with their axes: the extent an axis takes from the
 * curve data, and the search for the curve point nearest to a pixel. Curves name their axes by
 * index into the graph's axis list, so the order of that list is part of every call. The extent
 * tests share one pair of axes and two curves, and change a range, scale or visibility before each
 * update.
 */
#include "graph/curves/CurveAxes.h"
#include "graph/tests/CurveTestAxes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using curve_test::bottomAxis;
using curve_test::leftAxis;

// The graph's two axes: index 0 the values on the left, index 1 the frequencies at the bottom.
class AxisExtentFromCurves : public ::testing::Test
{
protected:
    AxisExtentFromCurves()
    {
        m_value->SetRange(-10, 10);
        m_curves.push_back(curve({{1, -20}, {2, -5}, {100, 3}, {1000, 8}}));
        m_curves.push_back(curve({{-1, 2}, {0, 9}, {5, 1}}));
    }

    static std::unique_ptr<CKCurve> curve(std::vector<CDoublePoint> points)
    {
        auto made = std::make_unique<CKCurve>();
        made->SetHorizontalAxis(1);
        made->SetVerticalAxis(0);
        for (const CDoublePoint& p : points)
            made->AddPoint(p.x, p.y);
        return made;
    }

    // Builds the plain pointer lists anew on each call, so changes to the fixture's curves are
    // seen. The index must be the axis's own place in the list: 0 for values, 1 for frequencies.
    void update(CKAxis& axis, int index)
    {
        std::vector<CKCurve*> curves;
        for (const auto& c : m_curves)
            curves.push_back(c.get());
        const std::vector<CKAxis*> axes{m_value.get(), m_frequency.get()};
        UpdateAxisExtent(axis, index, axes, curves);
    }

    // These initializers run before the constructor body, which already uses the value axis.
    std::unique_ptr<CKAxis> m_value = leftAxis(-10, 10, 0, 100);
    std::unique_ptr<CKAxis> m_frequency = bottomAxis(1, 1000, 0, 100, AXIS_TYPE_LOG);
    std::vector<std::unique_ptr<CKCurve>> m_curves;
};

TEST_F(AxisExtentFromCurves, BottomAxisTakesTheXOfPointsWithinTheValueRange)
{
    // y = −20 is outside −10 … 10; on the logarithmic axis x = −1 and 0 do not count.
    update(*m_frequency, 1);
    EXPECT_EQ(m_frequency->GetExtentMinimum(), 2);
    EXPECT_EQ(m_frequency->GetExtentMaximum(), 1000);

    m_frequency->SetType(AXIS_TYPE_LIN);
    // On a linear scale x = -1 counts again, since its y of 2 lies within the value range.
    update(*m_frequency, 1);
    EXPECT_EQ(m_frequency->GetExtentMinimum(), -1);
}

TEST_F(AxisExtentFromCurves, LeftAxisTakesTheYOfPointsWithinTheFrequencyRange)
{
    // The point at x = 1000 drops out, which takes its y of 8 away and leaves 3 as the largest.
    // The axis's own range does not filter: -20 is kept although the value axis starts at -10.
    m_frequency->SetRange(1, 100);
    update(*m_value, 0);
    EXPECT_EQ(m_value->GetExtentMinimum(), -20);
    EXPECT_EQ(m_value->GetExtentMaximum(), 3);

    // An auto-scaling other axis limits nothing.
    m_frequency->SetAutoScale(true);
    update(*m_value, 0);
    EXPECT_EQ(m_value->GetExtentMinimum(), -20);
    // The 9 belongs to the point at x = 0, which counts here even though the frequency axis is
    // logarithmic.
    EXPECT_EQ(m_value->GetExtentMaximum(), 9);
}

TEST_F(AxisExtentFromCurves, HiddenCurvesAndCurvesOnMissingAxesTakeNothing)
{
    m_curves[0]->SetVisible(false);
    m_curves[1]->SetEnabled(false);
    m_frequency->SetExtentMinimum(-3); // the extent starts afresh
    update(*m_frequency, 1);
    EXPECT_TRUE(m_frequency->IsExtentUnset());

    m_curves[0]->SetVisible(true);
    // The curve is visible again, but its vertical axis does not exist, so its points have nothing
    // to be checked against and are left out.
    m_curves[0]->SetVerticalAxis(7);
    update(*m_frequency, 1);
    EXPECT_TRUE(m_frequency->IsExtentUnset());
}

TEST(NearestCurvePoint, FirstCurveWinsAtEqualDistanceAndHiddenCurvesAreSkipped)
{
    const auto value = leftAxis(0, 100, 0, 100);
    const auto frequency = bottomAxis(0, 100, 0, 100);
    const std::vector<CKAxis*> axes{value.get(), frequency.get()};
    CKCurve first;
    CKCurve second;
    CKCurve hidden;
    first.AddPoint(40, 50);
    second.AddPoint(60, 50);
    hidden.AddPoint(50, 50);
    hidden.SetVisible(false);
    // The hidden curve comes first and lies exactly on the searched spot, so it would win if
    // visibility were ignored.
    const std::vector<CKCurve*> curves{&hidden, &first, &second};

    double distance = 0;
    CDoublePoint found = FindNearestCurvePoint(QPoint(50, 50), axes, curves, distance);
    EXPECT_EQ(found.x, 40);
    // Distance is measured as a share of the axis range: 10 of 100 units is 0.1, for both visible
    // curves.
    EXPECT_DOUBLE_EQ(distance, 0.1);

    found = FindNearestCurvePoint(QPoint(50, 50), axes, curves, distance, &second);
    EXPECT_EQ(found.x, 60);

    // Asking for a hidden curve by name does not bring it back; finding nothing gives a point at
    // zero and a distance of 3.
    found = FindNearestCurvePoint(QPoint(50, 50), axes, curves, distance, &hidden);
    EXPECT_EQ(found.x, 0);
    EXPECT_EQ(distance, 3.0);

    // A curve on an axis index the graph does not have is passed over.
    first.SetHorizontalAxis(5);
    found = FindNearestCurvePoint(QPoint(50, 50), axes, curves, distance);
    EXPECT_EQ(found.x, 60);
}

} // namespace
