/*
 * Drives a splitter bar, a scroll helper, a check list and a heading with synthetic input, then
 * reads back positions, messages, flags and pixels. The tests that send input first show their
 * window and wait until it is exposed, so that coordinates and geometry are settled.
 * SplitterParent stands in for a dialog and collects the messages of a drag, while ScrollingWindow
 * hands its wheel and resize events to the scroller it holds. Scroll steps and clicks within one
 * test build on each other's state, so their order matters.
 */
#include "platform/controls/panes/HeaderStatic.h"
#include "platform/controls/panes/OptionsListCtrl.h"
#include "platform/controls/panes/ScrollHelper.h"
#include "platform/controls/panes/SplitterWnd.h"

#include "platform/WindowMessage.h"
#include "testing/Screenshots.h"

#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <climits>

namespace {

// A dialog that records the splitter's reports.
class SplitterParent : public QWidget
{
public:
    // The message's wParam and lParam as received. The id comes from the number in the bar's
    // object name, and the offset is signed: negative for a move left or up.
    struct Report
    {
        quintptr id;
        qintptr offset;
    };
    std::vector<Report> reports;

protected:
    // A matching message is answered with 1 and goes no further; every other event takes the
    // normal QWidget path, without which the dialog would not show or lay out.
    bool event(QEvent* event) override
    {
        if (auto* message = platform::WindowMessage::match(event, WM_KSPLITTER_MOVED)) {
            reports.push_back({message->wParam(), message->lParam()});
            message->setResult(1);
            return true;
        }
        return QWidget::event(event);
    }
};

// A list window that paints a tall display through its scroller and forwards its events.
class ScrollingWindow : public QWidget
{
public:
    // As a member it is destroyed before the QWidget base, so the window's margins and children
    // still exist when the scroller lets go of them.
    CScrollHelper scroller;

    ScrollingWindow() { scroller.AttachWnd(this); }

protected:
    void wheelEvent(QWheelEvent* event) override { scroller.OnMouseWheel(event); }
    void resizeEvent(QResizeEvent*) override { scroller.OnSize(); }
};

// Sends one wheel event at a point inside the window. The angle is in eighths of a degree, 120 for
// a usual notch and negative for a turn down. sendEvent returns after the event was handled, so
// callers can check the position straight away.
void wheel(QWidget& window, int angle)
{
    const QPointF inside(10, 10);
    QWheelEvent event(inside, window.mapToGlobal(inside), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&window, &event);
}

} // namespace

// Each case gets a new dialog and bar, so its reports come from that one drag. The expected offset
// is the distance the bar really went, not the mouse's: 150 + 500 would be 650, the bar stops at
// 300, and 150 is reported.
TEST(DlgKSplitterWnd, ADragStaysInRangeAndReportsTheOffsetItMoved)
{
    struct Case
    {
        const char* what;
        int style;
        QPoint distance;
        int expectedPosition;
        int expectedOffset; // 0: no report
    };
    // The bar starts at 150 (left or top edge) with the range 100 to 300.
    const Case cases[] = {
        {"far right stops at the maximum", CDlgKSplitterWnd::StyleVertical, {500, 0}, 300, 150},
        {"far left stops at the minimum", CDlgKSplitterWnd::StyleVertical, {-500, 0}, 100, -50},
        {"a short move inside the range", CDlgKSplitterWnd::StyleVertical, {20, 0}, 170, 20},
        {"a move along the bar is no move", CDlgKSplitterWnd::StyleVertical, {0, 40}, 150, 0},
        {"a lying bar moves down", CDlgKSplitterWnd::StyleHorizontal, {0, 400}, 300, 150},
        {"a lying bar moves up", CDlgKSplitterWnd::StyleHorizontal, {0, -30}, 120, -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SplitterParent dialog;
        dialog.resize(600, 600);
        auto* bar = new CDlgKSplitterWnd(&dialog);
        // The digits after "ctl" are the control id that the report must carry, here 1489.
        bar->setObjectName(QStringLiteral("ctl1489"));
        bar->SetStyle(c.style);
        const bool vertical = c.style == CDlgKSplitterWnd::StyleVertical;
        bar->setGeometry(vertical ? QRect(150, 0, 6, 600) : QRect(0, 150, 600, 6));
        bar->SetRange(100, 300);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

        const QPoint grip = bar->rect().center();
        QTest::mousePress(bar, Qt::LeftButton, {}, grip);
        QTest::mouseMove(bar, grip + c.distance);
        // The bar has followed the mouse; it is let go where the mouse now is.
        const QPoint start = vertical ? QPoint(150, 0) : QPoint(0, 150);
        // Mouse events take positions relative to the bar, which has moved since the press. Taking
        // the bar's own shift out of the grip's global position and adding the distance gives the
        // mouse's true place. In the first case the bar shifted 150, so the release lands at grip
        // + 350; reusing grip + 500 would mean a mouse 650 from its start.
        const QPoint mouse = bar->mapToGlobal(grip) - (bar->pos() - start) + c.distance;
        QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromGlobal(mouse));

        EXPECT_EQ(vertical ? bar->x() : bar->y(), c.expectedPosition);
        if (c.expectedOffset == 0) {
            EXPECT_TRUE(dialog.reports.empty());
        } else {
            ASSERT_EQ(dialog.reports.size(), 1u);
            EXPECT_EQ(dialog.reports[0].id, 1489u);
            EXPECT_EQ(dialog.reports[0].offset, c.expectedOffset);
        }
    }
}

