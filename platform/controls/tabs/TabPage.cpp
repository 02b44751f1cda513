#include "platform/controls/tabs/TabPage.h"

#include "platform/controls/tabs/TabCtrl.h"

#include <QtGui/QPainter>

CTabPageSSL::CTabPageSSL(int templateId, QWidget* parent)
    : QWidget(parent)
    , m_templateId(templateId)
{
    // A page covers what lies under it in its host, as a dialog page does.
    setAutoFillBackground(true);
}

CTabWorkspace::CTabWorkspace(QWidget* parent)
    : QWidget(parent)
{
}

CTabWorkspace::~CTabWorkspace()
{
    SetTabCtrl(nullptr);
}

void CTabWorkspace::SetTabCtrl(CTabCtrlSSL* tabCtrl)
{
    if (m_tabCtrl == tabCtrl)
        return;
    disconnect(m_lookConnection);
    if (m_tabCtrl && m_tabCtrl->GetOutputWnd() == this)
        m_tabCtrl->SetOutputWnd(nullptr);
    m_tabCtrl = tabCtrl;
    if (m_tabCtrl) {
        m_tabCtrl->SetOutputWnd(this);
        m_lookConnection = connect(m_tabCtrl, &CBaseTabCtrl::lookChanged, this, &CTabWorkspace::followLook);
    }
    followLook();
}

CTabCtrlSSL* CTabWorkspace::GetTabCtrl() const
{
    return m_tabCtrl;
}

// The pages sit inside the control's frame; a change of margins refits them.
void CTabWorkspace::followLook()
{
    const int frame = m_tabCtrl ? m_tabCtrl->PageFrameWidth() : 0;
    setContentsMargins(frame, frame, frame, frame);
    update();
}

void CTabWorkspace::paintEvent(QPaintEvent*)
{
    if (!m_tabCtrl)
        return;
    QPainter painter(this);
    m_tabCtrl->DrawPageFrame(painter, rect());
}
