/*
 * Pins the axis's arithmetic and texts without drawing: which ranges it accepts, how values map to
 * pixels and back, how auto scale derives a range from the data extent, and how numbers are
 * written. Mapping tests first set kAxisRect, which spans x 50 to 850 and y 20 to 420, and compare
 * against positions worked out by hand. Auto scale tests first store an extent and then trigger
 * the scaling. Many tests run tables of cases and print the case's name or value on failure.
 */
#include "graph/axes/KAxis.h"
#include "graph/tests/AxisTestRect.h"
#include "graph/paint/GdiPaint.h"
#include "platform/Fonts.h"

#include <QtWidgets/QCheckBox>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Makes an axis without a "Log" box. The returned temporary is built directly in the caller's
// variable, so CKAxis needs no copy or move; a named local returned here would need one.
CKAxis makeAxis(int position, int type, double minimum, double maximum, bool autoScale = false)
{
    return CKAxis(position, type, minimum, maximum, autoScale, QStringLiteral("title"), nullptr);
}

TEST(AxisCore, ConstructionTakesTheRangeAsDefaultsAndLeavesTheExtentUnset)
{
    QCheckBox box;
    CKAxis axis(AXIS_POS_BOTTOM, AXIS_TYPE_LOG, 10, 2e6, true, QStringLiteral("Frequency"), &box);
    EXPECT_EQ(axis.GetMinimum(), 10);
    EXPECT_EQ(axis.GetMaximum(), 2e6);
    EXPECT_EQ(axis.GetDefaultMinimum(), 10);
    EXPECT_EQ(axis.GetDefaultMaximum(), 2e6);
    // The unset extent is a reversed pair, the minimum far above the maximum, so an ordinary data
    // value lies below the one and above the other.
    EXPECT_EQ(axis.GetExtentMinimum(), 1.7e307);
    EXPECT_EQ(axis.GetExtentMaximum(), -1.7e307);
    EXPECT_TRUE(axis.IsExtentUnset());
    // The range given to the constructor does not count as a change.
    EXPECT_FALSE(axis.GetRangeChanged());
    EXPECT_TRUE(axis.GetAutoScale());
    EXPECT_TRUE(axis.IsHorizontal());
    EXPECT_EQ(axis.GetTitle(), QStringLiteral("Frequency"));
    EXPECT_EQ(axis.GetFont().family(), QLatin1String(platform::kPictureFontFamily));
    EXPECT_EQ(axis.GetFont().pixelSize(), 13);

    axis.SetExtentMinimum(20);
    EXPECT_FALSE(axis.IsExtentUnset()) << "one end known is a known extent";
}

// A free axis counts as vertical.
TEST(AxisCore, VerticalPositionsAreAllButTopAndBottom)
{
    for (int position : {AXIS_POS_LEFT, AXIS_POS_RIGHT, AXIS_POS_FREE})
        EXPECT_TRUE(makeAxis(position, AXIS_TYPE_LIN, 0, 1).IsVertical()) << position;
    for (int position : {AXIS_POS_TOP, AXIS_POS_BOTTOM})
        EXPECT_TRUE(makeAxis(position, AXIS_TYPE_LIN, 0, 1).IsHorizontal()) << position;
}

// SetType drives the box in both directions. The axis only borrows the box, so it must notice when
// the box is gone and still change its type.
TEST(AxisCore, SetTypeChecksTheLogBoxForLogarithmicOnly)
{
    auto box = std::make_unique<QCheckBox>();
    CKAxis axis(AXIS_POS_LEFT, AXIS_TYPE_LIN, 0, 1, false, QString(), box.get());
    axis.SetType(AXIS_TYPE_LOG);
    EXPECT_EQ(axis.GetType(), AXIS_TYPE_LOG);
    EXPECT_TRUE(box->isChecked());
    axis.SetType(AXIS_TYPE_LIN);
    EXPECT_FALSE(box->isChecked());

    // The box belongs to the graph window and may go first.
    box.reset();
    axis.SetType(AXIS_TYPE_LOG);
    EXPECT_EQ(axis.GetType(), AXIS_TYPE_LOG);
}

