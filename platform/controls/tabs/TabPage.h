#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class CTabCtrlSSL;

// A page of a tab control: a plain widget that a derived page fills with its controls. The
// template id names the page's dialog layout; the page keeps it for the code that builds it.
class CTabPageSSL : public QWidget
{
    Q_OBJECT

public:
    explicit CTabPageSSL(int templateId, QWidget* parent = nullptr);

    int GetTemplateId() const { return m_templateId; }

private:
    int m_templateId;
};

// The window a tab control's pages live in. Binding a tab control makes this window its output
// window; in the control's DrawAll mode the workspace draws the control's page frame around the
// pages and keeps them inside it. A workspace that dies before its control hands the pages back
// to the control first, so that it never deletes a borrowed page.
class CTabWorkspace : public QWidget
{
    Q_OBJECT

public:
    explicit CTabWorkspace(QWidget* parent = nullptr);
    ~CTabWorkspace() override;

    // Null unbinds; the control's pages then go back to its own page area.
    void SetTabCtrl(CTabCtrlSSL* tabCtrl);
    CTabCtrlSSL* GetTabCtrl() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followLook();

    QPointer<CTabCtrlSSL> m_tabCtrl;
    QMetaObject::Connection m_lookConnection;
};
