/*
 * Ties a hidden window's life to a manager object, whichever of the two goes first. The window
 * passes its events and its destruction to the owner through a raw back pointer, while the manager
 * watches the window through a QPointer. The base destructor cuts the back pointer before deleting
 * the window.
 */
#include "common/ui/ZmBaseManager.h"

#include "common/bus/ZEMISend.h"

#include <QtCore/QEvent>

namespace {

constexpr int kManagerControlId = 1;

} // namespace

CZmManagerWindow::CZmManagerWindow(CZmBaseManager* owner, QWidget* parent)
    : QWidget(parent)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("ctl%1").arg(kManagerControlId));
    setGeometry(0, 0, 0, 0);
    // Explicitly hidden, so that showing the parent does not show it.
    hide();
}

CZmManagerWindow::~CZmManagerWindow()
{
    if (m_owner)
        m_owner->OnManagerWindowDestroyed();
}

void CZmManagerWindow::setVisible(bool visible)
{
    // A hidden manager stays hidden whoever asks to show it.
    if (visible && !m_showAllowed)
        return;
    QWidget::setVisible(visible);
}

bool CZmManagerWindow::event(QEvent* event)
{
    if (m_owner && m_owner->OnManagerWindowEvent(event))
        return true;
    return QWidget::event(event);
}

CZmBaseManager::CZmBaseManager() = default;

CZmBaseManager::~CZmBaseManager()
{
    // Only the base is left: the window must not call back into the derived part.
    if (m_window)
        m_window->m_owner = nullptr;
    delete m_window.data();
}

bool CZmBaseManager::OnCreateManager()
{
    return true;
}

bool CZmBaseManager::OnDestroyManager()
{
    return true;
}

bool CZmBaseManager::CreateManager(QWidget* parent)
{
    if (parent == nullptr)
        parent = qobject_cast<QWidget*>(ZEMIGetMainWnd());
    // A second call while the window lives fails and leaves that window as it is.
    if (parent == nullptr || m_window)
        return false;
    m_window = new CZmManagerWindow(this, parent);
    // The permission is in place before the hook runs, so the hook may already show the window.
    m_window->m_showAllowed = m_bVisible;
    return OnCreateManager();
}

bool CZmBaseManager::DestroyManager()
{
    // The hook is asked first, even when no window exists.
    if (!OnDestroyManager())
        return false;
    if (m_window == nullptr)
        return false;
    DestroyManagerWindow();
    return true;
}

void CZmBaseManager::SetVisible(bool visible)
{
    m_bVisible = visible;
    if (m_window == nullptr)
        return;
    // The permission must change before the call below, or showing would be swallowed by the
    // window's own setVisible.
    m_window->m_showAllowed = visible;
    m_window->setVisible(visible);
}

bool CZmBaseManager::OnManagerWindowEvent(QEvent*)
{
    return false;
}

void CZmBaseManager::OnManagerWindowDestroyed()
{
}

void CZmBaseManager::DestroyManagerWindow()
{
    delete m_window.data();
}
