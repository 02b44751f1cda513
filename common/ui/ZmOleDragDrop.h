#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QString>

class QMimeData;
class QWidget;

// Payload of "OLE_DragDrop_Drop": the format delivered, the window dropped on (null when none
// is known) and a copy of the data in that format, which the handler keeps.
struct tagDRAGDROP_DATA
{
    unsigned format = 0;
    QWidget* window = nullptr;
    QByteArray data;
};

// The start of a drag: the detection runs on the main window, whatever window asks.
class CZmOleDropSource
{
public:
    virtual ~CZmOleDropSource() = default;

    // Waits while the mouse button is held: true once the mouse has moved the application's
    // start-drag distance or stayed down for its start-drag time; false when the button is
    // released or Esc is pressed, and when there is no main window.
    virtual bool OnBeginDrag(QWidget* window);
};

// Accepts drops of data in formats registered by name (a format's name is its MIME type) and
// hands each drop to one handler window as "OLE_DragDrop_Drop".
class CZmOleDropTarget : public QObject
{
public:
    CZmOleDropTarget() = default;

    // Takes over the window's drag and drop events and lets it accept drops.
    bool Register(QWidget* window);
    void Revoke();

    // Accepts the format; its id is the process-wide one of that name (from 0xC000 on).
    void RegisterFormat(const QString& name);
    // The window that receives drops; none when null.
    void RegisterHandler(QObject* window);

    // Copy when the data offers a registered format, else ignore.
    virtual Qt::DropAction OnDragEnter(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keyState,
                                       const QPoint& point);
    virtual Qt::DropAction OnDragOver(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keyState,
                                      const QPoint& point);
    virtual void OnDragLeave(QWidget* window);
    // Sends the data of the first registered format that the data offers to the handler window
    // and answers true whether or not anyone received it; false when no format is offered.
    virtual bool OnDrop(QWidget* window, const QMimeData* data, Qt::DropAction dropEffect, const QPoint& point);

protected:
    Qt::DropAction GetDropEffect(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keyState,
                                 const QPoint& point);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The first accepted format that the data offers, 0 when none.
    unsigned OfferedFormat(const QMimeData* data) const;

    QList<unsigned> m_formats;
    QPointer<QObject> m_hHandlerWnd;
    QPointer<QWidget> m_hRegisteredWnd;
};
