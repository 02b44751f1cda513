/*
 * Checks how axes are laid out around the plot and what they paint, by reading single pixels of a
 * picture drawn off screen. Most tests build a TwoAxisPicture, change its axes or boxes and then
 * call paint, which lays out, draws the axes and draws the grid in that order; rectangles and
 * pixel positions are read afterwards, because the layout sets them. The first layout test calls
 * LayOutAxisBands directly with four axes of its own. Expected positions are derived from the
 * measured bands, so they follow the font's height, while line, arrow and dot patterns are pinned
 * to the pixel.
 */
#include "graph/axes/AxisLayout.h"
#include "graph/axes/KAxis.h"
#include "graph/axes/RectEdges.h"
#include "graph/paint/GdiPaint.h"
#include "testing/PictureDifference.h"
#include "testing/Screenshots.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The colours carry full alpha because QImage::pixel reports pixels of an RGB32 picture as opaque;
// without the leading ff no comparison would match.
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kGrid = 0xff787878;  // RGB(120, 120, 120)

// The literal 10, 30 and 890 in the band test rest on these margins: left, top, and the width of
// 900 less the right one.
const AxisMargins kMargins;

// A graph's two axes as the graph window makes them: levels at the left, frequencies at the
// bottom, each with its "Log" box, drawn into a white picture the way the window paints.
struct TwoAxisPicture
{
    TwoAxisPicture()
        : image(900, 500, QImage::Format_RGB32)
    {
        image.fill(kWhite);
        for (int i = 0; i < 2; ++i) {
            auto box = std::make_unique<QCheckBox>(QStringLiteral("Log"), &window);
            // An empty geometry marks a box nobody has sized. LogBoxesGoToTheirCorners expects
            // such a box to become 50 by 20, while one resized beforehand keeps its size.
            box->setGeometry(QRect());
            boxes.push_back(std::move(box));
        }
        levels = std::make_unique<CKAxis>(AXIS_POS_LEFT, AXIS_TYPE_LIN, -100, 0, false, QStringLiteral("Level / dB"),
                                          boxes[0].get());
        frequencies = std::make_unique<CKAxis>(AXIS_POS_BOTTOM, AXIS_TYPE_LOG, 10, 1e6, false,
                                               QStringLiteral("Frequency / Hz"), boxes[1].get());
        axes = {levels.get(), frequencies.get()};
        checkBoxes = {boxes[0].get(), boxes[1].get()};
    }

    // Lays out, draws the axes and then the grid, as the graph window's paint does; the grid of
    // the levels only when asked.
    void paint(bool zeroLine, const AxisPaintHooks& hooks = {}, bool levelGridOnly = false)
    {
        // The painter ends with this function, so the picture is complete and free to read or save
        // once paint returns.
        QPainter painter(&image);
        gdi::setPixelExact(painter);
        painter.setPen(gdi::pen(RGB(0, 0, 0)));
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(QColor(Qt::white));
        const QRect drawing = gdi::rect(0, 0, 900, 500);
        // Layout has to come before drawing, since it gives the axes their rectangles. The
        // legend's top is put at the bottom margin, which leaves no room for a legend.
        bands = LayOutAxisBands(painter, axes, kMargins, drawing, 500 - kMargins.bottom, zeroLine);
        DrawAxes(painter, axes, checkBoxes, hooks);
        // In opaque mode Qt also fills the gaps of patterned lines with the background colour, so
        // a dotted grid line would paint over what lies beneath its gaps.
        painter.setBackgroundMode(Qt::TransparentMode);
        const QRect grid = gdi::rect(kMargins.left, kMargins.top, 900 - kMargins.right, 500 - kMargins.bottom);
        for (CKAxis* axis : axes) {
            axis->SetGridRect(grid);
            // Leaving out the frequency grid keeps its vertical lines from adding grey pixels to
            // the rows that the zero line test counts.
            if (!levelGridOnly || axis == levels.get())
                axis->DrawGrid(painter);
        }
    }

