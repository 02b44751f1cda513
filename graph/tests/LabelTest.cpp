/*
 * Checks how graph labels are measured, drawn, listed, placed by axes and dragged with the mouse.
 * The drawing tests paint into an in-memory picture and compare single pixels. A label gets its
 * box by being drawn, so tests that read the box or hit-test it draw first. The drag tests share a
 * fixture in which a real window passes left presses to the tracker, whose drag then takes over
 * the mouse, keyboard and cursor. Each such test must end its drag, since the fixture's tear-down
 * expects no grab or override cursor to be left.
 */
#include "graph/tests/GraphTestPictures.h"
#include "graph/axes/KAxis.h"
#include "graph/labels/AnnotationLayout.h"
#include "graph/labels/KLabel.h"
#include "graph/labels/KLabelTracker.h"
#include "graph/paint/GdiPaint.h"
#include "testing/Screenshots.h"
#include "platform/Fonts.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using graph_test::rgb;
using graph_test::WHITE;
using graph_test::whiteImage;




// Draws the label into the picture with the black pen that the tracker gives it.
void drawLabel(QImage& image, CKLabel& label, bool outlineOnly)
{
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1));
    // Drawing also lays out the label's box, which stays empty until then, so callers read GetBox
    // after this call.
    label.Draw(painter, outlineOnly);
}

// Hands back an owning pointer, because a list takes over the label it is given; the raw pointer
// that Add returns is then used to reach it.
std::unique_ptr<CKLabel> labelWithText(const QString& text)
{
    auto label = std::make_unique<CKLabel>();
    label->SetText(text);
    return label;
}

// Counts exact matches, so the blended pixels at the edges of smoothed text count neither as ink
// nor as fill. The area must lie within the image.
int countPixelsOf(const QImage& image, const QRect& area, QRgb colour)
{
    int count = 0;
    // QRect's bottom() and right() name the last row and column inside the rectangle, hence <=. An
    // empty rectangle gives no passes and a count of 0.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

// Uses the same exact comparison as countPixelsOf but stops at the first match, which is enough
// for tests that ask whether a colour shows at all.
bool anyPixelOf(const QImage& image, const QRect& area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) == colour)
                return true;
        }
    }
    return false;
}

} // namespace

TEST(LabelArrow, AnchorIsTheSideFacingTheTipOrTheNearestMidpoint)
{
    struct Case
    {
        QRect box;
        QPoint tip;
        QPoint anchor;
    };
    // The arguments are left, top, right and bottom, so the side midpoints are (150, 100), (150,
    // 150), (100, 125) and (200, 125).
    const QRect box = gdi::rect(100, 100, 200, 150);
    // A tip straight above, below or beside the box takes that side; a diagonal one takes the
    // nearest midpoint. From (20, 20) the left midpoint is 80 across and 105 down, about 132 away,
    // while the top one is 130 across and 80 down, about 153 away. In the last case both squared
    // distances are 60² + 10² = 3700, and the top wins the tie.
    const Case cases[] = {
        {box, {150, 50}, {150, 100}},   // above
        {box, {150, 200}, {150, 150}},  // below
        {box, {50, 120}, {100, 125}},   // left
        {box, {250, 120}, {200, 125}},  // right
        {box, {20, 20}, {100, 125}},    // diagonal: the left midpoint is nearest
        {box, {260, 170}, {200, 125}},  // diagonal: the right midpoint is nearest
        {box, {100, 100}, {150, 100}},  // the corner itself counts as above
        {gdi::rect(0, 0, 100, 100), {-10, -10}, {50, 0}}, // top and left equally near: top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tip " << c.tip.x() << ", " << c.tip.y());
        EXPECT_EQ(labelArrowAnchor(c.box, c.tip), c.anchor);
    }
}

