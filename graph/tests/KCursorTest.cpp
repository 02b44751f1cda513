/*
 * Checks how CKCursor measures and draws its text label: a framed box with one row per line of
 * text. MeasureLabel() gives the size for a painter's font, and DrawLabel() uses the cursor's own
 * font, keeps the box inside the given bounds and stores the corrected anchor and the box for
 * GetAnchor() and GetLabelBox(). The tests draw into a plain white image and compare the box with
 * font metrics, or single pixels with the expected colours. The expected sizes are computed from
 * the metrics at run time, so they hold whatever the font's real dimensions are.
 */
#include "graph/curves/KCursor.h"
#include "graph/tests/CurveTestAxes.h"
#include "testing/Screenshots.h"
#include "platform/Fonts.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Sized in pixels, not points, so the metrics do not depend on the screen resolution. The tests
// that set no font on the cursor expect its default font to measure the same as this one.
QFont graphFont13()
{
    QFont font{QLatin1String(platform::kPictureFontFamily)};
    font.setPixelSize(13);
    return font;
}

// The size matches the bounds (0, 0, 300, 200) passed to DrawLabel(), so a label inside the bounds
// is also inside the image.
QImage cursorPicture()
{
    return curve_test::whitePicture(300, 200);
}

TEST(KCursor, StartsWithThePlaceholderText)
{
    const CKCursor cursor;
    // The placeholder has three lines, the middle one empty. The last test in this file counts on
    // that for its box height.
    EXPECT_EQ(cursor.GetText(), QStringLiteral("Text\n\nNot Set"));
}

TEST(KCursor, MeasuresTheLabelInThePaintersFontWithEmptyLinesAsBlanks)
{
    QImage picture = cursorPicture();
    QPainter painter(&picture);
    const QFont font = graphFont13();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int widest = std::max({metrics.horizontalAdvance(QStringLiteral("a")),
                                 metrics.horizontalAdvance(QStringLiteral(" ")),
                                 metrics.horizontalAdvance(QStringLiteral("bc"))});

    // The box is the widest line by the number of lines, plus 2 in each direction for a frame one
    // pixel thick on every side. The empty middle line still takes a full row and is as wide as a
    // blank.
    EXPECT_EQ(CKCursor::MeasureLabel(painter, QStringLiteral("a\n\nbc")),
              QRect(0, 0, widest + 2, 3 * metrics.height() + 2));
    // A null text counts as one empty line, so the box never shrinks to the bare frame.
    EXPECT_EQ(CKCursor::MeasureLabel(painter, QString()),
              QRect(0, 0, metrics.horizontalAdvance(QStringLiteral(" ")) + 2, metrics.height() + 2));
}

