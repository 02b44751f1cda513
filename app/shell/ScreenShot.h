#pragma once

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

// Copies a window, or a part of it, to the clipboard as a picture.
class CScreenShot
{
public:
    CScreenShot();
    virtual ~CScreenShot();

    // The window to copy; borrowed, and forgotten by itself when the window goes.
    void SetWindow(QWidget* window);
    // The part to copy, in the window's own coordinates; an empty rectangle (all coordinates
    // zero included) stands for the whole window.
    void SetArea(const QRect& area);

    // Takes a picture of the area as the window draws it now, replacing the previous one.
    // Does nothing without a window.
    virtual void Capture();

    // Empties the clipboard and puts the last captured picture on it; false when there is no
    // picture to put (the clipboard is then left empty) or the clipboard did not take it. The
    // picture is the clipboard's from then on: the next copy needs a new capture.
    bool CopyToClipboard();

private:
    QPointer<QWidget> m_window;
    QRect m_area;
    QPixmap m_bitmap;
};
