#pragma once

#include "common/messages/GraphRecords.h"
#include "graph/axes/AxisLayout.h"
#include "graph/curves/CurveAxes.h"
#include "graph/curves/KCursor.h"
#include "graph/curves/KCurve.h"
#include "graph/labels/KLabel.h"
#include "graph/labels/KRangeMarker.h"
#include "graph/zoom/ZoomDlg.h"
#include "platform/controls/ControlColours.h"

#include <QtCore/QBasicTimer>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPicture>
#include <QtWidgets/QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CGraphSettDlg;
class CKLabelTracker;
class QCheckBox;
class QPainter;
class QRubberBand;
class ZEMIBusGuard;

// A zoom window the graph can hide and restore: whether the graph shows it now, whether it was
// visible when the graph last hid it, and the window.
struct tagDIALOG_ITEM
{
    int shown = 0;
    int wasVisible = 0;
    QPointer<QWidget> window;
};

// One entry of the in-graph legend, made at every paint.
struct tagOVERVIEWITEM
{
    QString text;
    COLORREF colour = 0;
    int width = 0;
    int penWidth = 1;
    QRect rect;
    int style = 0;
    QImage styleParameter;
};

// The commands of the graph window: a "Log" box was clicked, the labels are to be edited, the
// range markers are to be edited.
constexpr int GRAPH_CMD_AXIS_LOGLIN = 1000;
constexpr int GRAPH_CMD_MODIFY_LABELS = 124;
constexpr int GRAPH_CMD_EDIT_RANGES = 123;

// The timer that takes the cursor label away once the mouse has left the window.
constexpr int GRAPH_CURSOR_TIMER_ID = 220;
constexpr int GRAPH_CURSOR_TIMER_MS = 30;

// The drawing surface of a graph: its axes, curves, labels, range markers, the cursor read-out
// and the in-graph legend. A full paint draws everything into a backing image; the screen is
// that image with an overlay on top (the cursor cross, the cursor label, the rubber band of a
// zoom being dragged), so that taking the overlay away is a repaint of its rectangle. New points
// are drawn into the backing image incrementally.
//
// A main graph owns two zoom windows that host graphs of the same class: zoom window 1 shows the
// dragged rectangle with circle markers, zoom window 2 the difference of the first two shown
// curves (a difference graph).
class CKGraph : public QWidget
{
    Q_OBJECT

public:
    explicit CKGraph(QWidget* parent = nullptr);
    ~CKGraph() override;

    CKGraph(const CKGraph&) = delete;
    CKGraph& operator=(const CKGraph&) = delete;

    // --- Curves ------------------------------------------------------------------------------
    // A new red curve of width 1 on the axes 1 (horizontal) and 0 (vertical), owned by the graph
    // under a new GUID text, which is answered and written into identifier.
    QString AllocCurve(QString& identifier);
    // Adds a curve its caller keeps; answers its drawing-list index.
    int AddCurve(CKCurve* curve);
    void AddCurveToLists(CKCurve* curve);
    void RemoveCurveFromLists(CKCurve* curve);
    // Releases a curve of the graph's own; false when the identifier names none.
    bool DeleteCurve(const QString& identifier);
    CKCurve* FindCurve(const QString& identifier) const;
    bool SetCurveColour(const QString& identifier, COLORREF colour);
    bool SetCurveWidth(const QString& identifier, int width);
    bool AppendCurvePoint(const QString& identifier, double x, double y);
    bool ClearCurvePoints(const QString& identifier);
    CKCurve* GetCurve(int index) const;
    int GetCurveCount() const;
    int GetCurveIndex(const CKCurve* curve) const;
    int GetVisibleCurveCount() const;
    // The difference graph's curve, when this is one and has made it.
    CKCurve* GetDifferenceCurve() const { return m_differenceCurve.get(); }
    // The shown difference of zoom window 2 (count 1 and its points), or count 0.
    std::vector<tagCURVE_DATA> GetDifferenceCurveData() const;

    // --- Axes --------------------------------------------------------------------------------
    // Adds an axis with its "Log" box, also to the zoom graphs; answers its index.
    int AddAxis(int position, int type, double minimum, double maximum, const QString& title, bool autoScale);
    // Gives the axis the scale when it can show it; refuses a logarithmic scale over a range
    // not above 0 with a message.
    bool SetAxisType(int index, int type);
    // A "Log" box was clicked (the box's state is the one before the click).
    void OnAxisLogLin(int index);
    void UpdateAxisExtent(CKAxis& axis, int index);
    CKAxis* GetAxis(int index) const;
    int GetAxisCount() const { return static_cast<int>(m_axes.size()); }
    QString GetAxisTitle(int index) const;
    // The axis position, or -1 when the index names no axis.
    int GetAxisPosition(int index) const;
    void SetAxisTitle(int index, const QString& title);
    QCheckBox* GetAxisCheckBox(int index) const;