TEST(AxisCore, SetRangeRefusesWhatTheScaleCannotShow)
{
    struct Case
    {
        const char* name;
        int type;
        double minimum;
        double maximum;
        bool taken;
        // Separate from taken: the empty range 5 to 5 is refused yet raises the flag, while 1 to
        // 100 is taken but equals the starting range and leaves it down.
        bool changedFlag;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"log from 0", AXIS_TYPE_LOG, 0, 10, false, false},
        {"log negative top", AXIS_TYPE_LOG, 1, -10, false, false},
        {"log empty", AXIS_TYPE_LOG, 5, 5, false, true},
        {"linear empty", AXIS_TYPE_LIN, 5, 5, false, true},
        {"linear not a number", AXIS_TYPE_LIN, nan, 5, false, false},
        {"linear infinite", AXIS_TYPE_LIN, 0, inf, false, false},
        {"log taken", AXIS_TYPE_LOG, 10, 1e6, true, true},
        {"linear reversed taken", AXIS_TYPE_LIN, 8, -3, true, true},
        {"unchanged range taken", AXIS_TYPE_LIN, 1, 100, true, false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh axis, so neither the range nor the flag carries over from the
        // case before.
        CKAxis axis = makeAxis(AXIS_POS_LEFT, c.type, 1, 100);
        EXPECT_EQ(axis.SetRange(c.minimum, c.maximum), c.taken) << c.name;
        EXPECT_EQ(axis.GetRangeChanged(), c.changedFlag) << c.name;
        if (c.taken) {
            EXPECT_EQ(axis.GetMinimum(), c.minimum) << c.name;
            EXPECT_EQ(axis.GetMaximum(), c.maximum) << c.name;
        } else {
            // A refused range leaves both old bounds in place, not just the offending one.
            EXPECT_EQ(axis.GetMinimum(), 1) << c.name;
            EXPECT_EQ(axis.GetMaximum(), 100) << c.name;
        }
    }
}

// Covers the four pairings of direction and scale. Each mapping is checked both ways, since the
// two conversions have to undo each other.
TEST(AxisCore, ValueAndPixelMapBothWays)
{
    CKAxis frequency = makeAxis(AXIS_POS_BOTTOM, AXIS_TYPE_LOG, 10, 1e6);
    frequency.SetAxisRect(kAxisRect);
    // 10 to 1e6 is five decades and 1000 lies two above the start: 50 + 2/5 * 800 = 370.
    EXPECT_EQ(frequency.ValueToPixel(1000), 370);
    EXPECT_DOUBLE_EQ(frequency.PixelToValue(370), 1000);
    EXPECT_EQ(frequency.ValueToPixel(10), 50);
    EXPECT_EQ(frequency.ValueToPixel(1e6), 850);

    CKAxis level = makeAxis(AXIS_POS_LEFT, AXIS_TYPE_LIN, -100, 0);
    level.SetAxisRect(kAxisRect);
    // Pixel rows grow downwards, so the minimum sits at the bottom, 420, and the maximum at 20;
    // half the range is 420 - 200 = 220.
    EXPECT_EQ(level.ValueToPixel(-50), 220);
    EXPECT_DOUBLE_EQ(level.PixelToValue(220), -50);
    EXPECT_EQ(level.ValueToPixel(-100), 420);
    EXPECT_EQ(level.ValueToPixel(0), 20);

    CKAxis verticalLog = makeAxis(AXIS_POS_LEFT, AXIS_TYPE_LOG, 1, 100);
    verticalLog.SetAxisRect(kAxisRect);
    // 10 is one of the two decades from 1 to 100, so it falls on the same middle row.
    EXPECT_EQ(verticalLog.ValueToPixel(10), 220);
    EXPECT_DOUBLE_EQ(verticalLog.PixelToValue(220), 10);

    CKAxis horizontalLinear = makeAxis(AXIS_POS_BOTTOM, AXIS_TYPE_LIN, 0, 80);
    horizontalLinear.SetAxisRect(kAxisRect);
    // A quarter of the range is a quarter of the 800 pixels: 50 + 200 = 250.
    EXPECT_EQ(horizontalLinear.ValueToPixel(20), 250);
    EXPECT_DOUBLE_EQ(horizontalLinear.PixelToValue(250), 20);
}

