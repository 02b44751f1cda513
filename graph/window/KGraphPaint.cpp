/*
 * Paints the graph into a backing image, which paintEvent copies to the screen before drawing the
 * overlay on top. A full paint runs PaintGraph in a fixed order, because the legend layout decides
 * where the plot ends, the axis layout then sets the bands, and curve clipping reads the axis
 * rectangles. Between full paints, the incremental methods draw a curve straight into the same
 * image; a dirty flag set by Invalidate sends work back to the full paint. CreateMetafile reuses
 * PaintGraph by swapping m_drawingRect, from which the layouts are measured.
 */
#include "graph/window/KGraph.h"

#include "graph/axes/KAxis.h"
#include "graph/axes/RectEdges.h"
#include "graph/curves/CurveMarkers.h"
#include "graph/labels/AnnotationLayout.h"
#include "graph/labels/KLabelTracker.h"
#include "graph/paint/GdiPaint.h"
#include "graph/zoom/ZoomDlg.h"

#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QRegion>

#include <algorithm>

namespace {

// Space before each legend entry, and between two entries of a row.
constexpr int LEGEND_ENTRY_LEAD = 10;
constexpr int LEGEND_ENTRY_GAP = 20;

// The brackets are added here, so a curve named Temp reads "[Temp]". LayoutLegend and
// LegendEntries both measure this text, so a change to it alters the row count and the drawn
// entries together.
QString legendText(const CKCurve& curve)
{
    return QStringLiteral("[%1]").arg(curve.GetName());
}

// Tests the bare name, since legendText would turn an empty one into "[]". Layout and drawing both
// filter with this, so they count the same curves.
bool hasLegendEntry(const CKCurve& curve)
{
    return curve.IsShown() && !curve.GetName().isEmpty();
}

// A fresh device context: a black pen one pixel wide, no antialiasing.
void resetGraphPainter(QPainter& dc, const QFont& font)
{
    gdi::setPixelExact(dc);
    dc.setPen(gdi::pen(RGB(0, 0, 0)));
    dc.setBrush(Qt::NoBrush);
    dc.setFont(font);
}

} // namespace

// The area inside both the margins and the axis bands. With a 400 by 300 drawing, margins of 10, a
// left band of 40 and a bottom band of 30, it runs from (50, 10) to (390, 260). m_bands is set in
// PaintAxes, so the result is that of the last axis layout.
QRect CKGraph::GetPlotArea() const
{
    return gdi::rect(m_margins.left + m_bands.left, m_margins.top + m_bands.top,
                     gdi::rightEdge(m_drawingRect) - m_margins.right - m_bands.right,
                     gdi::bottomEdge(m_drawingRect) - m_margins.bottom - m_bands.bottom);
}

// Only marks the image stale and schedules a paint event, so it may be called while painting and
// repeated calls cost one repaint.
void CKGraph::Invalidate()
{
    m_backingDirty = true;
    update();
}

// --- The picture ----------------------------------------------------------------------------

void CKGraph::paintEvent(QPaintEvent* event)
{
    // Set on each paint because the layouts measure from this rectangle and not from the widget.
    m_drawingRect = rect();
    if (m_drawingRect.isEmpty())
        return;
    // The size test catches a resize that nobody announced with Invalidate.
    if (m_backingDirty || m_backing.size() != size())
        PaintBacking();
    QPainter screen(this);
    // Only the exposed part is copied. The overlay goes to the screen and not into the image, so
    // it can change without a full paint.
    screen.drawImage(event->rect(), m_backing, event->rect());
    PaintOverlay(screen);
}

void CKGraph::PaintBacking()
{
    // Cleared before painting, not after: DrawDifference may call Invalidate during the paint, and
    // clearing the flag later would lose that request.
    m_backingDirty = false;
    // A new QImage holds undefined pixels, so the fills in PaintGraph have to cover the margins,
    // the plot and the legend.
    m_backing = QImage(size(), QImage::Format_RGB32);
    m_painting = true;
    {
        // The inner block ends the painter before the cursor update and the zoom graphs run.
        QPainter dc(&m_backing);
        PaintGraph(dc, m_showLegend);
    }
    m_painting = false;
    ++m_fullPaintCount;
    UpdateCursor(m_cursor.GetPoint(), nullptr);
    // Zoom graphs are only marked dirty here; they paint in their own paint events after this one.
    ForEachZoomGraph([](CKGraph& zoom) { zoom.Invalidate(); });
    ShowPendingWarnings();
}

