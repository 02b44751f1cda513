/*
 * Turns mouse input into the cursor read-out and the zoom rectangle, and keeps the zoom windows in
 * step with that rectangle. A press chooses between a label, moving the existing rectangle and
 * drawing a new one; moves then change m_zoomRect relative to m_mousePoint, and the release passes
 * the result to UpdateZoomWindows. The cursor cross and label live in an overlay, so a change to
 * them refreshes just their old and new rectangles. The zoom windows must have been created before
 * a drag can change the rectangle.
 */
#include "graph/window/KGraph.h"

#include "common/bus/ZEMISend.h"
#include "graph/axes/KAxis.h"
#include "graph/axes/RectEdges.h"
#include "graph/labels/KLabelTracker.h"
#include "graph/paint/GdiPaint.h"
#include "graph/window/CursorFormat.h"
#include "graph/zoom/ZoomDlg.h"
#include "platform/Timing.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QRubberBand>

#include <algorithm>

namespace {

// The cross that marks the snapped point reaches this far from it.
constexpr int CURSOR_CROSS_REACH = 5;
// The cursor label sits this far right of and below the mouse.
constexpr int CURSOR_LABEL_OFFSET = 20;

// A drag may run in any direction: from (50, 80) to (20, 30) it gives left 20, top 30, right 50,
// bottom 80.
QRect normalisedBetween(const QPoint& a, const QPoint& b)
{
    return gdi::rect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                     std::max(a.y(), b.y()));
}

QString cursorNumber(double value)
{
    return FormatNumber(value, -1, -1, false, true);
}

} // namespace

// --- Cursor ---------------------------------------------------------------------------------

CDoublePoint CKGraph::FindNearestCurvePoint(const QPoint& pixel, double& distance, const CKCurve* curve) const
{
    // The leading :: selects the free function, which this member's own name would otherwise hide.
    return ::FindNearestCurvePoint(pixel, m_axes, m_drawingList, distance, curve);
}

QRect CKGraph::CursorOverlayRect() const
{
    QRect area;
    // A zero in either coordinate stands for "no cross". For a marker at x = 100 the edges are 95
    // and 106, which leaves room around the lines that PaintOverlay draws 4 pixels to each side.
    if (m_markerPixel.x() != 0 && m_markerPixel.y() != 0 && !m_drawingList.empty())
        area = gdi::rect(m_markerPixel.x() - CURSOR_CROSS_REACH, m_markerPixel.y() - CURSOR_CROSS_REACH,
                         m_markerPixel.x() + CURSOR_CROSS_REACH + 1, m_markerPixel.y() + CURSOR_CROSS_REACH + 1);
    if (m_cursorLabelShown)
        area |= m_cursor.GetLabelBox();
    return area;
}

void CKGraph::RefreshOverlay(const QRect& before)
{
    // The union covers the place being left as well as the new one; without the old part a stale
    // cross or label would stay on the screen.
    const QRect changed = before | CursorOverlayRect();
    if (!changed.isEmpty())
        update(changed);
}

QRect CKGraph::MeasureCursorLabelAt(const QPoint& anchor)
{
    // The label keeps itself inside the plot; drawing it once off screen finds its box.
    m_cursor.SetAnchor(anchor);
    const QRect plot = gdi::rect(m_margins.left + m_bands.left, m_margins.top + m_bands.top,
                                 gdi::rightEdge(m_drawingRect) - m_margins.right,
                                 gdi::bottomEdge(m_drawingRect) - (m_bands.bottom + m_margins.bottom));
    // One pixel is enough, since just the computed box matters and what falls outside the image is
    // clipped.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter dc(&scratch);
    m_cursor.DrawLabel(dc, plot);
    return m_cursor.GetLabelBox();
}

