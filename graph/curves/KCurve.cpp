/*
 * Stores a curve's points in the order they were added, with running extents beside them, and
 * answers extent, nearest-point, difference and drawing requests from them. One lock per curve
 * guards points and extents, and methods hold it for their whole pass over the points. It must be
 * re-entrant, since CalcDifference holds the result's lock while ClearPoints and AddPoint take it
 * again. Axes are passed in by the caller and serve to convert between values and pixels.
 */
#include "graph/curves/KCurve.h"

#include "common/messages/GraphRecords.h"
#include "graph/axes/KAxis.h"
#include "graph/curves/CurveMarkers.h"
#include "graph/paint/GdiPaint.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Starting value of the nearest-point search: every point inside both ranges is nearer, each
// span fraction being at most 1 there.
constexpr double kFarthest = 3.0;

bool isFinitePoint(const CDoublePoint& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

void widen(CKExtent& extent, double value)
{
    // Two separate tests rather than an else: the first value, say 5, has to set both bounds to 5.
    // NaN fails both and leaves the extent as it was.
    if (value > extent.maximum)
        extent.maximum = value;
    if (value < extent.minimum)
        extent.minimum = value;
}

// The extent of one coordinate over the points whose other coordinate lies in [lower, upper].
template <typename Value, typename Other>
CKExtent extentWithin(const std::vector<CDoublePoint>& points, double lower, double upper, bool logarithmic,
                      Value value, Other other)
{
    CKExtent extent;
    for (const CDoublePoint& point : points) {
        // The limits are inclusive: for (1, 10), (2, 20), (3, 30) and x limits 2 to 3, the y
        // extent is 20 to 30. The finite test is needed because NaN compares false with both
        // limits and would pass as inside.
        if (!isFinitePoint(point) || other(point) < lower || other(point) > upper)
            continue;
        if (logarithmic && value(point) <= 0)
            continue;
        widen(extent, value(point));
    }
    return extent;
}

// y of the line through (x1, y1) and (x2, y2) at x.
double interpolate(const CDoublePoint& first, const CDoublePoint& second, double x)
{
    // The two x values must differ, which the caller checks. (2, 10) and (4, 20) give 15 at x = 3.
    return first.y + (second.y - first.y) / (second.x - first.x) * (x - first.x);
}

} // namespace

const char* const CKCurve::kNotAnXAxis = "Not an XAxis!";
const char* const CKCurve::kNotAnYAxis = "Not an YAxis!";

CKCurveLock::CKCurveLock()
    : CZmThreadSafe(QString(), -1)
{
    SetRetryInterval(1);
}

CKCurve::CKCurve() = default;

// Takes over the look, the owner and the extents but not the points, so a copy reports the
// source's range while its point count is 0. The extents are read under the source's lock because
// AddPoint may be changing them.
CKCurve::CKCurve(const CKCurve& other)
    : m_owner(other.m_owner)
    , m_style(other.m_style)
    , m_bitmap(other.m_bitmap)
    , m_verticalAxis(other.m_verticalAxis)
    , m_horizontalAxis(other.m_horizontalAxis)
    , m_width(other.m_width)
    , m_enabled(other.m_enabled)
    , m_visible(other.m_visible)
    , m_mark(other.m_mark)
    , m_colour(other.m_colour)
{
    CKCurveLockScope scope(other.m_lock);
    m_xExtent = other.m_xExtent;
    m_yExtent = other.m_yExtent;
}

CKCurve::~CKCurve() = default;

// Takes no lock itself; AddPoint calls it with m_lock held.
void CKCurve::WidenExtent(double x, double y)
{
    widen(m_xExtent, x);
    widen(m_yExtent, y);
}

void CKCurve::AddPoint(double x, double y)
{
    CKCurveLockScope scope(m_lock);
    m_points.push_back({x, y});
    WidenExtent(x, y);
}

bool CKCurve::GetPoint(int index, double& x, double& y) const
{
    CKCurveLockScope scope(m_lock);
    if (index < 0 || static_cast<size_t>(index) >= m_points.size())
        return false;
    x = m_points[static_cast<size_t>(index)].x;
    y = m_points[static_cast<size_t>(index)].y;
    return true;
}

// Later points move down one index. The running extents keep their width: after removing x = 9
// from 1, 5, 9 the maximum still reads 9, until ClearPoints resets it.
void CKCurve::RemovePoint(int index)
{
    CKCurveLockScope scope(m_lock);
    if (index < 0 || static_cast<size_t>(index) >= m_points.size())
        return;
    m_points.erase(m_points.begin() + index);
}

