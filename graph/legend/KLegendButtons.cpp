/*
 * Turns mouse releases on a row of four pictures into bus messages and paints the row with a hover
 * mark. PlaceImageRects works out the picture rectangles from the widget's present size; painting
 * and releasing both run it first, so they share one geometry. A mouse move records the point and
 * restarts a timer, which polls the cursor and takes the mark away once the cursor has left the
 * bar. Until LoadImages has run, the bar paints without pictures.
 */
#include "graph/legend/KLegendButtons.h"
#include "platform/ControlIds.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/LegendListMessages.h"
#include "graph/paint/GdiPaint.h"
#include "platform/Timing.h"

#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

namespace {

// The picture each cell shows, from the left, and the message its release sends.
constexpr int kLegendCellImage[4] = {1, 3, 2, 0};
// Indexed by the same cell number as kLegendCellImage, so the two tables must be reordered
// together. With the loading order of LoadImages, cell 0 shows image 1 (bitmap 152) and cell 3
// shows image 0 (bitmap 159).
constexpr const char* kLegendCellMessage[4] = {message::kGraphMoveNextFile, message::kGraphMoveNextSweep,
                                               message::kGraphMovePrevSweep, message::kGraphMovePrevFile};

} // namespace

CKLegendButtons::CKLegendButtons(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(platform::controlName(kControlId));
    setWindowTitle(QStringLiteral("LegendButtons"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

void CKLegendButtons::LoadImages()
{
    // A fresh list replaces the old one, so a second call does not shift the indices
    // kLegendCellImage relies on.
    m_images = CLegendImageList(QSize(kImageWidth, kImageHeight));
    for (int id : {159, 152, 160, 153})
        m_images.AddBitmap(id);
}

QRect CKLegendButtons::GetImageRect(int cell) const
{
    return cell >= 0 && cell < 4 ? m_imageRects[static_cast<size_t>(cell)] : QRect();
}

void CKLegendButtons::PlaceImageRects()
{
    m_clientRect = rect();
    // One pixel more than a quarter: at width 240 a cell is 61 wide and the pictures start at x =
    // 5, 66, 127 and 188.
    const int cellWidth = width() / 4 + 1;
    for (int cell = 0; cell < 4; ++cell) {
        const int left = cell * cellWidth + (cellWidth - kImageWidth) / 2;
        const int top = (height() - kImageHeight) / 2;
        m_imageRects[static_cast<size_t>(cell)] = QRect(left, top, kImageWidth, kImageHeight);
    }
}

int CKLegendButtons::CellAt(QPoint point) const
{
    for (int cell = 0; cell < 4; ++cell)
        if (m_imageRects[static_cast<size_t>(cell)].contains(point))
            return cell;
    return -1;
}

bool CKLegendButtons::CursorInside() const
{
    return m_clientRect.contains(mapFromGlobal(QCursor::pos()));
}

void CKLegendButtons::paintEvent(QPaintEvent*)
{
    PlaceImageRects();
    QImage picture(size(), QImage::Format_RGB32);
    QPainter painter(&picture);
    gdi::setPixelExact(painter);
    painter.fillRect(m_clientRect, palette().color(QPalette::Button));
    const int hovered = m_mouseInside ? CellAt(m_hoverPoint) : -1;
    if (hovered >= 0)
        gdi::fillRect(painter, m_imageRects[static_cast<size_t>(hovered)], kHoverColour);
    for (int cell = 0; cell < 4; ++cell)
        m_images.Draw(painter, kLegendCellImage[cell], m_imageRects[static_cast<size_t>(cell)].topLeft());
    painter.end();
    QPainter(this).drawImage(0, 0, picture);
}

void CKLegendButtons::mouseMoveEvent(QMouseEvent* event)
{
    m_hoverPoint = event->position().toPoint();
    m_mouseInside = true;
    update();
    m_hoverTimer.start(platform::scaledMilliseconds(kHoverCheckMs), this);
    QWidget::mouseMoveEvent(event);
}

void CKLegendButtons::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The bar may have changed size since its last paint, so the rectangles are placed anew
        // before the hit test.
        PlaceImageRects();
        const int cell = CellAt(event->position().toPoint());
        if (cell >= 0)
            ZEMISendMessage(kLegendCellMessage[cell], nullptr);
    }
    QWidget::mouseReleaseEvent(event);
}

void CKLegendButtons::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_hoverTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    if (!CursorInside()) {
        m_mouseInside = false;
        m_hoverTimer.stop();
        update();
    }
}