void CKGraph::ShowPendingWarnings()
{
    // A message box shown inside the paint would paint again beneath it.
    if (m_warningsQueued)
        return;
    m_warningsQueued = true;
    // The flag lets one timer serve all the paints that happen before it fires. Passing this as
    // context drops the call if the graph is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Reset before the box is shown, so that warnings noted while it is open can queue another
        // showing.
        m_warningsQueued = false;
        m_warnings.ShowPending();
    });
}

void CKGraph::PaintGraph(QPainter& dc, bool showLegend)
{
    resetGraphPainter(dc, m_graphFont);
    FillMargins(dc);
    // Has to come before the plot fill and PaintAxes, which both end at m_legendArea.top(). It
    // also paints the legend's background; DrawLegend adds the entries later.
    LayoutLegend(dc, showLegend);
    gdi::fillRect(dc,
                  gdi::rect(m_margins.left, m_margins.top, gdi::rightEdge(m_drawingRect) - m_margins.right,
                            m_legendArea.top()),
                  m_plotColour);
    PaintAxes(dc);
    PaintGrid(dc);
    PaintRangeMarkers(dc);
    DrawCurves(dc, nullptr, false);
    DrawLegend(dc, showLegend);
    PaintZoomFocus(dc);
    placeLabels(m_labels, m_axes);
    m_labelTracker->DrawLabels(dc);
}

void CKGraph::FillMargins(QPainter& dc)
{
    const QRect& r = m_drawingRect;
    const int right = gdi::rightEdge(r);
    const int bottom = gdi::bottomEdge(r);
    // The top and left margins serve directly as coordinates. That holds because the drawing
    // rectangle starts at (0, 0) both in paintEvent and in CreateMetafile.
    gdi::fillRect(dc, gdi::rect(r.left(), r.top(), right, m_margins.top), m_marginColour);
    gdi::fillRect(dc, gdi::rect(right - m_margins.right, r.top(), right, bottom), m_marginColour);
    gdi::fillRect(dc, gdi::rect(r.left(), bottom - m_margins.bottom, right, bottom), m_marginColour);
    gdi::fillRect(dc, gdi::rect(r.left(), r.top(), m_margins.left, bottom), m_marginColour);
}

void CKGraph::PaintAxes(QPainter& dc)
{
    dc.setBackground(controls::toQColor(m_plotColour));
    // Opaque mode puts the plot colour behind axis text. PaintGrid switches back to transparent,
    // so the gaps of dashed lines leave the picture beneath untouched.
    dc.setBackgroundMode(Qt::OpaqueMode);
    // Must precede DrawAxes and the curves: GetPlotArea subtracts these bands.
    m_bands = LayOutAxisBands(dc, m_axes, m_margins, m_drawingRect, m_legendArea.top(), m_zeroLineEmphasis);
    AxisPaintHooks hooks;
    hooks.clearZoomRect = [this] { ClearZoomRect(); };
    hooks.updateExtent = [this](CKAxis& axis, int index) { UpdateAxisExtent(axis, index); };
    DrawAxes(dc, m_axes, m_checkBoxes, hooks);
    dc.setPen(gdi::pen(RGB(0, 0, 0)));
    dc.setFont(m_graphFont);
    ClearZoomWhenAutoScaleMoved();
}

void CKGraph::ClearZoomWhenAutoScaleMoved()
{
    // Auto scale sets a range without marking it changed; the zoom rectangle's pixels then
    // stand for other values than the zoom windows show, so the zoom goes as for any change.
    std::vector<std::pair<double, double>> ranges;
    ranges.reserve(m_axes.size());
    for (const CKAxis* axis : m_axes)
        ranges.emplace_back(axis->GetMinimum(), axis->GetMaximum());
    // Differing sizes mean a first paint or a changed number of axes; then the ranges are only
    // remembered. With the same axes, a range going from 0..10 to 0..12 counts as moved.
    const bool moved = ranges.size() == m_paintedRanges.size() && ranges != m_paintedRanges;
    m_paintedRanges = std::move(ranges);
    if (moved && !m_zoomRect.isEmpty())
        ClearZoomRect();
}

