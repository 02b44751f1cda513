/*
 * Checks what the graph window draws and what it reads out under the mouse. One part adds points
 * to a curve and counts full paints, to tell incremental drawing from a complete repaint; the
 * other sends mouse events to the window and compares the cursor's text, label box and pixels.
 * Taking a picture makes the window lay itself out and paint, so ranges, pixel positions and boxes
 * are read after one. The screen is set against the backing image, which holds the picture without
 * the cursor's label.
 */
#include "graph/tests/GraphWindowFixture.h"

#include "graph/labels/KLabel.h"
#include "graph/window/CursorFormat.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtGui/QMouseEvent>

#include <gtest/gtest.h>

namespace {

constexpr COLORREF DRAWING_RED = RGB(255, 0, 0);

void moveMouse(QWidget& window, const QPoint& point)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(point), window.mapToGlobal(QPointF(point)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the cursor can be read right after this
    // call.
    QCoreApplication::sendEvent(&window, &move);
}

void leaveWindow(QWidget& window)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&window, &leave);
}

// Runs the event loop until the condition holds or a generous bound passes.
template <class Condition>
bool waitFor(Condition condition)
{
    const QDeadlineTimer deadline(10000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so that a condition met during the last round of events counts even when
    // the bound has passed.
    return condition();
}

// The result holds for the current layout and axis ranges; a repaint that rescales an axis makes
// it stale.
QPoint pixelOfPoint(const GraphWindowFixture& f, double x, double y)
{
    return {f.frequencyAxis().ValueToPixel(x), f.valueAxis().ValueToPixel(y)};
}

} // namespace

TEST(GraphWindowIncremental, NewPointsInsideTheRangesAreDrawnWithoutAFullPaint)
{
    GraphWindowFixture f(QSize(800, 450));
    QString identifier;
    f.graph->AllocCurve(identifier);
    CKCurve& curve = *f.graph->FindCurve(identifier);
    f.picture();

    curve.AddPoint(1000, -50);
    EXPECT_TRUE(f.graph->NeedsFullRedraw(&curve));
    f.graph->Invalidate();
    const QImage first = f.picture();
    const int fullPaints = f.graph->GetFullPaintCount();
    // Auto scale fitted both axes around the one point.
    ASSERT_LE(f.frequencyAxis().GetMinimum(), 600);
    ASSERT_GE(f.frequencyAxis().GetMaximum(), 2000);
    ASSERT_LE(f.valueAxis().GetMinimum(), -50);
    ASSERT_GE(f.valueAxis().GetMaximum(), -47);

    for (int i = 0; i < 100; ++i) {
        // The points run from x 600 to 600 + 14 * 99 = 1986 and from y -49.9 to -49.9 + 2.772 =
        // -47.128, inside the ranges asserted above, so none of them calls for a rescale.
        curve.AddPoint(600 + 14 * i, -49.9 + 0.028 * i);
        ASSERT_FALSE(f.graph->NeedsFullRedraw(&curve)) << i;
        f.graph->DrawCurveIncremental(&curve);
    }
    EXPECT_EQ(f.graph->GetFullPaintCount(), fullPaints);

    const QImage after = f.picture();
    EXPECT_EQ(f.graph->GetFullPaintCount(), fullPaints);
    const QPoint middle = pixelOfPoint(f, 600 + 14 * 50, -49.9 + 0.028 * 50);
    EXPECT_TRUE(hasColour(after, middle.x(), middle.y(), DRAWING_RED));
    EXPECT_TRUE(hasColour(f.graph->GetBackingImage(), middle.x(), middle.y(), DRAWING_RED));
    EXPECT_GT(countColour(after, after.rect(), DRAWING_RED), countColour(first, first.rect(), DRAWING_RED) + 100);

    curve.AddPoint(1e5, -48);
    EXPECT_TRUE(f.graph->NeedsFullRedraw(&curve));
}

TEST(GraphWindowIncremental, ACurveOutsideTheGraphOrWithoutFinitePointsChangesNothing)
{
    GraphWindowFixture f(QSize(600, 400));
    f.addSweep(QStringLiteral("Sweep A"));
    const QImage before = f.picture();
    const int fullPaints = f.graph->GetFullPaintCount();

    CKCurve stranger;
    stranger.AddPoint(1000, -40);
    stranger.AddPoint(2000, -45);
    f.graph->DrawCurveIncremental(&stranger);
    EXPECT_EQ(f.picture(), before);

    // A curve whose points are all not numbers moves no auto-scaled axis.
    const double minimum = f.valueAxis().GetMinimum();
    const double maximum = f.frequencyAxis().GetMaximum();
    QString identifier;
    f.graph->AllocCurve(identifier);
    f.graph->AppendCurvePoint(identifier, std::nan(""), std::nan(""));
    // An infinite x would ruin the frequency range if the axis fit took it in, so this point has
    // to be left out as well.
    f.graph->AppendCurvePoint(identifier, std::numeric_limits<double>::infinity(), std::nan(""));
    f.graph->Invalidate();
    f.picture();
    EXPECT_EQ(f.valueAxis().GetMinimum(), minimum);
    EXPECT_EQ(f.frequencyAxis().GetMaximum(), maximum);
    // The one extra full paint is the one Invalidate asked for; the incremental call for
    // `stranger` caused none.
    EXPECT_EQ(f.graph->GetFullPaintCount(), fullPaints + 1);
}

