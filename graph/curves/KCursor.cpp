#include "graph/curves/KCursor.h"

#include "graph/paint/GdiPaint.h"
#include "platform/Fonts.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <algorithm>

namespace {

constexpr COLORREF kLabelInterior = RGB(220, 222, 120);

// The label's lines; an empty line still takes the height (and width) of a blank.
QStringList labelLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.isEmpty())
            line = QStringLiteral(" ");
    }
    return lines;
}

// Moves the box so that it lies inside the bounds where it fits, testing the right edge, the
// left, the bottom and the top in that order (a box larger than the bounds keeps its left and
// top edges inside).
QRect keptInside(QRect box, const QRect& bounds)
{
    const int boundsRight = bounds.x() + bounds.width();
    const int boundsBottom = bounds.y() + bounds.height();
    if (box.x() + box.width() > boundsRight)
        box.moveLeft(boundsRight - box.width());
    if (box.x() < bounds.x())
        box.moveLeft(bounds.x());
    if (box.y() + box.height() > boundsBottom)
        box.moveTop(boundsBottom - box.height());
    if (box.y() < bounds.y())
        box.moveTop(bounds.y());
    return box;
}

} // namespace

CKCursor::CKCursor()
{
    SetFont(QLatin1String(platform::kPictureFontFamily), 13);
}

CKCursor::~CKCursor() = default;

void CKCursor::SetPoint(const QPoint& point)
{
    if (point != m_point)
        m_point = point;
}

void CKCursor::SetFont(const QString& face, int height)
{
    QFont font(face);
    font.setPixelSize(height);
    font.setWeight(QFont::Normal);
    m_font = font;
}

QRect CKCursor::MeasureLabel(const QPainter& painter, const QString& text)
{
    const QFontMetrics metrics(painter.font());
    int width = 0;
    int height = 0;
    for (const QString& line : labelLines(text)) {
        width = std::max(width, metrics.horizontalAdvance(line));
        height += metrics.height();
    }
    return gdi::rect(0, 0, width + 2, height + 2);
}

void CKCursor::DrawLabel(QPainter& painter, const QRect& bounds)
{
    painter.save();
    painter.setFont(m_font);
    const QRect box = keptInside(MeasureLabel(painter, m_text).translated(m_anchor), bounds);
    m_anchor = box.topLeft();

    // The text keeps the painter's text rendering: the label font asks for smoothed glyphs.
    gdi::fillRect(painter, box, RGB(0, 0, 0));
    gdi::fillRect(painter, box.adjusted(1, 1, -1, -1), kLabelInterior);
    const QFontMetrics metrics(m_font);
    int top = box.y() + 1;
    for (const QString& line : labelLines(m_text)) {
        painter.drawText(QPoint(box.x() + 1, top + metrics.ascent()), line);
        top += metrics.height();
    }
    painter.restore();
    // The text background stays the box's colour, as the label leaves it.
    painter.setBackground(controls::toQColor(kLabelInterior));
    m_labelBox = box;
}
