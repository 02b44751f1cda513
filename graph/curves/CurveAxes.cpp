/*
 * Joins curves to axes by index: one pass turns the points of the shown curves into an axis's data
 * extent, another looks through the curves for the point nearest a pixel. Both leave the work on
 * points to the curve, which takes its own lock, and merge the answers here. The warning collector
 * works beside them in three steps: a text is noted, later shown, and dropped when its curve goes.
 */
#include "graph/curves/CurveAxes.h"

#include "common/settings/Gettext.h"
#include "graph/axes/KAxis.h"
#include "platform/Prompt.h"

#include <algorithm>

namespace {

constexpr int kLeftPosition = AXIS_POS_LEFT;
constexpr int kBottomPosition = AXIS_POS_BOTTOM;
constexpr double kFarthest = 3.0;

// The values of the other axis a curve's points must lie within: its range, in either order,
// or everything while it follows the data.
std::pair<double, double> limitsOf(const CKAxis& other)
{
    // The unset maximum is the low starting value and the unset minimum the high one, so in this
    // swapped order they form a window that shuts nothing out.
    if (other.GetAutoScale())
        return {CKExtent::kUnsetMaximum, CKExtent::kUnsetMinimum};
    // An axis running from 10 down to 2 gives {2, 10}. std::minmax returns references, so the pair
    // of doubles must be returned by value.
    return std::minmax(other.GetMinimum(), other.GetMaximum());
}

bool usesAxis(const CKCurve& curve, int index)
{
    return curve.GetHorizontalAxis() == index || curve.GetVerticalAxis() == index;
}

} // namespace

CKAxis* AxisAt(std::span<CKAxis* const> axes, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= axes.size())
        return nullptr;
    return axes[static_cast<size_t>(index)];
}

void UpdateAxisExtent(CKAxis& axis, int index, std::span<CKAxis* const> axes, std::span<CKCurve* const> curves)
{
    // Starts unset, which is also what the axis receives when no curve contributes.
    CKExtent extent;
    const int position = axis.GetPosition();
    const bool logarithmic = axis.GetType() == AXIS_TYPE_LOG;
    for (const CKCurve* curve : curves) {
        if (!curve || !curve->IsShown() || !usesAxis(*curve, index))
            continue;
        CKExtent found;
        if (position == kBottomPosition) {
            const CKAxis* other = AxisAt(axes, curve->GetVerticalAxis());
            if (!other)
                continue;
            const auto [lower, upper] = limitsOf(*other);
            found = curve->GetXExtentWithin(lower, upper, logarithmic);
        } else if (position == kLeftPosition) {
            const CKAxis* other = AxisAt(axes, curve->GetHorizontalAxis());
            if (!other)
                continue;
            const auto [lower, upper] = limitsOf(*other);
            found = curve->GetYExtentWithin(lower, upper, logarithmic);
        } else {
            continue;
        }
        // A curve without a qualifying point hands back an unset extent, which moves neither
        // bound.
        extent.minimum = std::min(extent.minimum, found.minimum);
        extent.maximum = std::max(extent.maximum, found.maximum);
    }
    axis.SetExtentMinimum(extent.minimum);
    axis.SetExtentMaximum(extent.maximum);
}

CDoublePoint FindNearestCurvePoint(const QPoint& pixel, std::span<CKAxis* const> axes,
                                   std::span<CKCurve* const> curves, double& distance, const CKCurve* onlyCurve)
{
    distance = kFarthest;
    CDoublePoint nearest;
    for (const CKCurve* curve : curves) {
        if (!curve || !curve->IsShown() || (onlyCurve && curve != onlyCurve))
            continue;
        const CKAxis* horizontal = AxisAt(axes, curve->GetHorizontalAxis());
        const CKAxis* vertical = AxisAt(axes, curve->GetVerticalAxis());
        if (!horizontal || !vertical)
            continue;
        // Set anew for each curve, because FindNearestPoint leaves the distance alone when a curve
        // has no points.
        double curveDistance = kFarthest;
        const CDoublePoint point = curve->FindNearestPoint(pixel, *horizontal, *vertical, curveDistance);
        if (curveDistance < distance) {
            distance = curveDistance;
            nearest = point;
        }
    }
    return nearest;
}

void CKCurveAxisWarnings::Note(const CKCurve& curve, const QString& text)
{
    if (text.isEmpty() || m_warned.count(&curve))
        return;
    // While a curve waits in the list its first text stands and later ones are dropped.
    const bool noted = std::any_of(m_pending.begin(), m_pending.end(),
                                   [&curve](const auto& entry) { return entry.first == &curve; });
    if (!noted)
        m_pending.emplace_back(&curve, text);
}

void CKCurveAxisWarnings::ShowPending()
{
    // Taken out first: a box pumps messages, and a paint underneath may note again.
    const auto pending = std::exchange(m_pending, {});
    // All curves are marked before the first box opens, so a paint underneath finds them in
    // m_warned and Note drops their texts.
    for (const auto& [curve, text] : pending)
        m_warned.insert(curve);
    for (const auto& [curve, text] : pending)
        TransMessageBox(text, platform::prompt::Ok);
}

void CKCurveAxisWarnings::Forget(const CKCurve& curve)
{
    m_warned.erase(&curve);
    // A text still waiting goes too, or ShowPending would show it and mark the departed curve as
    // warned.
    std::erase_if(m_pending, [&curve](const auto& entry) { return entry.first == &curve; });
}