TEST(GraphWindowCursor, FormatFillsTwoValuesAndPercentPairsOnly)
{
    struct Case
    {
        const char* format;
        const char* expected;
    };
    // Formats are read from left to right: in "%%s" the pair becomes "%" first and the s after it
    // is plain text, so it takes no value. A third %s, a %d and a lone % stay as they are.
    const Case cases[] = {
        {"Ratio (%%): %s\nPhase %%s: %s", "Ratio (%): 1000\nPhase %s: 0.5"},
        {"X: [%s] 100%\nY: [%s]", "X: [1000] 100%\nY: [0.5]"},
        {"%s %s %s %d", "1000 0.5 %s %d"},
        {"", ""},
        {"%", "%"},
        {"%s", "1000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillCursorFormat(QString::fromUtf8(c.format), QStringLiteral("1000"), QStringLiteral("0.5")),
                  QString::fromUtf8(c.expected))
            << c.format;
}

TEST(GraphWindowCursor, ReadOutOfThePointUnderTheMouse)
{
    GraphWindowFixture f(QSize(800, 450));
    QString identifier;
    f.graph->AllocCurve(identifier);
    for (const auto& [x, y] : {std::pair{100.0, -20.0}, {1000.0, 0.5}, {10000.0, -40.0}})
        f.graph->AppendCurvePoint(identifier, x, y);
    f.picture();
    const QPoint onPoint = pixelOfPoint(f, 1000, 0.5);

    f.graph->SetCursorLabelFormat(QStringLiteral("Ratio (%%): %s\nPhase %%s: %s"));
    moveMouse(*f.graph, onPoint);
    EXPECT_EQ(f.graph->GetCursor().GetText(), QStringLiteral("Ratio (%): 1000\nPhase %s: 0.5"));
    EXPECT_EQ(f.graph->GetMarkerPixel(), onPoint);

    f.graph->SetCursorLabelFormat(QStringLiteral("X: [%s] 100%\nY: [%s]"));
    // One pixel beside the point, the read-out still gives the point's own values, not those under
    // the mouse.
    moveMouse(*f.graph, onPoint + QPoint(1, 0));
    EXPECT_EQ(f.graph->GetCursor().GetText(), QStringLiteral("X: [1000] 100%\nY: [0.5]"));

    // The read-out shows on the screen only: the picture beneath stays as painted.
    const QImage screen = f.picture();
    const QRect box = f.graph->GetCursor().GetLabelBox();
    ASSERT_TRUE(f.graph->IsCursorLabelShown());
    EXPECT_TRUE(hasColour(screen, box.left() + 1, box.top() + 1, RGB(220, 222, 120)));
    EXPECT_FALSE(hasColour(f.graph->GetBackingImage(), box.left() + 1, box.top() + 1, RGB(220, 222, 120)));
}

TEST(GraphWindowCursor, OfTwoEquallyNearPointsTheFirstCurveWins)
{
    GraphWindowFixture f(QSize(800, 450));
    // Fixed ranges, so that the layout stays as it is while the points are chosen.
    f.valueAxis().SetAutoScale(false);
    f.frequencyAxis().SetAutoScale(false);
    f.picture();
    f.graph->SetCursorLabelFormat(QStringLiteral("%s;%s"));

    // A row whose value lies exactly halfway between two values a quarter apart.
    const CKAxis& value = f.valueAxis();
    int row = value.GetAxisRect().top() + 40;
    double middle = value.PixelToValue(row);
    // The fractions are compared for exact equality, because a rounding difference would make one
    // point nearer and leave the tie untested. The search moves down a row at a time until both
    // distances come out the same.
    while (value.GetSpanFraction(middle + 0.25, middle) != value.GetSpanFraction(middle - 0.25, middle)) {
        ++row;
        middle = value.PixelToValue(row);
    }
    const double above = middle + 0.25;
    const double below = middle - 0.25;
    CKCurve first;
    CKCurve second;
    first.AddPoint(1000, below);
    second.AddPoint(1000, above);
    f.graph->AddCurve(&first);
    f.graph->AddCurve(&second);
    f.graph->Invalidate();
    f.picture();

    moveMouse(*f.graph, QPoint(f.frequencyAxis().ValueToPixel(1000), row));
    EXPECT_EQ(f.graph->GetCursor().GetText(), QStringLiteral("1000;") + FormatNumber(below, -1, -1, false, true));
    // The graph was given the addresses of two locals that are destroyed before `f`, so it has to
    // let go of them first.
    f.graph->RemoveCurveFromLists(&first);
    f.graph->RemoveCurveFromLists(&second);
}

TEST(GraphWindowCursor, LabelStaysInThePlotAndLeavesWithTheMouse)
{
    GraphWindowFixture f(QSize(800, 450));
    f.addSweep(QStringLiteral("Sweep A"));
    f.graph->SetCursorLabelFormat(QStringLiteral("%s Hz\n%s"));
    f.picture();

    const QRect valueAxis = f.valueAxis().GetAxisRect();
    moveMouse(*f.graph, QPoint(800 - 15, valueAxis.center().y()));
    const QRect box = f.graph->GetCursor().GetLabelBox();
    // With the mouse at x = 785 the label has to end at the plot's right margin, 790, rather than
    // run past it.
    EXPECT_EQ(gdi::rightEdge(box), 800 - 10);

    QImage screen = f.picture();
    EXPECT_TRUE(hasColour(screen, box.left() + 1, box.top() + 1, RGB(220, 222, 120)));

    leaveWindow(*f.graph);
    // The label need not be gone when the leave event returns, so the event loop runs until it is.
    ASSERT_TRUE(waitFor([&] { return !f.graph->IsCursorLabelShown(); }));
    screen = f.picture();
    const QImage& backing = f.graph->GetBackingImage();
    // The edges are one past the last pixel, so the loops cover the whole box, border included,
    // and show that the label left no trace.
    for (int y = box.top(); y < gdi::bottomEdge(box); ++y)
        for (int x = box.left(); x < gdi::rightEdge(box); ++x)
            ASSERT_EQ(screen.pixel(x, y), backing.pixel(x, y)) << x << "," << y;
}