// With the maximum (220) below the minimum (250) the minimum wins. The bar starts at 200, outside
// the range, and although the mouse goes 100 to the left it ends at 250, a reported offset of +50.
TEST(DlgKSplitterWnd, AnInvertedRangeKeepsTheMinimum)
{
    SplitterParent dialog;
    dialog.resize(600, 300);
    auto* bar = new CDlgKSplitterWnd(&dialog);
    bar->setGeometry(200, 0, 6, 300);
    bar->SetRange(250, 220);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(3, 100));
    QTest::mouseMove(bar, QPoint(-97, 100));
    // The press was at x 203 in the dialog and the mouse went 100 left, to 103. Mapping that
    // through global coordinates stays right wherever the bar now stands.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromGlobal(dialog.mapToGlobal(QPoint(103, 100))));
    EXPECT_EQ(bar->x(), 250);
    ASSERT_EQ(dialog.reports.size(), 1u);
    EXPECT_EQ(dialog.reports[0].id, 0u); // no control id in its name
    EXPECT_EQ(dialog.reports[0].offset, 50);
}

TEST(DlgKSplitterWnd, ChangeOperationsMoveAndResizeTheWindowsBesideIt)
{
    QWidget left, right;
    left.setGeometry(0, 0, 200, 300);
    right.setGeometry(206, 0, 394, 300);
    // The bar moved 40 to the right: the left window widens, the right one moves and narrows.
    CDlgKSplitterWnd::ChangeWidth(&left, 40);
    // Position and width change by opposite amounts so that the right edge stays put: 206 + 394
    // and 246 + 354 are both 600.
    CDlgKSplitterWnd::ChangePos(&right, 40);
    CDlgKSplitterWnd::ChangeWidth(&right, -40);
    EXPECT_EQ(left.geometry(), QRect(0, 0, 240, 300));
    EXPECT_EQ(right.geometry(), QRect(246, 0, 354, 300));
    // 300 - 500 would be negative; the height stops at 0.
    CDlgKSplitterWnd::ChangeHeight(&left, -500);
    EXPECT_EQ(left.height(), 0);
    // A null window must be accepted; there is nothing to check but that the calls return.
    CDlgKSplitterWnd::ChangeWidth(nullptr, 10);
    CDlgKSplitterWnd::ChangePos(nullptr, 10, 10);
}

