#include "app/setup/newtest/TemplateSheet.h"

#include "common/settings/Gettext.h"

CTemplateSheet::CTemplateSheet(const QString& caption, QWidget* parent, int startPage, const QString& layoutName,
                               bool sizeGrip)
    : LYTLayoutPropertySheet(caption, parent, startPage, layoutName, sizeGrip)
    , m_selectedPage(startPage)
{
}

bool CTemplateSheet::OnInitDialog()
{
    LYTLayoutPropertySheet::OnInitDialog();
    CGettext::Get()->TranslateWnd(this, true);

    // A page initialises when first activated; the command reads every page after the run,
    // also those the user never opened.
    const int remembered = GetActiveIndex();
    for (int index = 0; index < GetPageCount(); ++index) {
        SetActivePage(index);
        if (LYTLayoutPropertyPage* page = GetPage(index))
            page->Create();
    }
    SetActivePage(remembered);
    return true;
}

void CTemplateSheet::OnDestroy()
{
    m_selectedPage = GetActiveIndex();
    LYTLayoutPropertySheet::OnDestroy();
}