TEST(LabelArrow, HeadIsTenWideAndTenOverTanPointNineLong)
{
    // The length is 10 / tan(0.9) with the angle in radians: 10 / 1.260 = 7.935.
    EXPECT_NEAR(labelArrowLength(), 7.935, 0.001);
    const LabelArrowHead down = labelArrowHead({150, 150}, {150, 200});
    EXPECT_EQ(down.tip, QPoint(150, 200));
    // The test leaves open which base point lies on which side, so it compares the smaller and the
    // larger x: 5 pixels either side of the shaft at 150.
    EXPECT_EQ(std::min(down.baseLeft.x(), down.baseRight.x()), 145);
    EXPECT_EQ(std::max(down.baseLeft.x(), down.baseRight.x()), 155);
    // The base lies one head length behind the tip, rounded to whole pixels: 200 - 7.935 = 192.065
    // gives 192. For the arrow pointing left, 50 + 7.935 = 57.935 gives 58.
    EXPECT_EQ(down.baseLeft.y(), 192);
    EXPECT_EQ(down.baseRight.y(), 192);

    const LabelArrowHead left = labelArrowHead({100, 125}, {50, 125});
    EXPECT_EQ(left.baseLeft.x(), 58);
    EXPECT_EQ(std::abs(left.baseLeft.y() - left.baseRight.y()), 10);

    // An arrow whose start and tip coincide has no direction, so both base points must fall on the
    // tip instead of coming from a division by zero length.
    const LabelArrowHead none = labelArrowHead({10, 10}, {10, 10});
    EXPECT_EQ(none.baseLeft, QPoint(10, 10));
    EXPECT_EQ(none.baseRight, QPoint(10, 10));
}