void CKGraph::PaintGrid(QPainter& dc)
{
    dc.setBackgroundMode(Qt::TransparentMode);
    const QRect grid = gdi::rect(m_margins.left, m_margins.top, gdi::rightEdge(m_drawingRect) - m_margins.right,
                                 gdi::bottomEdge(m_drawingRect) - m_margins.bottom);
    for (CKAxis* axis : m_axes) {
        axis->SetGridRect(grid);
        axis->DrawGrid(dc);
    }
    dc.setPen(gdi::pen(RGB(0, 0, 0)));
}

void CKGraph::PaintRangeMarkers(QPainter& dc)
{
    // Markers naming a missing axis are passed over.
    drawRangeMarkers(dc, m_ranges, m_axes);
    dc.setPen(gdi::pen(RGB(0, 0, 0)));
    dc.setFont(m_graphFont);
}

void CKGraph::PaintZoomFocus(QPainter& dc)
{
    if (m_zoomRect.isEmpty())
        return;
    // A dotted frame that inverts what lies beneath it.
    dc.save();
    // XOR with white flips the colour bits of each dotted pixel, so the frame shows on any
    // background. It becomes part of the backing image, so removing it takes a full paint.
    dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    dc.setPen(QPen(Qt::white, 1, Qt::DotLine));
    dc.setBrush(Qt::NoBrush);
    // A one pixel pen draws one pixel beyond the rectangle's width and height. A zoom rectangle at
    // x 20 and 100 wide is drawn 99 wide and covers pixels 20 to 119.
    dc.drawRect(m_zoomRect.adjusted(0, 0, -1, -1));
    dc.restore();
}

// --- Curves ---------------------------------------------------------------------------------

QRect CKGraph::CurveClip(const CKAxis& horizontal, const CKAxis& vertical) const
{
    const QRect plot = GetPlotArea();
    // Bounded by the curve's own two axes, not by the whole plot area. The left edge lies two
    // pixels inside the vertical axis's rectangle, so a line starting at the axis is not cut off.
    return gdi::rect(gdi::rightEdge(vertical.GetAxisRect()) - 2, plot.top(), gdi::rightEdge(plot),
                     horizontal.GetAxisRect().top());
}

// Draws one curve under one of three clips: the plot without the cursor's label box, the whole
// plot, or the region of the curve's own axes. Save and restore keep the clip from reaching the
// next curve. The result of Draw is only noted here; ShowPendingWarnings reports it later.
void CKGraph::DrawCurveInto(QPainter& dc, CKCurve& curve, bool excludeLabelBox)
{
    const CKAxis* horizontal = AxisAtIndex(curve.GetHorizontalAxis());
    const CKAxis* vertical = AxisAtIndex(curve.GetVerticalAxis());
    // A curve naming a missing axis cannot be placed: it is left out.
    if (!horizontal || !vertical)
        return;
    dc.save();
    if (excludeLabelBox && m_cursorLabelShown)
        dc.setClipRegion(QRegion(GetPlotArea()).subtracted(QRegion(m_cursor.GetLabelBox())));
    else if (excludeLabelBox)
        dc.setClipRect(GetPlotArea());
    else
        dc.setClipRect(CurveClip(*horizontal, *vertical));
    m_warnings.Note(curve, curve.Draw(dc, *horizontal, *vertical, m_markersOn ? CKCurve::Circle : 0));
    dc.restore();
}

// A null curve means all shown ones. The difference curve comes last, on top of the others, and is
// skipped when it is itself the single curve asked for.
void CKGraph::DrawCurves(QPainter& dc, CKCurve* only, bool excludeLabelBox)
{
    for (CKCurve* curve : m_drawingList) {
        if ((only && curve != only) || !curve->IsShown())
            continue;
        DrawCurveInto(dc, *curve, excludeLabelBox);
    }
    if ((!only || only != m_differenceCurve.get()) && m_differenceGraph && m_differenceCurve)
        DrawDifference(dc);
}

