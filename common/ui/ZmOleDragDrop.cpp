/*
 * Detects the start of a drag and takes drops on one registered window. The source side runs a
 * nested event loop that ends on movement, a timeout, button release or Esc. The target side
 * filters the window's drag events, asks the virtual handlers for an answer and sends the dropped
 * bytes to the handler object. Both adding and matching formats go through a process-wide table
 * that turns names into ids and back.
 */
#include "common/ui/ZmOleDragDrop.h"

#include "common/bus/ZEMISend.h"

#include <QtCore/QEventLoop>
#include <QtCore/QHash>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <mutex>

namespace {

// Format ids are shared by the whole process, one per name, as the operating system's clipboard
// formats are.
class DropFormats
{
public:
    static DropFormats& instance()
    {
        static DropFormats formats;
        return formats;
    }

    unsigned idOf(const QString& name)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_ids.constFind(name);
        if (it != m_ids.constEnd())
            return it.value();
        // Ids follow the order of first registration: the first name gets 0xC000, the second
        // 0xC001. Names are never removed, so an id stays a valid index into the list.
        const unsigned id = kFirstId + static_cast<unsigned>(m_names.size());
        m_ids.insert(name, id);
        m_names.append(name);
        return id;
    }

    QString nameOf(unsigned id)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // An id below the first one gives a negative index and so an empty name.
        const qsizetype index = static_cast<qsizetype>(id) - kFirstId;
        return index >= 0 && index < m_names.size() ? m_names.at(index) : QString();
    }

private:
    static constexpr unsigned kFirstId = 0xC000;

    std::mutex m_lock;
    QHash<QString, unsigned> m_ids;
    QStringList m_names;
};

// Watches the mouse and Esc while the button is held and ends its loop with the answer.
class DragDetector : public QObject
{
public:
    explicit DragDetector(QWidget* window)
        : m_window(window)
        , m_start(QCursor::pos())
    {
    }

    bool run()
    {
        QTimer timer;
        timer.setSingleShot(true);
        // Holding the button long enough counts as a drag even without movement; exit code 1 means
        // drag, 0 means none.
        QObject::connect(&timer, &QTimer::timeout, &m_loop, [this] { m_loop.exit(1); });
        timer.start(QApplication::startDragTime());
        // The filter sits on the application to see events whatever object they go to, and the
        // grab brings in mouse moves from outside the window. Both are undone after the loop.
        qApp->installEventFilter(this);
        m_window->grabMouse();
        const bool dragging = m_loop.exec() == 1;
        m_window->releaseMouse();
        qApp->removeEventFilter(this);
        return dragging;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const QPoint moved = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_start;
            // The distance is the sum of both axes: with a start distance of 10, moving 6 right
            // and 4 down is enough.
            if (moved.manhattanLength() >= QApplication::startDragDistance())
                m_loop.exit(1);
            return true;
        }
        case QEvent::MouseButtonRelease:
            m_loop.exit(0);
            return true;
        case QEvent::KeyPress:
            // Other keys pass on to their receiver; Esc is swallowed.
            if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
                return false;
            m_loop.exit(0);
            return true;
        default:
            return false;
        }
    }

private:
    QWidget* m_window;
    QPoint m_start;
    QEventLoop m_loop;
};

} // namespace

bool CZmOleDropSource::OnBeginDrag(QWidget*)
{
    auto* mainWindow = qobject_cast<QWidget*>(ZEMIGetMainWnd());
    if (mainWindow == nullptr)
        return false;
    return DragDetector(mainWindow).run();
}

bool CZmOleDropTarget::Register(QWidget* window)
{
    if (window == nullptr)
        return false;
    // One target serves one window, so the earlier window is released first. A null window fails
    // above and keeps the earlier registration.
    Revoke();
    m_hRegisteredWnd = window;
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    return true;
}

void CZmOleDropTarget::Revoke()
{
    if (m_hRegisteredWnd) {
        m_hRegisteredWnd->removeEventFilter(this);
        m_hRegisteredWnd->setAcceptDrops(false);
    }
    m_hRegisteredWnd = nullptr;
}

void CZmOleDropTarget::RegisterFormat(const QString& name)
{
    // The order of registration is the order of preference when data offers several formats.
    m_formats.append(DropFormats::instance().idOf(name));
}

void CZmOleDropTarget::RegisterHandler(QObject* window)
{
    m_hHandlerWnd = window;
}

Qt::DropAction CZmOleDropTarget::OnDragEnter(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keyState,
                                             const QPoint& point)
{
    return GetDropEffect(window, data, keyState, point);
}

Qt::DropAction CZmOleDropTarget::OnDragOver(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keyState,
                                            const QPoint& point)
{
    return GetDropEffect(window, data, keyState, point);
}

void CZmOleDropTarget::OnDragLeave(QWidget*)
{
}

bool CZmOleDropTarget::OnDrop(QWidget* window, const QMimeData* data, Qt::DropAction, const QPoint&)
{
    const unsigned format = OfferedFormat(data);
    if (format == 0)
        return false;
    // The record lives on this stack frame, so the pointer sent below is good only until this
    // method returns.
    tagDRAGDROP_DATA record{format, window, data->data(DropFormats::instance().nameOf(format))};
    if (m_hHandlerWnd)
        ZEMISendSingleMessage(m_hHandlerWnd, "OLE_DragDrop_Drop", &record);
    return true;
}

Qt::DropAction CZmOleDropTarget::GetDropEffect(QWidget*, const QMimeData* data, Qt::KeyboardModifiers,
                                               const QPoint&)
{
    return OfferedFormat(data) != 0 ? Qt::CopyAction : Qt::IgnoreAction;
}

unsigned CZmOleDropTarget::OfferedFormat(const QMimeData* data) const
{
    if (data == nullptr)
        return 0;
    for (unsigned format : m_formats) {
        if (data->hasFormat(DropFormats::instance().nameOf(format)))
            return format;
    }
    // Zero can stand for no format because real ids start at 0xC000.
    return 0;
}

bool CZmOleDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_hRegisteredWnd)
        return false;
    QWidget* window = m_hRegisteredWnd;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Enter events derive from move events, so one cast serves both.
        auto* move = static_cast<QDragMoveEvent*>(event);
        const Qt::DropAction effect = event->type() == QEvent::DragEnter
            ? OnDragEnter(window, move->mimeData(), move->modifiers(), move->position().toPoint())
            : OnDragOver(window, move->mimeData(), move->modifiers(), move->position().toPoint());
        if (effect == Qt::IgnoreAction) {
            // The refusal is recorded in the event, while returning true below still keeps the
            // window's own handler from seeing it.
            move->ignore();
        } else {
            move->setDropAction(effect);
            move->accept();
        }
        return true;
    }
    case QEvent::DragLeave:
        OnDragLeave(window);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (OnDrop(window, drop->mimeData(), drop->dropAction(), drop->position().toPoint())) {
            // Copy is set whatever action was proposed, so a source that offered a move is not
            // told to remove its data.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}
