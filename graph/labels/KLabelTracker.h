#pragma once

#include "platform/controls/ControlColours.h"

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class CKLabel;
class CKLabelList;
class QPainter;
class LabelDragOverlay;

// Draws a graph's labels and lets the user drag one with the left mouse button.
//
// A drag runs in the window's own event loop: TrackAt grabs the window's mouse and keyboard,
// watches its events through an event filter and returns at once. Meanwhile the four-way cursor
// shows and the label's outline follows the mouse on a transparent overlay over the window,
// while the label itself stays where it was. Releasing the left button moves the label to the
// outline; Escape, the right button or losing the grab leave it where it was. Either way
// dragFinished is emitted once, and the window repaints.
class CKLabelTracker : public QObject
{
    Q_OBJECT

public:
    // The graph window makes one tracker over its own label list (which outlives the tracker),
    // with handle size 7 and colour RGB(0, 255, 0).
    CKLabelTracker(CKLabelList& labels, int handleSize, COLORREF colour);
    ~CKLabelTracker() override;

    // Draws every label of the list in order, the text in black.
    void DrawLabels(QPainter& painter);

    // For a left button press at (x, y) in the window: false when no shown label's box holds the
    // point. Otherwise true, and the drag of that label begins, unless some widget holds the
    // mouse grab already (then the label stays where it is).
    bool TrackAt(QWidget* window, int x, int y);

    // Whether a drag is running.
    bool IsTracking() const;
    // The label being dragged, or null.
    CKLabel* GetTrackedLabel() const { return m_label; }
    // Where the dragged label's box would go now (its top-left corner); the label itself moves
    // there only when the drag ends with the left button's release.
    QPoint GetDragPosition() const { return m_dragPosition; }

    int GetHandleSize() const { return m_handleSize; }
    COLORREF GetColour() const { return m_colour; }

signals:
    // The drag has ended: kept is true when the label took its new position, false when it was
    // put back.
    void dragFinished(bool kept);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CKLabel* labelAt(const QPoint& point) const;
    void beginDrag(QWidget* window);
    void moveTo(const QPoint& mouse);
    // Ends the drag; the label keeps its place when kept, else it goes back where it was.
    void endDrag(bool kept);
    bool handleDragEvent(QEvent* event);

    CKLabelList* m_labels;
    int m_handleSize;
    COLORREF m_colour;
    // The label being dragged; it belongs to m_labels, which the drag never changes.
    CKLabel* m_label = nullptr;
    QPoint m_grabOffset;
    QPoint m_dragPosition;
    QPointer<QWidget> m_window;
    QPointer<LabelDragOverlay> m_overlay;
};
