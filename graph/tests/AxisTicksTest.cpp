/*
 * Checks how CKAxis chooses tick steps, label texts, label positions and grid lines on linear and
 * logarithmic scales, and when ChangeAxisType accepts a new scale. The step and first-tick
 * functions are static and are tested on plain numbers. Label and grid cases need a whole axis, so
 * a fixture gives it a rectangle and a painter before asking for its texts. Asking for labels is
 * not purely a query: over a range that reaches zero or below, it turns a vertical logarithmic
 * axis linear.
 */
#include "graph/axes/AxisLayout.h"
#include "graph/axes/KAxis.h"
#include "graph/paint/GdiPaint.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

const QRect kAxisRect = gdi::rect(50, 20, 850, 420);

// An axis on the standard rectangle, with a picture to measure its texts in.
struct AxisFixture
{
    AxisFixture(int position, int type, double minimum, double maximum)
        : image(900, 500, QImage::Format_RGB32)
        , painter(&image)
        , axis(position, type, minimum, maximum, false, QStringLiteral("title"), nullptr)
    {
        axis.SetAxisRect(kAxisRect);
    }

    // Keeps the order in which the axis returns its labels, so a comparison with a list also
    // checks the direction of the walk.
    QStringList labelTexts()
    {
        QStringList texts;
        for (const AxisLabel& label : axis.Labels(painter))
            texts << label.text;
        return texts;
    }

    // The painter draws on the image, so the image must be declared first: members are destroyed
    // in reverse order, and a QPainter has to end before its paint device goes.
    QImage image;
    QPainter painter;
    CKAxis axis;
};

QStringList texts(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* text : list)
        result << QString::fromLatin1(text);
    return result;
}

TEST(AxisTicks, StepsCutTheRangeIntoAtMostTenIntervals)
{
    // The step is the range divided by ten, rounded up to a round number: 0 to 11 gives 1.1 and so
    // 2, and 10 to 40 gives 3 and so 5. An empty range (5, 5) or a reversed one (5, 1) gives 0.
    const std::tuple<double, double, double> cases[] = {
        {0, 90, 10},     {0, 0.05, 0.005}, {0, 1000, 100},  {-84, -1, 10}, {0, 11, 2},
        {10, 40, 5},     {-1, 1, 0.2},      {0, 1, 0.1},     {5, 5, 0},     {5, 1, 0},
    };
    for (const auto& [minimum, maximum, step] : cases)
        EXPECT_DOUBLE_EQ(CKAxis::CalcNiceStep(minimum, maximum), step) << minimum << " … " << maximum;
}

TEST(AxisTicks, FirstTickLiesAboveTheMaximumOnAMultipleOfTheStep)
{
    const std::pair<double, double> ranges[] = {{-84, -1}, {0.07, 0.6}, {0, 42}, {-1, 1}, {1000, 1010}, {-0.3, -0.2}};
    for (const auto& [minimum, maximum] : ranges) {
        // The walk over the ticks starts here and goes down, so the start must lie strictly above
        // the maximum. It need not be the nearest multiple; the test only asks for some whole
        // number of steps.
        const double first = CKAxis::CalcFirstTick(minimum, maximum);
        const double step = CKAxis::CalcNiceStep(minimum, maximum);
        EXPECT_GT(first, maximum) << minimum << " … " << maximum;
        // Steps such as 0.1 have no exact binary form, so the quotient is compared with the
        // nearest whole number within a tolerance.
        const double steps = first / step;
        EXPECT_NEAR(steps, std::round(steps), 1e-9) << minimum << " … " << maximum;
    }
}

TEST(AxisTicks, LinearLabelsRunDownFromTheMaximumToTheMinimum)
{
    // The range of 83 gives a step of 10. The labels stop at -80 because -90 would lie below the
    // minimum of -84.
    AxisFixture levels(AXIS_POS_LEFT, AXIS_TYPE_LIN, -84, -1);
    EXPECT_EQ(levels.labelTexts(), texts({"-10", "-20", "-30", "-40", "-50", "-60", "-70", "-80"}));

    AxisFixture frequencies(AXIS_POS_BOTTOM, AXIS_TYPE_LIN, 0, 42);
    EXPECT_EQ(frequencies.labelTexts(), texts({"40", "35", "30", "25", "20", "15", "10", "5", "0"}))
        << "the minimum itself is labelled";
}