// Subtracts the second shown source curve from the first and recalculates on each call, so the
// result follows newly added points. When the pair differs from the remembered one, nothing is
// drawn; a full paint is requested instead, and that pass finds the same pair and draws it.
void CKGraph::DrawDifference(QPainter& dc)
{
    CKCurve* first = nullptr;
    CKCurve* second = nullptr;
    for (CKCurve* curve : m_sourceList) {
        if (!curve->IsShown())
            continue;
        if (!first)
            first = curve;
        else if (!second)
            second = curve;
    }
    // Compared and stored before the early return, so hiding one curve is remembered and showing
    // it again counts as a change.
    const bool changed = first != m_differenceA || second != m_differenceB;
    m_differenceA = first;
    m_differenceB = second;
    if (!first || !second || !m_differenceCurve)
        return;
    // The two-argument form of arg fills both places in one pass, so a curve name containing "%2"
    // is not substituted again.
    const QString title = QStringLiteral("\"%1\" - \"%2\"").arg(first->GetName(), second->GetName());
    // If the parent is a CZoomDlg, its changeEvent puts the translated base title and a colon in
    // front of this text.
    if (QWidget* window = parentWidget())
        window->setWindowTitle(title);
    m_differenceCurve->SetName(title);
    first->CalcDifference(*second, *m_differenceCurve);
    if (changed)
        Invalidate();
    else
        DrawCurveInto(dc, *m_differenceCurve, true);
}

// --- Incremental drawing --------------------------------------------------------------------

bool CKGraph::NeedsFullRedraw(const CKCurve* curve) const
{
    if (!curve)
        return false;
    const int count = curve->GetPointCount();
    // A single point asks for a full paint whatever the axis ranges are, while an empty curve
    // never does.
    if (count == 1)
        return true;
    if (count == 0)
        return false;
    const CKAxis* horizontal = AxisAtIndex(curve->GetHorizontalAxis());
    const CKAxis* vertical = AxisAtIndex(curve->GetVerticalAxis());
    // Only an auto-scaled axis can make room for new values. With a range of 0..10 and a new
    // maximum of 12 it needs a full paint; on a fixed axis the point is just clipped.
    if (horizontal && horizontal->GetAutoScale()
        && (!horizontal->IsInRange(curve->GetXMaximum()) || !horizontal->IsInRange(curve->GetXMinimum())))
        return true;
    return vertical && vertical->GetAutoScale()
           && (!vertical->IsInRange(curve->GetYMaximum()) || !vertical->IsInRange(curve->GetYMinimum()));
}

// The part of the widget to refresh after drawing the curve. A pen width of 2 gives a reach of 6
// pixels on each side, and the intersection matches the clip DrawCurveInto applies. A missing axis
// yields an empty rectangle, for which update does nothing.
QRect CKGraph::CurveBounds(const CKCurve& curve) const
{
    const CKAxis* horizontal = AxisAtIndex(curve.GetHorizontalAxis());
    const CKAxis* vertical = AxisAtIndex(curve.GetVerticalAxis());
    if (!horizontal || !vertical)
        return {};
    // Room for the pen's width and for a marker around each point.
    const int reach = curve.GetWidth() + 4;
    const QRect line = curve.GetLinePixels(*horizontal, *vertical).boundingRect();
    return line.adjusted(-reach, -reach, reach, reach) & CurveClip(*horizontal, *vertical);
}

// Draws over the existing picture without erasing, which suits a curve that has gained points. It
// gives up when the image is stale or has the wrong size, because the coming full paint draws the
// curve anyway.
void CKGraph::DrawCurveIncrementalHere(CKCurve* curve)
{
    if (!curve || m_backingDirty || m_backing.isNull() || m_backing.size() != size())
        return;
    {
        QPainter dc(&m_backing);
        resetGraphPainter(dc, m_graphFont);
        DrawCurveInto(dc, *curve, false);
    }
    update(CurveBounds(*curve));
    ShowPendingWarnings();
}