    // Members are destroyed from the last to the first: the axes go before the boxes they point
    // to, and the boxes before this window. The window is also their Qt parent, so in the opposite
    // order it would delete boxes that the unique_ptrs delete again.
    QWidget window;
    std::vector<std::unique_ptr<QCheckBox>> boxes;
    std::unique_ptr<CKAxis> levels;
    std::unique_ptr<CKAxis> frequencies;
    std::vector<CKAxis*> axes;
    std::vector<QPointer<QCheckBox>> checkBoxes;
    QImage image;
    AxisBands bands;
};

// Whether any pixel of the rectangle differs from white.
bool hasInk(const QImage& image, const QRect& area)
{
    // QRect's bottom and right are the last row and column inside it, hence the <= in both loops.
    // An empty rectangle runs no iteration and counts as having no ink.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != kWhite)
                return true;
        }
    }
    return false;
}

// Two axes at the bottom check the stacking, and a free axis checks that it takes no band but
// covers the plot. The axes have no titles, yet their bands still include the title height.
TEST(AxisLayout, BandsStackOnTheirSidesAndLeaveThePlot)
{
    QImage image(900, 500, QImage::Format_RGB32);
    QPainter painter(&image);
    CKAxis left(AXIS_POS_LEFT, AXIS_TYPE_LIN, -100, 0, false, QString(), nullptr);
    CKAxis bottom(AXIS_POS_BOTTOM, AXIS_TYPE_LOG, 10, 1e6, false, QString(), nullptr);
    CKAxis secondBottom(AXIS_POS_BOTTOM, AXIS_TYPE_LIN, 0, 1, false, QString(), nullptr);
    CKAxis free(AXIS_POS_FREE, AXIS_TYPE_LIN, 0, 1, false, QString(), nullptr);
    CKAxis* axes[] = {&left, &bottom, &secondBottom, &free};

    // Bands are measured with the same painter that the layout gets, so the expectations hold for
    // whatever font metrics the machine has.
    const int titleHeight = left.GetTitleHeight(painter);
    const int leftBand = left.GetLabelBand(painter) + titleHeight;
    const int bottomBand = bottom.GetLabelBand(painter) + titleHeight;
    const int legendTop = 490;
    const AxisBands bands = LayOutAxisBands(painter, axes, kMargins, gdi::rect(0, 0, 900, 500), legendTop, true);

    EXPECT_EQ(bands.left, leftBand);
    EXPECT_EQ(bands.bottom, 2 * bottomBand);
    EXPECT_EQ(bands.right, 0);
    EXPECT_EQ(bands.top, 0);
    EXPECT_EQ(bottom.GetBandOffset(), 0);
    EXPECT_EQ(secondBottom.GetBandOffset(), bottomBand);

    // The left axis ends above both bottom bands: with a band of 40 pixels it would end at 490 -
    // 80 = 410.
    const int plotBottom = legendTop - 2 * bottomBand;
    EXPECT_EQ(left.GetTitleRect(), gdi::rect(10, 30, 10 + titleHeight, plotBottom));
    EXPECT_EQ(left.GetAxisRect(), gdi::rect(10 + titleHeight, 30, 10 + leftBand, plotBottom));
    EXPECT_TRUE(left.GetZeroLineEmphasis());
    // The bottom axis starts 3 pixels left of the left axis's right edge. That is the column of
    // the vertical axis line, so the two lines meet in the corner.
    EXPECT_EQ(bottom.GetAxisRect(), gdi::rect(10 + leftBand - 3, plotBottom, 890, plotBottom + bottom.GetLabelBand(painter)));
    EXPECT_EQ(bottom.GetTitleRect(), gdi::rect(10 + leftBand - 3, plotBottom, 890, plotBottom + titleHeight));
    // The second bottom axis lies one band further down.
    EXPECT_EQ(secondBottom.GetAxisRect().top(), plotBottom + bottomBand);
    // The plot's bottom is legendTop less one band, so it reaches one band further down than the
    // left axis does.
    EXPECT_EQ(bands.plot, gdi::rect(10 + leftBand, 30, 890, plotBottom + bottomBand));
    EXPECT_EQ(free.GetAxisRect(), gdi::rect(10 + leftBand, 30, 890, plotBottom + bottomBand));
}