void CKCurve::ClearPoints()
{
    CKCurveLockScope scope(m_lock);
    m_points.clear();
    // clear() alone keeps the capacity; this asks for the memory of a long measurement back.
    m_points.shrink_to_fit();
    m_xExtent = CKExtent();
    m_yExtent = CKExtent();
}

int CKCurve::GetPointCount() const
{
    CKCurveLockScope scope(m_lock);
    return static_cast<int>(m_points.size());
}

void CKCurve::GetPoints(tagCURVE_DATA& data) const
{
    data.name = m_name;
    data.thirdText = m_thirdText;
    // One scope covers the count and both arrays, so they agree even while points are being added.
    CKCurveLockScope scope(m_lock);
    data.count = static_cast<int>(m_points.size());
    data.x.resize(m_points.size());
    data.y.resize(m_points.size());
    for (size_t i = 0; i < m_points.size(); ++i) {
        data.x[i] = m_points[i].x;
        data.y[i] = m_points[i].y;
    }
}

double CKCurve::GetXMinimum() const
{
    CKCurveLockScope scope(m_lock);
    return m_xExtent.minimum;
}

double CKCurve::GetXMaximum() const
{
    CKCurveLockScope scope(m_lock);
    return m_xExtent.maximum;
}

double CKCurve::GetYMinimum() const
{
    CKCurveLockScope scope(m_lock);
    return m_yExtent.minimum;
}

double CKCurve::GetYMaximum() const
{
    CKCurveLockScope scope(m_lock);
    return m_yExtent.maximum;
}

CKExtent CKCurve::GetYExtentWithin(double lower, double upper, bool logarithmic) const
{
    CKCurveLockScope scope(m_lock);
    return extentWithin(
        m_points, lower, upper, logarithmic, [](const CDoublePoint& p) { return p.y; },
        [](const CDoublePoint& p) { return p.x; });
}

CKExtent CKCurve::GetXExtentWithin(double lower, double upper, bool logarithmic) const
{
    CKCurveLockScope scope(m_lock);
    return extentWithin(
        m_points, lower, upper, logarithmic, [](const CDoublePoint& p) { return p.x; },
        [](const CDoublePoint& p) { return p.y; });
}

CDoublePoint CKCurve::FindNearestPoint(const QPoint& pixel, const CKAxis& horizontal, const CKAxis& vertical,
                                       double& distance) const
{
    CDoublePoint nearest;
    CKCurveLockScope scope(m_lock);
    if (m_points.empty())
        return nearest;
    // Despite their names these are axis values, converted once before the loop.
    const double pixelX = horizontal.PixelToValue(pixel.x());
    const double pixelY = vertical.PixelToValue(pixel.y());
    double best = kFarthest;
    for (const CDoublePoint& point : m_points) {
        if (!horizontal.IsInRange(point.x) || !vertical.IsInRange(point.y))
            continue;
        // The distance adds the two offsets as fractions of their axis spans, so axes in different
        // units weigh alike: 0.1 across and 0.2 up make 0.3. Of equally near points the first
        // stored wins.
        const double d = horizontal.GetSpanFraction(point.x, pixelX) + vertical.GetSpanFraction(point.y, pixelY);
        if (d < best) {
            best = d;
            nearest = point;
        }
    }
    // Stays at 3.0 when no point lies inside both ranges.
    distance = best;
    return nearest;
}

std::vector<CDoublePoint> CKCurve::PointsOrderedByX() const
{
    std::vector<CDoublePoint> points;
    {
        CKCurveLockScope scope(m_lock);
        points.reserve(m_points.size());
        // A point without a position on the x axis cannot be ordered nor interpolated.
        std::copy_if(m_points.begin(), m_points.end(), std::back_inserter(points),
                     [](const CDoublePoint& p) { return !std::isnan(p.x); });
    }
    // Sorts the private copy after the lock is released, so adding points need not wait. The
    // stable sort keeps points of equal x in stored order.
    std::stable_sort(points.begin(), points.end(),
                     [](const CDoublePoint& a, const CDoublePoint& b) { return a.x < b.x; });
    return points;
}