TEST(ScrollHelper, ScrollsWithinTheDisplayAndFollowsTheWheelAndTheSize)
{
    ScrollingWindow window;
    window.resize(200, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.scroller.SetDisplaySize(180, 1000);

    struct Step
    {
        int amount;
        int expected;
    };
    // The position stays within 0 and display height - window height (800).
    const Step steps[] = {{300, 300}, {-100, 200}, {5000, 800}, {1, 800}, {-5000, 0}, {-1, 0},
                          {INT_MAX, 800}, {INT_MIN, 0}};
    // The steps share one position: 0 + 300 = 300, 300 - 100 = 200, and 200 + 5000 stops at 800.
    // The returned value is the position reached, not the distance scrolled.
    for (const Step& s : steps)
        EXPECT_EQ(window.scroller.ScrollVAmount(s.amount), s.expected) << s.amount;

    // A notch down scrolls the wheel's lines forward, a notch up back.
    const int notch = QApplication::wheelScrollLines() * CScrollHelper::LinePixels;
    wheel(window, -120);
    EXPECT_EQ(window.scroller.GetScrollPos(), notch);
    // Half notches add up to one.
    wheel(window, -60);
    // Half a notch moves nothing yet, but its 60 must be kept for the next event; wheels and
    // touchpads with fine steps would otherwise never scroll.
    EXPECT_EQ(window.scroller.GetScrollPos(), notch);
    wheel(window, -60);
    EXPECT_EQ(window.scroller.GetScrollPos(), 2 * notch);
    wheel(window, 240);
    EXPECT_EQ(window.scroller.GetScrollPos(), 0);

    // The bar shows the position and scrolls it, and keeps out of the window's contents.
    auto* bar = window.findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 800);
    EXPECT_EQ(window.contentsRect().right(), bar->geometry().left() - 1);
    // setValue takes the same valueChanged path as a user dragging the bar, so the scroller has to
    // follow it.
    bar->setValue(450);
    EXPECT_EQ(window.scroller.GetScrollPos(), 450);

    // A taller window shortens the range and pulls the position in.
    window.resize(200, 700);
    // The range is now 1000 - 700 = 300, so the old position of 450 is no longer reachable.
    EXPECT_EQ(window.scroller.GetScrollPos(), 300);
    // A display that fits scrolls nowhere and needs no bar.
    window.scroller.SetDisplaySize(180, 500);
    EXPECT_EQ(window.scroller.GetScrollPos(), 0);
    EXPECT_EQ(window.scroller.ScrollVAmount(50), 0);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(window.contentsRect(), window.rect());
}

TEST(ScrollHelper, DetachingGivesTheWindowBackItsMargins)
{
    QWidget window;
    // Margins other than zero tell a real restore from a mere reset to 0.
    window.setContentsMargins(2, 2, 2, 2);
    window.resize(100, 100);
    {
        CScrollHelper scroller;
        scroller.AttachWnd(&window);
        scroller.SetDisplaySize(100, 400);
        EXPECT_GT(window.contentsMargins().right(), 2);
    }
    EXPECT_EQ(window.contentsMargins(), QMargins(2, 2, 2, 2));
    // The scroll bar was a child of the window, which lives on, so the scroller has to remove it
    // itself.
    EXPECT_EQ(window.findChild<QScrollBar*>(), nullptr);

    // Without a window nothing scrolls.
    CScrollHelper alone;
    alone.SetDisplaySize(100, 400);
    EXPECT_EQ(alone.ScrollVAmount(100), 0);
}

