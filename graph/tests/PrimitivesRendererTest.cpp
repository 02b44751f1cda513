#include "common/messages/GraphRecords.h"
#include "graph/axes/KAxis.h"
#include "graph/axes/RectEdges.h"
#include "graph/paint/GdiPaint.h"
#include "graph/curves/KCurve.h"
#include "graph/tests/PrimitivesRenderer.h"
#include "testing/ScriptedPrompt.h"
#include "testing/Screenshots.h"

#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr QRgb BLACK = 0xFF000000;
constexpr QRgb WHITE = 0xFFFFFFFF;

QRgb rgb(COLORREF colour)
{
    return controls::toQColor(colour).rgb();
}

int countInColumn(const QImage& image, int x, int top, int bottom, QRgb colour)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        count += image.pixel(x, y) == colour ? 1 : 0;
    return count;
}

// The bounds of the pixels in the area that are not white.
QRect inkWithin(const QImage& image, const QRect& area)
{
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != WHITE)
                ink = ink.united(QRect(x, y, 1, 1));
        }
    }
    return ink;
}

// A transformer winding's magnitude response: a falling slope with two resonances, in dB.
double responseAt(double frequency)
{
    const double decade = std::log10(frequency);
    return -20 - 6 * (decade - 1) - 25 * std::exp(-std::pow((decade - 3.6) / 0.15, 2))
           - 18 * std::exp(-std::pow((decade - 4.8) / 0.2, 2));
}

// The graph of the field: values −100 … 0 dB at the left, frequencies 10 Hz … 1 MHz at the
// bottom, a red curve, a label at 100 kHz and a band 1 … 10 kHz.
struct FieldGraph
{
    FieldGraph()
        : values(renderer.AddAxis(AXIS_POS_LEFT, AXIS_TYPE_LIN, -100, 0, QStringLiteral("Magnitude (dB)")))
        , frequencies(renderer.AddAxis(AXIS_POS_BOTTOM, AXIS_TYPE_LOG, 10, 1e6, QStringLiteral("Frequency (Hz)")))
        , curve(renderer.AddCurve(RGB(255, 0, 0)))
    {
        for (int step = 0; step <= 500; ++step) {
            const double frequency = std::pow(10.0, 1 + step * 5.0 / 500);
            curve.AddPoint(frequency, responseAt(frequency));
        }
        label = renderer.Labels().Add(std::make_unique<CKLabel>());
        label->SetText(QStringLiteral("Resonance\r\n63 kHz"));
        label->SetXY(63000, responseAt(63000));
        label->SetPosition({560, 300});

        marker.text = QStringLiteral("Band 1");
        marker.start = 1000;
        marker.end = 10000;
        marker.xAxisIndex = 1;
        marker.yAxisIndex = 0;
        AddRangeMarker(renderer.Markers(), marker);
    }

    PrimitivesRenderer renderer{QSize(800, 450)};
    CKAxis& values;
    CKAxis& frequencies;
    CKCurve& curve;
    CKLabel* label = nullptr;
    tagRANGEMARKER_DATA marker;
};

} // namespace