void CKCurve::CalcDifference(const CKCurve& other, CKCurve& result) const
{
    // Each source is copied under its own lock, so no two curve locks are ever held together
    // (two differences taken in opposite directions on two threads cannot deadlock).
    const std::vector<CDoublePoint> mine = PointsOrderedByX();
    const std::vector<CDoublePoint> theirs = other.PointsOrderedByX();
    // The curve that starts further right supplies the x positions, and the other is interpolated
    // there. The sign keeps the result as this minus other: with (2, 10) here and (0, 0), (4, 8)
    // there, this curve leads and x = 2 gives 10 - 4 = 6.
    const bool otherLeads = other.GetXMinimum() > GetXMinimum();
    const std::vector<CDoublePoint>& leading = otherLeads ? theirs : mine;
    const std::vector<CDoublePoint>& interpolated = otherLeads ? mine : theirs;
    const double sign = otherLeads ? -1.0 : 1.0;

    // The result is filled under its lock, so a reader never sees half a difference.
    CKCurveLockScope scope(result.m_lock);
    result.ClearPoints();
    // The result stays cleared. Going on would call front() on an empty list or wrap size() - 1.
    if (leading.empty() || interpolated.empty())
        return;

    const size_t last = interpolated.size() - 1;
    size_t search = 0;
    while (search < last && interpolated[search].x < leading.front().x)
        ++search;
    for (const CDoublePoint& point : leading) {
        // Moves to the first interpolated point right of point.x. Both lists are sorted, so the
        // search never has to restart from the beginning.
        while (search <= last && interpolated[search].x <= point.x)
            ++search;
        if (search > last)
            search = last;
        size_t below = search;
        while (below > 0 && interpolated[below].x > point.x)
            --below;
        const CDoublePoint& second = interpolated[search];
        const CDoublePoint& first = interpolated[below];
        // Drops positions that have no bracketing pair: those before the first interpolated x, and
        // those at or past the last, where both ends are the same point and the slope would divide
        // by zero.
        if (first.x > point.x || second.x == first.x)
            continue;
        result.AddPoint(point.x, sign * (point.y - interpolate(first, second, point.x)));
    }
}

int CKCurve::MarkerStyleFor(int markerOverride) const
{
    if (markerOverride == 1)
        return NoMarker;
    // 0 keeps the curve's own style; a value such as 3 replaces it for this drawing only.
    return markerOverride == 0 ? m_style : markerOverride;
}

// The caller must hold m_lock. Only neighbours are merged, so a curve that returns to an earlier
// pixel keeps it: A, A, B, A becomes A, B, A.
QPolygon CKCurve::LinePixelsLocked(const CKAxis& horizontal, const CKAxis& vertical) const
{
    QPolygon pixels;
    for (const CDoublePoint& point : m_points) {
        const QPoint pixel(horizontal.ValueToPixel(point.x), vertical.ValueToPixel(point.y));
        if (pixels.isEmpty() || pixels.constLast() != pixel)
            pixels.append(pixel);
    }
    return pixels;
}

QPolygon CKCurve::GetLinePixels(const CKAxis& horizontal, const CKAxis& vertical) const
{
    CKCurveLockScope scope(m_lock);
    return LinePixelsLocked(horizontal, vertical);
}

QString CKCurve::Draw(QPainter& painter, const CKAxis& horizontal, const CKAxis& vertical, int markerOverride)
{
    if (!horizontal.IsHorizontal())
        return QString::fromLatin1(kNotAnXAxis);
    if (!vertical.IsVertical())
        return QString::fromLatin1(kNotAnYAxis);

    CKCurveLockScope scope(m_lock);
    // Consecutive points on one pixel would draw the same marker and a zero-length line again:
    // dense sweeps cost one marker and one segment per distinct pixel.
    const QPolygon pixels = LinePixelsLocked(horizontal, vertical);
    // Markers come first, so the line runs over them. A curve that falls on a single pixel gets
    // its marker but no line.
    DrawCurveMarkers(painter, MarkerStyleFor(markerOverride), m_width, m_colour, m_bitmap, pixels);
    if (pixels.size() < 2)
        return {};
    painter.save();
    gdi::setPixelExact(painter);
    painter.setPen(gdi::pen(m_colour, m_width));
    painter.drawPolyline(pixels);
    painter.restore();
    return {};
}

void CKCurve::SetBitmapStyle(const QImage& bitmap)
{
    m_style = Bitmap;
    m_bitmap = bitmap;
}

// Without an owner the curve deletes itself, so it must have been made with new. Callers must not
// use the pointer afterwards.
void CKCurve::Release()
{
    if (m_owner)
        m_owner->ReleaseCurve(this);
    else
        delete this;
}
