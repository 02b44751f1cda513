/*
 * Keeps one scroll position and holds the scroll bar, the window's right margin and the painting
 * in step with it. The wheel, the bar and ScrollVAmount all end in setPosition, which clamps and
 * does nothing when the position stays the same. A new window or display size goes through
 * updateBar, which corrects the position before it refits the bar.
 */
#include "platform/controls/panes/ScrollHelper.h"

#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace {

constexpr int WheelNotch = 120;

} // namespace

CScrollHelper::CScrollHelper(QObject* parent)
    : QObject(parent)
{
}

CScrollHelper::~CScrollHelper()
{
    AttachWnd(nullptr);
}

void CScrollHelper::AttachWnd(QWidget* window)
{
    if (window == m_window)
        return;
    // A window already destroyed reads as null here and took the bar, its child, with it.
    if (m_window) {
        delete m_bar.data();
        m_window->setContentsMargins(m_windowMargins);
    }
    m_window = window;
    m_position = 0;
    m_wheelRest = 0;
    if (!m_window)
        return;
    // Saved before updateBar widens them; these are the margins that detaching restores.
    m_windowMargins = m_window->contentsMargins();
    m_bar = new QScrollBar(Qt::Vertical, m_window);
    m_bar->setSingleStep(LinePixels);
    connect(m_bar, &QScrollBar::valueChanged, this, &CScrollHelper::setPosition);
    updateBar();
    m_window->update();
}

void CScrollHelper::SetDisplaySize(int width, int height)
{
    m_display = QSize(std::max(0, width), std::max(0, height));
    updateBar();
}

int CScrollHelper::ScrollVAmount(int amount)
{
    // In 64 bits, so that a huge amount cannot overflow on its way into range.
    const long long wanted = static_cast<long long>(m_position) + amount;
    setPosition(static_cast<int>(std::clamp<long long>(wanted, 0, maximumPosition())));
    return m_position;
}

bool CScrollHelper::OnMouseWheel(QWheelEvent* event)
{
    if (event == nullptr)
        return false;
    event->accept();
    const int before = m_position;
    if (!event->pixelDelta().isNull()) {
        ScrollVAmount(-event->pixelDelta().y());
    } else {
        // Fine steps add up until they make a notch: three steps of 50 give 150, so one notch is
        // scrolled and 30 stays. The division rounds towards zero, so -150 leaves -30.
        m_wheelRest += event->angleDelta().y();
        const int notches = m_wheelRest / WheelNotch;
        m_wheelRest -= notches * WheelNotch;
        ScrollVAmount(-notches * QApplication::wheelScrollLines() * LinePixels);
    }
    return m_position != before;
}

void CScrollHelper::OnSize()
{
    updateBar();
}

int CScrollHelper::viewHeight() const
{
    return m_window ? m_window->height() : 0;
}

// Without a window there is no view to move.
int CScrollHelper::maximumPosition() const
{
    if (!m_window)
        return 0;
    return std::max(0, m_display.height() - viewHeight());
}

void CScrollHelper::setPosition(int position)
{
    position = std::clamp(position, 0, maximumPosition());
    if (position == m_position)
        return;
    // Stored before the bar is set: the bar's signal calls this method again, and the comparison
    // above ends that second call.
    m_position = position;
    if (m_bar)
        m_bar->setValue(m_position);
    if (m_window)
        m_window->update();
}

// Fits the bar to the window and the display, and the position to the new range.
void CScrollHelper::updateBar()
{
    // With a window 200 high and a display cut from 500 to 300, position 250 becomes 100.
    setPosition(m_position);
    if (!m_window || !m_bar)
        return;
    const int maximum = maximumPosition();
    const bool needed = maximum > 0;
    const int extent = m_window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_bar);
    {
        // The range shrinks before the value is read back: the bar clamps its value and signals.
        const QSignalBlocker quiet(m_bar);
        m_bar->setRange(0, maximum);
        m_bar->setPageStep(std::max(1, viewHeight()));
        m_bar->setValue(m_position);
    }
    m_bar->setGeometry(m_window->width() - extent, 0, extent, m_window->height());
    m_bar->setVisible(needed);
    // Starts from the saved margins, not the current ones, so that repeated calls do not add the
    // bar's width again.
    QMargins margins = m_windowMargins;
    if (needed)
        margins.setRight(margins.right() + extent);
    if (m_window->contentsMargins() != margins)
        m_window->setContentsMargins(margins);
}
