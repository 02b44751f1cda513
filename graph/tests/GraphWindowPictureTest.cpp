/*
 * Checks the painted graph window by its pixels: axes, curves, legend, band and labels, and the
 * report picture made at a size of its own. A typical test sets up a graph, takes a picture so
 * that the layout is computed, then asks the graph where its parts lie and looks for their colours
 * there. The layout getters describe the most recent drawing, whether of the window or of a
 * report, so the order of drawing and asking matters.
 */
#include "graph/tests/GraphWindowFixture.h"

#include "common/messages/GraphRecords.h"
#include "graph/paint/GdiPaint.h"
#include "testing/Screenshots.h"
#include "platform/Fonts.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPicture>

#include <gtest/gtest.h>

namespace {

constexpr COLORREF PICTURE_RED = RGB(255, 0, 0);
constexpr COLORREF PICTURE_BLACK = RGB(0, 0, 0);
constexpr COLORREF WHITE_COLOUR = RGB(255, 255, 255);
constexpr COLORREF LEGEND_FILL = RGB(255, 255, 160);
constexpr COLORREF PICTURE_BAND = RGB(0, 50, 0);

// The graph's label list owns the label; the reference returned is good as long as the label stays
// in that list. The x and y are axis values, while the position is in pixels.
CKLabel& addPictureLabel(CKGraph& graph, double x, double y, const QPoint& position, const QString& text)
{
    auto label = std::make_unique<CKLabel>();
    label->SetXY(x, y);
    label->SetPosition(position);
    label->SetText(text);
    return *graph.GetLabels().Add(std::move(label));
}

// The limits are values on the frequency axis, and the axes are given by the indexes under which
// the fixture created them.
void addBand(CKGraph& graph, double from, double to)
{
    tagRANGEMARKER_DATA record;
    record.start = from;
    record.end = to;
    record.xAxisIndex = GraphWindowFixture::kFrequencyAxis;
    record.yAxisIndex = GraphWindowFixture::kValueAxis;
    graph.AddRange(record);
}

// The curves may only show between the value axis's line and the plot's right edge, above the
// frequency axis.
// The picture is `width` wide, its right margin 10 pixels.
QRect curveClip(const GraphWindowFixture& f, int width)
{
    // The axis line is drawn three pixels left of the axis rectangle's right edge, so two pixels
    // left of it is the first column beside the line.
    return gdi::rect(gdi::rightEdge(f.valueAxis().GetAxisRect()) - 2, f.valueAxis().GetAxisRect().top(), width - 10,
                     f.frequencyAxis().GetAxisRect().top());
}

} // namespace

