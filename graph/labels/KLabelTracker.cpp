#include "graph/labels/KLabelTracker.h"

#include "graph/labels/KLabel.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

namespace {

// The pixels that the outline of a label's box and its arrow to the tip may touch, with room
// for the arrowhead.
QRect outlineBounds(const QRect& box, const QPoint& tip)
{
    const int reach = LABEL_ARROW_WIDTH;
    return box.united(QRect(tip, tip)).adjusted(-reach, -reach, reach, reach);
}

} // namespace

// A transparent child over the whole window on which the outline of the dragged label is drawn
// at the place it would go, so that the graph below, the label included, stays as it was until
// the drag ends. It draws a copy of the label of its own and takes no mouse events.
class LabelDragOverlay : public QWidget
{
public:
    LabelDragOverlay(QWidget& window, const CKLabel& label)
        : QWidget(&window)
        , m_outline(label)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(window.rect());
        raise();
        show();
    }

    // Moves the outline's box to the corner; only the old and the new outline are drawn again.
    void moveOutline(const QPoint& corner)
    {
        const QPoint tip = m_outline.GetArrowPoint();
        const QRect before = outlineBounds(m_outline.GetBox(), tip);
        m_outline.SetPosition(corner);
        const QRect after = outlineBounds(QRect(corner, m_outline.GetBox().size()), tip);
        update(before.united(after));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(Qt::black, 1));
        m_outline.Draw(painter, true);
    }

private:
    CKLabel m_outline;
};

CKLabelTracker::CKLabelTracker(CKLabelList& labels, int handleSize, COLORREF colour)
    : m_labels(&labels)
    , m_handleSize(handleSize)
    , m_colour(colour)
{
}

CKLabelTracker::~CKLabelTracker()
{
    if (IsTracking()) {
        // Nobody is left to hear of the end.
        blockSignals(true);
        endDrag(false);
    }
}

void CKLabelTracker::DrawLabels(QPainter& painter)
{
    if (m_labels->IsEmpty())
        return;
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(controls::toQColor(m_colour));
    for (CKLabel* label = m_labels->GetHead(); label; label = label->GetNext())
        label->Draw(painter, false);
    painter.restore();
}

CKLabel* CKLabelTracker::labelAt(const QPoint& point) const
{
    // A label that was not drawn at the last paint is not where its old box says.
    for (CKLabel* label = m_labels->GetHead(); label; label = label->GetNext()) {
        if (label->IsVisible() && label->HitTest(point))
            return label;
    }
    return nullptr;
}

bool CKLabelTracker::IsTracking() const
{
    return m_label != nullptr;
}

bool CKLabelTracker::TrackAt(QWidget* window, int x, int y)
{
    if (!window || IsTracking())
        return false;
    const QPoint point(x, y);
    CKLabel* label = labelAt(point);
    if (!label)
        return false;
    if (QWidget::mouseGrabber())
        return true;

    m_label = label;
    m_grabOffset = point - label->GetBox().topLeft();
    m_dragPosition = label->GetPosition();
    beginDrag(window);
    return true;
}

void CKLabelTracker::beginDrag(QWidget* window)
{
    m_window = window;
    m_overlay = new LabelDragOverlay(*window, *m_label);
    QGuiApplication::setOverrideCursor(QCursor(Qt::SizeAllCursor));
    window->grabMouse();
    window->grabKeyboard();
    // The whole application's events are watched, so that a grab taken by another widget (which
    // then receives the mouse) ends the drag as well.
    qApp->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this] {
        if (IsTracking())
            endDrag(false);
    });
}

void CKLabelTracker::moveTo(const QPoint& mouse)
{
    m_dragPosition = mouse - m_grabOffset;
    if (m_overlay)
        m_overlay->moveOutline(m_dragPosition);
}

void CKLabelTracker::endDrag(bool kept)
{
    if (kept && m_labels->IndexOf(m_label) >= 0)
        m_label->SetPosition(m_dragPosition);
    m_label = nullptr;

    qApp->removeEventFilter(this);
    if (m_window) {
        disconnect(m_window, &QObject::destroyed, this, nullptr);
        m_window->releaseKeyboard();
        m_window->releaseMouse();
    }
    QGuiApplication::restoreOverrideCursor();
    // The overlay may be the receiver of the event that ended the drag: it goes once that event
    // has been delivered.
    if (m_overlay) {
        m_overlay->hide();
        m_overlay->deleteLater();
    }
    m_window = nullptr;
    emit dragFinished(kept);
}

bool CKLabelTracker::eventFilter(QObject* watched, QEvent* event)
{
    if (!IsTracking())
        return false;
    // The list may have been emptied or refilled while the drag ran (the labels arrive over the
    // bus): the label is gone, and so is the drag.
    if (m_labels->IndexOf(m_label) < 0 || !m_window || QWidget::mouseGrabber() != m_window) {
        endDrag(false);
        return false;
    }
    if (watched == m_window->window() && event->type() == QEvent::WindowDeactivate) {
        endDrag(false);
        return false;
    }
    if (watched != m_window)
        return false;
    return handleDragEvent(event);
}

bool CKLabelTracker::handleDragEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        moveTo(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            moveTo(mouse->position().toPoint());
            endDrag(true);
        }
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            endDrag(false);
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            endDrag(false);
        return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        return true;
    case QEvent::Hide:
        endDrag(false);
        return false;
    case QEvent::Resize:
        if (m_overlay)
            m_overlay->setGeometry(m_window->rect());
        return false;
    default:
        return false;
    }
}
