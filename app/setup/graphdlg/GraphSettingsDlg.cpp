/*
 * Runs a tabbed dialog that edits the axis presets of several view tabs, one page per tab.
 * BuildPages makes the pages from the caller's list inside a config read bracket, then has the
 * host capture its ranges before the pages show their values. Saving goes the other way: each page
 * checks and stores itself, the host reloads and captures, and the pages refresh. Frequency
 * changes travel from a page through its sink to SyncFrequencyAxis and on to the pages.
 * RemovePages takes everything down, so that the next showing starts from the list as it is then.
 */
#include "app/setup/graphdlg/GraphSettingsDlg.h"

#include "common/settings/Gettext.h"
#include "config/ZemiConfig.h"
#include "platform/ControlIds.h"
#include "platform/Prompt.h"
#include "platform/controls/tabs/TabCtrl.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

namespace {

constexpr int kSettingsTabStripHeight = 26;
const QString kSameFrequencySection = QStringLiteral("GraphSettings");
const QString kSameFrequencyKey = QStringLiteral("SameFreq");

} // namespace

CGraphSettingsDlg::CGraphSettingsDlg(QWidget* parent)
    : CZmDialog(kTemplateId, parent, QStringLiteral("GraphSettingsDlg"))
    , m_workspace(platform::withControlId(new CTabWorkspace(this), kWorkspace))
    , m_tabCtrl(platform::withControlId(new CTabCtrlSSL(this), kTabCtrl))
    , m_sameFrequency(platform::withControlId(
          new QCheckBox(QStringLiteral("Keep the frequency axis the same on all tabs"), this), kSameFrequency))
    , m_ok(platform::withControlId(new QPushButton(QStringLiteral("OK"), this), IDOK))
    , m_apply(platform::withControlId(new QPushButton(QStringLiteral("Apply"), this), kApply))
    , m_cancel(platform::withControlId(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL))
{
    setWindowTitle(QStringLiteral("Graph settings"));
    m_ok->setDefault(true);
    m_tabCtrl->setFixedHeight(kSettingsTabStripHeight);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_apply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Bound to clicked, which setChecked does not emit, so reading the option in BuildPages or
    // taking the tick back after a No does not ask the question.
    connect(m_sameFrequency, &QCheckBox::clicked, this, [this] { OnSameFrequency(); });
    resize(560, 520);
}

CGraphSettingsDlg::~CGraphSettingsDlg()
{
    // The tab control is a child widget and still exists in this body. After an earlier OnDestroy
    // the page list is empty and this finds nothing left to delete.
    RemovePages();
}

void CGraphSettingsDlg::SetHostCalls(std::function<void()> reloadGraphSettings,
                                     std::function<void()> captureTabPresets)
{
    m_reloadGraphSettings = std::move(reloadGraphSettings);
    m_captureTabPresets = std::move(captureTabPresets);
}

CCustomGSTab* CGraphSettingsDlg::GetPage(int index) const
{
    // Tested before the cast, since a negative index would turn into a huge size_t.
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return m_pages[static_cast<size_t>(index)];
}

bool CGraphSettingsDlg::OnInitDialog()
{
    CZmDialog::OnInitDialog();
    SetDialogIcon(kDialogIcon);
    SetBannerIcon(kBannerIcon);
    SetBannerTitle(ZmTranslate("Change graph settings"));
    SetBannerCaption(ZmTranslate("Changing the settings for the Graph view buttons"));

    auto root = CreateRoot(lyt::VERTICAL, 7, 6);
    root << itemFixed(lyt::VERTICAL, kBannerHeight)
         << (pane(lyt::VERTICAL, lyt::GREEDY, 0, 0) << item(m_tabCtrl, lyt::FIXED_HEIGHT)
                                                     << item(m_workspace, lyt::GREEDY))
         << item(m_sameFrequency, lyt::FIXED_HEIGHT)
         << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
             << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE) << item(m_apply, lyt::NORESIZE)
             << item(m_cancel, lyt::NORESIZE));
    m_workspace->SetTabCtrl(m_tabCtrl);
    m_tabCtrl->SetOutputWnd(m_workspace);
    m_tabCtrl->EnableDraw(CBaseTabCtrl::DrawAll);
    UpdateLayout();

    BuildPages();
    CGettext::Get()->TranslateWnd(this, true);
    return true;
}

