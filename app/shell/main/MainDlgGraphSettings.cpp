#include "app/shell/main/MainDlg.h"

#include "app/setup/graphdlg/GraphSettingsDlg.h"
#include "app/setup/graphdlg/GraphTypeDlg.h"
#include "app/setup/models/ModelMath.h"
#include "app/shell/program/App.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/GraphControlMessages.h"
#include "common/messages/GraphRecords.h"
#include "platform/controls/tabs/TabCtrl.h"

namespace {

// The titles of the axes of the graphs of the type, as the graph controls that show it answer.
tagAXISLABEL_DATA graphAxisLabels(int type)
{
    tagAXISLABEL_DATA labels;
    labels.type = static_cast<quint16>(type);
    ZEMISendMessage(message::kGraphGetAxisLabel, &labels);
    return labels;
}

// The record of one view over its five presets: the frequency-axis title is the first graph's
// that has one.
std::unique_ptr<tagGRAPH_TAB> makeGraphTab(const tagVIEW_SETTINGS& view, TabPresets& presets)
{
    auto tab = std::make_unique<tagGRAPH_TAB>();
    tab->name = view.name;
    tab->keyPrefix = MakeViewKeys(view.file, view.standard).presetPrefix;
    std::vector<tagAXISLABEL_DATA> labels;
    QString frequencyLabel;
    for (const auto& graph : view.graphs) {
        labels.push_back(graphAxisLabels(graph->type));
        if (frequencyLabel.isEmpty())
            frequencyLabel = labels.back().x;
    }
    for (tagTABSETTINGS& preset : presets) {
        tagGRAPHSETTING_LIST list;
        list.frequencyLabel = frequencyLabel;
        list.preset = &preset;
        // The reader of the presets gives every graph of the view a line.
        const size_t graphs = std::min(view.graphs.size(), preset.lines.size());
        for (size_t index = 0; index < graphs; ++index)
            list.graphs.push_back({labels[index].y, &preset.lines[index], view.graphs[index]->type});
        tab->presets.push_back(std::move(list));
    }
    return tab;
}

} // namespace

void CMainDlg::GraphSettingsDlgDeleter::operator()(CGraphSettingsDlg* dialog) const
{
    delete dialog;
}

CGraphSettingsDlg* CMainDlg::GetGraphSettingsDlg() const
{
    return m_graphSettingsDlg.get();
}

void CMainDlg::OnGraphSettings()
{
    const CHotkeyImob hotkeys(true);
    if (m_graphSettingsDlg && m_graphSettingsDlg->isVisible()) {
        // A refused save keeps the user's edits on the screen, with the refusing page in front.
        if (!m_graphSettingsDlg->SaveSettings())
            return;
        m_graphSettingsDlg->EndDialog(IDOK);
    }
    // The old dialog's pages point into the old records: the dialog goes first.
    m_graphSettingsDlg.reset();
    m_graphTabs.clear();

    const int activeViewTab = m_pTabCtrl != nullptr ? m_pTabCtrl->GetSSLActivePage() - 1 : -1;
    int activePosition = -1;
    for (int position = 0; position < GetViewTabCount(); ++position) {
        CBaseViewTab* tab = GetViewTab(position);
        if (tab == nullptr || !tab->HasAxisPresets())
            continue;
        const tagVIEW_SETTINGS* view = FindView(tab->GetIdent());
        TabPresets* presets = FindPresets(tab->GetIdent());
        if (view == nullptr || presets == nullptr)
            continue;
        if (position == activeViewTab)
            activePosition = static_cast<int>(m_graphTabs.size());
        m_graphTabs.push_back(makeGraphTab(*view, *presets));
    }

    m_graphSettingsDlg.reset(new CGraphSettingsDlg(this));
    CGraphSettingsDlg* dialog = m_graphSettingsDlg.get();
    dialog->SetActiveTab(activePosition);
    dialog->SetTabSettings(&m_graphTabs);
    dialog->SetHostCalls([this] { ReloadGraphSettings(); }, [this] { CaptureTabPresets(); });
    if (dialog->Create(this))
        dialog->show();
    RefreshGraphSettingButtons();
    ReapplyCheckedButton();
}

void CMainDlg::OnSelectGraphType(IZEMIDataItem* item)
{
    auto* type = static_cast<int*>(item->GetData());
    if (type == nullptr)
        return;
    CGraphTypesDlg dialog(this);
    if (*type != -1)
        dialog.SetSelectedType(QString::number(*type));
    if (dialog.DoModal() != IDOK)
        return;
    // Nothing chosen and nothing preset gives an empty text: the number stays as it was rather
    // than becoming type 0.
    const QString chosen = dialog.GetSelectedType();
    if (!chosen.isEmpty())
        *type = ZmLeadingInteger(chosen);
}
