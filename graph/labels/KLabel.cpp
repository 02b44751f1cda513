/*
 * Draws text labels with an arrow to a point of the graph, and works out the arrow's geometry.
 * Draw measures the text, derives the box from the position and stores it; the arrow, the text and
 * later hit tests all work from that stored box. A new position, text or margin therefore shows in
 * HitTest and the side midpoints only after the next Draw. The arrow point and the visibility are
 * set from outside beforehand.
 */
#include "graph/labels/KLabel.h"

#include "common/settings/Gettext.h"
#include "graph/axes/RectEdges.h"
#include "graph/paint/GdiPaint.h"
#include "platform/Fonts.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPolygon>

#include <array>
#include <cmath>

namespace {

constexpr int DEFAULT_FONT_SIZE = 15;
// The angle between the arrow's line and each side of its head, in radians.
constexpr double ARROW_HEAD_ANGLE = 0.9;

QPoint topMiddle(const QRect& box)
{
    // The halves are whole pixels, rounded down for positive coordinates: sides at 10 and 21 give
    // 15.
    return {(box.left() + gdi::rightEdge(box)) / 2, box.top()};
}

QPoint bottomMiddle(const QRect& box)
{
    return {(box.left() + gdi::rightEdge(box)) / 2, gdi::bottomEdge(box)};
}

QPoint leftMiddle(const QRect& box)
{
    return {box.left(), (box.top() + gdi::bottomEdge(box)) / 2};
}

QPoint rightMiddle(const QRect& box)
{
    return {gdi::rightEdge(box), (box.top() + gdi::bottomEdge(box)) / 2};
}

double squaredDistance(const QPoint& a, const QPoint& b)
{
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    // Left squared, as the distances are only compared with each other.
    return dx * dx + dy * dy;
}

// A rectangle covers columns left … right − 1 and rows top … bottom − 1.
bool containsPoint(const QRect& box, const QPoint& point)
{
    return point.x() >= box.left() && point.x() < gdi::rightEdge(box) && point.y() >= box.top()
           && point.y() < gdi::bottomEdge(box);
}

} // namespace

double labelArrowLength()
{
    return LABEL_ARROW_WIDTH / std::tan(ARROW_HEAD_ANGLE);
}

QPoint labelArrowAnchor(const QRect& box, const QPoint& tip)
{
    const bool withinColumns = tip.x() >= box.left() && tip.x() <= gdi::rightEdge(box);
    const bool withinRows = tip.y() >= box.top() && tip.y() <= gdi::bottomEdge(box);
    // Both edges count as within, so a tip exactly on a corner meets two conditions; the order of
    // the tests then prefers top and bottom to left and right.
    if (withinColumns && tip.y() <= box.top())
        return topMiddle(box);
    if (withinColumns && tip.y() >= gdi::bottomEdge(box))
        return bottomMiddle(box);
    if (withinRows && tip.x() <= box.left())
        return leftMiddle(box);
    if (withinRows && tip.x() >= gdi::rightEdge(box))
        return rightMiddle(box);

    // The tip lies diagonally off the box, or inside it. For a box from (0, 0) to (100, 40) and
    // the tip (130, 60), the squared distances are 10000 (top), 6800 (bottom), 18500 (left) and
    // 2500 (right), so the arrow leaves at (100, 20).
    const std::array<QPoint, 4> midpoints{topMiddle(box), bottomMiddle(box), leftMiddle(box),
                                          rightMiddle(box)};
    for (std::size_t candidate = 0; candidate < midpoints.size(); ++candidate) {
        const double distance = squaredDistance(midpoints[candidate], tip);
        bool strictlyNearest = true;
        for (std::size_t other = 0; other < midpoints.size(); ++other) {
            // Equality counts against the candidate, so two equally near midpoints rule each other
            // out and the top is used.
            if (other != candidate && squaredDistance(midpoints[other], tip) <= distance)
                strictlyNearest = false;
        }
        if (strictlyNearest)
            return midpoints[candidate];
    }
    return topMiddle(box);
}

LabelArrowHead labelArrowHead(const QPoint& anchor, const QPoint& tip)
{
    const double dx = tip.x() - anchor.x();
    const double dy = tip.y() - anchor.y();
    const double length = std::hypot(dx, dy);
    // Without a length there is no direction, and the divisions below would be by zero.
    if (length == 0)
        return {tip, tip, tip};
    const double ux = dx / length;
    const double uy = dy / length;
    const double baseX = tip.x() - ux * labelArrowLength();
    const double baseY = tip.y() - uy * labelArrowLength();
    const double half = LABEL_ARROW_WIDTH / 2.0;
    // The base runs across the line: along (−uy, ux).
    const auto corner = [&](double side) {
        // From the anchor (50, 0) to the tip (50, -100) the direction is (0, -1); the base lies
        // about 7.9 pixels back, at y = -92 after rounding, with corners at x = 55 and x = 45.
        return QPoint(static_cast<int>(std::lround(baseX - uy * half * side)),
                      static_cast<int>(std::lround(baseY + ux * half * side)));
    };
    return {tip, corner(1), corner(-1)};
}