TEST(GraphWindowPicture, AxesCurveLegendBandAndLabelInTheirPlaces)
{
    GraphWindowFixture f(QSize(800, 450));
    f.addSweep(QStringLiteral("Sweep A"));
    f.graph->SetShowLegend(true);
    CKLabel& label = addPictureLabel(*f.graph, 100000, -50, QPoint(560, 60), QStringLiteral("Resonance"));
    addBand(*f.graph, 1000, 10000);

    const QImage image = f.picture();
    testing_kit::saveScreenshot(image, QStringLiteral("graph-window"));
    ASSERT_EQ(image.size(), QSize(800, 450));

    EXPECT_TRUE(hasColour(image, 5, 5, WHITE_COLOUR));

    const QRect legend = f.graph->GetLegendArea();
    ASSERT_FALSE(legend.isEmpty());
    EXPECT_EQ(gdi::bottomEdge(legend), 450 - 10);
    EXPECT_TRUE(hasColour(image, legend.left(), legend.top(), PICTURE_BLACK));
    // The edge functions give one past the last pixel, so the corner pixel itself is found by
    // taking one off.
    EXPECT_TRUE(hasColour(image, gdi::rightEdge(legend) - 1, gdi::bottomEdge(legend) - 1, PICTURE_BLACK));
    EXPECT_TRUE(hasColour(image, legend.left() + 2, legend.top() + 2, LEGEND_FILL));

    // The value axis's line runs down its axis rectangle three pixels left of its right edge.
    const QRect valueAxis = f.valueAxis().GetAxisRect();
    const int axisColumn = gdi::rightEdge(valueAxis) - 3;
    for (int y = valueAxis.top(); y < gdi::bottomEdge(valueAxis); y += 25)
        EXPECT_TRUE(hasColour(image, axisColumn, y, PICTURE_BLACK)) << y;

    // Red shows along the curve, and nowhere outside its clip but in the legend's sample.
    const QRect clip = curveClip(f, image.width());
    EXPECT_GT(countColour(image, clip, PICTURE_RED), 300);
    const int allRed = countColour(image, image.rect(), PICTURE_RED);
    // The clip and the legend do not overlap, so the sum equals the total only if no red pixel
    // lies elsewhere.
    EXPECT_EQ(allRed, countColour(image, clip, PICTURE_RED) + countColour(image, legend, PICTURE_RED));

    // The band between 1 kHz and 10 kHz, above the curve.
    const int bandLeft = f.frequencyAxis().ValueToPixel(1000);
    const int bandRight = f.frequencyAxis().ValueToPixel(10000);
    // Makes the band wide enough for both probes below to fall inside it.
    ASSERT_LT(bandLeft + 4, bandRight);
    EXPECT_TRUE(hasColour(image, (bandLeft + bandRight) / 2, valueAxis.top() + 2, PICTURE_BAND));
    EXPECT_TRUE(hasColour(image, bandLeft + 2, valueAxis.top() + 2, PICTURE_BAND));

    ASSERT_TRUE(label.IsVisible());
    const QRect box = label.GetBox();
    EXPECT_TRUE(hasColour(image, box.left() + 1, box.top() + 1, LABEL_FILL_COLOUR));
    EXPECT_TRUE(hasColour(image, box.left(), box.top(), PICTURE_BLACK));
}

TEST(GraphWindowPicture, WithoutTheLegendThePlotReachesTheBottomMargin)
{
    GraphWindowFixture f(QSize(800, 450));
    f.addSweep(QStringLiteral("Sweep A"));
    f.picture();
    const QRect legend = f.graph->GetLegendArea();
    EXPECT_TRUE(legend.isEmpty());
    // A hidden legend is empty but still has a place: its top lies on the bottom margin, 450 - 10
    // = 440.
    EXPECT_EQ(legend.top(), 450 - 10);
    const int frequencyTopWithout = f.frequencyAxis().GetAxisRect().top();
    EXPECT_EQ(gdi::bottomEdge(f.graph->GetPlotArea()), frequencyTopWithout);

    f.graph->SetShowLegend(true);
    f.picture();
    const int legendHeight = f.graph->GetLegendArea().height();
    ASSERT_GT(legendHeight, 0);
    // The bottom margin stays as it was, so the axis moves up by exactly the legend's height.
    EXPECT_EQ(f.frequencyAxis().GetAxisRect().top(), frequencyTopWithout - legendHeight);
}

TEST(GraphWindowPicture, LegendShowsAtMostFiveRowsAndNoUnnamedCurve)
{
    GraphWindowFixture f(QSize(800, 450));
    // Each entry is wider than half the legend, so every one needs a row of its own.
    const QString longName(45, QLatin1Char('W'));
    // Seven named curves compete for five rows; 200 + i gives each of them a different blue.
    for (int i = 0; i < 7; ++i)
        f.addSweep(longName, 20, RGB(0, 0, 200 + i));
    f.addSweep(QString(), 20, RGB(0, 200, 0));
    f.graph->SetShowLegend(true);
    const QImage image = f.picture();
    testing_kit::saveScreenshot(image, QStringLiteral("graph-window-legend-rows"));

    // The row height is worked out from the font the legend is expected to use, so a change to the
    // legend's font or size must be repeated here.
    QFont font{QLatin1String(platform::kPictureFontFamily)};
    font.setPixelSize(13);
    const int rowHeight = QFontMetrics(font).height();
    const QRect legend = f.graph->GetLegendArea();
    EXPECT_EQ(legend.height(), 5 * rowHeight);

    // Every one of the five rows holds an entry's text; nothing is drawn below them.
    for (int row = 0; row < 5; ++row) {
        // One pixel is left off on each side, because the legend's frame is black like the text
        // and would be counted as text.
        const QRect band = gdi::rect(legend.left() + 1, legend.top() + row * rowHeight + 1, gdi::rightEdge(legend) - 1,
                                     legend.top() + (row + 1) * rowHeight - 1);
        EXPECT_GT(countColour(image, band, PICTURE_BLACK), 20) << row;
    }
    const QRect below = gdi::rect(0, gdi::bottomEdge(legend), 800, 450);
    EXPECT_EQ(countColour(image, below, WHITE_COLOUR), below.width() * below.height());
    // The unnamed green curve has no sample in the legend.
    EXPECT_EQ(countColour(image, legend, RGB(0, 200, 0)), 0);
}

