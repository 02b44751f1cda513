/*
 * Shows one sweep row in a floating window by having the row draw itself again into an off-screen
 * picture at each paint.
 */
#include "graph/legend/DragMeasItemWnd.h"

#include "graph/legend/LegendItems.h"
#include "graph/paint/GdiPaint.h"

#include <QtGui/QPainter>

CKDragMeasItemWnd::CKDragMeasItemWnd(CMeasLegendItem* sweep, const QFont& font)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_sweep(sweep)
{
    // Without this, show() could activate the window and take the focus away during the drag.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setEnabled(false);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setFont(font);
}

void CKDragMeasItemWnd::paintEvent(QPaintEvent*)
{
    // WA_OpaquePaintEvent stops Qt from clearing the background, so the white picture has to cover
    // the whole window.
    QImage picture(size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    gdi::setPixelExact(painter);
    painter.setFont(font());
    if (m_sweep != nullptr) {
        // The row draws where the legend placed it; the picture is moved to the window's corner.
        const QRect row = m_sweep->GetRect();
        painter.translate(-row.topLeft());
        m_sweep->Layout(&painter, row, row.top());
    }
    painter.end();
    QPainter(this).drawImage(0, 0, picture);
}
