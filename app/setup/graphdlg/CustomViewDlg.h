#pragma once

#include "app/shell/views/ViewFiles.h"
#include "common/bus/ZEMIDataClient.h"
#include "common/ui/ViewTabInterface.h"
#include "platform/controls/dialogs/ZmDialog.h"
#include "platform/controls/grid/GridCtrl.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

class QLineEdit;
class QPushButton;

// The graph views and their axis presets as the main dialog keeps them: two lists, parallel
// position by position. A null presets entry stands for a view whose presets are still to make.
using ViewList = std::vector<std::unique_ptr<tagVIEW_SETTINGS>>;
using ViewPresetsList = std::vector<std::unique_ptr<TabPresets>>;

// The settings of one view: its name, description and graphs. The graphs are edited on a copy
// that keeps every field of each graph (its axis range, mode and auto-scale as well), so that a
// rename or a new type leaves the rest of a graph as it was; the view takes the copy on OK only.
class CCustomViewSettingsDlg : public DataClientWindow<CZmDialog>
{
    ZEMI_DECLARE_SUBMAP(CCustomViewSettingsDlg)

public:
    static constexpr int kTemplateId = 224;
    static constexpr int kDialogIcon = 214;
    static constexpr int kBannerIcon = 299;
    static constexpr int kNameEdit = 1395;
    static constexpr int kDescriptionEdit = 1392;
    static constexpr int kAdd = 1182;
    static constexpr int kRemove = 1181;
    static constexpr int kEdit = 1028;

    explicit CCustomViewSettingsDlg(QWidget* parent = nullptr);
    ~CCustomViewSettingsDlg() override;

    // The view edited; the caller keeps it for the dialog's run.
    void SetView(tagVIEW_SETTINGS* view);

    const CGridCtrl& Grid() const { return m_grid; }
    void OnAddGraph();
    void OnRemoveGraph();
    void OnEditGraph();
    void OnGraphSelChanged(int row);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool event(QEvent* event) override;

private:
    void RefillGraphs();
    void EnableRowButtons(bool enable);
    bool IsSelectionInCopy() const;

    tagVIEW_SETTINGS* m_view = nullptr;
    std::vector<std::unique_ptr<tagGRAPH_TYPE>> m_graphs;
    int m_selected = -1;
    CGridCtrl m_grid;
    // Children of the dialog.
    QLineEdit* const m_nameEdit;
    QLineEdit* const m_descriptionEdit;
    QPushButton* const m_add;
    QPushButton* const m_remove;
    QPushButton* const m_edit;
    QPushButton* const m_ok;
    QPushButton* const m_cancel;
};

// The list of graph views: a check box per view deciding whether it shows as a tab, and Add,
// Remove and Edit for the custom views. The dialog works on its own copy of the two lists and
// hands the result to the caller's lists on OK only, so Cancel leaves every view and its presets
// as they were. Each row keeps the position of its view, since views that were not read from a
// file have no row.
class CCustomViewDlg : public DataClientWindow<CZmDialog>
{
    ZEMI_DECLARE_SUBMAP(CCustomViewDlg)

public:
    static constexpr int kTemplateId = 222;
    static constexpr int kDialogIcon = 214;
    static constexpr int kBannerIcon = 299;
    static constexpr int kAdd = 1182;
    static constexpr int kRemove = 1181;
    static constexpr int kEdit = 1028;
    static constexpr int kNameColumnWidth = 120;

    explicit CCustomViewDlg(QWidget* parent = nullptr);
    ~CCustomViewDlg() override;

    // The caller's lists; they outlive the dialog's run.
    void SetTabList(ViewPresetsList* presets) { m_presetsList = presets; }
    void SetViewList(ViewList* views) { m_viewList = views; }

    const CGridCtrl& Grid() const { return m_grid; }
    void OnAddView();
    void OnRemoveView();
    void OnEditView();
    void OnViewSelChanged(int row);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool event(QEvent* event) override;

private:
    // One view of the working list: a view of the caller (by its position in the caller's list)
    // or one added here, with the edited copy once the user changed it.
    struct WorkingView
    {
        int callerIndex = -1;
        std::unique_ptr<tagVIEW_SETTINGS> edited;
    };

    void TakeWorkingCopy();
    const tagVIEW_SETTINGS* ViewOf(const WorkingView& entry) const;
    void RefillViews();
    void WriteVisibility() const;
    void HandOverToCaller();
    // The working entry of the selected row; null when no row is selected.
    WorkingView* SelectedEntry();

    ViewList* m_viewList = nullptr;
    ViewPresetsList* m_presetsList = nullptr;
    std::vector<WorkingView> m_working;
    // Per data row (from row 1) the position of its view in the working list.
    std::vector<int> m_rowViews;
    int m_selected = -1;
    CGridCtrl m_grid;
    // Children of the dialog.
    QPushButton* const m_add;
    QPushButton* const m_remove;
    QPushButton* const m_edit;
    QPushButton* const m_ok;
    QPushButton* const m_cancel;
};