void CKGraph::UpdateCursor(const QPoint& mouse, const CKCurve* curve)
{
    // Depends on m_mouseInside, which mouseMoveEvent sets before it calls OnMouseMove. While the
    // zoom rectangle is being moved the read-out stays as it is.
    if (!m_mouseInside || !m_drawingRect.contains(*m_mouseInside) || m_zoomMoving)
        return;
    const QRect before = CursorOverlayRect();
    // Without a curve the search starts afresh. With one, the earlier best distance stands and the
    // curve must beat it: against a best of 12, a point at 15 changes nothing and a point at 7
    // takes the cursor over.
    if (!curve)
        m_bestDistance = kNearestPointFarthest;
    double distance = kNearestPointFarthest;
    const CDoublePoint nearest = FindNearestCurvePoint(mouse, distance, curve);
    if (distance < m_bestDistance) {
        m_bestDistance = distance;
        m_snappedX = nearest.x;
        m_snappedY = nearest.y;
    }
    const CKAxis* horizontal = AxisAtIndex(1);
    const CKAxis* vertical = AxisAtIndex(0);
    // The pixel is worked out again even when the snapped point stays, because the axis ranges may
    // have changed. If either axis is missing the result is (0, 0), which hides the cross.
    const QPoint pixel = horizontal && vertical
                             ? QPoint(horizontal->ValueToPixel(m_snappedX), vertical->ValueToPixel(m_snappedY))
                             : QPoint();
    m_cursor.SetText(m_zoomDrawing ? QString()
                                   : FillCursorFormat(m_cursorLabelFormat, cursorNumber(m_snappedX),
                                                      cursorNumber(m_snappedY)));
    m_cursor.SetPoint(mouse);
    m_markerPixel = pixel;
    m_cursorLabelShown = !m_zoomDrawing;
    // The label must be measured before RefreshOverlay, which reads its box to find the area to
    // repaint.
    if (m_cursorLabelShown)
        MeasureCursorLabelAt(mouse + QPoint(CURSOR_LABEL_OFFSET, CURSOR_LABEL_OFFSET));
    RefreshOverlay(before);
}

void CKGraph::PaintOverlay(QPainter& dc)
{
    gdi::setPixelExact(dc);
    // (-200, -200) is the marker's initial value, before anything has been snapped.
    if (m_markerPixel.x() != 0 && m_markerPixel.y() != 0 && m_markerPixel != QPoint(-200, -200)
        && !m_drawingList.empty()) {
        dc.setPen(gdi::pen(RGB(0, 0, 0)));
        const QPoint& p = m_markerPixel;
        // Lines end before their last point, as the system draws them.
        dc.drawLine(p + QPoint(-4, -4), p + QPoint(4, 4));
        dc.drawLine(p + QPoint(4, -4), p + QPoint(-4, 4));
    }
    if (m_cursorLabelShown) {
        // Must stay the same rectangle as in MeasureCursorLabelAt, or the label would be drawn
        // outside the area marked for repainting.
        const QRect plot = gdi::rect(m_margins.left + m_bands.left, m_margins.top + m_bands.top,
                                     gdi::rightEdge(m_drawingRect) - m_margins.right,
                                     gdi::bottomEdge(m_drawingRect) - (m_bands.bottom + m_margins.bottom));
        m_cursor.DrawLabel(dc, plot);
    }
}

// Ticks repeat while the mouse is over the drawing rectangle; the first one that finds it
// elsewhere stops the timer and removes the label. The cross stays.
void CKGraph::OnCursorTimer()
{
    if (m_mouseInside && m_drawingRect.contains(*m_mouseInside))
        return;
    m_cursorTimer.stop();
    if (m_backing.isNull() || !m_cursorLabelShown)
        return;
    m_cursorLabelShown = false;
    update(m_cursor.GetLabelBox());
}

void CKGraph::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_cursorTimer.timerId())
        OnCursorTimer();
    QWidget::timerEvent(event);
}

void CKGraph::hideEvent(QHideEvent* event)
{
    // The next mouse move starts the timer again.
    m_cursorTimer.stop();
    QWidget::hideEvent(event);
}

void CKGraph::leaveEvent(QEvent* event)
{
    // The label is not removed here: the next timer tick sees the empty position and does it.
    m_mouseInside.reset();
    QWidget::leaveEvent(event);
}

// --- Mouse ----------------------------------------------------------------------------------

void CKGraph::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->position().toPoint());
    else
        QWidget::mousePressEvent(event);
}

void CKGraph::mouseMoveEvent(QMouseEvent* event)
{
    m_mouseInside = event->position().toPoint();
    OnMouseMove(event->position().toPoint());
}

void CKGraph::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(event->position().toPoint());
    else
        QWidget::mouseReleaseEvent(event);
}

void CKGraph::OnLButtonDown(const QPoint& point)
{
    m_mousePoint = point;
    // A press that a label takes ends here, before either zoom flag is set.
    if (m_labelTracker->TrackAt(this, point.x(), point.y())) {
        Invalidate();
        return;
    }
    // Tested before drawing starts, so a new rectangle can begin only outside the current one.
    if (!m_zoomRect.isEmpty() && m_zoomRect.contains(point)) {
        setCursor(Qt::PointingHandCursor);
        m_zoomMoving = true;
        grabMouse();
        update(m_zoomRect);
        return;
    }
    grabMouse();
    m_zoomDrawing = true;
    if (!m_rubberBand)
        m_rubberBand = new QRubberBand(QRubberBand::Rectangle, this);
    m_rubberBand->setGeometry(QRect(point, QSize(1, 1)));
    m_rubberBand->show();
    m_previousZoomRect = m_zoomRect;
    // The rectangle starts with no size, so a click without a drag leaves it empty, and the
    // release then hides zoom window 1.
    m_zoomRect = gdi::rect(point.x(), point.y(), point.x(), point.y());
}

