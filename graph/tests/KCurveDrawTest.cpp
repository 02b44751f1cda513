/*
 * Checks what CKCurve puts on the screen: markers, connecting lines, and the warning it returns
 * when an axis has the wrong orientation. The CurveDrawing fixture supplies axes on which one
 * value is one pixel; drawn() paints a curve onto a copy of an image, and changedArea() then tells
 * which pixels differ from a white one. GetLinePixels() is tested apart from painting, as it
 * decides which points become vertices of the line. The last test follows a warning from Draw()
 * through CKCurveAxisWarnings to the prompt, which may only appear after the painter is finished.
 */
#include "graph/curves/CurveAxes.h"
#include "graph/curves/KCurve.h"
#include "graph/tests/CurveTestAxes.h"
#include "testing/ScriptedPrompt.h"
#include "testing/Screenshots.h"
#include "testing/TempAppData.h"

#include <QtGui/QPainter>

#include <gtest/gtest.h>

namespace {

using curve_test::bottomAxis;
using curve_test::changedArea;
using curve_test::leftAxis;
using curve_test::whitePicture;

// Both axes map the values 0 … 100 to the pixels 0 … 100, the vertical one upwards from the
// bottom: the value (50, 50) is the pixel (50, 50).
class CurveDrawing : public ::testing::Test
{
protected:
    // The picture is taken by value, so the caller's image stays as it was and can be compared
    // afterwards. Draw() returns a warning text, which must be empty for axes of the right
    // orientation.
    QImage drawn(CKCurve& curve, QImage picture = whitePicture(), int markerOverride = 0)
    {
        QPainter painter(&picture);
        EXPECT_TRUE(curve.Draw(painter, *m_horizontal, *m_vertical, markerOverride).isEmpty());
        return picture;
    }

    static CKCurve onePoint(int style, double x = 50, double y = 50)
    {
        CKCurve curve;
        curve.SetStyle(style);
        curve.SetColour(RGB(0, 0, 255));
        curve.AddPoint(x, y);
        return curve;
    }