// Passes a grown curve on: first to this graph, then to the zoom graph, then to the visible
// difference window, which is handed its own difference curve instead. A curve this graph does not
// hold is ignored. Only a graph in difference mode runs the last part.
void CKGraph::DrawCurveIncremental(CKCurve* curve)
{
    if (GetCurveIndex(curve) < 0)
        return;
    UpdateCursor(m_cursor.GetPoint(), curve);
    DrawCurveIncrementalHere(curve);
    if (CKGraph* zoom = GetZoomGraph1())
        zoom->DrawCurveIncremental(curve);
    CKGraph* difference = GetZoomGraph2();
    if (difference && m_zoomWindow2->isVisible() && difference->GetDifferenceCurve())
        difference->DrawCurveIncremental(difference->GetDifferenceCurve());
    if (!m_differenceGraph || !m_differenceCurve)
        return;
    // This painter must end before DrawCurveIncrementalHere opens its own, since an image accepts
    // one active painter at a time.
    if (!m_backingDirty && !m_backing.isNull()) {
        QPainter dc(&m_backing);
        resetGraphPainter(dc, m_graphFont);
        DrawDifference(dc);
    }
    // DrawDifference changes only the image; this call also schedules the screen update. If the
    // pair of curves changed, the image is already dirty and the call returns at once.
    DrawCurveIncrementalHere(m_differenceCurve.get());
    if (NeedsFullRedraw(m_differenceCurve.get()))
        Invalidate();
}

// --- Report picture -------------------------------------------------------------------------

std::unique_ptr<QPicture> CKGraph::CreateMetafile(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    auto picture = std::make_unique<QPicture>();
    // Kept so the window's rectangle can be put back; until then every layout measures from the
    // picture's size.
    const QRect client = m_drawingRect;
    m_drawingRect = gdi::rect(0, 0, width, height);
    {
        QPainter dc(picture.get());
        PaintGraph(dc, true);
    }
    // Set after the painter has ended, so the bounds are the requested size and not the extent of
    // what was drawn.
    picture->setBoundingRect(m_drawingRect);
    // The axes and the legend were laid out for the picture: the window lays itself out again.
    m_drawingRect = client;
    Invalidate();
    ShowPendingWarnings();
    return picture;
}

// --- Legend ---------------------------------------------------------------------------------

void CKGraph::LayoutLegend(QPainter& dc, bool showLegend)
{
    const int bottom = gdi::bottomEdge(m_drawingRect) - m_margins.bottom;
    const int left = m_margins.left;
    const int right = gdi::rightEdge(m_drawingRect) - m_margins.right;
    // A rectangle without height on the bottom margin line. With no legend its top still tells the
    // plot fill and the axes where to stop.
    m_legendArea = gdi::rect(left, bottom, right, bottom);
    if (!showLegend)
        return;
    dc.save();
    dc.setFont(m_graphFont);
    const QFontMetrics metrics = dc.fontMetrics();
    const int width = right - left;
    int rowHeight = 0;
    int rows = 0;
    int position = 0;
    bool rowHasEntries = false;
    for (const CKCurve* curve : m_drawingList) {
        if (!hasLegendEntry(*curve))
            continue;
        const QString text = legendText(*curve);
        rowHeight = std::max(rowHeight, metrics.height());
        const int entryWidth = metrics.horizontalAdvance(text) + m_legendSampleLength;
        int start = position + LEGEND_ENTRY_LEAD;
        if (rows == 0)
            rows = 1;
        // Starts a new row when the entry would pass the right edge, but never leaves a row empty,
        // so an overlong entry gets a row to itself. With a width of 200 and entries of 60, the
        // first starts at 10, the second at 90 and ends at 150; the third would end at 230, over
        // 198, and wraps.
        if (rowHasEntries && start + entryWidth > width - 2) {
            ++rows;
            start = LEGEND_ENTRY_LEAD;
        }
        rowHasEntries = true;
        position = start + entryWidth + LEGEND_ENTRY_GAP - LEGEND_ENTRY_LEAD;
    }
    dc.restore();
    // Rows above m_legendRows are counted but get no height. Without entries rowHeight is 0, the
    // area stays empty and nothing is filled.
    m_legendArea = gdi::rect(left, bottom - rowHeight * std::min(rows, m_legendRows), right, bottom);
    if (m_legendArea.isEmpty())
        return;
    gdi::fillRect(dc, m_legendArea, RGB(0, 0, 0));
    // Leaves one pixel of the black fill visible as a frame.
    gdi::fillRect(dc, m_legendArea.adjusted(1, 1, -1, -1), m_legendColour);
}

