#pragma once

#include "graph/tests/GraphTestPictures.h"
#include "graph/axes/KAxis.h"
#include "graph/paint/GdiPaint.h"

#include <QtGui/QImage>

#include <memory>

namespace curve_test {

// A bottom axis whose rectangle spans the columns left … right − 1 over the range.
inline std::unique_ptr<CKAxis> bottomAxis(double minimum, double maximum, int left, int right,
                                          int type = AXIS_TYPE_LIN)
{
    auto axis = std::make_unique<CKAxis>(AXIS_POS_BOTTOM, type, minimum, maximum, false, QString(), nullptr);
    axis->SetAxisRect(gdi::rect(left, 0, right, 10));
    return axis;
}

// A left axis whose rectangle spans the rows top … bottom − 1 over the range (minimum at the
// bottom).
inline std::unique_ptr<CKAxis> leftAxis(double minimum, double maximum, int top, int bottom,
                                        int type = AXIS_TYPE_LIN)
{
    auto axis = std::make_unique<CKAxis>(AXIS_POS_LEFT, type, minimum, maximum, false, QString(), nullptr);
    axis->SetAxisRect(gdi::rect(0, top, 10, bottom));
    return axis;
}

// A white picture to draw on.
inline QImage whitePicture(int width = 100, int height = 100)
{
    return graph_test::whiteImage(width, height);
}

// The smallest rectangle holding every pixel that differs from the picture before; empty when
// none does.
inline QRect changedArea(const QImage& before, const QImage& after)
{
    QRect area;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y))
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

} // namespace curve_test