    std::unique_ptr<CKAxis> m_horizontal = bottomAxis(0, 100, 0, 100);
    std::unique_ptr<CKAxis> m_vertical = leftAxis(0, 100, 0, 100);
};

TEST_F(CurveDrawing, CircleOfWidthOneCoversTheSixPixelBox)
{
    CKCurve curve = onePoint(CKCurve::Circle);
    const QImage picture = drawn(curve);
    // A QRect made from two points includes both corners, so 47 to 52 is six pixels: three before
    // the point's pixel, the pixel itself and two after it.
    EXPECT_EQ(changedArea(whitePicture(), picture), QRect(QPoint(47, 47), QPoint(52, 52)));
    EXPECT_EQ(picture.pixel(50, 50), QColor(Qt::white).rgb()) << "the painter's brush is empty";
}

TEST_F(CurveDrawing, MarkerStylesAndOverrides)
{
    struct Case
    {
        const char* name;
        int style;
        int markerOverride;
        QRect area; // of the changed pixels; empty for none
    };
    // Override 0 keeps the curve's own style, 1 suppresses the marker and 2 gives one to a curve
    // that has none. With a single point there is no line, so each changed pixel belongs to a
    // marker.
    const Case cases[] = {
        {"square", CKCurve::Square, 0, QRect(QPoint(47, 47), QPoint(52, 52))},
        {"triangle", CKCurve::Triangle, 0, QRect(QPoint(47, 46), QPoint(53, 53))},
        {"no marker", CKCurve::NoMarker, 0, QRect()},
        {"line only", CKCurve::LineOnly, 0, QRect()},
        {"style 6", 6, 0, QRect()},
        {"override 1 hides the circle", CKCurve::Circle, 1, QRect()},
        {"override 2 marks a line-only curve", CKCurve::LineOnly, 2, QRect(QPoint(47, 47), QPoint(52, 52))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKCurve curve = onePoint(c.style);
        EXPECT_EQ(changedArea(whitePicture(), drawn(curve, whitePicture(), c.markerOverride)), c.area);
    }
}

TEST_F(CurveDrawing, TriangleHasItsApexAboveThePoint)
{
    CKCurve curve = onePoint(CKCurve::Triangle);
    curve.SetWidth(1);
    const QImage picture = drawn(curve);
    // The apex is four rows above the point's pixel, and pixel rows grow downwards, so 46 is the
    // top of the changed area.
    EXPECT_EQ(picture.pixel(50, 46), controls::toQColor(RGB(0, 0, 255)).rgb());
    EXPECT_EQ(changedArea(whitePicture(), picture).top(), 46);
}

TEST_F(CurveDrawing, MarkerSizeGrowsWithTheWidth)
{
    CKCurve curve = onePoint(CKCurve::Square);
    curve.SetWidth(3);
    // Width 3 gives ten pixels, 45 to 54, against six at width 1: each step in width adds one
    // pixel on every side.
    EXPECT_EQ(changedArea(whitePicture(), drawn(curve)), QRect(QPoint(45, 45), QPoint(54, 54)));
}

TEST_F(CurveDrawing, BitmapMarkerLeavesItsMagentaPixelsTransparent)
{
    QImage bitmap(5, 5, QImage::Format_RGB32);
    bitmap.fill(QColor(255, 0, 255));
    // Only the centre of the 5 by 5 bitmap is not magenta. It must land on the pixel (50, 50), so
    // the bitmap is centred on the point with its corner at (48, 48).
    bitmap.setPixel(2, 2, qRgb(0, 0, 0));
    CKCurve curve;
    curve.SetBitmapStyle(bitmap);
    curve.AddPoint(50, 50);

    const QImage picture = drawn(curve);

    EXPECT_EQ(changedArea(whitePicture(), picture), QRect(50, 50, 1, 1));
    EXPECT_EQ(picture.pixel(50, 50), qRgb(0, 0, 0));
}

TEST_F(CurveDrawing, OnePointDrawsNoLine)
{
    CKCurve curve = onePoint(CKCurve::LineOnly);
    curve.SetWidth(3);
    EXPECT_TRUE(changedArea(whitePicture(), drawn(curve)).isEmpty());
    // The single point is still a vertex, but a line needs two, so nothing is painted even at
    // width 3.
    EXPECT_EQ(curve.GetLinePixels(*m_horizontal, *m_vertical), QPolygon({QPoint(50, 50)}));
}

// A dense sweep: many points on one pixel column cost a single vertex.
TEST(CurveLinePixels, KeepOnlyPixelsThatDifferFromTheLastOne)
{
    const auto horizontal = bottomAxis(0, 1000, 0, 1000);
    const auto vertical = leftAxis(0, 100, 0, 100);
    CKCurve curve;
    // On this axis a value is a pixel, so the first three points all fall on column 100 and only
    // the first of them is kept.
    for (const double x : {100.0, 100.0001, 100.0002, 200.0})
        curve.AddPoint(x, 50);
    EXPECT_EQ(curve.GetLinePixels(*horizontal, *vertical), QPolygon({QPoint(100, 50), QPoint(200, 50)}));

    // A point that comes back to an earlier pixel later is a vertex again.
    curve.AddPoint(100, 50);
    // A pixel is compared with the one kept last and not with all earlier ones. Otherwise a line
    // that turns back would lose its way.
    EXPECT_EQ(curve.GetLinePixels(*horizontal, *vertical).size(), 3);
}

TEST_F(CurveDrawing, ALineReachesBothEndsAndDrawingItAgainChangesNothing)
{
    CKCurve curve;
    curve.SetColour(RGB(255, 0, 0));
    curve.SetStyle(CKCurve::Circle);
    curve.SetWidth(2);
    // The points at 30 and 30.2 share a pixel, so the line also has to pass a dropped vertex
    // without a gap.
    for (const auto& [x, y] : {std::pair{10.0, 20.0}, {30, 80}, {30.2, 80}, {60, 40}, {90, 60}})
        curve.AddPoint(x, y);

    const QImage once = drawn(curve);
    const QImage twice = drawn(curve, once);
    testing_kit::saveScreenshot(once, QStringLiteral("curve_line_with_circles"));

    // Painting the curve over itself must not darken, blend or invert a pixel, so repeated paints
    // give the same picture.
    EXPECT_EQ(once, twice);
    const QRgb red = controls::toQColor(RGB(255, 0, 0)).rgb();
    // The circles are not filled, so red in the middle of an end point comes from the line and
    // shows that it reaches that far.
    EXPECT_EQ(once.pixel(10, 80), red); // first point (y = 20 is row 80)
    EXPECT_EQ(once.pixel(90, 40), red); // last point
    EXPECT_EQ(once.pixel(45, 40), red); // on the segment from pixel (30, 20) to (60, 60)
    EXPECT_EQ(once.pixel(5, 5), QColor(Qt::white).rgb());
}

class CurveAxisOrientation : public ::testing::Test
{
protected:
    testing_kit::TempAppData m_appData;
};

// A curve against axes of the wrong orientation draws nothing and says why; the paint's caller
// shows that once per curve after the paint, however often the graph is painted.
TEST_F(CurveAxisOrientation, DrawsNothingAndHandsTheWarningBackToShowOnce)
{
    const auto bottom = bottomAxis(0, 100, 0, 100);
    const auto left = leftAxis(0, 100, 0, 100);
    CKCurve curve;
    curve.SetStyle(CKCurve::Circle);
    curve.AddPoint(10, 10);
    curve.AddPoint(50, 50);
    auto prompt = testing_kit::ScriptedPrompt::install();
    CKCurveAxisWarnings warnings;

    for (int paint = 0; paint < 2; ++paint) {
        const auto askedBefore = prompt->asked().size();
        QImage picture = whitePicture();
        {
            QPainter painter(&picture);
            // The left axis is wrong as the horizontal one, while in the next call the bottom axis
            // is wrong as the vertical one. Each call has a single fault, so each message is tied
            // to its own axis.
            const QString asX = curve.Draw(painter, *left, *left, 0);
            EXPECT_EQ(asX, QStringLiteral("Not an XAxis!"));
            EXPECT_EQ(curve.Draw(painter, *bottom, *bottom, 0), QStringLiteral("Not an YAxis!"));
            // Only the first of the two texts is noted. It is noted again in the second paint, and
            // still a single prompt may follow.
            warnings.Note(curve, asX);
        }
        EXPECT_TRUE(changedArea(whitePicture(), picture).isEmpty());
        EXPECT_EQ(prompt->asked().size(), askedBefore) << "never inside the paint";
        // Called after the inner block has ended the painter, so the prompt does not open in the
        // middle of a paint.
        warnings.ShowPending();
    }

    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked()[0].text, QStringLiteral("Not an XAxis!"));

    // A curve that left the graph and comes back is warned again.
    warnings.Forget(curve);
    warnings.Note(curve, QStringLiteral("Not an YAxis!"));
    warnings.ShowPending();
    ASSERT_EQ(prompt->asked().size(), 2);
    EXPECT_EQ(prompt->asked()[1].text, QStringLiteral("Not an YAxis!"));
}

} // namespace