TEST(PrimitivesRenderer, FieldGraphShowsAxesGridBandCurveAndLabel)
{
    FieldGraph graph;
    const QImage picture = graph.renderer.Render();
    testing_kit::saveScreenshot(picture, "graph-primitives");
    const QRect plot = graph.renderer.PlotArea();
    const QRect valueAxis = graph.values.GetAxisRect();
    const QRect frequencyAxis = graph.frequencies.GetAxisRect();

    // The value axis's line: column right − 3, black over the plot's height but where the
    // dotted grid lines begin on it.
    const int lineColumn = gdi::rightEdge(valueAxis) - 3;
    const int height = gdi::bottomEdge(valueAxis) - valueAxis.top();
    const int black = countInColumn(picture, lineColumn, valueAxis.top(), gdi::bottomEdge(valueAxis), BLACK);
    EXPECT_GE(black, height * 9 / 10);
    EXPECT_EQ(black + countInColumn(picture, lineColumn, valueAxis.top(), gdi::bottomEdge(valueAxis), qRgb(120, 120, 120)),
              height);
    // The frequency axis's line along the top of its band.
    EXPECT_EQ(picture.pixel(plot.center().x(), frequencyAxis.top()), BLACK);

    // Grid: the dotted column of 100 Hz; the column of 1 kHz lies under the band, which is drawn
    // after the grid.
    const int column100 = graph.frequencies.ValueToPixel(100);
    EXPECT_GT(countInColumn(picture, column100, plot.top(), plot.bottom(), qRgb(120, 120, 120)), 50);
    const int column1k = graph.frequencies.ValueToPixel(1000);
    EXPECT_EQ(countInColumn(picture, column1k, plot.top(), plot.bottom(), qRgb(120, 120, 120)), 0);

    // The band: 1 … 10 kHz over the plot's height, RGB(0, 50, 0), with its caption in white.
    const CKRangeMarker* band = graph.renderer.Markers().GetHead();
    const QRect bandRect = band->GetRect();
    EXPECT_EQ(bandRect, gdi::rect(column1k, valueAxis.top(), graph.frequencies.ValueToPixel(10000),
                                  gdi::bottomEdge(valueAxis)));
    EXPECT_EQ(picture.pixel(bandRect.left() + 2, bandRect.top() + 2), qRgb(0, 50, 0));
    EXPECT_EQ(picture.pixel(bandRect.right() - 2, bandRect.bottom() - 2), qRgb(0, 50, 0));
    int captionPixels = 0;
    for (int y = bandRect.top(); y <= bandRect.bottom(); ++y)
        captionPixels += countInColumn(picture, bandRect.center().x(), y, y + 1, WHITE);
    for (int x = bandRect.left(); x <= bandRect.right(); ++x)
        captionPixels += countInColumn(picture, x, bandRect.top(), bandRect.bottom() + 1, WHITE);
    EXPECT_GT(captionPixels, 10);

    // The curve: red at the pixels of its points inside the plot, also over the band.
    int checked = 0;
    for (int index = 0; index < graph.curve.GetPointCount(); index += 25) {
        double x = 0;
        double y = 0;
        graph.curve.GetPoint(index, x, y);
        const QPoint pixel(graph.frequencies.ValueToPixel(x), graph.values.ValueToPixel(y));
        if (!plot.contains(pixel) || pixel.x() == plot.left() || graph.label->GetBox().contains(pixel))
            continue;
        EXPECT_EQ(picture.pixel(pixel), qRgb(255, 0, 0)) << "point " << index;
        ++checked;
    }
    EXPECT_GT(checked, 15);

    // The label: its box filled, its arrow ending at the pixel of 63 kHz on the curve.
    ASSERT_TRUE(graph.label->IsVisible());
    const QRect box = graph.label->GetBox();
    EXPECT_EQ(box.topLeft(), QPoint(560, 300));
    EXPECT_EQ(picture.pixel(box.left() + 3, box.top() + 3), rgb(LABEL_FILL_COLOUR));
    const QPoint tip = graph.label->GetArrowPoint();
    EXPECT_EQ(tip, QPoint(graph.frequencies.ValueToPixel(63000), graph.values.ValueToPixel(responseAt(63000))));
    EXPECT_EQ(picture.pixel(tip + (labelArrowAnchor(box, tip) - tip) / 8), BLACK);

    // The value axis's title reads upwards inside its band: its ink taller than wide, and nothing
    // of it outside the band's rows.
    const QRect titleBand = graph.values.GetTitleRect();
    const QRect titleColumns(titleBand.left(), 0, titleBand.width(), picture.height());
    const QRect title = inkWithin(picture, titleColumns);
    ASSERT_FALSE(title.isEmpty());
    EXPECT_TRUE(titleBand.contains(title));
    EXPECT_GT(title.height(), 2 * title.width());
}

TEST(PrimitivesRenderer, CurveOnSwappedAxesDrawsNothingAndIsNoticedOnceAfterThePicture)
{
    auto prompt = testing_kit::ScriptedPrompt::install();
    PrimitivesRenderer renderer(QSize(400, 300));
    renderer.AddAxis(AXIS_POS_LEFT, AXIS_TYPE_LIN, -100, 0, QStringLiteral("dB"));
    renderer.AddAxis(AXIS_POS_BOTTOM, AXIS_TYPE_LOG, 10, 1e6, QStringLiteral("Hz"));
    CKCurve& swapped = renderer.AddCurve(RGB(255, 0, 0));
    swapped.SetHorizontalAxis(0);
    swapped.SetVerticalAxis(1);
    for (double frequency = 10; frequency <= 1e6; frequency *= 10)
        swapped.AddPoint(frequency, -50);

    const QImage first = renderer.Render();
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x)
            ASSERT_NE(first.pixel(x, y), qRgb(255, 0, 0)) << x << ", " << y;
    }
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked().at(0).text, QStringLiteral("Not an XAxis!"));

    renderer.Render();
    EXPECT_EQ(prompt->asked().size(), 1);
}