// SetRange raises the changed flag before the first paint. That paint clears the zoom rectangle
// once and lowers the flag, and the extent handed in by the hook reaches the levels' range within
// the same paint.
TEST(AxisLayout, DrawingAnAxisAnswersItsRangeChangeOnceAndAutoScalesFromTheCurves)
{
    TwoAxisPicture picture;
    picture.levels->SetAutoScale(true);
    ASSERT_TRUE(picture.frequencies->SetRange(20, 2e6));
    int zoomClears = 0;
    std::vector<int> extentIndexes;
    AxisPaintHooks hooks;
    hooks.clearZoomRect = [&] { ++zoomClears; };
    hooks.updateExtent = [&](CKAxis& axis, int index) {
        extentIndexes.push_back(index);
        if (index == 0) {
            axis.SetExtentMinimum(-80);
            axis.SetExtentMaximum(-2);
        }
    };
    picture.paint(false, hooks);
    EXPECT_EQ(zoomClears, 1);
    // The extent is asked for both axes in their order, also for the frequency axis, whose auto
    // scale is off.
    EXPECT_EQ(extentIndexes, (std::vector<int>{0, 1}));
    EXPECT_EQ(picture.levels->GetMinimum(), -84);
    EXPECT_EQ(picture.levels->GetMaximum(), -1);
    EXPECT_FALSE(picture.frequencies->GetRangeChanged());

    // No changed flag is left by now, so the count stays at 1 even though the levels are scaled
    // automatically again.
    picture.paint(false, hooks);
    EXPECT_EQ(zoomClears, 1);
}

TEST(AxisLayout, LogBoxesGoToTheirCorners)
{
    TwoAxisPicture picture;
    picture.boxes[1]->resize(60, 24);
    picture.paint(false);
    EXPECT_EQ(picture.boxes[0]->geometry(), QRect(0, 0, 50, 20));
    EXPECT_EQ(picture.boxes[0]->font().pixelSize(), 13);
    const QRect& frequencyRect = picture.frequencies->GetAxisRect();
    // The box starts 10 pixels above the lower edge of the axis rectangle and is 24 high, so it
    // reaches 14 pixels below that edge.
    EXPECT_EQ(picture.boxes[1]->geometry(),
              QRect(gdi::rightEdge(frequencyRect) - 60, gdi::bottomEdge(frequencyRect) - 10, 60, 24));
}