    // --- Settings ----------------------------------------------------------------------------
    void SetCursorLabelFormat(const QString& format);
    QString GetCursorLabelFormat() const { return m_cursorLabelFormat; }
    void SetSecondLabelFormat(const QString& format);
    QString GetSecondLabelFormat() const { return m_secondLabelFormat; }
    void SetGraphType(int type) { m_graphType = type; }
    int GetGraphType() const { return m_graphType; }
    void SetShowLegend(bool show);
    bool GetShowLegend() const { return m_showLegend; }
    void SetMarkersOn(bool on) { m_markersOn = on; }
    bool GetMarkersOn() const { return m_markersOn; }
    void SetZeroLineEmphasis(bool on) { m_zeroLineEmphasis = on; }
    bool GetZeroLineEmphasis() const { return m_zeroLineEmphasis; }
    COLORREF GetLegendColour() const { return m_legendColour; }
    int GetLegendRows() const { return m_legendRows; }

    // --- Labels and range markers ------------------------------------------------------------
    CKLabelList& GetLabels() { return m_labels; }
    // Replaces the labels by copies of the given ones.
    void SetLabels(const CKLabelList& labels);
    // Adds (naming it with a new GUID text when unnamed), removes or updates a range marker,
    // here and in the zoom graphs.
    void AddRange(tagRANGEMARKER_DATA& record);
    void DeleteRange(const tagRANGEMARKER_DATA& record);
    void EditRange(const tagRANGEMARKER_DATA& record);
    CKRangeList& GetRanges() { return m_ranges; }

    // --- Painting ----------------------------------------------------------------------------
    // Draws the whole graph into the painter over the drawing rectangle.
    void PaintGraph(QPainter& dc, bool showLegend);
    // Draws one curve (or all when null) clipped to the plot, the label box left out when asked.
    void DrawCurves(QPainter& dc, CKCurve* only, bool excludeLabelBox);
    void DrawDifference(QPainter& dc);
    void LayoutLegend(QPainter& dc, bool showLegend);
    void DrawLegend(QPainter& dc, bool showLegend);
    // Draws the curve's new points into the backing image and shows them, without a full paint.
    void DrawCurveIncremental(CKCurve* curve);
    // Whether the curve's new points need a full paint: an auto-scaled range must grow, or the
    // curve has its first point.
    bool NeedsFullRedraw(const CKCurve* curve) const;
    // Marks the whole picture for painting again.
    void Invalidate();
    // The report picture: the graph with its legend drawn over (0, 0, width, height); null for
    // a size that is not positive.
    std::unique_ptr<QPicture> CreateMetafile(int width, int height);
    // The last full picture, which the screen shows under the overlay.
    const QImage& GetBackingImage() const { return m_backing; }
    // How many full pictures were painted.
    int GetFullPaintCount() const { return m_fullPaintCount; }
    QRect GetDrawingRect() const { return m_drawingRect; }
    QRect GetLegendArea() const { return m_legendArea; }
    // The plot area P of the last layout.
    QRect GetPlotArea() const;

    // --- Cursor ------------------------------------------------------------------------------
    CDoublePoint FindNearestCurvePoint(const QPoint& pixel, double& distance, const CKCurve* curve) const;
    // Snaps the cursor to the nearest point to the mouse and puts its read-out beside it.
    void UpdateCursor(const QPoint& mouse, const CKCurve* curve);
    void OnCursorTimer();
    CKCursor& GetCursor() { return m_cursor; }
    QPoint GetMarkerPixel() const { return m_markerPixel; }
    // Whether the cursor label is on the screen now.
    bool IsCursorLabelShown() const { return m_cursorLabelShown; }

    // --- Zoom windows and mouse --------------------------------------------------------------
    bool CreateZoomWindow1(bool create);
    bool CreateZoomWindow2(bool create);
    bool UpdateZoomWindows();
    void ClearZoomRect();
    void ShowDialogs(int show);
    void ShowErrorCurve(int show);
    void OnLButtonDown(const QPoint& point);
    void OnMouseMove(const QPoint& point);
    void OnLButtonUp(const QPoint& point);
    bool HasZoomWindow1() const { return m_hasZoom1; }
    bool HasZoomWindow2() const { return m_hasZoom2; }
    bool IsDifferenceGraph() const { return m_differenceGraph; }
    CZoomDlg* GetZoomWindow1() const { return m_zoomWindow1; }
    CZoomDlg* GetZoomWindow2() const { return m_zoomWindow2; }
    CKGraph* GetZoomGraph1() const;
    CKGraph* GetZoomGraph2() const;
    QRect GetZoomRect() const { return m_zoomRect; }
    const std::vector<tagDIALOG_ITEM>& GetDialogItems() const { return m_dialogItems; }

    // --- Dialogs -----------------------------------------------------------------------------
    // The ranges of the x axis (the first at the top or bottom) and the y axis (the first at the
    // left or right) into the settings dialog; false when either axis is missing.
    bool PrepareSettingsDialog(CGraphSettDlg& dialog) const;
    // The dialog's ranges into the two axes; true only when both took theirs.
    bool ApplySettingsDialog(const CGraphSettDlg& dialog);
    // Shows the settings dialog and applies it after OK.
    bool RunSettingsDialog();
    // Shows the labels dialog over a copy of the labels; after OK the copy replaces them.
    bool RunLabelsDialog();

