/*
 * Tests range markers from a single painted band up to a list drawn against axes. The painting
 * tests draw into an image in memory and look for exact colours, with countPixels and inkBounds
 * telling whether and where a colour landed. The record tests send bandRecord's output through
 * AddRangeMarker, EditRangeMarker and DeleteRangeMarker and then read the markers back from the
 * list. The layout tests rely on the fixed geometry of MarkerAxes, so that each expected column
 * can be worked out by hand.
 */
#include "graph/tests/GraphTestPictures.h"
#include "common/messages/GraphRecords.h"
#include "graph/axes/KAxis.h"
#include "graph/labels/AnnotationLayout.h"
#include "graph/labels/KRangeMarker.h"
#include "graph/paint/GdiPaint.h"
#include "platform/Fonts.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

namespace {

using graph_test::whiteImage;


// Used both for painting and for measuring. The centring and width checks hold only while the two
// use the same font, so a change of family or size belongs here and not in a single test.
QFont captionFont()
{
    QFont font{QLatin1String(platform::kPictureFontFamily)};
    font.setPixelSize(13);
    return font;
}

// Fills the marker's band and draws its caption in the caption font.
void drawMarker(QImage& image, CKRangeMarker& marker, const QRect& band)
{
    QPainter painter(&image);
    // The order matters: Fill paints the whole band and would cover a caption drawn before it.
    // DrawText is handed no rectangle, so the band has to reach the marker through Fill.
    painter.setFont(captionFont());
    marker.Fill(painter, band);
    marker.DrawText(painter);
}

// Compares whole pixel values, so the blended edge pixels of smoothed text do not count; only
// pixels of exactly this colour do.
int countPixels(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

// Starts from a null rectangle, which united() replaces by the first matching pixel. If the colour
// does not occur, the result stays empty, so a caller can tell "nothing drawn" with isEmpty().
QRect inkBounds(const QImage& image, QRgb colour)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour)
                bounds = bounds.united(QRect(x, y, 1, 1));
        }
    }
    return bounds;
}

// The indices follow the order used in MarkerAxes::list: 1 is the frequency axis, 0 the value
// axis. Callers keep the record in a variable of their own because AddRangeMarker may write a name
// back into it.
tagRANGEMARKER_DATA bandRecord(const QString& name, double start, double end)
{
    tagRANGEMARKER_DATA record;
    record.name = name;
    record.text = QStringLiteral("band");
    record.start = start;
    record.end = end;
    record.xAxisIndex = 1;
    record.yAxisIndex = 0;
    record.alongX = true;
    record.colour = RGB(0, 0, 200);
    return record;
}

} // namespace

TEST(RangeMarker, DefaultsAndTheCoupledOrientations)
{
    CKRangeMarker marker;
    // A COLORREF holds red in the lowest byte and green in the next, so RGB(0, 50, 0) is 50 × 256
    // = 12800.
    EXPECT_EQ(marker.GetColour(), 12800u);
    EXPECT_EQ(marker.GetColour(), RGB(0, 50, 0));
    EXPECT_EQ(marker.GetXAxisIndex(), -1);
    EXPECT_EQ(marker.GetYAxisIndex(), -1);
    EXPECT_TRUE(marker.IsAlongX());
    EXPECT_FALSE(marker.IsAlongY());
    EXPECT_TRUE(marker.IsShowText());
    EXPECT_TRUE(marker.GetName().isEmpty());
    EXPECT_TRUE(marker.GetRect().isEmpty());

    // The two directions exclude each other: switching one on switches the other off, and
    // switching one off switches the other on. A marker therefore runs along exactly one axis
    // after each of these calls.
    marker.SetAlongY(true);
    EXPECT_FALSE(marker.IsAlongX());
    marker.SetAlongX(true);
    EXPECT_FALSE(marker.IsAlongY());
    marker.SetAlongX(false);
    EXPECT_TRUE(marker.IsAlongY());
}