void CKGraph::OnMouseMove(const QPoint& point)
{
    m_cursorTimer.start(platform::scaledMilliseconds(GRAPH_CURSOR_TIMER_MS), this);
    // A graph without zoom window 1 keeps the empty rectangle from the press.
    if (m_zoomWindow1 && QWidget::mouseGrabber() == this) {
        if (!m_zoomMoving) {
            // While drawing, m_mousePoint stays at the pressed corner. While moving, it advances
            // with each event, so the shift is the step since the last one: from x = 100 to 107 a
            // left edge of 40 becomes 47.
            m_zoomRect = normalisedBetween(m_mousePoint, point);
            if (m_rubberBand)
                m_rubberBand->setGeometry(m_zoomRect);
        } else {
            const QRect old = m_zoomRect;
            m_zoomRect = old.translated(point - m_mousePoint).normalized();
            m_previousZoomRect = old;
            if (!UpdateZoomWindows()) {
                // A place the zoom axes cannot show: the rectangle goes back and the drag ends.
                m_zoomRect = old;
                // The refused call may already have changed some axes, so this second call puts
                // the ranges of the old rectangle back.
                UpdateZoomWindows();
                releaseMouse();
                m_zoomMoving = false;
                ShowLogScaleMessage();
            }
            m_mousePoint = point;
            Invalidate();
        }
    }
    bool overSomething = !m_zoomRect.isEmpty() && m_zoomRect.contains(point);
    for (CKLabel* label = m_labels.GetHead(); label && !overSomething; label = label->GetNext())
        overSomething = label->IsVisible() && label->HitTest(point);
    if (overSomething)
        setCursor(Qt::PointingHandCursor);
    else if (!m_zoomMoving)
        unsetCursor();
    UpdateCursor(point, nullptr);
}

// The rectangle is taken as the last move left it; the release point plays no part. The flags are
// cleared even without the grab.
void CKGraph::OnLButtonUp(const QPoint& point)
{
    Q_UNUSED(point);
    if (QWidget::mouseGrabber() == this) {
        releaseMouse();
        if (m_rubberBand)
            m_rubberBand->hide();
        UpdateZoomWindows();
        // The zoom rectangle (or the one a click took away) is part of the picture.
        Invalidate();
    }
    m_zoomMoving = false;
    m_zoomDrawing = false;
}

// --- Zoom windows ---------------------------------------------------------------------------

CZoomDlg* CKGraph::MakeZoomDialog(int templateId)
{
    auto* mainWindow = qobject_cast<QWidget*>(ZEMIGetMainWnd());
    if (!mainWindow)
        return nullptr;
    auto* dialog = new CZoomDlg(templateId, mainWindow);
    if (!dialog->Create(mainWindow)) {
        // Deleted before m_dialogItems or a caller gets to hold it.
        delete dialog;
        return nullptr;
    }
    dialog->SetOwner(this);
    tagDIALOG_ITEM item;
    item.window = dialog;
    m_dialogItems.push_back(item);
    return dialog;
}

bool CKGraph::CreateZoomWindow1(bool create)
{
    m_hasZoom1 = create;
    if (!create)
        return true;
    m_zoomWindow1 = MakeZoomDialog(ZOOM_DIALOG_TEMPLATE);
    // Without a main window there is no zoom window, and the graph must not act as if it had one.
    m_hasZoom1 = m_zoomWindow1 != nullptr;
    if (!m_zoomWindow1)
        return false;
    CKGraph* zoom = m_zoomWindow1->GetGraph();
    // The zoom graph gets a difference window of its own. The nesting ends there, because
    // CreateZoomWindow2 calls itself on the new graph with false, which creates nothing.
    zoom->CreateZoomWindow2(true);
    zoom->SetMarkersOn(true);
    return true;
}

bool CKGraph::CreateZoomWindow2(bool create)
{
    m_hasZoom2 = create;
    // Passing false does more than omit the window: it makes this graph a difference graph.
    m_differenceGraph = !create;
    if (!create)
        return true;
    m_zoomWindow2 = MakeZoomDialog(DIFFERENCE_DIALOG_TEMPLATE);
    m_hasZoom2 = m_zoomWindow2 != nullptr;
    if (!m_zoomWindow2)
        return false;
    CKGraph* difference = m_zoomWindow2->GetGraph();
    difference->CreateZoomWindow2(false);
    difference->SetZeroLineEmphasis(true);
    return true;
}

