#include "app/shell/ScreenShot.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

CScreenShot::CScreenShot() = default;

CScreenShot::~CScreenShot() = default;

void CScreenShot::SetWindow(QWidget* window)
{
    m_window = window;
}

void CScreenShot::SetArea(const QRect& area)
{
    m_area = area;
}

void CScreenShot::Capture()
{
    if (!m_window)
        return;
    // The whole window stands in for an empty area at this capture only, so a window that grows
    // later is still copied whole.
    const QRect area = m_area.isEmpty() ? m_window->rect() : m_area;
    m_bitmap = m_window->grab(area);
}

bool CScreenShot::CopyToClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    if (m_bitmap.isNull())
        return false;
    clipboard->setImage(m_bitmap.toImage());
    m_bitmap = QPixmap();
    return !clipboard->image().isNull();
}
