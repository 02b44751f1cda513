/*
 * Turns annotations given in graph values into window pixels, using the axes as they currently
 * lie. Range markers become bands that are computed and drawn in one pass, while labels only get
 * their arrow point and visibility here and are drawn elsewhere. The results hold for the present
 * axis layout only, so both passes must be repeated after an axis moves or changes its range.
 */
#include "graph/labels/AnnotationLayout.h"

#include "graph/axes/KAxis.h"
#include "graph/axes/RectEdges.h"
#include "graph/curves/CurveAxes.h"
#include "graph/labels/KLabel.h"
#include "graph/labels/KRangeMarker.h"
#include "graph/paint/GdiPaint.h"

#include <QtGui/QPainter>

#include <algorithm>

std::optional<QRect> rangeMarkerBand(const CKRangeMarker& marker, const CKAxis& horizontal,
                                     const CKAxis& vertical)
{
    // A band given from its upper to its lower frequency covers the same frequencies.
    const double lower = std::min(marker.GetStart(), marker.GetEnd());
    const double upper = std::max(marker.GetStart(), marker.GetEnd());
    if (!horizontal.Overlaps(lower, upper))
        return std::nullopt;
    const QRect& along = horizontal.GetAxisRect();
    const QRect& across = vertical.GetAxisRect();
    int left = horizontal.ValueToPixel(lower);
    int right = horizontal.ValueToPixel(upper);
    if (left < along.left())
        left = along.left() + 1;
    // The right side is exclusive, so a band may end at the edge itself and still cover the last
    // column.
    if (right > gdi::rightEdge(along))
        right = gdi::rightEdge(along);
    return gdi::rect(left, across.top(), right, gdi::bottomEdge(across));
}

void drawRangeMarkers(QPainter& painter, CKRangeList& markers, std::span<CKAxis* const> axes)
{
    for (CKRangeMarker* marker = markers.GetHead(); marker; marker = marker->GetNext()) {
        const CKAxis* horizontal = AxisAt(axes, marker->GetXAxisIndex());
        const CKAxis* vertical = AxisAt(axes, marker->GetYAxisIndex());
        // Only bands along the frequency axis are drawn; a marker naming a missing axis is left
        // out.
        if (!marker->IsAlongX() || !horizontal || !vertical)
            continue;
        if (const std::optional<QRect> band = rangeMarkerBand(*marker, *horizontal, *vertical)) {
            // The caption follows the fill so that it lies on top of it.
            marker->Fill(painter, *band);
            marker->DrawText(painter);
        }
    }
}

void placeLabels(CKLabelList& labels, std::span<CKAxis* const> axes)
{
    for (CKLabel* label = labels.GetHead(); label; label = label->GetNext()) {
        // Starts from the old point: a direction for which the list has no axis keeps its
        // coordinate.
        QPoint tip = label->GetArrowPoint();
        bool visible = true;
        for (const CKAxis* axis : axes) {
            const double value = axis->IsHorizontal() ? label->GetX() : label->GetY();
            if (axis->IsHorizontal())
                tip.setX(axis->ValueToPixel(value));
            else
                tip.setY(axis->ValueToPixel(value));
            // One axis out of range hides the label, whatever the others say. With several axes in
            // one direction, the last one sets the pixel.
            visible = visible && axis->IsInRange(value);
        }
        label->SetArrowPoint(tip);
        label->SetVisible(visible);
    }
}
