#pragma once

#include <QtWidgets/QWidget>

class CMeasLegendItem;

// The small frameless window that follows the mouse while a sweep row is dragged in the legend:
// it shows the row as the legend draws it. It takes no input and never takes the focus. The
// legend that owns the dragged row destroys the window before the row can go.
class CKDragMeasItemWnd : public QWidget
{
public:
    CKDragMeasItemWnd(CMeasLegendItem* sweep, const QFont& font);

    CMeasLegendItem* GetSweep() const { return m_sweep; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CMeasLegendItem* m_sweep;
};