TEST(Label, DefaultsAndFontFallbacks)
{
    CKLabel label;
    EXPECT_EQ(label.GetMargin(), 10);
    EXPECT_EQ(label.GetText(), QStringLiteral("Text"));
    EXPECT_EQ(label.GetFontName(), QLatin1String(platform::kPictureFontFamily));
    EXPECT_EQ(label.GetFontSize(), 15);
    // The size is set in pixels, not points, so the text does not grow with the screen's
    // resolution.
    EXPECT_EQ(label.GetFont().pixelSize(), 15);
    EXPECT_TRUE(label.IsVisible());
    EXPECT_EQ(label.GetNext(), nullptr);
    // Nothing has drawn this label yet, so it has no box.
    EXPECT_TRUE(label.GetBox().isEmpty());

    label.SetFont(QStringLiteral("Courier New"), 20);
    EXPECT_EQ(label.GetFont().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(label.GetFont().pixelSize(), 20);
    // An empty name and a size of 0 each stand for the default, so this call undoes the font set
    // above.
    label.SetFont(QString(), 0);
    EXPECT_EQ(label.GetFontName(), QLatin1String(platform::kPictureFontFamily));
    EXPECT_EQ(label.GetFontSize(), 15);
    EXPECT_EQ(label.GetFont().weight(), QFont::Normal);
}

TEST(Label, CopyTakesEveryFieldButTheListLink)
{
    // The copied label needs a successor; without one, a null link in the copy would prove
    // nothing. The assertion below makes sure of it.
    CKLabelList list;
    CKLabel* first = list.Add(labelWithText(QStringLiteral("one")));
    list.Add(labelWithText(QStringLiteral("two")));
    // Each value differs from the label's default, so a field left out of the copy shows up.
    first->SetXY(1000, -20);
    first->SetMargin(4);
    first->SetPosition({30, 40});
    first->SetArrowPoint({5, 6});
    first->SetVisible(false);
    first->SetFont(QStringLiteral("Courier New"), 11);
    ASSERT_NE(first->GetNext(), nullptr);

    const CKLabel copy(*first);
    EXPECT_EQ(copy.GetNext(), nullptr);
    EXPECT_EQ(copy.GetText(), QStringLiteral("one"));
    EXPECT_EQ(copy.GetX(), 1000);
    EXPECT_EQ(copy.GetY(), -20);
    EXPECT_EQ(copy.GetMargin(), 4);
    EXPECT_EQ(copy.GetPosition(), QPoint(30, 40));
    EXPECT_EQ(copy.GetArrowPoint(), QPoint(5, 6));
    EXPECT_FALSE(copy.IsVisible());
    EXPECT_EQ(copy.GetFontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(copy.GetFont().pixelSize(), 11);
}

TEST(Label, BoxHoldsTheWidestLineAndEveryLineHeight)
{
    CKLabel label;
    // The Windows line break must count as one break: two lines, with no extra blank one from the
    // pair of characters.
    label.SetText(QStringLiteral("a\r\nbb"));
    label.SetPosition({20, 30});
    label.SetArrowPoint({40, 40}); // inside: no arrow
    QImage image = whiteImage(200, 150);
    drawLabel(image, label, false);

    const QFontMetrics metrics(label.GetFont());
    const int textWidth =
        std::max(metrics.horizontalAdvance(QStringLiteral("a")), metrics.horizontalAdvance(QStringLiteral("bb")));
    const QRect box = label.GetBox();
    EXPECT_EQ(box.topLeft(), QPoint(20, 30));
    // The 22 pixels are a border of 1 and a margin of 10 on both sides: 2 * (1 + 10). The height
    // adds the same to two line heights.
    EXPECT_EQ(box.width(), 22 + textWidth);
    EXPECT_EQ(box.height(), 22 + 2 * metrics.height());

    // A black border on the box's outermost pixels, the fill inside, nothing outside.
    EXPECT_EQ(image.pixel(box.left(), box.top()), rgb(RGB(0, 0, 0)));
    // box.right() is left + width - 1, so this is the border's last pixel and the one diagonally
    // after it must already be white.
    EXPECT_EQ(image.pixel(box.right(), box.bottom()), rgb(RGB(0, 0, 0)));
    EXPECT_EQ(image.pixel(box.left() + 1, box.top() + 1), rgb(LABEL_FILL_COLOUR));
    EXPECT_EQ(image.pixel(box.right() - 1, box.bottom() - 1), rgb(LABEL_FILL_COLOUR));
    EXPECT_EQ(image.pixel(box.right() + 1, box.bottom() + 1), WHITE);
    EXPECT_EQ(image.pixel(box.left() - 1, box.top()), WHITE);
    // The text lies within the margin: nothing but the fill between the border and the text,
    // and ink inside.
    const QRect inner = box.adjusted(11, 11, -11, -11);
    // Fewer fill pixels than the area holds means that the text has left ink there. This does not
    // depend on the shapes of the font's letters.
    EXPECT_LT(countPixelsOf(image, inner, rgb(LABEL_FILL_COLOUR)), inner.width() * inner.height());
    // The strip is the top margin without the border: 10 rows, starting one pixel in at each side.
    const QRect marginStrip(box.left() + 1, box.top() + 1, box.width() - 2, 10);
    EXPECT_EQ(countPixelsOf(image, marginStrip, rgb(LABEL_FILL_COLOUR)), marginStrip.width() * marginStrip.height());
    testing_kit::saveScreenshot(image, "label-two-lines");
}

TEST(Label, ArrowOnlyWhenTheTipLiesOutsideTheBox)
{
    CKLabel outside;
    outside.SetPosition({100, 100});
    outside.SetArrowPoint({60, 20});
    QImage withArrow = whiteImage(300, 200);
    drawLabel(withArrow, outside, false);
    const QRect box = outside.GetBox();
    // The head fills the last pixels before the tip, the line runs from the box to it.
    EXPECT_EQ(withArrow.pixel(61, 21), qRgb(0, 0, 0));
    const QPoint anchor = labelArrowAnchor(box, {60, 20});
    const QPoint halfway = (anchor + QPoint(60, 20)) / 2;
    // Looks at 3 by 3 pixels, because rounding may put the line a pixel beside the computed
    // middle.
    EXPECT_TRUE(anyPixelOf(withArrow, QRect(halfway - QPoint(1, 1), QSize(3, 3)), qRgb(0, 0, 0)));

    CKLabel inside;
    inside.SetPosition({100, 100});
    inside.SetArrowPoint({110, 110});
    QImage without = whiteImage(300, 200);
    drawLabel(without, inside, false);
    // Outside the box the picture stays white.
    const QRect bounds = inside.GetBox();
    for (int y = 0; y < without.height(); ++y) {
        for (int x = 0; x < without.width(); ++x) {
            // Stops at the first wrong pixel; an EXPECT here could report thousands.
            if (!bounds.contains(x, y))
                ASSERT_EQ(without.pixel(x, y), WHITE) << x << ", " << y;
        }
    }
}

TEST(Label, OutlineLeavesTheInsideAloneAndHiddenLabelsDrawNothing)
{
    CKLabel label;
    label.SetPosition({10, 10});
    label.SetArrowPoint({150, 150});
    QImage image = whiteImage(200, 200);
    drawLabel(image, label, true);
    const QRect box = label.GetBox();
    EXPECT_EQ(image.pixel(box.left(), box.top()), qRgb(0, 0, 0));
    // Shrinking the box by one pixel takes off its border, so black found here would be text or an
    // arrow running through the box.
    EXPECT_FALSE(anyPixelOf(image, box.adjusted(1, 1, -1, -1), qRgb(0, 0, 0)));
    EXPECT_FALSE(anyPixelOf(image, box, rgb(LABEL_FILL_COLOUR)));
    EXPECT_EQ(image.pixel(149, 149), qRgb(0, 0, 0)); // the arrow still shows

    CKLabel hidden;
    hidden.SetVisible(false);
    QImage untouched = whiteImage(200, 200);
    drawLabel(untouched, hidden, false);
    // A hidden label is not even measured: its box is still empty after the call.
    EXPECT_TRUE(hidden.GetBox().isEmpty());
    EXPECT_FALSE(anyPixelOf(untouched, untouched.rect(), qRgb(0, 0, 0)));
}

TEST(Label, HitTestAndSideMidpointsFollowTheDrawnBox)
{
    CKLabel label;
    label.SetPosition({100, 100});
    QImage image = whiteImage(300, 200);
    drawLabel(image, label, false);
    const QRect box = label.GetBox();
    // The edges are worked out as left + width and top + height because QRect's own right() and
    // bottom() are one less. The hit test is half-open: right - 1 is a hit, right is not.
    const int right = box.left() + box.width();
    const int bottom = box.top() + box.height();

    EXPECT_TRUE(label.HitTest({100, 100}));
    EXPECT_TRUE(label.HitTest({right - 1, bottom - 1}));
    EXPECT_FALSE(label.HitTest({right, bottom - 1}));
    EXPECT_FALSE(label.HitTest({right - 1, bottom}));
    EXPECT_FALSE(label.HitTest({99, 100}));

    // The midpoints use those outer edges with integer division, so the right and bottom ones lie
    // one pixel past the last drawn pixel.
    EXPECT_EQ(label.GetTopMiddle(), QPoint((100 + right) / 2, 100));
    EXPECT_EQ(label.GetBottomMiddle(), QPoint((100 + right) / 2, bottom));
    EXPECT_EQ(label.GetLeftMiddle(), QPoint(100, (100 + bottom) / 2));
    EXPECT_EQ(label.GetRightMiddle(), QPoint(right, (100 + bottom) / 2));
}

TEST(LabelList, AddFindAndRemoveKeepTheOthersInOrder)
{
    CKLabelList list;
    EXPECT_TRUE(list.IsEmpty());
    CKLabel* a = list.Add(labelWithText(QStringLiteral("a")));
    CKLabel* b = list.Add(labelWithText(QStringLiteral("b")));
    CKLabel* c = list.Add(labelWithText(QStringLiteral("c")));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetHead(), a);
    EXPECT_EQ(list.GetAt(2), c);
    EXPECT_EQ(list.GetAt(3), nullptr);
    // An index outside the list gives null at either end, so callers can probe without checking
    // the count first.
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.IndexOf(b), 1);
    // This label belongs to no list; looking it up gives -1, and removing it further down must
    // fail without changing the list.
    const CKLabel stranger;
    EXPECT_EQ(list.IndexOf(&stranger), -1);

    list.RemoveAt(0);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetHead(), b);
    EXPECT_EQ(b->GetNext(), c);
    EXPECT_EQ(list.GetAt(1)->GetText(), QStringLiteral("c"));

    // Indexes past the end or below zero are ignored; the count checked below stays at 2.
    list.RemoveAt(5);
    list.RemoveAt(-1);
    EXPECT_FALSE(list.Remove(&stranger));
    EXPECT_EQ(list.GetCount(), 2);

    // Takes off the last label. The one before it must lose its link, and the next Add must attach
    // there, which would go wrong if the list still held on to the removed end.
    EXPECT_TRUE(list.Remove(c));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(b->GetNext(), nullptr);
    list.Add(labelWithText(QStringLiteral("d")));
    EXPECT_EQ(list.GetAt(1)->GetText(), QStringLiteral("d"));

    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHead(), nullptr);
}

