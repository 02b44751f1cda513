#pragma once

#include "platform/controls/dialogs/LayoutDialog.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

class QPushButton;
class QTabWidget;

// A page of a layout property sheet: a layout dialog that lives as a child of the sheet's tabs.
// Its tab shows its window title. It initialises when it is first activated; Enter and Escape go
// to the sheet.
class LYTLayoutPropertyPage : public LYTLayoutDialog
{
    Q_OBJECT

public:
    explicit LYTLayoutPropertyPage(int templateId, QWidget* parent = nullptr, const QString& layoutName = QString(),
                                   bool sizeGrip = false);
};

// A layout dialog whose pages sit in tabs above OK and Cancel. The sheet never owns its pages:
// they outlive it, so a caller can still read them after the sheet is gone.
class LYTLayoutPropertySheet : public LYTLayoutDialog
{
    Q_OBJECT

public:
    explicit LYTLayoutPropertySheet(const QString& caption, QWidget* parent = nullptr, int startPage = 0,
                                    const QString& layoutName = QString(), bool sizeGrip = false);
    ~LYTLayoutPropertySheet() override;

    void AddPage(LYTLayoutPropertyPage* page);
    int GetPageCount() const;
    LYTLayoutPropertyPage* GetPage(int index) const;
    // -1 when the page is not in the sheet.
    int GetPageIndex(const LYTLayoutPropertyPage* page) const;
    LYTLayoutPropertyPage* GetActivePage() const;
    // Before the sheet is initialised: the page it will open on.
    int GetActiveIndex() const;
    // False for an index or page that is not in the sheet.
    bool SetActivePage(int index);
    bool SetActivePage(LYTLayoutPropertyPage* page);
    QTabWidget* GetTabControl() const { return m_tabs; }

protected:
    bool OnInitDialog() override;

private:
    QTabWidget* m_tabs;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QList<QPointer<LYTLayoutPropertyPage>> m_pages;
    int m_startPage;
};
