#include "app/shell/tabs/NameplateTab.h"

#include "app/setup/nameplate/NameplateForm.h"
#include "app/setup/nameplate/NameplateTemplate.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/LegendRecords.h"
#include "common/settings/Gettext.h"
#include "platform/ControlIds.h"

// The selection is taken at priority 1, as the main dialog asks for its nameplate page, so the
// page follows the legend before the other listeners act on the new file.
ZEMI_BEGIN_SUBMAP(CNameplateTab)
    ZEMI_ON_MESSAGE(message::kGraphFileSelected, 1, OnFileSelected)
    ZEMI_ON_MESSAGE(message::kZemiCloseFile, 0, OnCloseFile)
ZEMI_END_SUBMAP()

namespace {
constexpr int kNameplateBorder = 5;
constexpr int kNameplateFontPoints = 17;
} // namespace

CNameplateTab::CNameplateTab(QWidget* parent)
    : DataClientWindow<CTabPageSSL>(kNameplateTabTemplate, parent)
    , m_font(QStringLiteral("Arial"), kNameplateFontPoints)
    , m_layout(this)
{
    OnInitDialog();
}

void CNameplateTab::OnInitDialog()
{
    CreateNameplateControls(this);
    m_objectTemperatureLabel = findChild<QLabel*>(platform::controlName(kObjectTemperatureLabelId));

    CPane root = m_layout.CreateRoot(lyt::VERTICAL, kNameplateBorder);
    BuildNameplateLayout(m_layout, root);
    m_layout.UpdateLayout();
    SetNameplateEditable(this, false);
    CGettext::Get()->TranslateWnd(this, true);
    if (m_objectTemperatureLabel)
        m_objectTemperatureLabel->setText(CGettext::Get()->Translate("Object temp. (°C):"));
}

bool CNameplateTab::AttachToBus()
{
    if (!AttachDataManager(this))
        return false;
    // Named by the main dialog; the page has no use for it, so it finds no entry.
    ZEMIBusUse dm(GetBusGuard());
    if (dm)
        dm->Subscribe(QString::fromLatin1(message::kGraphSweepSelected), this, 1);
    return true;
}

void CNameplateTab::OnFileSelected(IZEMIDataItem* item)
{
    const auto* selection = item ? static_cast<const tagFILESELECTED_DATA*>(item->GetData()) : nullptr;
    if (selection == nullptr)
        return;
    if (selection->path.isEmpty()) {
        clearForm();
        return;
    }
    m_shownFileId = selection->fileId;
    // Paths are compared as spelled: two files may differ in case only.
    if (selection->path == m_shownFile)
        return;
    showFile(selection->fileId, selection->path);
}

void CNameplateTab::OnCloseFile(IZEMIDataItem* item)
{
    const auto* fileId = item ? static_cast<const QString*>(item->GetData()) : nullptr;
    if (fileId == nullptr || fileId->isEmpty() || m_shownFile.isEmpty())
        return;
    // Only the file shown takes its nameplate with it.
    if (*fileId == m_shownFileId)
        clearForm();
}

void CNameplateTab::ReloadNameplate()
{
    if (!m_shownFile.isEmpty())
        LoadNameplateControls(this, GetBusGuard(), m_shownFileId, m_font);
}

void CNameplateTab::showFile(const QString& fileId, const QString& path)
{
    m_shownFileId = fileId;
    m_shownFile = path;
    // The file store knows the file by the legend's id of it.
    LoadNameplateControls(this, GetBusGuard(), fileId, m_font);
    UpdateNameplatePowerUnit(this);
}

void CNameplateTab::clearForm()
{
    m_shownFile.clear();
    m_shownFileId.clear();
    ClearNameplateControls(this);
}

void CNameplateTab::resizeEvent(QResizeEvent* event)
{
    DataClientWindow<CTabPageSSL>::resizeEvent(event);
    m_layout.UpdateLayout();
}
