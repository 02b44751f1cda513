#pragma once

#include "graph/legend/LegendImageList.h"

#include <QtCore/QBasicTimer>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include <array>

// The bar of four picture buttons below the legend list that step through the open files and
// sweeps: from the left, next file, next sweep, previous sweep, previous file. A release over a
// button's picture sends its message to the bus; the picture under the mouse is marked while the
// mouse is over the bar.
class CKLegendButtons : public QWidget
{
public:
    static constexpr int kControlId = 2231;
    static constexpr int kImageWidth = 50;
    static constexpr int kImageHeight = 40;
    // The hover mark, RGB(180, 150, 255).
    static constexpr unsigned kHoverColour = 0xFF96B4;
    // How often the bar looks whether the mouse left it.
    static constexpr int kHoverCheckMs = 100;

    explicit CKLegendButtons(QWidget* parent = nullptr);

    // The four pictures, bitmaps 159, 152, 160 and 153 of the bundle, as images 0 to 3.
    void LoadImages();

    // The picture rectangle of cell 0..3 from the left, as the last paint placed it.
    QRect GetImageRect(int cell) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void PlaceImageRects();
    // The cell whose picture rectangle holds the point, -1 when none.
    int CellAt(QPoint point) const;
    bool CursorInside() const;

    CLegendImageList m_images{QSize(kImageWidth, kImageHeight)};
    std::array<QRect, 4> m_imageRects;
    QRect m_clientRect;
    QBasicTimer m_hoverTimer;
    // Where the mouse last moved over the bar; the mark stays until the timer finds it gone.
    QPoint m_hoverPoint;
    bool m_mouseInside = false;
};