// False means either that a window is missing, and nothing was changed, or that a horizontal axis
// refused its range. The loop stops at the refusal and earlier axes keep their new ranges, so the
// caller has to restore them.
bool CKGraph::UpdateZoomWindows()
{
    CKGraph* zoom = GetZoomGraph1();
    CKGraph* difference = GetZoomGraph2();
    if (!m_hasZoom1 || !m_hasZoom2 || !zoom || !difference)
        return false;
    const bool zoomed = !m_zoomRect.isEmpty();
    // Comes before the visibility is read, since that decides between the rectangle and the full
    // axis range below.
    m_zoomWindow1->Show(zoomed);
    const bool zoomVisible = m_zoomWindow1->isVisible();
    const bool differenceVisible = m_zoomWindow2->isVisible();
    bool taken = true;
    for (int index = 0; index < GetAxisCount() && taken; ++index) {
        const CKAxis* axis = m_axes[static_cast<std::size_t>(index)];
        CKAxis* zoomAxis = zoom->GetAxis(index);
        CKAxis* differenceAxis = difference->GetAxis(index);
        if (!zoomAxis || !differenceAxis)
            continue;
        if (axis->IsHorizontal()) {
            double minimum = axis->GetMinimum();
            double maximum = axis->GetMaximum();
            if (zoomVisible) {
                // On a linear axis drawing 0 to 100 across pixels 50 to 250, edges at 100 and 150
                // give about 25 and 50.
                minimum = axis->PixelToValue(m_zoomRect.left());
                maximum = axis->PixelToValue(gdi::rightEdge(m_zoomRect));
            }
            difference->SetMarkersOn(zoomVisible);
            if (zoomVisible && !zoomAxis->SetRange(minimum, maximum))
                taken = false;
            else if (differenceVisible && !differenceAxis->SetRange(minimum, maximum))
                taken = false;
        } else {
            double minimum = axis->GetMinimum();
            double maximum = axis->GetMaximum();
            if (zoomVisible) {
                // Pixels grow downwards while values grow upwards, so the bottom edge gives the
                // minimum.
                minimum = axis->PixelToValue(gdi::bottomEdge(m_zoomRect));
                maximum = axis->PixelToValue(m_zoomRect.top());
            }
            // The difference window's value axis scales itself.
            zoomAxis->SetRange(minimum, maximum);
        }
    }
    zoom->Invalidate();
    difference->Invalidate();
    return taken;
}

void CKGraph::ClearZoomRect()
{
    m_previousZoomRect = m_zoomRect;
    const int right = gdi::rightEdge(m_zoomRect);
    const int bottom = gdi::bottomEdge(m_zoomRect);
    // Collapses onto the bottom right corner: (20, 30) to (50, 80) becomes the empty rectangle at
    // (50, 80).
    m_zoomRect = gdi::rect(right, bottom, right, bottom);
    if (m_zoomWindow1)
        m_zoomWindow1->Show(false);
    // With the rectangle empty, a visible difference window goes back to the full horizontal
    // range.
    UpdateZoomWindows();
    // During a paint the picture being drawn already leaves the rectangle out.
    if (!m_previousZoomRect.isEmpty() && !m_painting)
        Invalidate();
}

void CKGraph::ShowDialogs(int show)
{
    for (tagDIALOG_ITEM& item : m_dialogItems) {
        auto* dialog = qobject_cast<CZoomDlg*>(item.window.data());
        if (!dialog)
            continue;
        if (show == 1) {
            if (item.wasVisible) {
                dialog->Show(true);
                item.shown = 1;
            }
        } else {
            const int visible = dialog->isVisible() ? 1 : 0;
            // Recorded only when the state differs from what this method last set, so hiding twice
            // keeps the memory. A window the user opened has shown 0 and visible 1, so wasVisible
            // becomes 1; a second hide finds 0 and 0 and leaves it. If the user closes a restored
            // window, 1 against 0 clears it.
            if (item.shown != visible)
                item.wasVisible = visible;
            dialog->Show(false);
            item.shown = 0;
        }
    }
}

void CKGraph::ShowErrorCurve(int show)
{
    if (m_zoomWindow2) {
        // Shown first, because UpdateZoomWindows sets the difference axis only while its window is
        // visible.
        m_zoomWindow2->Show(show != 0);
        if (show && !UpdateZoomWindows()) {
            ShowLogScaleMessage();
            // Dropping the rectangle lets the second attempt use the full axis range; if that is
            // refused too, the window is hidden again.
            ClearZoomRect();
            if (!UpdateZoomWindows())
                m_zoomWindow2->Show(false);
        }
    }
    Invalidate();
}
