/*
 * Builds a dialog of tabs above OK and Cancel and lends the caller's pages to it. AddPage enters a
 * page in m_pages, from which the destructor gives it back, and in the tab widget, whose order the
 * index methods use. Until the sheet is initialised the active page is just the number in
 * m_startPage; OnInitDialog turns it into the current tab and then builds the layout.
 */
#include "platform/controls/dialogs/LayoutPropertySheet.h"
#include "platform/ControlIds.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

LYTLayoutPropertyPage::LYTLayoutPropertyPage(int templateId, QWidget* parent, const QString& layoutName, bool sizeGrip)
    : LYTLayoutDialog(templateId, parent, layoutName, sizeGrip)
{
    setWindowFlags(Qt::Widget);
    setSizeGripEnabled(false);
}

LYTLayoutPropertySheet::LYTLayoutPropertySheet(const QString& caption, QWidget* parent, int startPage,
                                               const QString& layoutName, bool sizeGrip)
    : LYTLayoutDialog(0, parent, layoutName, sizeGrip)
    , m_tabs(new QTabWidget(this))
    , m_ok(new QPushButton(tr("OK"), this))
    , m_cancel(new QPushButton(tr("Cancel"), this))
    , m_startPage(startPage)
{
    setWindowTitle(caption);
    m_ok->setObjectName(platform::controlName(IDOK));
    m_cancel->setObjectName(platform::controlName(IDCANCEL));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(400, 320);
}

LYTLayoutPropertySheet::~LYTLayoutPropertySheet()
{
    // The pages belong to the caller: take them out before the tabs delete their children.
    for (const QPointer<LYTLayoutPropertyPage>& page : m_pages) {
        // A page that the caller deleted earlier has left a null QPointer here.
        if (!page.isNull()) {
            m_tabs->removeTab(m_tabs->indexOf(page));
            // removeTab does not change the page's parent, so without this the page would still be
            // deleted along with the tabs.
            page->setParent(nullptr);
        }
    }
}

void LYTLayoutPropertySheet::AddPage(LYTLayoutPropertyPage* page)
{
    // A page already in the tabs is ignored like a null one, so m_pages holds each page once.
    if (page == nullptr || GetPageIndex(page) >= 0)
        return;
    m_pages.append(page);
    m_tabs->addTab(page, page->windowTitle());
}

int LYTLayoutPropertySheet::GetPageCount() const
{
    return m_tabs->count();
}

LYTLayoutPropertyPage* LYTLayoutPropertySheet::GetPage(int index) const
{
    // An index out of range gives a null widget, and the cast passes the null on.
    return qobject_cast<LYTLayoutPropertyPage*>(m_tabs->widget(index));
}

int LYTLayoutPropertySheet::GetPageIndex(const LYTLayoutPropertyPage* page) const
{
    return page == nullptr ? -1 : m_tabs->indexOf(const_cast<LYTLayoutPropertyPage*>(page));
}

LYTLayoutPropertyPage* LYTLayoutPropertySheet::GetActivePage() const
{
    return GetPage(GetActiveIndex());
}

int LYTLayoutPropertySheet::GetActiveIndex() const
{
    return IsInitialised() ? m_tabs->currentIndex() : m_startPage;
}

bool LYTLayoutPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return false;
    if (IsInitialised())
        m_tabs->setCurrentIndex(index);
    else
        m_startPage = index;
    return true;
}

bool LYTLayoutPropertySheet::SetActivePage(LYTLayoutPropertyPage* page)
{
    // A page that is not in the sheet becomes index -1, which the other overload refuses.
    return SetActivePage(GetPageIndex(page));
}

bool LYTLayoutPropertySheet::OnInitDialog()
{
    LYTLayoutDialog::OnInitDialog();
    // The constructor takes any start page, so the range is checked here: with two pages and a
    // start page of 5, the tabs keep their own current page.
    if (m_startPage >= 0 && m_startPage < GetPageCount())
        m_tabs->setCurrentIndex(m_startPage);
    CreateRoot(lyt::VERTICAL, 7, 7) << item(m_tabs, lyt::GREEDY)
                                   << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
                                       << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE)
                                       << item(m_cancel, lyt::NORESIZE));
    // Needs the root built above, from which it takes the dialog's minimum size.
    UpdateLayout();
    return true;
}
