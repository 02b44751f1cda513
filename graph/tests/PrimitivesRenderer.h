#pragma once

#include "graph/axes/AxisLayout.h"
#include "graph/curves/CurveAxes.h"
#include "graph/labels/KLabel.h"
#include "graph/labels/KLabelTracker.h"
#include "graph/labels/KRangeMarker.h"

#include <QtCore/QSize>
#include <QtGui/QImage>

#include <memory>
#include <vector>

class CKAxis;
class CKCurve;

// Paints the graph's primitives into a picture as the graph window lays them out and orders
// them: white margins and plot, the axis bands and axes, the grid, the range markers, the curves
// (clipped to the plot) and the labels. A curve drawn against axes of the wrong orientation
// draws nothing; its notice is shown once the picture is done, as the graph window shows it
// after its paint. No legend, no zoom rectangle, no cursor.
class PrimitivesRenderer
{
public:
    explicit PrimitivesRenderer(QSize size);
    ~PrimitivesRenderer();
    PrimitivesRenderer(const PrimitivesRenderer&) = delete;
    PrimitivesRenderer& operator=(const PrimitivesRenderer&) = delete;

    // Appends an axis in the graph window's font (platform::kPictureFontFamily, 13); its index
    // is the count before.
    CKAxis& AddAxis(int position, int type, double minimum, double maximum, const QString& title,
                    bool autoScale = false);
    // Appends a curve of that colour on the frequency axis 1 and the value axis 0.
    CKCurve& AddCurve(COLORREF colour);
    CKLabelList& Labels() { return m_labels; }
    CKRangeList& Markers() { return m_markers; }

    QImage Render();

    // The layout of the last picture: the axis bands and the plot area the curves are clipped to.
    const AxisBands& Bands() const { return m_bands; }
    QRect PlotArea() const;

    static const AxisMargins kMargins;
    static constexpr COLORREF kMarginColour = RGB(255, 255, 255);
    static constexpr COLORREF kPlotColour = RGB(255, 255, 255);

private:
    void fillBackground(QPainter& dc) const;
    void drawAxes(QPainter& dc);
    void drawGrid(QPainter& dc);
    void drawCurves(QPainter& dc);

    QSize m_size;
    std::vector<std::unique_ptr<CKAxis>> m_ownedAxes;
    std::vector<CKAxis*> m_axes;
    std::vector<std::unique_ptr<CKCurve>> m_ownedCurves;
    std::vector<CKCurve*> m_curves;
    CKLabelList m_labels;
    CKLabelTracker m_tracker{m_labels, 7, RGB(0, 255, 0)};
    CKRangeList m_markers;
    CKCurveAxisWarnings m_warnings;
    AxisBands m_bands;
};