// Zero, negative numbers and NaN have no place on a logarithmic scale, and NaN has none on a
// linear one. The start pixel is the minimum's end: 50 on the horizontal axis, 420 on the vertical
// one.
TEST(AxisCore, ValuesTheScaleCannotShowGoToTheStartPixel)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CKAxis frequency = makeAxis(AXIS_POS_BOTTOM, AXIS_TYPE_LOG, 10, 1e6);
    frequency.SetAxisRect(kAxisRect);
    EXPECT_EQ(frequency.ValueToPixel(0), 50);
    EXPECT_EQ(frequency.ValueToPixel(-5), 50);
    EXPECT_EQ(frequency.ValueToPixel(nan), 50);

    CKAxis level = makeAxis(AXIS_POS_LEFT, AXIS_TYPE_LIN, -100, 0);
    level.SetAxisRect(kAxisRect);
    EXPECT_EQ(level.ValueToPixel(nan), 420);

    // A logarithmic range reaching 0 has no mapping at all (only auto scale can leave one).
    CKAxis brokenLog = makeAxis(AXIS_POS_LEFT, AXIS_TYPE_LOG, 0, 100);
    brokenLog.SetAxisRect(kAxisRect);
    // Even 10, which lies inside 0 to 100, goes to the start pixel, because the logarithm of the
    // lower bound does not exist.
    EXPECT_EQ(brokenLog.ValueToPixel(10), 420);
    EXPECT_EQ(brokenLog.PixelToValue(220), 0.0);

    CKAxis unknownType = makeAxis(AXIS_POS_LEFT, 7, 0, 100);
    unknownType.SetAxisRect(kAxisRect);
    // An unknown scale answers pixel 0 rather than the start pixel, which would be 420 here.
    EXPECT_EQ(unknownType.ValueToPixel(50), 0);
    EXPECT_EQ(unknownType.PixelToValue(200), 0.0);
}

// Converting a double beyond int's range is undefined in C++, so results are held to a million
// pixels either way. On the vertical axis a huge value lies far above the top and therefore gets
// the negative limit.
TEST(AxisCore, HugePixelsAreHeldInsteadOfOverflowing)
{
    CKAxis level = makeAxis(AXIS_POS_LEFT, AXIS_TYPE_LIN, -100, 0);
    level.SetAxisRect(kAxisRect);
    EXPECT_EQ(level.ValueToPixel(1e300), -1000000);
    EXPECT_EQ(level.ValueToPixel(-1e300), 1000000);

    CKAxis frequency = makeAxis(AXIS_POS_BOTTOM, AXIS_TYPE_LIN, 0, 1);
    frequency.SetAxisRect(kAxisRect);
    EXPECT_EQ(frequency.ValueToPixel(1e300), 1000000);
    EXPECT_EQ(frequency.ValueToPixel(std::numeric_limits<double>::infinity()), 1000000);

    // The range spans about 4.3e-8 of a decade, so 300 decades come to some 5.5e12 pixels, far
    // beyond 32 bits.
    CKAxis tinyLog = makeAxis(AXIS_POS_BOTTOM, AXIS_TYPE_LOG, 1, 1.0000001);
    tinyLog.SetAxisRect(kAxisRect);
    EXPECT_EQ(tinyLog.ValueToPixel(1e300), 1000000);
}

