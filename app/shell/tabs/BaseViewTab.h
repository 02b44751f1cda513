#pragma once

#include "common/ui/ViewTabInterface.h"
#include "platform/controls/tabs/TabPage.h"

#include <QtCore/QString>

// A page of the main dialog's tab control that shows a view: a tab page driven through IBaseTab.
class CBaseViewTab : public CTabPageSSL, public IBaseTab
{
public:
    CBaseViewTab(int templateId, QWidget* parent);

    // The name of the preset line last applied to the graph at the index; empty when none.
    virtual QString GetLineName(int index);
};
