/*
 * Gives Qt painting the pixel rules of the system's drawing: colour conversion, pens and plain
 * fills.
 */
#include "graph/paint/GdiPaint.h"

#include <QtGui/QPainter>

namespace gdi {

QPen pen(COLORREF colour, int width, Qt::PenStyle style)
{
    // Qt's width 0 is a cosmetic pen that ignores scaling, so it is raised to 1.
    QPen result(controls::toQColor(colour), std::max(width, 1), style, Qt::SquareCap, Qt::MiterJoin);
    return result;
}

void setPixelExact(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void fillRect(QPainter& painter, const QRect& area, COLORREF colour)
{
    painter.fillRect(area, controls::toQColor(colour));
}

} // namespace gdi