// A reversed axis must answer as if its bounds were sorted, and NaN is in no range. For Overlaps,
// touching at one bound is enough, as is an interval that encloses the whole axis.
TEST(AxisCore, RangeQueriesIncludeTheBoundsWhateverTheirOrder)
{
    CKAxis reversed = makeAxis(AXIS_POS_LEFT, AXIS_TYPE_LIN, 10, -10);
    EXPECT_TRUE(reversed.IsInRange(10));
    EXPECT_TRUE(reversed.IsInRange(-10));
    EXPECT_TRUE(reversed.IsInRange(0));
    EXPECT_FALSE(reversed.IsInRange(10.5));
    EXPECT_FALSE(reversed.IsInRange(std::numeric_limits<double>::quiet_NaN()));

    CKAxis axis = makeAxis(AXIS_POS_LEFT, AXIS_TYPE_LIN, 0, 10);
    EXPECT_TRUE(axis.Overlaps(-5, 0));
    EXPECT_TRUE(axis.Overlaps(10, 20));
    EXPECT_TRUE(axis.Overlaps(-5, 20));
    EXPECT_TRUE(axis.Overlaps(2, 3));
    EXPECT_FALSE(axis.Overlaps(-5, -0.1));
    EXPECT_FALSE(axis.Overlaps(10.1, 20));
}

// The fraction is a size without direction: 150 to 100 is 50 of 200, or 0.25, and 100 to 1000 is
// one of five decades, or 0.2. The arguments fall in the first and rise in the second.
TEST(AxisCore, SpanFractionFollowsTheScale)
{
    CKAxis linear = makeAxis(AXIS_POS_LEFT, AXIS_TYPE_LIN, 0, 200);
    EXPECT_DOUBLE_EQ(linear.GetSpanFraction(150, 100), 0.25);
    CKAxis log = makeAxis(AXIS_POS_BOTTOM, AXIS_TYPE_LOG, 10, 1e6);
    EXPECT_DOUBLE_EQ(log.GetSpanFraction(100, 1000), 0.2);
    // A lower bound of 0 has no logarithm, so the answer is 0 instead of an infinite or undefined
    // quotient.
    CKAxis brokenLog = makeAxis(AXIS_POS_BOTTOM, AXIS_TYPE_LOG, 0, 1e6);
    EXPECT_EQ(brokenLog.GetSpanFraction(100, 1000), 0.0);
}

} // namespace

