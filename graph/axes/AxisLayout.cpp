#include "graph/axes/AxisLayout.h"

#include "graph/axes/KAxis.h"
#include "graph/axes/RectEdges.h"
#include "graph/paint/GdiPaint.h"

#include <QtWidgets/QCheckBox>

namespace {

// The running band total of the side an axis position lies on; none for the free position.
int* sideTotal(AxisBands& bands, int position)
{
    switch (position) {
    case AXIS_POS_LEFT:
        return &bands.left;
    case AXIS_POS_RIGHT:
        return &bands.right;
    case AXIS_POS_TOP:
        return &bands.top;
    case AXIS_POS_BOTTOM:
        return &bands.bottom;
    default:
        return nullptr;
    }
}

void stackBands(QPainter& dc, std::span<CKAxis* const> axes, AxisBands& bands)
{
    for (CKAxis* axis : axes) {
        int* total = sideTotal(bands, axis->GetPosition());
        if (!total)
            continue;
        axis->SetBandOffset(*total);
        *total += axis->GetLabelBand(dc) + axis->GetTitleHeight(dc);
    }
}

// Gives the axis its rectangles on the current plot rectangle and shrinks the plot by its band.
void placeAxis(QPainter& dc, CKAxis& axis, int leftMargin, bool zeroLineEmphasis, QRect& plot)
{
    const int titleHeight = axis.GetTitleHeight(dc);
    const int labelBand = axis.GetLabelBand(dc);
    int left = plot.x();
    const int top = plot.y();
    const int right = gdi::rightEdge(plot);
    int bottom = gdi::bottomEdge(plot);

    switch (axis.GetPosition()) {
    case AXIS_POS_LEFT:
        axis.SetTitleRect(gdi::rect(leftMargin, top, leftMargin + titleHeight, bottom));
        axis.SetAxisRect(gdi::rect(leftMargin + titleHeight, top, leftMargin + titleHeight + labelBand, bottom));
        left = leftMargin + titleHeight + labelBand;
        axis.SetZeroLineEmphasis(zeroLineEmphasis);
        break;
    case AXIS_POS_BOTTOM: {
        const int axisTop = bottom + axis.GetBandOffset();
        axis.SetAxisRect(gdi::rect(left - 3, axisTop, right, axisTop + labelBand));
        // The title's top edge lies one title height below the axis line.
        axis.SetTitleRect(gdi::rect(left - 3, axisTop, right, axisTop + titleHeight));
        bottom = axisTop;
        break;
    }
    default:
        axis.SetAxisRect(plot);
        axis.SetTitleRect(plot);
        break;
    }
    plot = gdi::rect(left, top, right, bottom);
}

} // namespace

AxisBands LayOutAxisBands(QPainter& dc, std::span<CKAxis* const> axes, const AxisMargins& margins,
                          const QRect& drawingRect, int legendTop, bool zeroLineEmphasis)
{
    AxisBands bands;
    stackBands(dc, axes, bands);
    QRect plot = gdi::rect(margins.left + bands.left, margins.top + bands.top,
                           gdi::rightEdge(drawingRect) - margins.right - bands.right, legendTop - bands.bottom);
    for (CKAxis* axis : axes)
        placeAxis(dc, *axis, margins.left, zeroLineEmphasis, plot);
    bands.plot = plot;
    return bands;
}

void DrawAxes(QPainter& dc, std::span<CKAxis* const> axes, std::span<const QPointer<QCheckBox>> checkBoxes,
              const AxisPaintHooks& hooks)
{
    for (std::size_t index = 0; index < axes.size(); ++index) {
        CKAxis& axis = *axes[index];
        if (axis.GetRangeChanged() && hooks.clearZoomRect)
            hooks.clearZoomRect();
        if (hooks.updateExtent)
            hooks.updateExtent(axis, static_cast<int>(index));
        axis.ApplyAutoScale();
        axis.DrawAxisLine(dc);
        axis.DrawLabels(dc);
        if (index < checkBoxes.size())
            axis.PlaceCheckBox(checkBoxes[index].data());
    }
}

AxisTypeChange ChangeAxisType(std::span<CKAxis* const> axes, int index, int type)
{
    if (index < 0 || static_cast<std::size_t>(index) >= axes.size() || !axes[index])
        return AxisTypeChange::NoAxis;
    CKAxis& axis = *axes[index];
    // An auto-scaled logarithmic axis takes only the data above 0 into its range, so data not
    // below 0 (and no data at all, whose unset extent lies above 0) can always be shown.
    const bool autoScaledOverPositiveData =
        axis.GetAutoScale() && type == AXIS_TYPE_LOG && !(axis.GetExtentMinimum() < 0);
    const bool rangeShowable = type == AXIS_TYPE_LIN || (axis.GetMinimum() > 0 && axis.GetMaximum() > 0);
    if (!autoScaledOverPositiveData && !rangeShowable)
        return AxisTypeChange::NeedsPositiveRange;
    axis.SetType(type);
    return AxisTypeChange::Taken;
}