TEST(RangeMarker, FillCoversTheBandAndTheCaptionIsCentredInWhite)
{
    CKRangeMarker marker;
    marker.SetText(QStringLiteral("Band 1"));
    QImage image = whiteImage(300, 200);
    const QRect band = gdi::rect(50, 20, 250, 180);
    drawMarker(image, marker, band);

    EXPECT_EQ(marker.GetRect(), band);
    // The right and bottom edges given to gdi::rect are exclusive. The band 50 … 250 by 20 … 180
    // ends with pixel (249, 179), and the pixels one column or one row further on stay white.
    EXPECT_EQ(image.pixel(50, 20), qRgb(0, 50, 0));
    EXPECT_EQ(image.pixel(249, 179), qRgb(0, 50, 0));
    EXPECT_EQ(image.pixel(250, 179), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(249, 180), qRgb(255, 255, 255));

    // The white caption lies within the text's cell, placed at the band's middle.
    const QFontMetrics metrics(captionFont());
    const int width = metrics.horizontalAdvance(marker.GetText());
    // 200 and 160 are the band's width and height; half of what the text leaves over goes to the
    // left and to the top.
    const QRect cell(50 + (200 - width) / 2, 20 + (160 - metrics.height()) / 2, width, metrics.height());
    // Outside the band the picture is white too: look inside it only.
    const QImage inside = image.copy(band);
    // The copy has its own origin at (0, 0), so the bounds found in it are moved back to the
    // band's place in the full picture before they are compared with the cell.
    const QRect captionInk = inkBounds(inside, qRgb(255, 255, 255)).translated(band.topLeft());
    ASSERT_FALSE(captionInk.isEmpty());
    // One pixel of slack on each side allows for glyphs that reach slightly beyond their advance
    // width.
    EXPECT_TRUE(cell.adjusted(-1, -1, 1, 1).contains(captionInk))
        << captionInk.x() << "," << captionInk.y() << " " << captionInk.width() << "x" << captionInk.height();
}