QStringList labelTextLines(const QString& text)
{
    // Empty parts are kept: a blank line takes up its height, and an empty text still gives one
    // line. A lone "\n" does not separate lines.
    return text.split(QStringLiteral("\r\n"));
}

CKLabel::CKLabel()
    : m_text(ZmTranslate("Text"))
{
    SetFont(QString(), 0);
}

CKLabel::CKLabel(const CKLabel& other) = default;

// The base class's assignment leaves the link alone, so a label that is assigned to stays in its
// own list with its own successor.
CKLabel& CKLabel::operator=(const CKLabel& other) = default;

CKLabel::~CKLabel() = default;

void CKLabel::SetXY(double x, double y)
{
    m_x = x;
    m_y = y;
}

void CKLabel::SetFont(const QString& name, int size)
{
    m_fontName = name.isEmpty() ? QString::fromLatin1(platform::kPictureFontFamily) : name;
    m_fontSize = size == 0 ? DEFAULT_FONT_SIZE : size;
    QFont font(m_fontName);
    // A negative size is kept as given in m_fontSize, but the font uses its absolute value: -20
    // makes a font of 20 pixels.
    font.setPixelSize(std::abs(m_fontSize));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleStrategy(QFont::PreferAntialias);
    m_font = font;
}

bool CKLabel::HitTest(const QPoint& point) const
{
    return containsPoint(m_box, point);
}

QPoint CKLabel::GetTopMiddle() const
{
    return topMiddle(m_box);
}

QPoint CKLabel::GetBottomMiddle() const
{
    return bottomMiddle(m_box);
}

QPoint CKLabel::GetLeftMiddle() const
{
    return leftMiddle(m_box);
}

QPoint CKLabel::GetRightMiddle() const
{
    return rightMiddle(m_box);
}

QSize CKLabel::measureText(QPainter& painter, const QStringList& lines) const
{
    // These are the metrics of the painter's font, so Draw must set the label's font before it
    // measures.
    const QFontMetrics metrics = painter.fontMetrics();
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return {width, metrics.height() * static_cast<int>(lines.size())};
}

void CKLabel::Draw(QPainter& painter, bool outlineOnly)
{
    if (!m_visible)
        return;
    painter.save();
    gdi::setPixelExact(painter);
    painter.setFont(m_font);

    const QStringList lines = labelTextLines(m_text);
    const QSize extent = measureText(painter, lines);
    // The 2 is a border of one pixel on either side. At position (30, 40) with margin 10 and text
    // of 60 x 16 pixels, the right edge is 30 + 2 + 20 + 60 = 112 and the bottom edge 40 + 2 + 20
    // + 16 = 78.
    m_box = gdi::rect(m_position.x(), m_position.y(),
                      m_position.x() + 2 + 2 * m_margin + extent.width(),
                      m_position.y() + 2 + 2 * m_margin + extent.height());

    // Outline only: the box's border over whatever lies below, for dragging.
    if (!outlineOnly) {
        painter.setBackground(controls::toQColor(LABEL_FILL_COLOUR));
        gdi::fillRect(painter, m_box, LABEL_FILL_COLOUR);
    }
    painter.setBrush(Qt::NoBrush);
    // A stroked rectangle covers its width plus the pen's: the border takes the box's outermost
    // columns and rows.
    painter.drawRect(m_box.adjusted(0, 0, -1, -1));

    // Needs the new box, for this test as well as for the anchor, and comes after the fill, which
    // would otherwise cover parts of an arrow running across the box.
    if (!containsPoint(m_box, m_arrowPoint))
        drawArrow(painter);
    if (!outlineOnly)
        drawTextLines(painter, lines);
    painter.restore();
}

void CKLabel::drawArrow(QPainter& painter) const
{
    const QPoint anchor = labelArrowAnchor(m_box, m_arrowPoint);
    painter.drawLine(anchor, m_arrowPoint);
    const LabelArrowHead head = labelArrowHead(anchor, m_arrowPoint);
    painter.setBrush(controls::toQColor(RGB(0, 0, 0)));
    painter.drawPolygon(QPolygon({head.tip, head.baseLeft, head.baseRight}));
    // Restores the empty brush that Draw had set, as the caller's save covers the whole label and
    // not this step.
    painter.setBrush(Qt::NoBrush);
}

void CKLabel::drawTextLines(QPainter& painter, const QStringList& lines) const
{
    // The label's font asks for smoothed text; only lines and fills stay pixel-exact.
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QFontMetrics metrics = painter.fontMetrics();
    const int left = m_box.left() + 1 + m_margin;
    int top = m_box.top() + 1 + m_margin;
    for (const QString& line : lines) {
        // drawText takes the baseline, not the top of the line, hence the ascent.
        painter.drawText(QPoint(left, top + metrics.ascent()), line);
        top += metrics.height();
    }
}

void CKLabelList::CopyFrom(const CKLabelList& other)
{
    // Labels already in this list stay in front. Each copy starts without a successor, so it can
    // be linked at the end alone.
    for (const CKLabel* label = other.GetHead(); label; label = label->GetNext())
        Add(std::make_unique<CKLabel>(*label));
}
