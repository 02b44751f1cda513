#pragma once

#include <QtWidgets/QWidget>

#include <climits>

// Sent (at once, same thread) to the splitter's parent when a drag of the bar ends somewhere
// else than it began: wParam = the splitter's control id (the number in its objectName
// "ctl<id>", 0 without one), lParam = the signed offset in pixels the bar moved (right or down is
// positive). The parent moves the windows beside the bar, with ChangeWidth and ChangePos.
constexpr unsigned WM_KSPLITTER_MOVED = 0x401;

// The movable bar between two windows of a dialog. The user drags it with the left button; the
// bar follows the mouse within its range and reports the whole move once, when the button is
// released.
//
// The range (`SetRange`) bounds the bar's position in its parent's coordinates: the left edge of
// a vertical bar, the top edge of a horizontal one. Until a range is set the bar stays at or
// right of (below) the parent's origin. When the range is inverted (a parent too small for the
// windows' minimum sizes) the minimum wins.
class CDlgKSplitterWnd : public QWidget
{
    Q_OBJECT

public:
    enum Style {
        StyleVertical = 1,   // an upright bar between a left and a right window; moves sideways
        StyleHorizontal = 2, // a lying bar between an upper and a lower window; moves up and down
    };

    explicit CDlgKSplitterWnd(QWidget* parent = nullptr);

    // Any style other than StyleHorizontal counts as StyleVertical.
    void SetStyle(int style);
    int GetStyle() const { return m_style; }
    void SetRange(int minimum, int maximum);
    int GetRangeMinimum() const { return m_minimum; }
    int GetRangeMaximum() const { return m_maximum; }

    // The operations a parent applies to the windows beside the bar. ChangeWidth widens the
    // window by delta (narrows it when negative), keeping its left edge; ChangeHeight likewise
    // keeps its top edge. ChangePos moves the window by (dx, dy), keeping its size. A null
    // window is left alone; a size never goes below zero.
    static void ChangeWidth(QWidget* window, int delta);
    static void ChangeHeight(QWidget* window, int delta);
    static void ChangePos(QWidget* window, int dx, int dy = 0);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool isVertical() const { return m_style != StyleHorizontal; }
    int position() const;
    void moveTo(int position);
    int keptInRange(int position) const;
    int alongBar(const QPointF& globalPoint) const;

    int m_style = StyleVertical;
    int m_minimum = 0;
    int m_maximum = INT_MAX;
    bool m_dragging = false;
    int m_startPosition = 0;
    int m_startMouse = 0;
};