TEST(GraphWindowPicture, AWindowWithoutAreaPaintsNothing)
{
    GraphWindowFixture f(QSize(0, 300));
    f.addSweep(QStringLiteral("Sweep A"));
    f.picture();
    EXPECT_EQ(f.graph->GetFullPaintCount(), 0);
}

TEST(GraphWindowReport, PictureAtItsOwnSizeAndTheWindowKeepsItsLayout)
{
    GraphWindowFixture f(QSize(400, 300));
    f.addSweep(QStringLiteral("Sweep A"));
    CKLabel& label = addPictureLabel(*f.graph, 100000, -50, QPoint(250, 50), QStringLiteral("Peak"));

    std::unique_ptr<QPicture> report = f.graph->CreateMetafile(800, 600);
    ASSERT_TRUE(report);
    QImage image(800, 600, QImage::Format_RGB32);
    // Filled with black, so that a white pixel proves the report paints its own background.
    image.fill(Qt::black);
    {
        // The block ends the painter before the image is saved and its pixels are read.
        QPainter painter(&image);
        painter.drawPicture(0, 0, *report);
    }
    testing_kit::saveScreenshot(image, QStringLiteral("graph-report"));

    EXPECT_TRUE(hasColour(image, 5, 5, WHITE_COLOUR));
    // The getters describe the report's layout here, because nothing has been painted since; after
    // the next f.picture() they describe the window again.
    const QRect legend = f.graph->GetLegendArea();
    ASSERT_FALSE(legend.isEmpty());
    EXPECT_EQ(gdi::rightEdge(legend), 800 - 10);
    EXPECT_TRUE(hasColour(image, legend.left() + 2, legend.top() + 2, LEGEND_FILL));
    EXPECT_GT(countColour(image, curveClip(f, image.width()), PICTURE_RED), 300);
    const QRect box = label.GetBox();
    EXPECT_TRUE(hasColour(image, box.left() + 1, box.top() + 1, LABEL_FILL_COLOUR));
    // An axis reaching beyond 400 cannot come from the layout of the window, which is 400 wide.
    EXPECT_GT(gdi::rightEdge(f.frequencyAxis().GetAxisRect()), 400);

    // The window paints at its own size again, without the legend it does not show.
    const QImage window = f.picture();
    EXPECT_EQ(window.size(), QSize(400, 300));
    EXPECT_EQ(f.graph->GetDrawingRect(), QRect(0, 0, 400, 300));
    EXPECT_LE(gdi::rightEdge(f.frequencyAxis().GetAxisRect()), 400 - 10);
    EXPECT_TRUE(f.graph->GetLegendArea().isEmpty());
    EXPECT_GT(countColour(window, curveClip(f, window.width()), PICTURE_RED), 100);
}

TEST(GraphWindowReport, NoPictureForASizeWithoutArea)
{
    GraphWindowFixture f(QSize(400, 300));
    // A size without area gives a null pointer and not an empty picture, so a caller can test the
    // result.
    EXPECT_FALSE(f.graph->CreateMetafile(0, 600));
    EXPECT_FALSE(f.graph->CreateMetafile(800, -1));
}
