#pragma once

#include "platform/controls/ControlColours.h"

#include <QtGui/QImage>
#include <QtGui/QPolygon>

class QPainter;

// The markers that mark the points of a curve, shared by the curves and the graph's legend
// samples. size is the curve's width; the outline is a solid 1 px pen of the colour and the
// inside takes the painter's current brush:
//   2 circle in the box (x − size − 2, y − size − 2, x + size + 2, y + size + 2), that is the
//     columns and rows x − size − 2 … x + size + 1;
//   3 square in the same box;
//   4 triangle outline with apex (x, y − 2 − 2·size) and base corners (x ∓ (size + 2), y + size + 2);
//   5 the bitmap centred on (x, y), its magenta pixels (RGB(255, 0, 255)) left transparent;
//   any other style draws nothing.
void DrawCurveMarkers(QPainter& painter, int style, int size, COLORREF colour, const QImage& bitmap,
                      const QPolygon& pixels);

// The bitmap as drawn for style 5: magenta made transparent, every other pixel opaque.
QImage MaskMagenta(const QImage& bitmap);