TEST(AxisTicks, ZeroIsLabelledZeroAroundIt)
{
    struct Case
    {
        int position;
        double minimum;
        double maximum;
    };
    // Stepping down by 0.1 or 0.2 from the first tick leaves a residue of about 1e-16 at zero.
    const Case cases[] = {
        {AXIS_POS_LEFT, -1, 1},      {AXIS_POS_LEFT, -0.3, 0.9},   {AXIS_POS_LEFT, -0.07, 0.6},
        {AXIS_POS_BOTTOM, 0, 0.7},   {AXIS_POS_BOTTOM, 0, 1.3},    {AXIS_POS_BOTTOM, 0, 0.3},
    };
    for (const auto& [position, minimum, maximum] : cases) {
        AxisFixture fixture(position, AXIS_TYPE_LIN, minimum, maximum);
        const QStringList labels = fixture.labelTexts();
        // The list must hold an entry that is exactly "0"; a text such as "10" does not satisfy
        // it.
        EXPECT_TRUE(labels.contains(QStringLiteral("0"))) << labels.join(u' ').toStdString();
        // A residue left at zero would be written with an exponent, so an "e" in a label gives it
        // away.
        for (const QString& label : labels)
            EXPECT_FALSE(label.contains(u'e')) << label.toStdString();
        // Grid values get the same check as the labels: each is exactly zero or clearly away from
        // it.
        for (const double value : fixture.axis.GridValues())
            EXPECT_TRUE(value == 0 || std::fabs(value) > 1e-9) << value;
    }
}

TEST(AxisTicks, HorizontalLogarithmicLabelsDependOnTheDecadesShown)
{
    struct Case
    {
        double minimum;
        double maximum;
        QStringList labels;
    };
    // In the second case the decade starting at 100 lies below the minimum of 150, so 200 to 900
    // get no label either, while 1000 is shown and brings its multiples up to 9 k. In the third,
    // the minimum of 20 is no decade value and stays unlabelled.
    const Case cases[] = {
        // One decade: every multiple of the decade start.
        {100, 1000, texts({"100", "200", "300", "400", "500", "600", "700", "800", "900", "1 k"})},
        // Two decades: multiples only in the decades whose first value is shown.
        {150, 9000, texts({"1 k", "2 k", "3 k", "4 k", "5 k", "6 k", "7 k", "8 k", "9 k"})},
        // More decades: the decade values only.
        {20, 2e6, texts({"100", "1 k", "10 k", "100 k", "1 M"})},
    };
    for (const Case& c : cases) {
        AxisFixture fixture(AXIS_POS_BOTTOM, AXIS_TYPE_LOG, c.minimum, c.maximum);
        const QStringList labels = fixture.labelTexts();
        // Sets leave the order open for horizontal axes, but they also hide duplicates, which is
        // why the sizes are compared afterwards.
        EXPECT_EQ(std::set<QString>(labels.begin(), labels.end()), std::set<QString>(c.labels.begin(), c.labels.end()))
            << labels.join(u',').toStdString();
        EXPECT_EQ(labels.size(), c.labels.size()) << "each value labelled once";
    }
}

