/*
 * Passes the template on to the tab page and supplies an empty line name as the default.
 */
#include "app/shell/tabs/BaseViewTab.h"

CBaseViewTab::CBaseViewTab(int templateId, QWidget* parent)
    : CTabPageSSL(templateId, parent)
{
}

QString CBaseViewTab::GetLineName(int)
{
    return QString();
}
