#pragma once

#include <QtCore/QRect>

// The right and bottom edges of a rectangle made by gdi::rect: the first column and row outside
// it, as the system's rectangles name them.
namespace gdi {

inline int rightEdge(const QRect& rect)
{
    return rect.x() + rect.width();
}

inline int bottomEdge(const QRect& rect)
{
    return rect.y() + rect.height();
}

} // namespace gdi