void CGraphSettingsDlg::BuildPages()
{
    // Set even when there is no list, so that the first showEvent after OnInitDialog does not
    // build a second set of pages.
    m_pagesBuilt = true;
    StartConfigRead();
    if (m_tabs != nullptr) {
        for (const std::unique_ptr<tagGRAPH_TAB>& tab : *m_tabs) {
            // A null entry gets no page, so page positions can fall behind list positions. With
            // the list A, null, B the pages are 0 and 1, and an active tab of 1 shows B.
            if (tab == nullptr)
                continue;
            auto* page = new CCustomGSTab(this);
            page->SetTabSettings(tab.get());
            page->SetFrequencySink([this](int preset, const QString& minimum, const QString& maximum, bool autoScale,
                                          bool log) { SyncFrequencyAxis(preset, minimum, maximum, autoScale, log); });
            page->Create();
            const int index = m_tabCtrl->AddSSLPage(tab->name, 0, page);
            if (index == m_activeTab)
                m_tabCtrl->ActivateSSLPage(index);
            page->LoadSettings();
            m_pages.emplace_back(page);
        }
    }
    // A missing entry reads as 0, and text other than 1 leaves the box unticked.
    m_sameFrequency->setChecked(GetConfigString(kSameFrequencySection, kSameFrequencyKey, QStringLiteral("0")) ==
                                QLatin1String("1"));
    EndConfigRead();
    CaptureAndUpdatePages();
}

void CGraphSettingsDlg::CaptureAndUpdatePages()
{
    // The host has to capture first: UpdateControls is there to show the presets that the capture
    // has just filled.
    if (m_captureTabPresets)
        m_captureTabPresets();
    for (const QPointer<CCustomGSTab>& page : m_pages) {
        if (page)
            page->UpdateControls();
    }
}

void CGraphSettingsDlg::RemovePages()
{
    // The tabs go before the pages are deleted, so the tab control does not hold a deleted page.
    // Taking position 0 each time avoids tracking how the rest move up.
    while (m_tabCtrl->GetSSLPageCount() > 0)
        m_tabCtrl->RemoveSSLPage(0);
    // A page already destroyed elsewhere reads as null through its QPointer, and deleting null
    // does nothing.
    for (const QPointer<CCustomGSTab>& page : m_pages)
        delete page.data();
    m_pages.clear();
    m_pagesBuilt = false;
}

void CGraphSettingsDlg::showEvent(QShowEvent* event)
{
    // A later run of the same dialog builds its pages again from the list it has now.
    if (IsInitialised() && !m_pagesBuilt)
        BuildPages();
    CZmDialog::showEvent(event);
}

bool CGraphSettingsDlg::SaveSettings()
{
    StartConfigWrite();
    for (size_t index = 0; index < m_pages.size(); ++index) {
        CCustomGSTab* page = m_pages[index];
        if (page != nullptr && !page->SaveSettings()) {
            // Pages and tabs are added together, so the index in m_pages is also the tab position.
            // Pages before this one have already stored their values and keep them.
            m_tabCtrl->ActivateSSLPage(static_cast<int>(index));
            EndConfigWrite();
            return false;
        }
    }
    // From here to the end the reload and the refresh may make pages report frequency rows. The
    // flag keeps SyncFrequencyAxis from copying those around as if the user had typed them.
    m_busy = true;
    SetConfigString(kSameFrequencySection, kSameFrequencyKey,
                    m_sameFrequency->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    EndConfigWrite();
    if (m_reloadGraphSettings)
        m_reloadGraphSettings();
    CaptureAndUpdatePages();
    m_busy = false;
    return true;
}

void CGraphSettingsDlg::OnApply()
{
    // The result is not needed: the dialog stays open either way, and a refusing page is already
    // in front.
    SaveSettings();
}

void CGraphSettingsDlg::OnOK()
{
    if (SaveSettings())
        CZmDialog::OnOK();
}

void CGraphSettingsDlg::OnSameFrequency()
{
    // Unticking changes no values; the pages merely stop following each other.
    if (!m_sameFrequency->isChecked())
        return;
    const int answer = TransMessageBox(
        ZmTranslate("The frequency settings from the selected tab will be copied to the other tab.\nWould like to continue?"),
        unsigned{platform::prompt::YesNo} | unsigned{platform::prompt::IconQuestion});
    if (answer != platform::prompt::AnswerYes) {
        m_sameFrequency->setChecked(false);
        return;
    }
    // The box is still ticked at this point, which SyncFrequencyAxis requires before it copies a
    // row that a page reports through its sink.
    if (CCustomGSTab* shown = GetPage(m_tabCtrl->GetSSLActivePage()))
        shown->OnFrequencyAxisChanged();
}

void CGraphSettingsDlg::SyncFrequencyAxis(int preset, const QString& minimum, const QString& maximum, bool autoScale,
                                          bool log)
{
    // SetFrequencyAxis can make the receiving page report in turn. The busy flag ends that at the
    // first level, so pages do not call each other without end.
    if (m_busy || !m_sameFrequency->isChecked())
        return;
    m_busy = true;
    for (const QPointer<CCustomGSTab>& page : m_pages) {
        if (page)
            page->SetFrequencyAxis(preset, minimum, maximum, autoScale, log);
    }
    m_busy = false;
}

void CGraphSettingsDlg::OnDestroy()
{
    CZmDialog::OnDestroy();
    // Clears m_pagesBuilt as well, which is what lets showEvent build new pages when the same
    // dialog object is run again.
    RemovePages();
}
