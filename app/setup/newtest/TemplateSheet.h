#pragma once

#include "platform/controls/dialogs/LayoutPropertySheet.h"

// The sheet "Measurement type" of the new-test command. Every page is initialised once before
// the sheet shows, so that the command may drive any page after the run; the page that was
// active when the window ended is the selected page.
class CTemplateSheet : public LYTLayoutPropertySheet
{
    Q_OBJECT

public:
    CTemplateSheet(const QString& caption, QWidget* parent, int startPage, const QString& layoutName,
                   bool sizeGrip);

    // The start page until the window ends, then the page that was active.
    int GetSelectedPage() const { return m_selectedPage; }

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    int m_selectedPage;
};