TEST(LabelList, CopyFromAppendsIndependentCopies)
{
    CKLabelList source;
    source.Add(labelWithText(QStringLiteral("x")))->SetPosition({1, 2});
    source.Add(labelWithText(QStringLiteral("y")));
    CKLabelList target;
    target.Add(labelWithText(QStringLiteral("kept")));

    // Copying adds to what the target already holds, so "kept" stays first and the source's labels
    // follow in their order.
    target.CopyFrom(source);
    ASSERT_EQ(target.GetCount(), 3);
    EXPECT_EQ(target.GetAt(0)->GetText(), QStringLiteral("kept"));
    EXPECT_EQ(target.GetAt(1)->GetText(), QStringLiteral("x"));
    EXPECT_EQ(target.GetAt(1)->GetPosition(), QPoint(1, 2));
    EXPECT_EQ(target.GetAt(2)->GetText(), QStringLiteral("y"));
    EXPECT_NE(target.GetAt(1), source.GetAt(0));

    // Emptying the source shows that the copies own their contents.
    source.RemoveAll();
    EXPECT_EQ(target.GetAt(2)->GetText(), QStringLiteral("y"));
}

// The labels form a chain through their next links. If each one destroyed its successor from its
// own destructor, 100000 nested calls could exhaust the stack. There is nothing to compare: the
// test passes if the reset returns.
TEST(LabelList, ALongListIsFreedWithoutDeepRecursion)
{
    auto list = std::make_unique<CKLabelList>();
    for (int i = 0; i < 100000; ++i)
        list->Add(std::make_unique<CKLabel>());
    list.reset();
}

