#pragma once

#include <QtCore/QMargins>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSize>

class QScrollBar;
class QWheelEvent;
class QWidget;

// Vertical scrolling by pixels for a window that paints a display taller than itself (the
// legend list, say). The window paints its display shifted up by GetScrollPos(); the helper
// keeps that position within 0 .. display height - window height and repaints the window when it
// changes.
//
// Attached to a window, the helper puts a vertical scroll bar at the window's right edge, shown
// while the display is taller than the window, and widens the window's right contents margin by
// the bar's width meanwhile, so that the window's contentsRect() is the area to paint in. The
// bar scrolls through the helper. The window forwards the rest: its wheel events to
// OnMouseWheel, its size events to OnSize.
//
// A wheel notch (120 eighths of a degree) scrolls QApplication::wheelScrollLines() lines of
// 20 pixels; a wheel that reports pixels scrolls by those.
class CScrollHelper : public QObject
{
    Q_OBJECT

public:
    static constexpr int LinePixels = 20;

    explicit CScrollHelper(QObject* parent = nullptr);
    // Takes its scroll bar away from a window that outlives it.
    ~CScrollHelper() override;

    // Null detaches. The position goes back to 0.
    void AttachWnd(QWidget* window);
    QWidget* GetAttachedWnd() const { return m_window; }

    // The size of what the window paints; only the height scrolls. Negative sizes count as 0.
    void SetDisplaySize(int width, int height);
    QSize GetDisplaySize() const { return m_display; }

    int GetScrollPos() const { return m_position; }
    // Scrolls by amount pixels (positive: the display moves up, later rows come into view),
    // kept within range; answers the new position.
    int ScrollVAmount(int amount);

    // The window's forwarded events. OnMouseWheel accepts the event and answers whether the
    // position changed.
    bool OnMouseWheel(QWheelEvent* event);
    void OnSize();

private:
    int viewHeight() const;
    int maximumPosition() const;
    void setPosition(int position);
    void updateBar();

    QPointer<QWidget> m_window;
    QPointer<QScrollBar> m_bar;
    // The window's own right margin, which the bar's width is added to while the bar shows.
    QMargins m_windowMargins;
    QSize m_display;
    int m_position = 0;
    // Eighths of a degree of a fine wheel not yet worth a whole line.
    int m_wheelRest = 0;
};
