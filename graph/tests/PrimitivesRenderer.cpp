/*
 * Paints a graph without a legend into an image from the axes, curves, markers and labels it
 * holds. Render runs the steps in a set order, each painting over the one before. Drawing the axes
 * also stores the band sizes in m_bands, from which PlotArea works out where curves may go, so
 * axes have to come before curves. Warnings noted while curves are drawn are shown at the end.
 */
#include "graph/tests/PrimitivesRenderer.h"

#include "graph/axes/KAxis.h"
#include "graph/axes/RectEdges.h"
#include "graph/curves/KCurve.h"
#include "graph/labels/AnnotationLayout.h"
#include "graph/paint/GdiPaint.h"
#include "platform/Fonts.h"

#include <QtGui/QPainter>

const AxisMargins PrimitivesRenderer::kMargins{};

PrimitivesRenderer::PrimitivesRenderer(QSize size)
    : m_size(size)
{
}

PrimitivesRenderer::~PrimitivesRenderer() = default;

CKAxis& PrimitivesRenderer::AddAxis(int position, int type, double minimum, double maximum, const QString& title,
                                    bool autoScale)
{
    auto axis = std::make_unique<CKAxis>(position, type, minimum, maximum, autoScale, title, nullptr);
    axis->SetFont(QLatin1String(platform::kPictureFontFamily), 13);
    // m_axes keeps plain pointers in order of addition, which is the order curves refer to by
    // index; m_ownedAxes owns the objects. The returned reference survives later additions, since
    // growing the vectors moves pointers, not axes.
    m_axes.push_back(axis.get());
    m_ownedAxes.push_back(std::move(axis));
    return *m_axes.back();
}

CKCurve& PrimitivesRenderer::AddCurve(COLORREF colour)
{
    auto curve = std::make_unique<CKCurve>();
    // Indexes into m_axes: a new curve expects the vertical axis to be added first and the
    // horizontal one second, unless the caller sets others.
    curve->SetHorizontalAxis(1);
    curve->SetVerticalAxis(0);
    curve->SetColour(colour);
    m_curves.push_back(curve.get());
    m_ownedCurves.push_back(std::move(curve));
    return *m_curves.back();
}

// Depends on the bands from the latest drawAxes. With a width of 400, a right margin of 10 and a
// right band of 30, the right edge is 360.
QRect PrimitivesRenderer::PlotArea() const
{
    return gdi::rect(kMargins.left + m_bands.left, kMargins.top + m_bands.top,
                     m_size.width() - kMargins.right - m_bands.right,
                     m_size.height() - kMargins.bottom - m_bands.bottom);
}

QImage PrimitivesRenderer::Render()
{
    QImage picture(m_size, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image is returned.
        QPainter dc(&picture);
        gdi::setPixelExact(dc);
        // A fresh device context: a black pen one pixel wide, the graph's font.
        dc.setPen(gdi::pen(RGB(0, 0, 0)));
        QFont graphFont{QLatin1String(platform::kPictureFontFamily)};
        graphFont.setPixelSize(13);
        dc.setFont(graphFont);

        // A new QImage has undefined pixels, so this has to come first; the four margins and the
        // plot together cover the whole picture.
        fillBackground(dc);
        drawAxes(dc);
        drawGrid(dc);
        drawRangeMarkers(dc, m_markers, m_axes);
        drawCurves(dc);
        placeLabels(m_labels, m_axes);
        m_tracker.DrawLabels(dc);
    }
    m_warnings.ShowPending();
    return picture;
}

void PrimitivesRenderer::fillBackground(QPainter& dc) const
{
    const int width = m_size.width();
    const int height = m_size.height();
    gdi::fillRect(dc, gdi::rect(0, 0, width, kMargins.top), kMarginColour);
    gdi::fillRect(dc, gdi::rect(width - kMargins.right, 0, width, height), kMarginColour);
    gdi::fillRect(dc, gdi::rect(0, height - kMargins.bottom, width, height), kMarginColour);
    gdi::fillRect(dc, gdi::rect(0, 0, kMargins.left, height), kMarginColour);
    // Without a legend its area is empty, at the bottom margin.
    const int legendTop = height - kMargins.bottom;
    gdi::fillRect(dc, gdi::rect(kMargins.left, kMargins.top, width - kMargins.right, legendTop), kPlotColour);
}

void PrimitivesRenderer::drawAxes(QPainter& dc)
{
    dc.setBackground(controls::toQColor(kPlotColour));
    const int legendTop = m_size.height() - kMargins.bottom;
    m_bands = LayOutAxisBands(dc, m_axes, kMargins, gdi::rect(0, 0, m_size.width(), m_size.height()),
                              legendTop, false);
    AxisPaintHooks hooks;
    hooks.updateExtent = [this](CKAxis& axis, int index) { UpdateAxisExtent(axis, index, m_axes, m_curves); };
    DrawAxes(dc, m_axes, {}, hooks);
}

void PrimitivesRenderer::drawGrid(QPainter& dc)
{
    // Only the margins are taken off here, not the axis bands, so this rectangle can be larger
    // than PlotArea.
    const QRect gridRect = gdi::rect(kMargins.left, kMargins.top, m_size.width() - kMargins.right,
                                     m_size.height() - kMargins.bottom);
    for (CKAxis* axis : m_axes) {
        axis->SetGridRect(gridRect);
        axis->DrawGrid(dc);
    }
}

void PrimitivesRenderer::drawCurves(QPainter& dc)
{
    const QRect plot = PlotArea();
    for (CKCurve* curve : m_curves) {
        if (!curve->IsShown())
            continue;
        const CKAxis* horizontal = AxisAt(m_axes, curve->GetHorizontalAxis());
        const CKAxis* vertical = AxisAt(m_axes, curve->GetVerticalAxis());
        // A curve whose axis index finds no axis is skipped, just like a hidden one.
        if (!horizontal || !vertical)
            continue;
        // From just left of the value axis's line to the plot's right, down to the frequency axis.
        const QRect clip = gdi::rect(gdi::rightEdge(vertical->GetAxisRect()) - 2, plot.top(), gdi::rightEdge(plot),
                                     horizontal->GetAxisRect().top());
        // Save and restore keep this clip from reaching the next curve or the labels.
        dc.save();
        dc.setClipRect(clip);
        m_warnings.Note(*curve, curve->Draw(dc, *horizontal, *vertical, 0));
        dc.restore();
    }
}