TEST(LabelLayout, ArrowPointFollowsTheAxesAndLabelsOutOfRangeHide)
{
    CKAxis values(AXIS_POS_LEFT, AXIS_TYPE_LIN, -100, 0, false, QString(), nullptr);
    CKAxis frequencies(AXIS_POS_BOTTOM, AXIS_TYPE_LOG, 10, 1e6, false, QString(), nullptr);
    values.SetAxisRect(gdi::rect(30, 20, 50, 420));
    frequencies.SetAxisRect(gdi::rect(50, 420, 850, 450));
    CKAxis* axes[] = {&values, &frequencies};

    struct Case
    {
        // Label coordinates are in the axes' units, here frequency and value, and not in pixels.
        double x;
        double y;
        bool visible;
    };
    const Case cases[] = {
        {1000, -50, true},
        {1e7, -50, false}, // beyond the frequency range
        {1000, 5, false},  // above the value range
        {10, -100, true},  // the ranges' ends count as within
    };
    CKLabelList labels;
    for (const Case& c : cases)
        labels.Add(std::make_unique<CKLabel>())->SetXY(c.x, c.y);
    // The left axis comes first in the array, yet x must be read on the bottom axis and y on the
    // left one.
    placeLabels(labels, axes);

    const CKLabel* label = labels.GetHead();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(label->IsVisible(), c.visible);
        // Labels out of range get their arrow point as well; they are hidden, not left unplaced.
        EXPECT_EQ(label->GetArrowPoint(), QPoint(frequencies.ValueToPixel(c.x), values.ValueToPixel(c.y)));
        label = label->GetNext();
    }
    // The bottom axis spreads 5 decades over 800 pixels, 160 each; 1000 is 2 decades above 10, so
    // x = 50 + 320 = 370. The left axis has 4 pixels per unit, and -50 lies 50 units above its
    // lower end, so y = 420 - 200 = 220.
    EXPECT_EQ(labels.GetHead()->GetArrowPoint(), QPoint(370, 220));
}

// A window standing in for the graph window: it draws the labels through the tracker and hands
// left button presses to it, as the graph window does.
class LabelWindow : public QWidget
{
public:
    // Keeps a reference to the tracker, which must therefore outlive the window.
    explicit LabelWindow(CKLabelTracker& tracker)
        : m_tracker(tracker)
    {
        resize(400, 300);
    }

    bool lastTrackResult = false;
    // Counts presses of either button that reach this handler, so a test can tell which ones the
    // drag kept from the window.
    int presses = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        m_tracker.DrawLabels(painter);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        if (event->button() == Qt::LeftButton) {
            const QPoint at = event->position().toPoint();
            // The result says whether a label was hit. The call returns while the drag goes on,
            // and later events reach the tracker without this window's help.
            lastTrackResult = m_tracker.TrackAt(this, at.x(), at.y());
        }
    }

private:
    CKLabelTracker& m_tracker;
};

class LabelTrackerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        label = labels.Add(std::make_unique<CKLabel>());
        label->SetPosition({100, 100});
        label->SetArrowPoint({300, 250});
        window.show();
        // The window must be on screen before a test starts a drag, since Qt lets a widget grab
        // the mouse only while it is visible.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The boxes are those of the last drawing.
        QImage picture(window.size(), QImage::Format_RGB32);
        QPainter painter(&picture);
        // Gives the label its box at (100, 100) without relying on when the window paints itself;
        // the presses at (110, 110) hit that box.
        tracker.DrawLabels(painter);
    }

    // Runs after each test, even a failed one. A grab or cursor left behind would spoil the input
    // of the tests that follow.
    void TearDown() override
    {
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    static Qt::CursorShape shownCursor()
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor ? cursor->shape() : Qt::ArrowCursor;
    }

    // The order of these members matters: the tracker refers to the labels and the window to the
    // tracker, and C++ destroys members in reverse order, so each goes before what it refers to.
    CKLabelList labels;
    CKLabel* label = nullptr;
    CKLabelTracker tracker{labels, 7, RGB(0, 255, 0)};
    LabelWindow window{tracker};
};

TEST_F(LabelTrackerTest, DragEndsByReleaseEscapeOrRightButton)
{
    enum class End { Release, Escape, RightButton };
    struct Case
    {
        End end;
        QPoint position;
        bool kept;
    };
    const Case cases[] = {
        {End::Release, {130, 120}, true},
        {End::Escape, {100, 100}, false},
        {End::RightButton, {100, 100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.end));
        // The cases share one label, and the released drag leaves it at (130, 120), so each case
        // starts by putting it back.
        label->SetPosition({100, 100});
        QSignalSpy finished(&tracker, &CKLabelTracker::dragFinished);

        QTest::mousePress(&window, Qt::LeftButton, {}, {110, 110});
        EXPECT_TRUE(window.lastTrackResult);
        EXPECT_TRUE(tracker.IsTracking());
        EXPECT_EQ(shownCursor(), Qt::SizeAllCursor);

        QTest::mouseMove(&window, {140, 130});
        // The press was 10 pixels right of and below the label's corner, and the drag keeps that
        // offset: (140, 130) less (10, 10) is (130, 120). The label itself stays put until the
        // drag is kept.
        EXPECT_EQ(tracker.GetDragPosition(), QPoint(130, 120));
        EXPECT_EQ(label->GetPosition(), QPoint(100, 100));
        EXPECT_EQ(shownCursor(), Qt::SizeAllCursor);
        EXPECT_TRUE(finished.isEmpty());

        switch (c.end) {
        case End::Release:
            QTest::mouseRelease(&window, Qt::LeftButton, {}, {140, 130});
            break;
        case End::Escape:
            QTest::keyClick(&window, Qt::Key_Escape);
            // The button is still down after Escape. Its release must neither move the label nor
            // report a second end, which the count of 1 below confirms.
            QTest::mouseRelease(&window, Qt::LeftButton, {}, {140, 130});
            break;
        case End::RightButton:
            // The right press ends the drag without reaching the window's own handler, so the
            // press count stays at 1.
            QTest::mousePress(&window, Qt::RightButton, {}, {140, 130});
            QTest::mouseRelease(&window, Qt::RightButton, {}, {140, 130});
            QTest::mouseRelease(&window, Qt::LeftButton, {}, {140, 130});
            break;
        }
        EXPECT_EQ(label->GetPosition(), c.position);
        EXPECT_FALSE(tracker.IsTracking());
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.at(0).at(0).toBool(), c.kept);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        // The window's own handlers saw only the press that began the drag.
        EXPECT_EQ(window.presses, 1);
        window.presses = 0;
    }
}

TEST_F(LabelTrackerTest, PressOutsideEveryLabelIsNoDrag)
{
    QTest::mousePress(&window, Qt::LeftButton, {}, {50, 50});
    EXPECT_FALSE(window.lastTrackResult);
    EXPECT_FALSE(tracker.IsTracking());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, {50, 50});
}

TEST_F(LabelTrackerTest, HiddenLabelIsNotHitAtItsOldBox)
{
    label->SetVisible(false);
    // The box from the set-up drawing still covers this point, so visibility has to be checked as
    // well as the box.
    EXPECT_FALSE(tracker.TrackAt(&window, 110, 110));
}

