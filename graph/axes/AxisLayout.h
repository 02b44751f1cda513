#pragma once

#include <QtCore/QPointer>
#include <QtCore/QRect>

#include <functional>
#include <span>

class CKAxis;
class QCheckBox;
class QPainter;

// The four margins of a graph window around its plot, in pixels.
struct AxisMargins
{
    int left = 10;
    int top = 30;
    int right = 10;
    int bottom = 10;
};

// What the band layout leaves: the bands taken on each side and the plot rectangle inside them.
struct AxisBands
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    QRect plot;
};

// Lays out the axis bands of a graph, in list order: each axis at the left, right, top or bottom
// gets a band (its label band and title height, measured in the painter) stacked on its side, the
// plot rectangle is what the margins, the bands and the legend (whose top is legendTop) leave of
// the drawing rectangle, and each axis gets its axis and title rectangles. The left axis takes the
// zero-line emphasis.
AxisBands LayOutAxisBands(QPainter& dc, std::span<CKAxis* const> axes, const AxisMargins& margins,
                          const QRect& drawingRect, int legendTop, bool zeroLineEmphasis);

// What the graph window does for each axis while its axes are drawn.
struct AxisPaintHooks
{
    // Called first when the axis's range changed since it was last drawn (the zoom rectangle no
    // longer fits it).
    std::function<void()> clearZoomRect;
    // Sets the axis's data extent from the curves, before auto scale.
    std::function<void(CKAxis& axis, int index)> updateExtent;
};

// Draws the laid-out axes in list order: the extent from the curves, auto scale, the axis line,
// the labels and title, and the "Log" box of the same index moved to its place.
void DrawAxes(QPainter& dc, std::span<CKAxis* const> axes, std::span<const QPointer<QCheckBox>> checkBoxes,
              const AxisPaintHooks& hooks);

// The outcome of asking an axis of a list for a scale.
enum class AxisTypeChange
{
    NoAxis,  // no axis at that index
    Taken,  // the axis has the scale now
    NeedsPositiveRange,  // refused: a logarithmic scale needs a range above 0
};

// Gives the axis at the index the scale when it can show it: a linear scale always; a logarithmic
// one when the axis auto-scales over data not below 0 (or no data yet), or when its range lies
// entirely above 0.
AxisTypeChange ChangeAxisType(std::span<CKAxis* const> axes, int index, int type);
