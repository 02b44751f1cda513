#pragma once

#include "app/shell/tabs/BaseViewTab.h"
#include "app/shell/views/ViewFiles.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <memory>
#include <vector>

class CCustomTab;
class CNameplateTab;
class CTabCtrlSSL;
class QWidget;

// Reads the five axis presets of a view from the configuration ("GraphSetting0" .. "4"), on the
// defaults (frequency logarithmic, auto-scaled, 10 Hz .. 2 MHz; values linear, auto-scaled,
// 1 .. 100) and the view's own default ranges where the configuration says nothing.
void LoadTabSettings(const tagVIEW_SETTINGS& view, TabPresets& presets);

// The key of one axis value of a graph type in a preset section: "<prefix>_<axis>_<type>_<what>",
// axis 'x' (frequency) or 'y' (value), what "log", "auto", "min" or "max".
QString ViewPresetKey(const QString& prefix, char axis, int type, const char* what);

// The main dialog's pages: the nameplate page first, then one view tab per shown view, together
// with the loaded views and their presets (the two lists parallel, position by position). Tabs
// are created under the parent window and shown as pages of the tab control.
class CViewTabs
{
public:
    CViewTabs(QWidget* parent, CTabCtrlSSL* tabCtrl);
    ~CViewTabs();
    CViewTabs(const CViewTabs&) = delete;
    CViewTabs& operator=(const CViewTabs&) = delete;

    // Creates the nameplate page as the first page, "Nameplate (Alt+N)", on the bus; null when
    // the tab control is gone.
    CNameplateTab* InitTabs();
    CNameplateTab* GetNameplateTab() const;

    // Reads every "*.view" of the folder of the application data (names in order without regard
    // to case) and brings the views, the presets and the view tabs into step with them.
    void LoadViews(const QString& folderName, bool custom);
    void LoadStandardViews();
    void LoadCustomViews();

    // For every tab with axis presets, lets it copy its current ranges into its five presets.
    void CaptureTabPresets();
    // Applies the preset at the index (0 .. 4; anything else does nothing) to every tab with axis
    // presets under the name of its view, then repaints the graphs once. False when nothing ran.
    bool ApplyCheckedPreset(int index);
    // Ends every view tab and drops the views and their presets.
    void RemoveTabs();
    // Deletes the view file and ends its tab; false when no tab shows that file.
    bool DeleteViewFile(const QString& path);
    // Takes a tab made elsewhere (an analyzer's page) as the last view tab and page.
    void AppendViewTab(CBaseViewTab* tab, const QString& caption);
    // Ends the view tab: out of the lists and the tab control, its page destroyed, deleted.
    void RemoveViewTab(CBaseViewTab* tab) { removeTab(tab); }

    // The view whose name or tab ident is the text, without regard to case; null when none.
    tagVIEW_SETTINGS* FindView(const QString& text) const;
    // The presets of that view; null when none.
    TabPresets* FindPresets(const QString& text) const;
    // The view tab of that ident; null when none.
    CBaseViewTab* FindViewTab(const QString& ident) const;
    // Null outside 0 .. count - 1.
    CBaseViewTab* GetViewTab(int position) const;
    int GetViewTabCount() const { return static_cast<int>(m_viewTabs.size()); }
    // The custom tab of the view file (paths compare as spelled); null when none.
    CCustomTab* FindCustomTab(const QString& viewPath) const;

    // The views in load order; the view manager edits them in place.
    std::vector<std::unique_ptr<tagVIEW_SETTINGS>>& Views() { return m_views; }
    const std::vector<std::unique_ptr<TabPresets>>& Presets() const { return m_presets; }
    std::vector<std::unique_ptr<TabPresets>>& Presets() { return m_presets; }

private:
    int viewIndexOfPath(const QString& path) const;
    int viewIndexOfText(const QString& text) const;
    void loadViewFile(const QString& path, bool custom);
    void showView(tagVIEW_SETTINGS& view);
    void hideView(tagVIEW_SETTINGS& view);
    void removeTab(CBaseViewTab* tab);
    void dropTabFromLists(CBaseViewTab* tab);

    QPointer<QWidget> m_parent;
    QPointer<CTabCtrlSSL> m_tabCtrl;
    QPointer<CNameplateTab> m_nameplate;
    std::vector<std::unique_ptr<tagVIEW_SETTINGS>> m_views;
    std::vector<std::unique_ptr<TabPresets>> m_presets;
    // Every view tab in page order, and the custom ones among them.
    std::vector<QPointer<CBaseViewTab>> m_viewTabs;
    std::vector<QPointer<CCustomTab>> m_customTabs;
};