TEST(AxisTicks, VerticalLogarithmicLabelsRunDownTheDecades)
{
    // Unlike the horizontal cases, the order counts here: the labels run from the maximum down.
    // One decade shows every multiple, while the five decades below show the decade values only.
    AxisFixture fixture(AXIS_POS_LEFT, AXIS_TYPE_LOG, 1, 10);
    EXPECT_EQ(fixture.labelTexts(), texts({"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));

    AxisFixture wide(AXIS_POS_LEFT, AXIS_TYPE_LOG, 0.01, 1000);
    EXPECT_EQ(wide.labelTexts(), texts({"1 k", "100", "10", "1", "0.1", "0.01"}));
}

TEST(AxisTicks, VerticalLogarithmicAxisOverNonPositiveRangeTurnsLinear)
{
    QCheckBox box;
    box.setChecked(true);
    QImage image(900, 500, QImage::Format_RGB32);
    QPainter painter(&image);
    CKAxis axis(AXIS_POS_LEFT, AXIS_TYPE_LOG, -1, 10, false, QString(), &box);
    axis.SetAxisRect(kAxisRect);

    // This call makes the switch: besides returning the labels it sets the type to linear and
    // unticks the box given to the axis, so the type and the box are checked only afterwards.
    const std::vector<AxisLabel> labels = axis.Labels(painter);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, QStringLiteral("3"));
    EXPECT_EQ(axis.GetType(), AXIS_TYPE_LIN);
    EXPECT_FALSE(box.isChecked());
    // The label goes where the linear scale puts 3.
    const int cy = QFontMetrics(axis.GetFont(), &image).height();
    EXPECT_EQ(labels[0].topLeft, QPoint(50, axis.ValueToPixel(3) - cy / 2));
    // 3 lies 4 units above the minimum of -1 in a range of 11, so 4 / 11 of the 400 pixels, about
    // 145, are counted up from the bottom edge at 420.
    EXPECT_EQ(axis.ValueToPixel(3), 420 - 145);
}

TEST(AxisTicks, LabelsSitCentredOnTheirTicks)
{
    AxisFixture frequencies(AXIS_POS_BOTTOM, AXIS_TYPE_LOG, 10, 1e6);
    const QFontMetrics metrics(frequencies.axis.GetFont(), &frequencies.image);
    for (const AxisLabel& label : frequencies.axis.Labels(frequencies.painter)) {
        // The width is measured with the axis font on the same image, because half of it is what
        // shifts the label left of its tick. The fixed 26 is the rectangle's top, 20, plus 6.
        const int cx = metrics.horizontalAdvance(label.text);
        EXPECT_EQ(label.topLeft, QPoint(frequencies.axis.ValueToPixel(label.value) - cx / 2, 26)) << label.text.toStdString();
    }
}

TEST(AxisTicks, LogarithmicGridHasEveryMultipleInsideTheRange)
{
    AxisFixture fixture(AXIS_POS_BOTTOM, AXIS_TYPE_LOG, 20, 2000);
    const std::vector<double> values = fixture.axis.GridValues();
    // 100 appears twice, as the tenth multiple of 10 and as the first of 100, and 1000 likewise.
    // The maximum, 2000, does get a line.
    const std::vector<double> expected = {30, 40, 50, 60, 70, 80, 90, 100, 100, 200, 300, 400, 500,
                                          600, 700, 800, 900, 1000, 1000, 2000};
    EXPECT_EQ(values, expected) << "the minimum gets no line; a decade's end and the next start both do";
}

TEST(AxisTicks, NarrowRangeFarFromZeroFindsItsTicksAtOnce)
{
    // The first tick lies 10^9 steps above this range.
    AxisFixture fixture(AXIS_POS_LEFT, AXIS_TYPE_LIN, 1e9, 1e9 + 10);
    const QStringList labels = fixture.labelTexts();
    // The step is 1, so both ends and the nine values between them are labelled. The grid has one
    // line fewer.
    EXPECT_EQ(labels.size(), 11);
    EXPECT_EQ(fixture.axis.GridValues().size(), 10u);

    // Steps below the resolution of the values end the walk instead of repeating a value.
    AxisFixture unresolved(AXIS_POS_LEFT, AXIS_TYPE_LIN, 1e17, 1e17 + 64);
    EXPECT_LE(unresolved.labelTexts().size(), 11);
}

TEST(AxisTypeSwitch, LogarithmicScaleOnlyWhereItCanBeShown)
{
    struct Case
    {
        const char* name;
        bool autoScale;
        double extentMinimum;
        double extentMaximum;
        double minimum;
        double maximum;
        int type;
        AxisTypeChange result;
    };
    const double unsetMin = CKAxis::kExtentUnsetMinimum;
    const double unsetMax = CKAxis::kExtentUnsetMaximum;
    // With auto-scaling, the change is refused only if both the data minimum and the range minimum
    // rule it out; unset extents count as no obstacle. Without auto-scaling the data are ignored
    // and the range alone decides, with a minimum of 0 already too low.
    const Case cases[] = {
        {"auto, data below 0, range reaching 0", true, -3, 5, -4, 6, AXIS_TYPE_LOG, AxisTypeChange::NeedsPositiveRange},
        {"auto, data below 0, range above 0", true, -3, 5, 1, 6, AXIS_TYPE_LOG, AxisTypeChange::Taken},
        {"auto, no data", true, unsetMin, unsetMax, -4, 6, AXIS_TYPE_LOG, AxisTypeChange::Taken},
        {"auto, data from 0", true, 0, 5, -4, 6, AXIS_TYPE_LOG, AxisTypeChange::Taken},
        {"manual, range reaching 0", false, 1, 5, 0, 6, AXIS_TYPE_LOG, AxisTypeChange::NeedsPositiveRange},
        {"manual, range above 0", false, -3, 5, 1, 6, AXIS_TYPE_LOG, AxisTypeChange::Taken},
        {"linear always", false, -3, 5, -4, 6, AXIS_TYPE_LIN, AxisTypeChange::Taken},
    };
    for (const Case& c : cases) {
        CKAxis axis(AXIS_POS_LEFT, AXIS_TYPE_LIN, c.minimum, c.maximum, c.autoScale, QString(), nullptr);
        axis.SetExtentMinimum(c.extentMinimum);
        axis.SetExtentMaximum(c.extentMaximum);
        CKAxis* axes[] = {&axis};
        // The axis is made linear, so the linear case first puts it on the logarithmic scale;
        // otherwise the request would change nothing and prove nothing.
        if (c.type == AXIS_TYPE_LIN)
            axis.SetType(AXIS_TYPE_LOG);
        EXPECT_EQ(ChangeAxisType(axes, 0, c.type), c.result) << c.name;
        // A refused change must leave the axis on its linear scale.
        const int expectedType = c.result == AxisTypeChange::Taken ? c.type : AXIS_TYPE_LIN;
        EXPECT_EQ(axis.GetType(), expectedType) << c.name;
    }

    CKAxis axis(AXIS_POS_LEFT, AXIS_TYPE_LIN, 1, 6, false, QString(), nullptr);
    CKAxis* axes[] = {&axis};
    // With a single axis, index 1 is just past the end and -1 is before the start; both are
    // reported instead of being used.
    EXPECT_EQ(ChangeAxisType(axes, 1, AXIS_TYPE_LOG), AxisTypeChange::NoAxis);
    EXPECT_EQ(ChangeAxisType(axes, -1, AXIS_TYPE_LOG), AxisTypeChange::NoAxis);
}

} // namespace