    // --- Commands and lifecycle --------------------------------------------------------------
    void OnCommand(int id);
    // Takes every axis and "Log" box down, also in the zoom graphs, and the zoom windows.
    void OnDestroy();
    // The data manager delivered at initialisation.
    std::shared_ptr<ZEMIBusGuard> GetBusGuard() const { return m_busGuard; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    bool IsMainGraph() const;
    CKAxis* FindSettingsAxis(bool horizontal) const;
    CKAxis* AxisAtIndex(int index) const;
    void PaintBacking();
    void FillMargins(QPainter& dc);
    void PaintAxes(QPainter& dc);
    void ClearZoomWhenAutoScaleMoved();
    void PaintGrid(QPainter& dc);
    void PaintRangeMarkers(QPainter& dc);
    void PaintZoomFocus(QPainter& dc);
    void PaintOverlay(QPainter& dc);
    std::vector<tagOVERVIEWITEM> LegendEntries(QPainter& dc, int& rowHeight) const;
    QRect CurveClip(const CKAxis& horizontal, const CKAxis& vertical) const;
    QRect CurveBounds(const CKCurve& curve) const;
    void DrawCurveInto(QPainter& dc, CKCurve& curve, bool excludeLabelBox);
    void DrawCurveIncrementalHere(CKCurve* curve);
    void ShowPendingWarnings();
    QRect CursorOverlayRect() const;
    void RefreshOverlay(const QRect& before);
    QRect MeasureCursorLabelAt(const QPoint& anchor);
    QCheckBox* MakeLogBox(int type);
    void OnLogBoxClicked(QCheckBox* box, bool checkedNow);
    void ShowLogScaleMessage();
    CZoomDlg* MakeZoomDialog(int templateId);
    void ForEachZoomGraph(const std::function<void(CKGraph&)>& action) const;
    void ReleaseOwnCurves();
    // Takes the first axis and its box out, here and in the zoom graphs.
    void RemoveFirstAxis();

    std::shared_ptr<ZEMIBusGuard> m_busGuard;
    std::map<QString, CKCurve*> m_curveMap;
    std::vector<std::unique_ptr<CKAxis>> m_ownedAxes;
    std::vector<CKAxis*> m_axes;
    std::vector<QPointer<QCheckBox>> m_checkBoxes;
    std::vector<CKCurve*> m_drawingList;
    std::vector<CKCurve*> m_sourceList;
    std::vector<tagDIALOG_ITEM> m_dialogItems;
    CKLabelList m_labels;
    std::unique_ptr<CKLabelTracker> m_labelTracker;
    CKRangeList m_ranges;
    // Identities of the last pair, only compared.
    const CKCurve* m_differenceA = nullptr;
    const CKCurve* m_differenceB = nullptr;
    std::unique_ptr<CKCurve> m_differenceCurve;
    double m_bestDistance = kNearestPointFarthest;
    double m_snappedX = 0;
    double m_snappedY = 0;
    QPointer<CZoomDlg> m_zoomWindow1;
    QPointer<CZoomDlg> m_zoomWindow2;
    QImage m_backing;
    bool m_backingDirty = true;
    CKCursor m_cursor;
    QString m_secondLabelFormat;
    QString m_cursorLabelFormat;
    QRect m_drawingRect;
    QRect m_previousZoomRect;
    QRect m_zoomRect;
    QRect m_legendArea;
    bool m_zoomMoving = false;
    bool m_zoomDrawing = false;
    int m_graphType = 0;
    bool m_markersOn = false;
    bool m_zeroLineEmphasis = false;
    bool m_hasZoom1 = true;
    bool m_hasZoom2 = true;
    bool m_differenceGraph = false;
    QPoint m_mousePoint;
    COLORREF m_legendColour = RGB(255, 255, 160);
    COLORREF m_marginColour = RGB(255, 255, 255);
    COLORREF m_plotColour = RGB(255, 255, 255);
    AxisMargins m_margins;
    AxisBands m_bands;
    QFont m_graphFont;
    int m_legendSampleLength = 10;
    int m_legendRows = 5;
    bool m_showLegend = false;
    QPoint m_markerPixel{-200, -200};
    bool m_cursorLabelShown = false;
    // Where the mouse is inside the window, as its events tell; none once it has left.
    std::optional<QPoint> m_mouseInside;
    QBasicTimer m_cursorTimer;
    QPointer<QRubberBand> m_rubberBand;
    CKCurveAxisWarnings m_warnings;
    bool m_warningsQueued = false;
    bool m_painting = false;
    int m_fullPaintCount = 0;
    // The axes' ranges as the last picture drew them.
    std::vector<std::pair<double, double>> m_paintedRanges;
};
