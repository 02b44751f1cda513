/*
 * Copies pictures onto transparent canvases of one fixed size, so that they can be drawn by index
 * without scaling or masking at paint time.
 */
#include "graph/legend/LegendImageList.h"

#include <QtGui/QPainter>

#include <algorithm>

CLegendImageList::CLegendImageList(QSize imageSize)
    : m_size(imageSize)
{
}

bool CLegendImageList::AddBitmap(int resourceId)
{
    const QImage picture(QStringLiteral(":/bitmap/%1").arg(resourceId));
    // Added even when loading failed: the null picture becomes a transparent entry that holds the
    // index.
    Add(picture);
    return !picture.isNull();
}

void CLegendImageList::Add(const QImage& picture)
{
    QImage image(m_size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (!picture.isNull()) {
        // Four bytes per pixel in the layout of QRgb, which the pointer casts below depend on.
        // Larger pictures lose their right and bottom parts; the colour key is compared with alpha
        // forced to opaque.
        const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
        const int width = std::min(source.width(), m_size.width());
        const int height = std::min(source.height(), m_size.height());
        const QRgb magenta = qRgb(255, 0, 255);
        for (int y = 0; y < height; ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                to[x] = (from[x] | 0xFF000000u) == magenta ? qRgba(0, 0, 0, 0) : from[x];
        }
    }
    m_images.push_back(image);
}

void CLegendImageList::Draw(QPainter& painter, int index, QPoint topLeft) const
{
    if (index < 0 || index >= GetImageCount())
        return;
    painter.drawImage(topLeft, m_images[static_cast<size_t>(index)]);
}
