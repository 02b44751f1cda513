#pragma once

#include "graph/curves/KCurve.h"

#include <QtCore/QString>

#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

class CKAxis;

// The rules that join a graph window's curves to its axes: an axis's data extent, the cursor's
// nearest point, and the warnings of curves drawn against axes of the wrong orientation. The
// axis list is indexed by the axis indices the curves hold.

// Recomputes the axis's extent from the shown curves that use its index: on the bottom axis
// (position 3) the x extent of the points whose y lies within the curve's vertical axis's range
// (any y when that axis auto-scales), on the left axis (position 0) the y extent with the roles
// exchanged; on a logarithmic axis only values above 0 count. Curves whose other axis index
// names no axis, and axes at other positions, take nothing.
void UpdateAxisExtent(CKAxis& axis, int index, std::span<CKAxis* const> axes, std::span<CKCurve* const> curves);

// The nearest curve point to the pixel over the shown curves (or over the one curve given when shown
// too), each searched against its own axes; the strictly nearest wins, so of equal points the
// curve first in the list. distance starts at 3.0 and receives the best one; the result is (0, 0)
// when nothing was found. A curve whose axis index names no axis is passed over.
CDoublePoint FindNearestCurvePoint(const QPoint& pixel, std::span<CKAxis* const> axes,
                                   std::span<CKCurve* const> curves, double& distance,
                                   const CKCurve* onlyCurve = nullptr);

// The axis at the index, or none when the index names no axis.
CKAxis* AxisAt(std::span<CKAxis* const> axes, int index);

// Collects the warnings that drawing hands back during a paint and shows each curve's warning
// once, after the paint (a message box inside a paint would paint again underneath it and
// re-enter the drawing). A curve is warned again only after Forget.
class CKCurveAxisWarnings
{
public:
    // Notes the text Draw handed back for the curve; an empty text notes nothing.
    void Note(const CKCurve& curve, const QString& text);
    // Shows the noted warnings of curves not warned yet, one plain box each.
    void ShowPending();
    // The curve leaves the graph: a curve made later at the same address is warned afresh.
    void Forget(const CKCurve& curve);

private:
    // Identities only, never dereferenced.
    std::vector<std::pair<const CKCurve*, QString>> m_pending;
    std::unordered_set<const CKCurve*> m_warned;
};
