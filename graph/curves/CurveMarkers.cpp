#include "graph/curves/CurveMarkers.h"

#include "graph/paint/GdiPaint.h"

#include <QtGui/QPainter>

namespace {

constexpr QRgb kMagenta = 0x00FF00FF;

// The box of a circle or square marker: the columns and rows centre − size − 2 … centre + size + 1.
QRect markerBox(const QPoint& centre, int size)
{
    const int reach = size + 2;
    return gdi::rect(centre.x() - reach, centre.y() - reach, centre.x() + reach, centre.y() + reach);
}

// An outline drawn with a 1 px pen covers the columns left … left + width of the rectangle it
// is given, so the outline of a box is drawn one pixel smaller.
QRect outlineOf(const QRect& box)
{
    return box.adjusted(0, 0, -1, -1);
}

QPolygon triangleAround(const QPoint& centre, int size)
{
    const int x = centre.x();
    const int y = centre.y();
    const int reach = size + 2;
    return QPolygon({QPoint(x, y - 2 - 2 * size), QPoint(x + reach, y + reach), QPoint(x - reach, y + reach)});
}

void drawBitmaps(QPainter& painter, const QImage& bitmap, const QPolygon& pixels)
{
    if (bitmap.isNull())
        return;
    const QImage masked = MaskMagenta(bitmap);
    const QPoint half(masked.width() / 2, masked.height() / 2);
    for (const QPoint& pixel : pixels)
        painter.drawImage(pixel - half, masked);
}

} // namespace

QImage MaskMagenta(const QImage& bitmap)
{
    QImage masked = bitmap.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < masked.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(row));
        for (int column = 0; column < masked.width(); ++column)
            line[column] = (line[column] & 0x00FFFFFF) == kMagenta ? 0 : (line[column] | 0xFF000000);
    }
    return masked;
}

void DrawCurveMarkers(QPainter& painter, int style, int size, COLORREF colour, const QImage& bitmap,
                      const QPolygon& pixels)
{
    if (style < 2 || style > 5 || pixels.isEmpty())
        return;
    painter.save();
    gdi::setPixelExact(painter);
    painter.setPen(gdi::pen(colour, 1));
    for (const QPoint& pixel : pixels) {
        switch (style) {
        case 2:
            painter.drawEllipse(outlineOf(markerBox(pixel, size)));
            break;
        case 3:
            painter.drawRect(outlineOf(markerBox(pixel, size)));
            break;
        case 4: {
            // A thin outline leaves out some corners; a closed outline passes through all three.
            const QPolygon triangle = triangleAround(pixel, size);
            painter.drawPolygon(triangle);
            painter.drawPoints(triangle);
            break;
        }
        default:
            break;
        }
    }
    if (style == 5) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        drawBitmaps(painter, bitmap, pixels);
    }
    painter.restore();
}
