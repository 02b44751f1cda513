#pragma once

#include "platform/controls/ControlColours.h"

#include <QtCore/QRect>
#include <QtGui/QPen>

class QPainter;

// The graph draws as the system's pictures were drawn: no antialiasing, so that a line drawn
// again over itself changes no pixel, and a rectangle (left, top, right, bottom) covers the
// columns left … right − 1 and the rows top … bottom − 1.
namespace gdi {

// The rectangle of columns left … right − 1 and rows top … bottom − 1.
inline QRect rect(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

// A solid pen of the colour and width (0 and 1 both draw one pixel wide), with square ends
// that cover a line's last pixel, as the system's lines do.
QPen pen(COLORREF colour, int width = 1, Qt::PenStyle style = Qt::SolidLine);

// Makes the painter draw pixel-exact: no antialiasing of shapes, text or pixmaps.
void setPixelExact(QPainter& painter);

// Fills the rectangle (left, top, right, bottom) with the colour, without an outline.
void fillRect(QPainter& painter, const QRect& area, COLORREF colour);

} // namespace gdi
