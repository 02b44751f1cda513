/*
 * Turns a drag with the left button into moves of the bar and one message to the parent. The press
 * records where the bar and the mouse were, each mouse move places the bar from these two values,
 * and the release places it once more and sends the offset. Positions are read along x for a
 * vertical bar and along y for a horizontal one, so both styles share the same steps.
 */
#include "platform/controls/panes/SplitterWnd.h"
#include "platform/ControlIds.h"

#include "platform/WindowMessage.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>

namespace {


} // namespace

CDlgKSplitterWnd::CDlgKSplitterWnd(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::SplitHCursor);
}

void CDlgKSplitterWnd::SetStyle(int style)
{
    m_style = style == StyleHorizontal ? StyleHorizontal : StyleVertical;
    setCursor(isVertical() ? Qt::SplitHCursor : Qt::SplitVCursor);
    update();
}

void CDlgKSplitterWnd::SetRange(int minimum, int maximum)
{
    // Only stored: the bar is not moved into the new range until a drag next places it.
    m_minimum = minimum;
    m_maximum = maximum;
}

void CDlgKSplitterWnd::ChangeWidth(QWidget* window, int delta)
{
    if (window)
        window->resize(std::max(0, window->width() + delta), window->height());
}

void CDlgKSplitterWnd::ChangeHeight(QWidget* window, int delta)
{
    if (window)
        window->resize(window->width(), std::max(0, window->height() + delta));
}

void CDlgKSplitterWnd::ChangePos(QWidget* window, int dx, int dy)
{
    if (window)
        window->move(window->pos() + QPoint(dx, dy));
}

void CDlgKSplitterWnd::paintEvent(QPaintEvent*)
{
    // A raised bar in the button colour.
    QPainter painter(this);
    const QRect box = rect();
    painter.fillRect(box, palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(box.topLeft(), isVertical() ? box.bottomLeft() : box.topRight());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(isVertical() ? box.topRight() : box.bottomLeft(), box.bottomRight());
}

void CDlgKSplitterWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_startPosition = position();
    // Global coordinates, since local ones would shift as the bar moves under the mouse.
    m_startMouse = alongBar(event->globalPosition());
    raise();
    event->accept();
}

void CDlgKSplitterWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Measured from the start of the drag, so overshoot does not build up. Bar at 200, mouse from
    // 510 to 560: 250, or 230 if that is the maximum.
    moveTo(keptInRange(m_startPosition + alongBar(event->globalPosition()) - m_startMouse));
    event->accept();
}

void CDlgKSplitterWnd::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button does not end the drag.
    if (!m_dragging || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    moveTo(keptInRange(m_startPosition + alongBar(event->globalPosition()) - m_startMouse));
    event->accept();
    // Taken after clamping, so it is the distance the bar really moved.
    const int offset = position() - m_startPosition;
    if (offset != 0)
        platform::sendWindowMessage(parentWidget(), WM_KSPLITTER_MOVED, platform::controlIdOf(*this), offset);
}

int CDlgKSplitterWnd::position() const
{
    return isVertical() ? x() : y();
}

void CDlgKSplitterWnd::moveTo(int position)
{
    move(isVertical() ? QPoint(position, y()) : QPoint(x(), position));
}

int CDlgKSplitterWnd::keptInRange(int position) const
{
    // The maximum is applied first, so the minimum has the last word: a range of 300 to 100 gives
    // 300. std::clamp does not allow such a range.
    return std::max(m_minimum, std::min(position, m_maximum));
}

// The mouse's coordinate across the bar's direction of travel.
int CDlgKSplitterWnd::alongBar(const QPointF& globalPoint) const
{
    const QPoint point = globalPoint.toPoint();
    return isVertical() ? point.x() : point.y();
}
