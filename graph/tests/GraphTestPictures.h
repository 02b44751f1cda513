#pragma once

#include "platform/controls/ControlColours.h"

#include <QtGui/QImage>

// Pictures the graph tests draw into, and the pixel values they compare with.
namespace graph_test {

inline constexpr QRgb WHITE = 0xFFFFFFFF;
inline constexpr QRgb BLACK = 0xFF000000;

inline QRgb rgb(COLORREF colour)
{
    return controls::toQColor(colour).rgb();
}

inline QImage whiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace graph_test
