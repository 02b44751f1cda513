#pragma once

#include <QtCore/QBasicTimer>
#include <QtWidgets/QWidget>

class CMeasLegendItem;

// The small frameless window that follows the mouse while a sweep row is dragged in the legend:
// it shows the row as the legend draws it. It takes no input and never takes the focus. The
// legend that owns the dragged row destroys the window before the row can go.
class CKDragMeasItemWnd : public QWidget
{
public:
    // A 100 ms timer keeps running while the window lives; it changes nothing.
    static constexpr int kTimerMs = 100;

    CKDragMeasItemWnd(CMeasLegendItem* sweep, const QFont& font);

    CMeasLegendItem* GetSweep() const { return m_sweep; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    CMeasLegendItem* m_sweep;
    QBasicTimer m_timer;
};