TEST(RangeMarker, CaptionIsLeftOutWhenTooWideOrSwitchedOff)
{
    struct Case
    {
        const char* what;
        int bandWidth;
        bool showText;
        bool captionShown;
    };
    const QString text = QStringLiteral("A rather long caption");
    const int textWidth = QFontMetrics(captionFont()).horizontalAdvance(text);
    // The limit is inclusive: a caption as wide as the band is still drawn, and one pixel less
    // leaves it out whole instead of cutting it. The last case has 40 pixels to spare, so only the
    // switch can be what hides the text.
    const Case cases[] = {
        {"exactly as wide", textWidth, true, true},
        {"one pixel too narrow", textWidth - 1, true, false},
        {"switched off", textWidth + 40, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKRangeMarker marker;
        marker.SetText(text);
        marker.SetShowText(c.showText);
        QImage image(c.bandWidth, 40, QImage::Format_RGB32);
        // The band covers the whole image and nothing else here is white, so any white pixel comes
        // from the caption.
        image.fill(Qt::black);
        drawMarker(image, marker, gdi::rect(0, 0, c.bandWidth, 40));
        EXPECT_EQ(countPixels(image, qRgb(255, 255, 255)) > 0, c.captionShown);
    }
}

TEST(RangeList, FindIgnoresCaseAndRemoveKeepsTheOthers)
{
    CKRangeList list;
    CKRangeMarker* first = list.Add(std::make_unique<CKRangeMarker>());
    first->SetName(QStringLiteral("Band-A"));
    CKRangeMarker* second = list.Add(std::make_unique<CKRangeMarker>());
    second->SetName(QStringLiteral("band-b"));
    CKRangeMarker* twin = list.Add(std::make_unique<CKRangeMarker>());
    // Differs from the first name only in case. The list accepts both, and Find returns the one
    // added earlier until that is removed.
    twin->SetName(QStringLiteral("BAND-A"));

    EXPECT_EQ(list.Find(QStringLiteral("band-a")), first);
    EXPECT_EQ(list.Find(QStringLiteral("BAND-B")), second);
    EXPECT_EQ(list.Find(QStringLiteral("band-c")), nullptr);
    // An empty name matches no marker.
    EXPECT_EQ(list.Find(QString()), nullptr);

    list.Remove(first);
    EXPECT_EQ(list.GetHead(), second);
    EXPECT_EQ(list.Find(QStringLiteral("band-a")), twin);
    EXPECT_EQ(list.GetAt(1), twin);
    // An index beyond the end is ignored; the two remaining markers stay.
    list.RemoveAt(7);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(RangeRecords, AddWithoutNameWritesAGuidBackThatDeletesExactlyThatMarker)
{
    CKRangeList markers;
    tagRANGEMARKER_DATA kept = bandRecord(QStringLiteral("kept"), 100, 200);
    AddRangeMarker(markers, kept);
    tagRANGEMARKER_DATA unnamed = bandRecord(QString(), 1000, 10000);
    CKRangeMarker* added = AddRangeMarker(markers, unnamed);

    ASSERT_NE(added, nullptr);
    // 32 hexadecimal digits and four hyphens, without braces.
    EXPECT_EQ(unnamed.name.size(), 36);
    EXPECT_EQ(added->GetName(), unnamed.name);
    EXPECT_EQ(added->GetStart(), 1000);
    EXPECT_EQ(added->GetEnd(), 10000);
    EXPECT_EQ(added->GetXAxisIndex(), 1);
    EXPECT_EQ(added->GetYAxisIndex(), 0);
    EXPECT_EQ(added->GetColour(), RGB(0, 0, 200));
    EXPECT_EQ(added->GetText(), QStringLiteral("band"));
    EXPECT_TRUE(added->IsAlongX());

    tagRANGEMARKER_DATA another = bandRecord(QString(), 5, 6);
    AddRangeMarker(markers, another);
    EXPECT_NE(another.name, unnamed.name);
    ASSERT_EQ(markers.GetCount(), 3);

    // The sender's later delete may come in other letter case.
    tagRANGEMARKER_DATA removal;
    // Only the name is filled in, as a deletion looks at nothing else in the record.
    removal.name = unnamed.name.toLower();
    EXPECT_TRUE(DeleteRangeMarker(markers, removal));
    ASSERT_EQ(markers.GetCount(), 2);
    EXPECT_EQ(markers.GetAt(0)->GetName(), QStringLiteral("kept"));
    EXPECT_EQ(markers.GetAt(1)->GetName(), another.name);
    // The same record a second time finds no marker, returns false and leaves the list alone.
    EXPECT_FALSE(DeleteRangeMarker(markers, removal));
    EXPECT_EQ(markers.GetCount(), 2);
}

TEST(RangeRecords, EditTakesEverythingButTheName)
{
    CKRangeList markers;
    tagRANGEMARKER_DATA record = bandRecord(QStringLiteral("Band"), 100, 200);
    CKRangeMarker* marker = AddRangeMarker(markers, record);

    // The name differs in case from the stored one: it serves to find the marker and is not taken
    // over, so "Band" keeps its spelling.
    tagRANGEMARKER_DATA edit = bandRecord(QStringLiteral("BAND"), 300, 400);
    edit.text = QStringLiteral("edited");
    edit.colour = RGB(9, 8, 7);
    edit.xAxisIndex = 0;
    edit.yAxisIndex = 1;
    edit.alongX = false;
    edit.alongY = false; // overridden by alongX
    EXPECT_TRUE(EditRangeMarker(markers, edit));
    EXPECT_EQ(marker->GetName(), QStringLiteral("Band"));
    EXPECT_EQ(marker->GetText(), QStringLiteral("edited"));
    EXPECT_EQ(marker->GetStart(), 300);
    EXPECT_EQ(marker->GetEnd(), 400);
    EXPECT_EQ(marker->GetColour(), RGB(9, 8, 7));
    EXPECT_EQ(marker->GetXAxisIndex(), 0);
    EXPECT_EQ(marker->GetYAxisIndex(), 1);
    EXPECT_FALSE(marker->IsAlongX());
    EXPECT_TRUE(marker->IsAlongY());

    // An unknown name is reported with false; no marker is created or changed.
    tagRANGEMARKER_DATA unknown = bandRecord(QStringLiteral("other"), 1, 2);
    EXPECT_FALSE(EditRangeMarker(markers, unknown));
    EXPECT_EQ(marker->GetStart(), 300);
}

namespace {

// A frequency axis 10 … 1e6 (logarithmic) over columns 50 … 849 and a value axis −100 … 0 over
// rows 20 … 419.
struct MarkerAxes
{
    // The frequency axis sets the columns of a band and the value axis its rows. The edges meet at
    // column 50 and row 420, so the plot lies directly right of the one and above the other.
    MarkerAxes()
    {
        values.SetAxisRect(gdi::rect(30, 20, 50, 420));
        frequencies.SetAxisRect(gdi::rect(50, 420, 850, 450));
    }

    CKAxis values{AXIS_POS_LEFT, AXIS_TYPE_LIN, -100, 0, false, QString(), nullptr};
    CKAxis frequencies{AXIS_POS_BOTTOM, AXIS_TYPE_LOG, 10, 1e6, false, QString(), nullptr};
    // The position in this array is the axis index a record refers to.
    CKAxis* list[2] = {&values, &frequencies};
};

} // namespace

TEST(RangeMarkerLayout, BandSpansThePlotHeightAndIsHeldWithinTheFrequencyAxis)
{
    struct Case
    {
        double start;
        double end;
        std::optional<QRect> band;
    };
    // Five decades share 800 columns, 160 to each. 1000 lies two decades above 10, at 50 + 2 × 160
    // = 370, and 10000 one further, at 530. The rows 20 … 420 come from the value axis.
    const MarkerAxes axes;
    const Case cases[] = {
        {1000, 10000, gdi::rect(370, 20, 530, 420)},
        {10000, 1000, gdi::rect(370, 20, 530, 420)}, // given upside down
        {1, 1000, gdi::rect(51, 20, 370, 420)},      // from below the range: just inside the left
        {1000, 1e9, gdi::rect(370, 20, 850, 420)},   // beyond the range: up to the right edge
        {1e7, 1e8, std::nullopt},                    // wholly above the range
        {1, 5, std::nullopt},                        // wholly below it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " … " << c.end);
        CKRangeMarker marker;
        marker.SetStart(c.start);
        marker.SetEnd(c.end);
        EXPECT_EQ(rangeMarkerBand(marker, axes.frequencies, axes.values), c.band);
    }
}

TEST(RangeMarkerLayout, OnlyBandsAlongKnownAxesAreDrawn)
{
    MarkerAxes axes;
    CKRangeList markers;
    tagRANGEMARKER_DATA shown = bandRecord(QStringLiteral("shown"), 1000, 10000);
    tagRANGEMARKER_DATA missingAxis = bandRecord(QStringLiteral("missing"), 100, 500);
    // There are only the axes 0 and 1, so this marker has nothing to be placed against. It stays
    // in the list but is skipped when drawing.
    missingAxis.xAxisIndex = 5;
    tagRANGEMARKER_DATA across = bandRecord(QStringLiteral("across"), 20, 50);
    across.alongX = false;
    AddRangeMarker(markers, shown);
    AddRangeMarker(markers, missingAxis);
    AddRangeMarker(markers, across);

    QImage image = whiteImage(900, 460);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&image);
        drawRangeMarkers(painter, markers, axes.list);
    }
    EXPECT_EQ(markers.Find(QStringLiteral("shown"))->GetRect(), gdi::rect(370, 20, 530, 420));
    // Everything blue is the shown band: neither of the others left a mark.
    const QRgb blue = qRgb(0, 0, 200);
    EXPECT_EQ(image.pixel(371, 30), blue);
    EXPECT_EQ(inkBounds(image, blue), gdi::rect(370, 20, 530, 420));
    // A marker that was skipped keeps the empty rectangle it was created with.
    EXPECT_TRUE(markers.Find(QStringLiteral("missing"))->GetRect().isEmpty());
    EXPECT_TRUE(markers.Find(QStringLiteral("across"))->GetRect().isEmpty());
}
