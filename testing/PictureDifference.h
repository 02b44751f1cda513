#pragma once

#include <QtCore/QRect>
#include <QtGui/QImage>

namespace testing_kit {

// The smallest rectangle holding every pixel in which two pictures of the same size differ;
// empty when they are alike. Drawing a picture once with and once without one element (an axis
// title, say) finds where that element lies.
inline QRect differenceBox(const QImage& a, const QImage& b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace testing_kit
