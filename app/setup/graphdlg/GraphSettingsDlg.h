#pragma once

#include "app/shell/gsettings/CustomGSTab.h"
#include "platform/controls/dialogs/ZmDialog.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <vector>

class CTabCtrlSSL;
class CTabWorkspace;
class QCheckBox;
class QPushButton;

// The axis presets of every view tab at once: one page per tab, an option that keeps the
// frequency axis the same on all pages, and Apply, OK and Cancel around the pages' checks. A page
// that refuses its values shows why and comes to the front; the pages after it are not saved.
// The dialog runs modeless or modally; each run builds its pages anew from the list and takes
// them down when its window ends.
class CGraphSettingsDlg : public CZmDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 182;
    static constexpr int kDialogIcon = 214;
    static constexpr int kBannerIcon = 299;
    static constexpr int kSameFrequency = 1108;
    static constexpr int kTabCtrl = 1109;
    static constexpr int kWorkspace = 1112;
    static constexpr int kApply = 1086;

    explicit CGraphSettingsDlg(QWidget* parent = nullptr);
    ~CGraphSettingsDlg() override;

    // The position, among the pages, of the page to show first.
    void SetActiveTab(int index) { m_activeTab = index; }
    // The view tabs to edit, one page each in list order; the caller keeps the list for the run.
    void SetTabSettings(GraphTabList* tabs) { m_tabs = tabs; }
    // What the window that shows the view tabs does after a save: read the active tab's presets
    // again, and have every view tab take its current ranges into its presets.
    void SetHostCalls(std::function<void()> reloadGraphSettings, std::function<void()> captureTabPresets);

    // Checks and stores every page and the option in one write bracket; false when a page refused
    // (that page is brought to the front, nothing after it is saved, the option is not written).
    bool SaveSettings();
    // A page's frequency row: copied to the same row of every page while the option is on.
    void SyncFrequencyAxis(int preset, const QString& minimum, const QString& maximum, bool autoScale, bool log);

    void OnApply();
    void OnSameFrequency();

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    // Null outside the pages.
    CCustomGSTab* GetPage(int index) const;
    CTabCtrlSSL* GetTabCtrl() const { return m_tabCtrl; }
    QCheckBox* GetSameFrequencyBox() const { return m_sameFrequency; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;
    void showEvent(QShowEvent* event) override;

private:
    // The pages of the list, loaded, with the option read; then the host's capture and every
    // page's values.
    void BuildPages();
    void RemovePages();
    void CaptureAndUpdatePages();

    int m_activeTab = 0;
    // Set while the dialog saves or copies frequency rows: the pages' reports then are its own.
    bool m_busy = false;
    bool m_pagesBuilt = false;
    GraphTabList* m_tabs = nullptr;
    std::function<void()> m_reloadGraphSettings;
    std::function<void()> m_captureTabPresets;
    std::vector<QPointer<CCustomGSTab>> m_pages;
    // Children of the dialog.
    CTabWorkspace* const m_workspace;
    CTabCtrlSSL* const m_tabCtrl;
    QCheckBox* const m_sameFrequency;
    QPushButton* const m_ok;
    QPushButton* const m_apply;
    QPushButton* const m_cancel;
};
