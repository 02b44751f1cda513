/*
 * Supplies the defaults a new-test page keeps when it overrides nothing: loading, saving and
 * validating succeed, no test is written and no source file is reported. The nameplate step and
 * the page's messages share the stored bus. The file id must be set before EditNameplate, which
 * passes it to the dialog.
 */
#include "app/setup/newtest/BaseTpl.h"

#include "app/setup/nameplate/NamePlateDlg.h"
#include "app/setup/nameplate/NameplateForm.h"
#include "common/files/ZEMIPaths.h"
#include "common/messages/PropertyMessages.h"
#include "common/messages/ZemiMessages.h"
#include "platform/controls/dialogs/LayoutPropertySheet.h"

#include <QtWidgets/QTabWidget>

CBaseTpl::CBaseTpl() = default;

CBaseTpl::~CBaseTpl() = default;

QString CBaseTpl::CreateTest()
{
    return QString();
}

bool CBaseTpl::LoadSettings()
{
    return true;
}

bool CBaseTpl::SaveSettings()
{
    return true;
}

bool CBaseTpl::Validate()
{
    return true;
}

bool CBaseTpl::EditNameplate()
{
    if (!m_askNameplate)
        return true;
    CNamePlateDlg dialog;
    dialog.SetDataManager(m_dataManager);
    dialog.SetFileId(m_fileId);
    // Only an accepted dialog replaces the file name proposal; after a cancel the earlier one
    // stays.
    if (dialog.DoModal() != LYTLayoutDialog::IDOK)
        return false;
    m_fileNameProposal = dialog.GetProposedFileName();
    return true;
}

bool CBaseTpl::FocusTab()
{
    SendToDataManager(message::kAppFocusTab, &m_focusTab);
    return true;
}

QString CBaseTpl::GetDocumentsFolder()
{
    return ZmGetZemiDocumentsPath();
}

bool CBaseTpl::HasSourceFile()
{
    return false;
}

QString CBaseTpl::GetSourceFile()
{
    return QString();
}

void CBaseTpl::SetDataManager(std::shared_ptr<ZEMIBusGuard> dataManager)
{
    m_dataManager = std::move(dataManager);
}

void CBaseTpl::SetFileId(const QString& fileId)
{
    m_fileId = fileId;
}

void CBaseTpl::SetTabCaption(const QString& caption)
{
    // This is a sideways cast to the other base of the same object, so it yields null unless the
    // concrete page derives from both.
    auto* page = dynamic_cast<LYTLayoutPropertyPage*>(this);
    if (page == nullptr)
        return;
    // The page sits in the sheet's tabs, some levels below the sheet itself.
    for (QWidget* parent = page->parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
        if (auto* sheet = qobject_cast<LYTLayoutPropertySheet*>(parent)) {
            const int index = sheet->GetPageIndex(page);
            if (index >= 0 && sheet->GetTabControl() != nullptr)
                sheet->GetTabControl()->setTabText(index, caption);
            return;
        }
    }
}

void CBaseTpl::SendToDataManager(const char* name, void* record) const
{
    SendToFileStore(m_dataManager, name, record);
}

void CBaseTpl::EditTestProperties(QList<tagDECLARATION_DATA>& declarations, QStringList& names,
                                  QStringList& values) const
{
    tagPROPERTYEDIT_DATA edit;
    // The declarations go by pointer, so additions reach the caller's list directly, while names
    // and values travel in the record and have to be taken back after the call.
    edit.declarations = &declarations;
    edit.names = names;
    edit.values = values;
    SendToDataManager(message::kPropertyChangeDefinedProperties, &edit);
    names = edit.names;
    values = edit.values;
}