TEST(OptionsListCtrl, AClickOnACheckItemWritesItsFlagAtOnce)
{
    // The list is given the addresses of these flags and writes through them, so they are declared
    // before it and outlive it.
    int standard = 0;
    int custom = 1;
    COptionsListCtrl list;
    list.Initialize({}, QStringLiteral("Options"), QStringLiteral("Value"));
    list.AddGroupText(QStringLiteral("Standard models"), 10);
    list.AddCheckItem(QStringLiteral("Magnitude (dB)"), &standard);
    list.AddGroupText(QStringLiteral("User defined"), 11);
    list.AddCheckItem(QStringLiteral("Custom (ratio)"), &custom);
    list.AddCheckItem(QStringLiteral("Unbound"), nullptr);
    list.resize(320, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    ASSERT_EQ(list.topLevelItemCount(), 2);
    QTreeWidgetItem* standardGroup = list.topLevelItem(0);
    QTreeWidgetItem* customGroup = list.topLevelItem(1);
    // A check item goes under the group added last. These counts are asserted because child()
    // gives null for an index out of range.
    ASSERT_EQ(standardGroup->childCount(), 1);
    ASSERT_EQ(customGroup->childCount(), 2);
    QTreeWidgetItem* standardItem = standardGroup->child(0);
    QTreeWidgetItem* customItem = customGroup->child(0);
    // The flags' values show as the boxes' states.
    EXPECT_EQ(standardItem->checkState(1), Qt::Unchecked);
    EXPECT_EQ(customItem->checkState(1), Qt::Checked);

    // Clicks the middle of one cell. The row's rectangle is in viewport coordinates, hence the
    // click on the viewport. The left edge is set before the width, since setLeft keeps the right
    // edge and would change a width set earlier.
    auto click = [&list](QTreeWidgetItem* item, int column) {
        QRect cell = list.visualItemRect(item);
        cell.setLeft(list.header()->sectionViewportPosition(column));
        cell.setWidth(list.header()->sectionSize(column));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    };
    // A click on the caption toggles just as one on the value column does.
    click(standardItem, 0);
    EXPECT_EQ(standard, 1);
    EXPECT_EQ(standardItem->checkState(1), Qt::Checked);
    click(standardItem, 1);
    EXPECT_EQ(standard, 0);
    click(customItem, 1);
    EXPECT_EQ(custom, 0);
    // A group row is no option; an unbound item toggles without writing.
    click(standardGroup, 0);
    EXPECT_EQ(standard, 0);
    click(customGroup->child(1), 1);
    EXPECT_EQ(customGroup->child(1)->checkState(1), Qt::Checked);

    // The space key toggles the current item.
    list.setCurrentItem(customItem);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(custom, 1);
    EXPECT_FALSE(testing_kit::saveScreenshot(list, QStringLiteral("options_list")).isEmpty());
}

TEST(HeaderStatic, ScreenshotShowsTheTextAndTheRuleBesideIt)
{
    QWidget dialog;
    dialog.resize(320, 70);
    auto* heading = new CHeaderStatic(QStringLiteral("Frequency bands"), &dialog);
    heading->setGeometry(10, 10, 300, 20);
    auto* bare = new CHeaderStatic(&dialog);
    bare->setGeometry(10, 40, 300, 20);
    // grab() renders the dialog without showing it. The image has the dialog's coordinates, so
    // each heading's own offset is added to positions taken from it.
    const QImage image = dialog.grab().toImage();
    EXPECT_FALSE(testing_kit::saveScreenshot(image, QStringLiteral("header_static")).isEmpty());

    const QPalette& palette = heading->palette();
    const int textEnd = 10 + heading->fontMetrics().horizontalAdvance(heading->text());
    const int middle = 10 + heading->contentsRect().center().y();
    // The rule: dark over light, from after the text to the right edge.
    for (int x : {textEnd + CHeaderStatic::RuleGap + 1, 200, 308}) {
        // The three columns are just past the gap after the text, midway, and next to the
        // heading's last column, 309.
        EXPECT_EQ(image.pixel(x, middle), palette.color(QPalette::Dark).rgb()) << x;
        EXPECT_EQ(image.pixel(x, middle + 1), palette.color(QPalette::Light).rgb()) << x;
    }
    // Nothing of the rule runs under the text's end, but the text itself shows.
    EXPECT_NE(image.pixel(textEnd + 2, middle), palette.color(QPalette::Dark).rgb());
    // Smoothed glyph edges have no fixed colour, so one clearly dark pixel in the text's area is
    // proof enough.
    bool text = false;
    for (int x = 10; x < textEnd && !text; ++x) {
        for (int y = 10; y < 30 && !text; ++y)
            text = qGray(image.pixel(x, y)) < 100;
    }
    EXPECT_TRUE(text);
    // Without text the rule spans the whole width.
    const int bareMiddle = 40 + bare->contentsRect().center().y();
    EXPECT_EQ(image.pixel(10, bareMiddle), palette.color(QPalette::Dark).rgb());
}