TEST(AxisDrawing, TwoAxesWithLabelsTitlesAndGrid)
{
    TwoAxisPicture picture;
    picture.paint(false);
    testing_kit::saveScreenshot(picture.image, QStringLiteral("axis_two_axes"));
    const QImage& image = picture.image;
    const QRect levelRect = picture.levels->GetAxisRect();
    const QRect frequencyRect = picture.frequencies->GetAxisRect();

    // The vertical axis line, its end point left out, and its arrow head.
    const int lineX = gdi::rightEdge(levelRect) - 3;
    EXPECT_EQ(image.pixel(lineX, levelRect.top()), kBlack);
    EXPECT_EQ(image.pixel(lineX, levelRect.top() + 100), kBlack);
    // bottomEdge is the first row below the rectangle, so one less is the last row of the vertical
    // line.
    EXPECT_EQ(image.pixel(lineX, gdi::bottomEdge(levelRect) - 1), kBlack);
    // The arrow head's base row is ten pixels wide and not symmetric: black from lineX - 5 to
    // lineX + 4, white at lineX + 5.
    EXPECT_EQ(image.pixel(lineX - 5, levelRect.top() - 1), kBlack);
    EXPECT_EQ(image.pixel(lineX + 4, levelRect.top() - 1), kBlack);
    EXPECT_EQ(image.pixel(lineX + 5, levelRect.top() - 1), kWhite);
    EXPECT_EQ(image.pixel(lineX, levelRect.top() - 6), kWhite);

    // The horizontal axis line meets it in the corner and ends in an arrow pointing right.
    const int lineY = frequencyRect.top();
    EXPECT_EQ(lineY, gdi::bottomEdge(levelRect));
    // The vertical line leaves out its end point, so this corner pixel is painted by the
    // horizontal line.
    EXPECT_EQ(image.pixel(lineX, lineY), kBlack);
    EXPECT_EQ(image.pixel(gdi::rightEdge(frequencyRect) - 1, lineY), kBlack);
    EXPECT_EQ(image.pixel(gdi::rightEdge(frequencyRect) + 5, lineY - 1), kBlack);
    EXPECT_EQ(image.pixel(gdi::rightEdge(frequencyRect) + 1, lineY + 4), kBlack);
    EXPECT_EQ(image.pixel(gdi::rightEdge(frequencyRect) + 6, lineY), kWhite);

    // Dotted grid lines start at the axis and run to the grid's far edges.
    const int y50 = picture.levels->ValueToPixel(-50);
    // The dots start one pixel right of the axis line, two painted and then a gap; the zero line
    // test counts half of a row as grey for the same pattern.
    EXPECT_EQ(image.pixel(lineX + 1, y50), kGrid);
    EXPECT_EQ(image.pixel(lineX + 2, y50), kGrid);
    EXPECT_EQ(image.pixel(lineX + 3, y50), kWhite) << "a gap of the dots";
    const int x1000 = picture.frequencies->ValueToPixel(1000);
    EXPECT_EQ(image.pixel(x1000, kMargins.top), kGrid);
    EXPECT_EQ(image.pixel(x1000, lineY - 1), kWhite) << "the last pixel stays unpainted";
    EXPECT_EQ(image.pixel(x1000, lineY), kBlack) << "the axis line is not crossed";
    // No grid line on the minimum, where the axis line is.
    EXPECT_EQ(image.pixel(lineX + 1, picture.levels->ValueToPixel(-100)), kBlack);

    // Labels beside and below the axes, titles in their bands.
    for (const AxisLabel& label : picture.levels->Labels(*std::make_unique<QPainter>(&picture.image)))
        EXPECT_TRUE(hasInk(image, QRect(label.topLeft, QSize(40, 13)))) << label.text.toStdString();
    EXPECT_TRUE(hasInk(image, QRect(x1000 - 8, lineY + 6, 16, 14))) << "the 1 k label";
    const QRect leftTitle = picture.levels->GetTitleRect();
    EXPECT_TRUE(hasInk(image, QRect(leftTitle.left(), leftTitle.center().y() - 10, leftTitle.width(), 20)));
    // A title drawn from the top of its band instead of around the middle would leave ink in these
    // first 40 rows.
    EXPECT_FALSE(hasInk(image, QRect(leftTitle.left(), leftTitle.top(), leftTitle.width(), 40)))
        << "the title is centred on the band";
    // The frequency title below the line of numbers, within the band.
    const int numbersBottom = lineY + 6 + QFontMetrics(picture.frequencies->GetFont()).height();
    const int mid = (frequencyRect.left() + gdi::rightEdge(frequencyRect)) / 2;
    EXPECT_TRUE(hasInk(image, QRect(mid - 20, numbersBottom, 40, 500 - kMargins.bottom - numbersBottom)));
}