namespace {

// An axis whose data extent is known, with auto scale applied.
std::unique_ptr<CKAxis> autoScaled(int position, int type, double defaultMinimum, double defaultMaximum,
                                   double extentMinimum, double extentMaximum)
{
    auto axis = std::make_unique<CKAxis>(position, type, defaultMinimum, defaultMaximum, true, QString(), nullptr);
    // The extent has to be stored before ApplyAutoScale, which works from it; auto scale was
    // switched on in the constructor, as a manual axis would keep its range.
    axis->SetExtentMinimum(extentMinimum);
    axis->SetExtentMaximum(extentMaximum);
    axis->ApplyAutoScale();
    return axis;
}

// The defaults matter in two ways: they are the range when there is no data, and data reaching
// exactly to a default bound stays on it instead of getting a margin.
TEST(AxisAutoScale, RangesFollowTheDataExtent)
{
    struct Case
    {
        const char* name;
        int position;
        int type;
        double defaultMinimum, defaultMaximum;
        double extentMinimum, extentMaximum;
        double minimum, maximum;
    };
    const double unsetMin = CKAxis::kExtentUnsetMinimum;
    const double unsetMax = CKAxis::kExtentUnsetMaximum;
    // The outer linear bound lies a twentieth beyond the data: 40 gives 42 and -80 gives -84.
    // Small values are rounded, so 0.1 to 0.5 becomes 0.07 to 0.6. An extent of a single value is
    // widened, since an empty range could not be mapped.
    const Case cases[] = {
        {"negative levels", AXIS_POS_LEFT, AXIS_TYPE_LIN, -100, 1, -80, -2, -84, -1},
        {"small levels are rounded", AXIS_POS_LEFT, AXIS_TYPE_LIN, -100, 1, 0.1, 0.5, 0.07, 0.6},
        {"collapsed at 0", AXIS_POS_LEFT, AXIS_TYPE_LIN, -100, 1, 0, 0, 0, 1},
        {"collapsed below 1", AXIS_POS_LEFT, AXIS_TYPE_LIN, -100, 1, 0.5, 0.5, 0.5, 1.5},
        {"collapsed negative below 1", AXIS_POS_LEFT, AXIS_TYPE_LIN, -100, 1, -0.25, -0.25, -0.3, -0.2},
        {"positive levels", AXIS_POS_LEFT, AXIS_TYPE_LIN, -100, 1, 3, 40, 1, 42},
        {"horizontal linear starts at 0", AXIS_POS_BOTTOM, AXIS_TYPE_LIN, 10, 2e6, 5, 40, 0, 42},
        {"data on the defaults keep them", AXIS_POS_LEFT, AXIS_TYPE_LIN, -100, 1, -100, 1, -100, 1},
        {"no data gives the defaults", AXIS_POS_LEFT, AXIS_TYPE_LIN, -100, 1, unsetMin, unsetMax, -100, 1},
        {"log frequencies", AXIS_POS_BOTTOM, AXIS_TYPE_LOG, 1, 100, 20, 2e6, 10, 2e6 * 2.0999999046325684},
        {"log data on the default maximum", AXIS_POS_BOTTOM, AXIS_TYPE_LOG, 10, 2e6, 20, 2e6, 10, 2e6},
        {"log no data on zero defaults", AXIS_POS_BOTTOM, AXIS_TYPE_LOG, 0, 0, unsetMin, unsetMax, 0.001, 1.0},
        {"log no data", AXIS_POS_BOTTOM, AXIS_TYPE_LOG, 10, 2e6, unsetMin, unsetMax, 10, 2e6},
    };
    for (const Case& c : cases) {
        const auto owned =
            autoScaled(c.position, c.type, c.defaultMinimum, c.defaultMaximum, c.extentMinimum, c.extentMaximum);
        const CKAxis& axis = *owned;
        EXPECT_DOUBLE_EQ(axis.GetMinimum(), c.minimum) << c.name;
        EXPECT_DOUBLE_EQ(axis.GetMaximum(), c.maximum) << c.name;
        // Guards each row, the collapsed extents and zero defaults included, against a range that
        // is empty or reversed.
        EXPECT_GT(axis.GetMaximum(), axis.GetMinimum()) << c.name;
    }
}

TEST(AxisAutoScale, ManualAxesKeepTheirRangeUntilAutoScaleIsSwitchedOn)
{
    CKAxis axis = makeAxis(AXIS_POS_LEFT, AXIS_TYPE_LIN, -100, 1, false);
    axis.SetExtentMinimum(-80);
    axis.SetExtentMaximum(-2);
    axis.ApplyAutoScale();
    EXPECT_EQ(axis.GetMinimum(), -100);
    EXPECT_EQ(axis.GetMaximum(), 1);

    // Switching auto scale on applies the stored extent at once; no further ApplyAutoScale call is
    // needed.
    axis.SetAutoScale(true);
    EXPECT_EQ(axis.GetMinimum(), -84);
    EXPECT_EQ(axis.GetMaximum(), -1);
}

// The axis is linear, yet the logarithmic limits are available too. A single value of 20 gives 20
// to 21 on the linear scale and 10 to about 42 on the logarithmic one.
TEST(AxisAutoScale, ReadOutGivesBothScalesWhateverTheCurrentOne)
{
    CKAxis axis = makeAxis(AXIS_POS_LEFT, AXIS_TYPE_LIN, 1, 100, true);
    axis.SetExtentMinimum(20);
    axis.SetExtentMaximum(20);
    EXPECT_EQ(axis.GetLinAutoMinimum(), 20);
    EXPECT_EQ(axis.GetLinAutoMaximum(), 21);
    EXPECT_EQ(axis.GetLogAutoMinimum(), 10);
    // The factor is 2.1 rounded to single precision. Plain 2.1 would fail, because
    // EXPECT_DOUBLE_EQ tolerates a difference in the last few bits only.
    EXPECT_DOUBLE_EQ(axis.GetLogAutoMaximum(), 20 * 2.0999999046325684);

    // Collapsing auto values give a maximum one above the minimum.
    axis.SetExtentMinimum(0);
    axis.SetExtentMaximum(0);
    EXPECT_EQ(axis.GetLinAutoMinimum(), 0);
    EXPECT_EQ(axis.GetLinAutoMaximum(), 1);

    EXPECT_EQ(axis.CalcAutoValue(5, AXIS_AUTO_UPPER), 1.0) << "an unknown scale";
}

// The prefix follows the value before rounding, so 999.9999 reads "1000" and not "1 k". At most
// six significant digits remain, as in "1.23457 M". Small numbers switch to an exponent between
// 0.001 and 0.0005.
TEST(AxisFormat, LabelTexts)
{
    const std::pair<double, const char*> cases[] = {
        {1500, "1.5 k"},   {-2e6, "-2 M"},      {3, "3"},        {0.001, "0.001"},    {0.0002, "2e-4"},
        {-0.0002, "-2e-4"}, {0, "0"},           {2500, "2.5 k"}, {0.25, "0.25"},      {1234567, "1.23457 M"},
        {5e12, "5 T"},     {999.9999, "1000"},  {2e6, "2 M"},    {0.0005, "5e-4"},    {7.5e9, "7.5 G"},
        {-40, "-40"},      {4.5, "4.5"},        {-1e-5, "-1e-5"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(CKAxis::FormatLabel(value), QString::fromLatin1(text)) << value;
}

TEST(AxisFormat, NumberTexts)
{
    struct Case
    {
        double value;
        // With 2, the exponent of 1.5e-4 is padded to "-04"; -300 keeps its three digits. The rows
        // with -1 show exponents without padding.
        int exponentDigits;
        // Places to round to before the text is chosen; the rows with -1 are not rounded this way.
        int decimals;
        // Not the sole deciding factor: 42 stays "42" with it set, and 2.5e-5 gets an exponent
        // with it clear.
        bool exponentForm;
        // Drops trailing zeros: "1.5e-4" with it, "1.500000e-4" without.
        bool trim;
        const char* text;
    };
    const Case cases[] = {
        {1234.5678, -1, 2, false, true, "1234.57"},
        {1.5e-4, -1, -1, true, true, "1.5e-4"},
        {123456789, -1, -1, true, true, "1.23457e8"},
        {1e-7, -1, -1, true, false, "1.000000e-7"},
        {5e9, -1, -1, true, true, "5e9"},
        // Whole numbers beyond 32 bits still take the exponent form.
        {1234567890123.0, -1, -1, true, true, "1.234568e12"},
        {42, -1, -1, true, true, "42"},
        // Rounding through text first: 0.000149 rounded to 3 places is 0.
        {0.000149, -1, 3, true, true, "0"},
        {2.5e-5, -1, -1, false, true, "2.5e-5"},
        // Exponent digits keep leading zeros up to that many digits and never cut digits off.
        {1.5e-4, 2, -1, true, true, "1.5e-04"},
        {1.5e-300, 2, -1, true, true, "1.5e-300"},
        {1.5e-4, 1, -1, true, false, "1.500000e-4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.exponentDigits, c.decimals, c.exponentForm, c.trim), QString::fromLatin1(c.text))
            << c.value << " digits " << c.exponentDigits << " decimals " << c.decimals;
    }
}

} // namespace
