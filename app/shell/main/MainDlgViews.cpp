// The main dialog's handlers of the right-hand pane: analyzer tabs, custom views, the five
// graph-setting presets, the tab selection, the panes, and the dialogs the graph library asks for.
#include "app/shell/main/MainDlg.h"

#include "analyzer/IBaseAnalyzer.h"
#include "app/setup/graphdlg/CustomViewDlg.h"
#include "app/setup/graphdlg/ModelDlg.h"
#include "app/setup/graphdlg/ModelOptionsDlg.h"
#include "app/shell/GraphSettingBtn.h"
#include "app/shell/ScreenShot.h"
#include "app/shell/analyzers/AnalyzersDlg.h"
#include "app/shell/bottom/ButtomWnd.h"
#include "app/shell/main/ReportDialogLink.h"
#include "app/shell/tabs/AnalyzerTab.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/AnalyzerMessages.h"
#include "common/messages/BusRecords.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/GraphRecords.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/ModelRecords.h"
#include "common/settings/Gettext.h"
#include "common/ui/ZEMIWaitDialog.h"
#include "config/ZemiConfig.h"
#include "graph/models/BaseModel.h"
#include "platform/Prompt.h"
#include "platform/controls/tabs/TabCtrl.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>

#include <algorithm>

namespace {

// The "*.view" files of the folder, as the view loader spells their paths.
QStringList viewFilesIn(const QString& folder)
{
    QStringList paths;
    const QDir directory(folder);
    // Hidden and system files are asked for explicitly, since QDir would otherwise leave them out.
    // A folder that does not exist gives an empty list.
    const QStringList names = directory.entryList({QStringLiteral("*.view")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        paths.append(directory.filePath(name));
    return paths;
}

// Makes a relative and an absolute spelling of one file compare equal. The file need not exist,
// and symbolic links are not resolved.
QString comparablePath(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

// The analyzers of the record, each once, that the flags switch on.
QList<IBaseAnalyzer*> analyzersSwitchedOn(const tagANALYZERSELECT_DATA& record)
{
    QList<IBaseAnalyzer*> chosen;
    for (int index = 0; index < record.nCount; ++index) {
        IBaseAnalyzer* analyzer = record.ppAnalyzers[index];
        // The two arrays run in parallel, so one index reads both. A single active entry is
        // enough: A on, A off, B on gives A and B.
        if (analyzer != nullptr && record.pActive[index] != 0 && !chosen.contains(analyzer))
            chosen.append(analyzer);
    }
    return chosen;
}

} // namespace

// --- Analyzers -------------------------------------------------------------------------------------

void CMainDlg::OnSelectAnalyzer(IZEMIDataItem* item)
{
    auto* record = item != nullptr ? static_cast<tagANALYZERSELECT_DATA*>(item->GetData()) : nullptr;
    // Both arrays are indexed up to nCount further down without another check, so a record lacking
    // either is turned away here.
    if (record == nullptr || record->nCount <= 0 || record->pActive == nullptr || record->ppAnalyzers == nullptr)
        return;
    CAnalyzersDlg dialog(this);
    // The dialog works on the sender's record itself, and the flags are read from that same record
    // after OK.
    dialog.SetAnalyzerList(record);
    if (dialog.DoModal() != IDOK)
        return;

    CZEMIWaitDialog wait;
    wait.StartModal();
    wait.SetMessage(ZmTranslate("Adding/Removing analyzers..."));

    // A tab goes when the record switches its analyzer off; an analyzer the record does not
    // name keeps its tab. An analyzer switched on gets a tab only when it has none, so each one
    // is added once however many tabs stand already.
    const QList<IBaseAnalyzer*> switchedOn = analyzersSwitchedOn(*record);
    // Example: tabs stand for A and B, and the record says A off and C on. A's tab is removed, B
    // is not named and keeps its tab, and C gets a new one.
    QList<CAnalyzerTab*> toRemove;
    QList<IBaseAnalyzer*> shown;
    for (CAnalyzerTab* tab : GetAnalyzerTabs()) {
        IBaseAnalyzer* analyzer = tab->GetAnalyzer();
        shown.append(analyzer);
        for (int index = 0; index < record->nCount; ++index) {
            if (record->ppAnalyzers[index] == analyzer && !switchedOn.contains(analyzer)) {
                toRemove.append(tab);
                // One match is enough; going on could list the tab twice when the record names its
                // analyzer twice.
                break;
            }
        }
    }
    for (CAnalyzerTab* tab : std::as_const(toRemove))
        RemoveAnalyzerTab(tab);
    for (IBaseAnalyzer* analyzer : switchedOn) {
        if (!shown.contains(analyzer))
            AddAnalyzerTab(analyzer);
    }

    wait.StopModal();
    setFocus();
}

// The analyzer must not be null, as its name becomes the tab's title. The tab stays hidden while
// it is set up, and it is given its analyzer before its window and panel are created. The
// activation message goes out last, when the tab is already in both lists.
void CMainDlg::AddAnalyzerTab(IBaseAnalyzer* analyzer)
{
    auto* tab = new CAnalyzerTab(this);
    tab->hide();
    tab->SetAnalyzer(analyzer);
    tab->Create();
    tab->CreatePanel();
    m_viewTabs->AppendViewTab(tab, analyzer->GetName());
    m_analyzerTabs.emplace_back(tab);
    tagANALYZER_DATA data{0, analyzer};
    ZEMISendMessage(message::kAnalyzerActivateAnalyzer, &data);
}

// The deactivation is sent while the tab still stands, because the analyzer is read from it.
// Entries whose tab has already been destroyed are swept out of the list along the way.
void CMainDlg::RemoveAnalyzerTab(CAnalyzerTab* tab)
{
    tagANALYZER_DATA data{0, tab->GetAnalyzer()};
    ZEMISendMessage(message::kAnalyzerDeactivateAnalyzer, &data);
    std::erase_if(m_analyzerTabs, [tab](const QPointer<CAnalyzerTab>& entry) { return entry == tab || !entry; });
    m_viewTabs->RemoveViewTab(tab);
}

// A QPointer turns null when its tab is destroyed elsewhere, and such entries are skipped. The
// result is a separate list, so a caller may remove tabs while going through it.
QList<CAnalyzerTab*> CMainDlg::GetAnalyzerTabs() const
{
    QList<CAnalyzerTab*> tabs;
    for (const QPointer<CAnalyzerTab>& tab : m_analyzerTabs) {
        if (tab)
            tabs.append(tab);
    }
    return tabs;
}

// --- Views -----------------------------------------------------------------------------------------

void CMainDlg::OnManageViews()
{
    CCustomViewDlg dialog(this);
    // The dialog receives the addresses of the live lists and not copies, so the code after OK
    // reads the edited lists straight from m_viewTabs.
    dialog.SetViewList(&m_viewTabs->Views());
    dialog.SetTabList(&m_viewTabs->Presets());
    if (dialog.DoModal() != IDOK)
        return;

    CZEMIWaitDialog wait;
    wait.StartModal();
    wait.SetMessage(ZmTranslate("Adding/Removing views..."));

    // Every listed custom view keeps its file, written or not: a failed rewrite leaves the old
    // bytes, and deleting them would lose the view.
    QSet<QString> listed;
    ViewList& views = m_viewTabs->Views();
    ViewPresetsList& presets = m_viewTabs->Presets();
    // Views and presets are matched by position, so both lists need the same length. Places added
    // by the resize hold null and are filled in the loop.
    presets.resize(views.size());
    for (size_t position = 0; position < views.size(); ++position) {
        tagVIEW_SETTINGS* view = views[position].get();
        if (view == nullptr)
            continue;
        // A custom view is written before its settings are loaded below, and its path is noted for
        // the clean-up that follows the loop.
        if (!view->standard) {
            WriteViewFile(*view);
            if (!view->file.isEmpty())
                listed.insert(comparablePath(view->file));
        }
        // Custom views get their presets loaded anew each time, standard ones only when they have
        // none. The new set is filled completely before it replaces the old one.
        if (!view->standard || presets[position] == nullptr) {
            auto fresh = std::make_unique<TabPresets>();
            LoadTabSettings(*view, *fresh);
            presets[position] = std::move(fresh);
        }
    }
    // Removes the files of views that are no longer listed: with a.view and b.view in the folder
    // and only a.view listed, b.view is deleted. This has to wait until the loop has gathered all
    // the listed paths.
    for (const QString& path : viewFilesIn(ViewFolderPath(QLatin1String(kCustomViewsFolder)))) {
        if (!listed.contains(comparablePath(path)))
            DeleteViewFile(path);
    }

    // By now the folder matches the list, so the views can be loaded again. The buttons and the
    // pressed preset come afterwards, because the preset objects they rely on may have been
    // replaced.
    LoadStandardViews();
    LoadCustomViews();
    RefreshGraphSettingButtons();
    ReapplyCheckedButton();

    // The order matters: models are reapplied, then recalculated, and the repaint comes last so
    // that it can show the new results.
    ZEMISendMessage(message::kGraphReapplyModels, nullptr);
    ZEMISendMessage(message::kGraphRecalcModels, nullptr);
    ZEMISendMessage(message::kGraphRepaint, nullptr);
    wait.StopModal();
}

// --- Graph-setting presets -------------------------------------------------------------------------

void CMainDlg::OnStateButton(int presetIndex)
{
    if (presetIndex < 0 || presetIndex >= static_cast<int>(m_presetButtons.size()))
        return;
    // Makes the buttons behave like a radio group: the one at presetIndex is checked and the
    // others are cleared. This precedes ApplyCheckedPreset, which works from the checked button.
    for (size_t index = 0; index < m_presetButtons.size(); ++index) {
        if (m_presetButtons[index])
            m_presetButtons[index]->setChecked(static_cast<int>(index) == presetIndex);
    }
    ApplyCheckedPreset();
}

// Does nothing on a page without a view, or when the active tab's ident has no known view.
void CMainDlg::RefreshGraphSettingButtons()
{
    CBaseViewTab* tab = GetActiveViewTab();
    if (tab == nullptr || FindView(tab->GetIdent()) == nullptr)
        return;
    for (CGraphSettingBtn* button : m_presetButtons) {
        if (button)
            button->repaint();
    }
}

// A negative index means that no preset button is pressed, and then nothing is applied. Otherwise
// the pressed one goes through OnStateButton again, just as if it had been chosen anew.
void CMainDlg::ReapplyCheckedButton()
{
    const int pressed = CheckedPresetIndex();
    if (pressed >= 0)
        OnStateButton(pressed);
}

void CMainDlg::ReloadGraphSettings()
{
    RefreshGraphSettingButtons();
    ReapplyCheckedButton();
}

// Stores a logarithmic or linear choice in the pressed preset, both in the configuration and in
// memory, and then applies that preset again so the graphs take it over. The horizontal and
// vertical fields tell which axes the record speaks for; the matching Logarithmic fields hold the
// new value.
void CMainDlg::OnAxisLogLin(IZEMIDataItem* item)
{
    const auto* record = item != nullptr ? static_cast<const tagAXISLOGLIN_DATA*>(item->GetData()) : nullptr;
    CBaseViewTab* tab = GetActiveViewTab();
    const int pressed = CheckedPresetIndex();
    // A choice can be stored only while a preset is pressed and the active tab keeps axis presets;
    // otherwise the record is ignored.
    if (record == nullptr || tab == nullptr || pressed < 0 || !tab->HasAxisPresets())
        return;
    const tagVIEW_SETTINGS* view = FindView(tab->GetIdent());
    TabPresets* presets = FindPresets(tab->GetIdent());
    if (view == nullptr || presets == nullptr)
        return;
    QList<int> graphs;
    for (int index = 0; index < tab->GetGraphCount(); ++index) {
        if (tab->GetGraphType(index) == record->graphType)
            graphs.append(index);
    }
    // Leaves before the configuration write is opened when no graph has this type or the record
    // names no axis.
    if (graphs.isEmpty() || (record->horizontal == 0 && record->vertical == 0))
        return;

    const QString prefix = MakeViewKeys(view->file, view->standard).presetPrefix;
    // With preset 2 pressed, horizontal 1 and horizontalLogarithmic 0, section GraphSetting2 gets
    // "0" under the x key, and the preset's logarithmic flag becomes false.
    const QString section = QStringLiteral("GraphSetting%1").arg(pressed);
    const auto flagText = [](int flag) { return flag != 0 ? QStringLiteral("1") : QStringLiteral("0"); };
    tagTABSETTINGS& preset = (*presets)[static_cast<size_t>(pressed)];
    StartConfigWrite();
    // The keys depend on the graph type and not on the index, so several graphs of one type write
    // the same value to the same key; only the vertical flag in memory is kept for each graph.
    for (int index : std::as_const(graphs)) {
        if (record->horizontal != 0) {
            SetConfigString(section, ViewPresetKey(prefix, 'x', record->graphType, "log"),
                            flagText(record->horizontalLogarithmic));
            preset.logarithmic = record->horizontalLogarithmic != 0;
        }
        if (record->vertical != 0) {
            SetConfigString(section, ViewPresetKey(prefix, 'y', record->graphType, "log"),
                            flagText(record->verticalLogarithmic));
            // A graph beyond the end of the preset's lines has its choice stored in the
            // configuration only.
            if (static_cast<size_t>(index) < preset.lines.size())
                preset.lines[static_cast<size_t>(index)].logarithmic = record->verticalLogarithmic != 0;
        }
    }
    EndConfigWrite();
    // Applied after the write has been closed and the preset in memory updated, so both already
    // hold the new choice.
    ReapplyCheckedButton();
    RefreshGraphSettingButtons();
}

// --- Tabs ------------------------------------------------------------------------------------------

CBaseViewTab* CMainDlg::GetActiveViewTab() const
{
    if (m_pTabCtrl == nullptr)
        return nullptr;
    const int page = m_pTabCtrl->GetSSLActivePage();
    // Page 0 is not a view, so view positions lag one behind page numbers: page 3 is view 2. Page
    // 0 and negative pages give null.
    return page >= 1 ? GetViewTab(page - 1) : nullptr;
}

// Tells each view tab whether it is the active one, not just the two that changed, so repeating
// the call is harmless to the selection. On page 0, or with no tab control, no position matches
// and all views are told they are inactive.
void CMainDlg::OnTabSelChange()
{
    RefreshGraphSettingButtons();
    const int page = m_pTabCtrl != nullptr ? m_pTabCtrl->GetSSLActivePage() : -1;
    for (int position = 0; position < GetViewTabCount(); ++position) {
        CBaseViewTab* tab = GetViewTab(position);
        if (tab == nullptr)
            continue;
        const bool active = position + 1 == page;
        tab->OnTabActivate(active);
        tab->ShowDialogs(active);
    }
}

// The item carries a page number, not a view position, so 0 is allowed. A number outside the
// existing pages is ignored.
void CMainDlg::OnFocusTabMessage(IZEMIDataItem* item)
{
    const auto* index = item != nullptr ? static_cast<const int*>(item->GetData()) : nullptr;
    if (index == nullptr || m_pTabCtrl == nullptr || *index < 0 || *index >= m_pTabCtrl->GetSSLPageCount())
        return;
    m_pTabCtrl->ActivateSSLPage(*index);
    // Called directly because the signal connected in InitTabControl stands for the user's own
    // page changes.
    OnTabSelChange();
}

void CMainDlg::OnActivePageCommand()
{
    if (CBaseViewTab* tab = GetActiveViewTab())
        tab->ShowErrorCurve(true);
}

// The answer is written into the sender's record. When there is no view to give, the tab field is
// left as it came, so the sender has to set it to a known value beforehand.
void CMainDlg::OnGetCustomTab(IZEMIDataItem* item)
{
    auto* record = item != nullptr ? static_cast<tagGETCUSTOMTAB_DATA*>(item->GetData()) : nullptr;
    if (record == nullptr || m_pTabCtrl == nullptr)
        return;
    if (m_pTabCtrl->GetSSLActivePage() == 0) {
        TransMessageBox(ZmTranslate("Please select the tab you want to make a export from."), platform::prompt::Ok);
        return;
    }
    if (CBaseViewTab* tab = GetActiveViewTab())
        record->tab = tab;
}

// --- Panes -----------------------------------------------------------------------------------------

bool CMainDlg::TakePaneFlag(bool& flag, IZEMIDataItem* item)
{
    // The flag travels as the pointer's value; what it points at is never read.
    const bool shown = item != nullptr && item->GetData() != nullptr;
    // Only a real change returns true, which spares the callers a new layout when the same value
    // is sent again. A null item counts as hidden.
    if (shown == flag)
        return false;
    flag = shown;
    return true;
}

void CMainDlg::OnShowLegend(IZEMIDataItem* item)
{
    if (TakePaneFlag(m_bLegendShown, item))
        RebuildLayout();
}

void CMainDlg::OnShowActions(IZEMIDataItem* item)
{
    if (TakePaneFlag(m_bActionsShown, item))
        RebuildLayout();
}

// Unlike the legend and actions handlers, this one rearranges the bottom window alone and leaves
// the dialog's root layout as it is.
void CMainDlg::OnShowModels(IZEMIDataItem* item)
{
    if (TakePaneFlag(m_bModelsShown, item))
        LayoutBottomPanes();
}

void CMainDlg::OnShowFilter(IZEMIDataItem* item)
{
    if (TakePaneFlag(m_bFilterShown, item))
        LayoutBottomPanes();
}

// Without a bottom window only the flags have changed, and InitLayoutControls hands them over
// later. The children are laid out last, after panes have been taken out and hidden.
void CMainDlg::LayoutBottomPanes()
{
    if (!m_pBottomWnd)
        return;
    m_pBottomWnd->SetModels(m_bModelsShown && m_modelsWindow ? m_pModelsCtrl : nullptr);
    m_pBottomWnd->SetFilter(m_bFilterShown && m_filterWindow ? m_pFilterCtrl : nullptr);
    // The bottom window places only the panes it holds; a pane taken out must not stay in view.
    if (m_modelsWindow && !m_bModelsShown)
        m_modelsWindow->hide();
    if (m_filterWindow && !m_bFilterShown)
        m_filterWindow->hide();
    m_pBottomWnd->LayoutChildren();
}

// --- Dialogs of the graph library ------------------------------------------------------------------

void CMainDlg::OnModifyModels(IZEMIDataItem* item)
{
    auto* list = item != nullptr ? static_cast<tagMODELLIST_DATA*>(item->GetData()) : nullptr;
    if (list == nullptr)
        return;
    CModelDlg dialog(this);
    // The dialog works on the sender's own list. Its result is not looked at here, and no
    // recalculation is sent from this handler.
    dialog.SetModelList(list);
    dialog.DoModal();
}

void CMainDlg::OnSetupModel(IZEMIDataItem* item)
{
    auto* model = item != nullptr ? static_cast<IBaseModel*>(item->GetData()) : nullptr;
    if (model == nullptr)
        return;
    // The receivers fill these two strings through the pointers during the send; without an answer
    // they stay empty. Both are fetched before the dialog is shown, so it opens with the current
    // selection.
    QString fileId;
    QString sweepId;
    ZEMISendMessage(message::kGraphGetSelectedFile, &fileId);
    ZEMISendMessage(message::kGraphGetSelectedSweep, &sweepId);
    CModelOptionsDlg dialog(this);
    dialog.SetFileId(fileId);
    dialog.SetSweepId(sweepId);
    dialog.SetModel(model);
    if (dialog.DoModal() != IDOK)
        return;
    // Only a model whose options rebuilt its calculations is replaced by a fresh clone; for the
    // others the recalculation with the options now held is enough.
    if (model->NeedReapply())
        ZEMISendMessage(message::kGraphReapplyModel, model);
    // Sent whether or not the model was replaced, and after the replacement, so the fresh clone is
    // included. The old model pointer is not used past this point.
    ZEMISendMessage(message::kGraphRecalcModels, nullptr);
    ZEMISendMessage(message::kGraphRepaint, nullptr);
}

// --- Pictures and reports --------------------------------------------------------------------------

void CMainDlg::CopyWindowPicture(QWidget* window, const QRect& area)
{
    // Window and area have to be set before the capture, and the capture has to precede the copy.
    // Both callers pass a null rectangle.
    CScreenShot shot;
    shot.SetWindow(window);
    shot.SetArea(area);
    shot.Capture();
    shot.CopyToClipboard();
}

// Takes the active view tab only, so nothing is copied on page 0; OnCopyWindow takes the whole
// dialog on any page.
void CMainDlg::OnCopyGraph()
{
    if (CBaseViewTab* tab = GetActiveViewTab())
        CopyWindowPicture(tab, QRect());
}

void CMainDlg::OnCopyWindow()
{
    CopyWindowPicture(this, QRect());
}

void CMainDlg::OnPrintReport()
{
    // The report shows the graphs of a view: the nameplate page has none.
    CBaseViewTab* tab = GetActiveViewTab();
    if (tab == nullptr) {
        TransMessageBox(ZmTranslate("Please select the view you want a report of."), platform::prompt::Ok);
        return;
    }
    // An installed runner takes this call; without one the report dialog opens modally over this
    // window.
    RunPrintReportDialog(this, tab);
}