// Measures with the font already set on the painter, so the caller has to select m_graphFont
// first. Here the width includes the lead, which LayoutLegend adds separately.
std::vector<tagOVERVIEWITEM> CKGraph::LegendEntries(QPainter& dc, int& rowHeight) const
{
    std::vector<tagOVERVIEWITEM> entries;
    const QFontMetrics metrics = dc.fontMetrics();
    rowHeight = 0;
    for (const CKCurve* curve : m_drawingList) {
        if (!hasLegendEntry(*curve))
            continue;
        tagOVERVIEWITEM entry;
        entry.text = legendText(*curve);
        entry.colour = curve->GetColour();
        entry.width = metrics.horizontalAdvance(entry.text) + LEGEND_ENTRY_LEAD + m_legendSampleLength;
        entry.penWidth = curve->GetWidth();
        entry.style = curve->GetStyle();
        entry.styleParameter = curve->GetBitmap();
        rowHeight = std::max(rowHeight, metrics.height());
        entries.push_back(entry);
    }
    return entries;
}

void CKGraph::DrawLegend(QPainter& dc, bool showLegend)
{
    if (!showLegend || m_legendArea.isEmpty())
        return;
    dc.save();
    dc.setFont(m_graphFont);
    int rowHeight = 0;
    std::vector<tagOVERVIEWITEM> entries = LegendEntries(dc, rowHeight);
    const QRect& area = m_legendArea;
    const int areaWidth = area.width();
    const int lastRowTop = area.top() + m_legendRows * rowHeight;
    // Both lists point into entries, which therefore must not grow or be reordered while they are
    // in use.
    std::vector<tagOVERVIEWITEM*> row;
    std::vector<tagOVERVIEWITEM*> placed;
    int rowTop = area.top();
    for (tagOVERVIEWITEM& entry : entries) {
        int total = entry.width;
        for (const tagOVERVIEWITEM* member : row)
            total += member->width + LEGEND_ENTRY_GAP;
        // Rows are centred, and one that would leave no space at the left is closed. In an area of
        // 200 with entries of 70, two take 160 and start at 20; a third makes 250 and goes to the
        // next row.
        if (!row.empty() && area.left() + (areaWidth - total) / 2 <= area.left()) {
            rowTop += rowHeight;
            row.clear();
            total = entry.width;
        }
        // Rows beyond the legend's last one are not drawn.
        if (rowTop >= lastRowTop)
            continue;
        row.push_back(&entry);
        placed.push_back(&entry);
        int x = area.left() + (areaWidth - total) / 2;
        // Each added entry shifts the centre, so the whole row is placed again. Drawing therefore
        // waits until all rectangles are final.
        for (tagOVERVIEWITEM* member : row) {
            member->rect = gdi::rect(x, rowTop, x + member->width, rowTop + rowHeight);
            x += member->width + LEGEND_ENTRY_GAP;
        }
    }
    for (const tagOVERVIEWITEM* entry : placed) {
        const int top = entry->rect.top();
        const int bottom = gdi::bottomEdge(entry->rect);
        const int middle = bottom - (bottom - top) / 2;
        const int left = entry->rect.left();
        DrawCurveMarkers(dc, entry->style, entry->penWidth, entry->colour, entry->styleParameter,
                         QPolygon({QPoint(left + m_legendSampleLength / 2, middle)}));
        dc.setPen(gdi::pen(entry->colour, entry->penWidth));
        dc.drawLine(QPoint(left, middle), QPoint(left + m_legendSampleLength - 1, middle));
        dc.setPen(gdi::pen(RGB(0, 0, 0)));
        // With TextDontClip the rectangle only positions the text and does not cut it off.
        dc.drawText(QRect(left + m_legendSampleLength + LEGEND_ENTRY_LEAD, top, entry->width, rowHeight),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, entry->text);
    }
    dc.restore();
}