// The label is kept inside the bounds (0, 0, 300, 200): each edge that passes them is brought
// back, and the corrected corner is the new anchor.
TEST(KCursor, DrawsTheLabelInsideTheBoundsAndMovesTheAnchor)
{
    const QString text = QStringLiteral("X: [1.5 k]\nY: [-20]");
    QImage measuring = cursorPicture();
    QPainter measurer(&measuring);
    measurer.setFont(graphFont13());
    // The expected corners follow from this size. An anchor at x = 280 leaves 20 pixels up to the
    // right bound; the label is wider, so it moves left to 300 minus its width.
    const QSize size = CKCursor::MeasureLabel(measurer, text).size();

    struct Case
    {
        const char* name;
        QPoint anchor;
        QPoint corrected;
    };
    const Case cases[] = {
        {"inside", QPoint(20, 30), QPoint(20, 30)},
        {"past the right", QPoint(280, 10), QPoint(300 - size.width(), 10)},
        {"left of the left", QPoint(-40, 10), QPoint(0, 10)},
        {"past the bottom", QPoint(10, 190), QPoint(10, 200 - size.height())},
        {"above the top", QPoint(10, -5), QPoint(10, 0)},
        {"past the bottom right corner", QPoint(290, 195), QPoint(300 - size.width(), 200 - size.height())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKCursor cursor;
        cursor.SetText(text);
        cursor.SetAnchor(c.anchor);
        QImage picture = cursorPicture();
        {
            // The inner block ends the painter before the results are read.
            QPainter painter(&picture);
            cursor.DrawLabel(painter, QRect(0, 0, 300, 200));
        }
        EXPECT_EQ(cursor.GetAnchor(), c.corrected);
        EXPECT_EQ(cursor.GetLabelBox(), QRect(c.corrected, size));
    }
}

TEST(KCursor, DrawsABlackFramedBoxWithTheLinesInside)
{
    CKCursor cursor;
    cursor.SetText(QStringLiteral("X: [1.5 k]\n\nY: [-20]"));
    cursor.SetAnchor(QPoint(280, 10));
    QImage picture = cursorPicture();
    {
        QPainter painter(&picture);
        cursor.DrawLabel(painter, QRect(0, 0, 300, 200));
    }
    testing_kit::saveScreenshot(picture, QStringLiteral("cursor_label_at_the_right_edge"));

    const QRect box = cursor.GetLabelBox();
    // The anchor at 280 was too far right, so the box was pushed back until it ends exactly at the
    // bound of 300.
    EXPECT_EQ(box.x() + box.width(), 300);
    const QRgb black = qRgb(0, 0, 0);
    const QRgb interior = qRgb(220, 222, 120);
    EXPECT_EQ(picture.pixel(box.left(), box.top()), black);
    // QRect's right() and bottom() name the last column and row inside the rectangle, so this is
    // the frame's own corner and not a pixel beyond it.
    EXPECT_EQ(picture.pixel(box.right(), box.bottom()), black);
    EXPECT_EQ(picture.pixel(box.left() - 1, box.top()), QColor(Qt::white).rgb());
    // The blank middle line shows the interior colour across the whole box.
    const int middle = box.top() + 1 + QFontMetrics(graphFont13()).height() * 3 / 2;
    EXPECT_EQ(picture.pixel(box.left() + 1, middle), interior);
    EXPECT_EQ(picture.pixel(box.right() - 1, middle), interior);
    // Text was drawn on the first line.
    bool text = false;
    // Both loops leave out the frame, whose black would otherwise pass for text. Smoothed glyph
    // edges count too, since any pixel unlike the interior will do.
    for (int x = box.left() + 1; x < box.right(); ++x) {
        for (int y = box.top() + 1; y < box.top() + 1 + QFontMetrics(graphFont13()).height(); ++y)
            text = text || picture.pixel(x, y) != interior;
    }
    EXPECT_TRUE(text);
}

TEST(KCursor, AnEmptyTextDrawsTheBoxOfABlank)
{
    CKCursor cursor;
    cursor.SetText(QString());
    cursor.SetAnchor(QPoint(100, 100));
    QImage picture = cursorPicture();
    {
        QPainter painter(&picture);
        cursor.DrawLabel(painter, QRect(0, 0, 300, 200));
    }
    const QFontMetrics metrics(graphFont13());
    EXPECT_EQ(cursor.GetLabelBox(),
              QRect(100, 100, metrics.horizontalAdvance(QStringLiteral(" ")) + 2, metrics.height() + 2));
    EXPECT_EQ(picture.pixel(100, 100), qRgb(0, 0, 0));
}

TEST(KCursor, DrawingLeavesThePaintersFontAsItWas)
{
    CKCursor cursor;
    // The cursor's font differs in size from the painter's 13 pixels, so a font left behind by
    // DrawLabel() would show in the comparison.
    cursor.SetFont(QLatin1String(platform::kPictureFontFamily), 20);
    QImage picture = cursorPicture();
    QPainter painter(&picture);
    const QFont before = graphFont13();
    painter.setFont(before);
    cursor.DrawLabel(painter, QRect(0, 0, 300, 200));
    EXPECT_EQ(painter.font(), before);
    // The text was never set, so the three placeholder lines are measured, in the cursor's 20
    // pixel font and not in the painter's.
    EXPECT_EQ(cursor.GetLabelBox().height(), 3 * QFontMetrics(cursor.GetFont()).height() + 2);
}

} // namespace