TEST_F(LabelTrackerTest, GrabHeldElsewhereHitsWithoutDragging)
{
    QWidget other;
    other.show();
    other.grabMouse();
    // The point is on the label, so the call reports a hit although no drag can begin while
    // another widget holds the mouse. That grab must be left as it was.
    EXPECT_TRUE(tracker.TrackAt(&window, 110, 110));
    EXPECT_FALSE(tracker.IsTracking());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), &other);
    other.releaseMouse();
    EXPECT_EQ(label->GetPosition(), QPoint(100, 100));
}

TEST_F(LabelTrackerTest, LostGrabPutsTheLabelBack)
{
    QSignalSpy finished(&tracker, &CKLabelTracker::dragFinished);
    ASSERT_TRUE(tracker.TrackAt(&window, 110, 110));
    QTest::mouseMove(&window, {150, 150});
    EXPECT_EQ(tracker.GetDragPosition(), QPoint(140, 140));

    QWidget other;
    other.show();
    // Moves the grab away from the dragging window, which ends the drag as a cancel: the label
    // stays at (100, 100) and the signal carries false.
    other.grabMouse();
    // The next event anywhere shows the drag that its grab is gone.
    QTest::mouseMove(&other, {5, 5});
    EXPECT_FALSE(tracker.IsTracking());
    EXPECT_EQ(label->GetPosition(), QPoint(100, 100));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    other.releaseMouse();
}

TEST_F(LabelTrackerTest, LabelsEmptiedDuringTheDragEndIt)
{
    ASSERT_TRUE(tracker.TrackAt(&window, 110, 110));
    // The tracked label goes away in mid-drag, so the tracker must notice this at the next event
    // and drop it. The fixture's own label pointer must not be used after this line.
    labels.RemoveAll();
    QTest::mouseMove(&window, {150, 150});
    EXPECT_FALSE(tracker.IsTracking());
    EXPECT_EQ(tracker.GetTrackedLabel(), nullptr);
}

TEST_F(LabelTrackerTest, OutlineFollowsTheMouseOnAnOverlay)
{
    ASSERT_TRUE(tracker.TrackAt(&window, 110, 110));
    QTest::mouseMove(&window, {160, 140});
    // Grabbing the window renders its child widgets too, so the picture holds both the label and
    // the drag outline over it.
    const QImage shown = window.grab().toImage();
    testing_kit::saveScreenshot(shown, "label-drag-outline");
    // The label still shows at its old place, its outline (unfilled) at the new one.
    EXPECT_EQ(shown.pixel(105, 105), rgb(LABEL_FILL_COLOUR));
    // The drag moved by (50, 30), from (110, 110) to (160, 140), so the outline's corner is at
    // (150, 130).
    EXPECT_EQ(shown.pixel(150, 130), qRgb(0, 0, 0));
    const QRect oldBox = label->GetBox();
    EXPECT_EQ(oldBox.topLeft(), QPoint(100, 100));
    EXPECT_EQ(shown.pixel(oldBox.right() + 2, oldBox.bottom() + 2), qRgb(255, 255, 255));
    // The outline has the old box's size; the -1 turns the width and height into the last pixel
    // inside it.
    EXPECT_EQ(shown.pixel(150 + oldBox.width() - 1, 130 + oldBox.height() - 1), qRgb(0, 0, 0));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(tracker.IsTracking());
}

TEST_F(LabelTrackerTest, DrawLabelsDrawsEveryLabelInBlackText)
{
    labels.Add(std::make_unique<CKLabel>())->SetPosition({200, 200});
    QImage picture = whiteImage(400, 300);
    {
        QPainter painter(&picture);
        // A red pen makes it show if the labels are drawn with the caller's pen instead of black.
        painter.setPen(QPen(Qt::red, 1));
        tracker.DrawLabels(painter);
        // The painter's own pen comes back.
        EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
    }
    EXPECT_EQ(picture.pixel(100, 100), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(200, 200), qRgb(0, 0, 0));
    EXPECT_FALSE(anyPixelOf(picture, picture.rect(), qRgb(255, 0, 0)));
    // Green is the colour this tracker was constructed with; it must not appear when the labels
    // are merely drawn.
    EXPECT_FALSE(anyPixelOf(picture, picture.rect(), qRgb(0, 255, 0)));
}