// Each title of the graph's axes, found as what the picture loses without it, keeps at least one
// clear pixel from the tick numbers of its axis, whatever their width: the titles and ranges of
// the standard views' graphs.
TEST(AxisDrawing, TitlesKeepClearOfTheirTickNumbers)
{
    const struct
    {
        bool frequencyAxis;
        int type;
        double minimum;
        double maximum;
        const char* title;
    } cases[] = {
        {false, AXIS_TYPE_LIN, -180, 180, "Phase (°)"},
        {false, AXIS_TYPE_LIN, -450, 0, "Magnitude (dB)"},
        {false, AXIS_TYPE_LIN, 0, 1.05, "Magnitude"},
        {false, AXIS_TYPE_LOG, 1, 1e6, "Impedance (Ohm)"},
        {false, AXIS_TYPE_LOG, 1e-6, 1, "Admittance (S)"},
        {true, AXIS_TYPE_LOG, 10, 2e6, "Frequency (Hz)"},
        {true, AXIS_TYPE_LOG, 10, 4.2e6, "Frequency (Hz)"},
    };
    // Draws each case twice, with and without its title; the difference between the pictures is
    // the title's ink. This works because an untitled axis keeps the same bands, so the numbers
    // stay where they are.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QImage pictures[2];
        for (const bool titled : {true, false}) {
            TwoAxisPicture picture;
            CKAxis& axis = c.frequencyAxis ? *picture.frequencies : *picture.levels;
            // The type goes first because SetRange judges a range by the current scale.
            axis.SetType(c.type);
            ASSERT_TRUE(axis.SetRange(c.minimum, c.maximum));
            axis.SetTitle(titled ? QString::fromUtf8(c.title) : QString());
            picture.paint(false);
            pictures[titled ? 0 : 1] = picture.image;
        }
        // Runs of other characters become one underscore, so "Magnitude (dB)" gives
        // "Magnitude_dB_". The maximum is appended because the two frequency cases share a title.
        const QString name =
            QString::fromUtf8(c.title).replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("_"));
        testing_kit::saveScreenshot(pictures[0], QStringLiteral("axis_title_clear_%1%2").arg(name).arg(c.maximum));
        const QRect title = testing_kit::differenceBox(pictures[0], pictures[1]);
        // With an empty difference the next check would pass without having tested anything.
        ASSERT_FALSE(title.isEmpty()) << "no title drawn";
        // Looks at the untitled picture, where ink within one pixel around the title's box can
        // only come from something other than the title.
        EXPECT_FALSE(hasInk(pictures[1], title.adjusted(-1, -1, 1, 1)))
            << "the title at " << title.x() << "," << title.y() << " " << title.width() << "x" << title.height()
            << " touches its numbers";
    }
}

TEST(AxisDrawing, ZeroLineEmphasisDrawsTheZeroLineSolid)
{
    for (const bool emphasis : {false, true}) {
        TwoAxisPicture picture;
        // Puts 0 inside the range; by default it is the maximum, at the very top of the axis.
        ASSERT_TRUE(picture.levels->SetRange(-60, 20));
        picture.paint(emphasis, {}, true);
        testing_kit::saveScreenshot(picture.image,
                                    emphasis ? QStringLiteral("axis_zero_line_solid") : QStringLiteral("axis_zero_line_dotted"));
        const int y0 = picture.levels->ValueToPixel(0);
        const int from = gdi::rightEdge(picture.levels->GetAxisRect()) - 3;
        int greyOnRow = 0;
        int greyBesideRow = 0;
        // Starts 10 pixels clear of the axis line. The 300 columns hold 75 periods of two painted
        // and two blank pixels, which makes 150 grey ones wherever the pattern begins.
        for (int x = from + 10; x < from + 310; ++x) {
            greyOnRow += picture.image.pixel(x, y0) == kGrid;
            // A column counts once whether the row above or the row below is grey, so the test
            // accepts the second row of the thick line on either side.
            greyBesideRow += picture.image.pixel(x, y0 - 1) == kGrid || picture.image.pixel(x, y0 + 1) == kGrid;
        }
        if (emphasis) {
            EXPECT_EQ(greyOnRow, 300);
            EXPECT_EQ(greyBesideRow, 300) << "two pixels wide";
        } else {
            EXPECT_EQ(greyOnRow, 150);
            EXPECT_EQ(greyBesideRow, 0);
        }
    }
}

} // namespace
