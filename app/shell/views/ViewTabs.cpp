/*
 * Loads the view files of the standard and custom folders, keeps a tab for each view that is to be
 * shown, and moves axis presets between the configuration, memory and the tabs. A loaded file
 * becomes a record in m_views and its presets go to the same index of m_presets, so the two
 * vectors must change together. Tabs are tracked by QPointer in m_viewTabs, and those made from
 * view files also in m_customTabs. A custom tab is given the address of its record, so records
 * have to be replaced or cleared only after the tab has been moved to another record or removed.
 */
#include "app/shell/views/ViewTabs.h"

#include "app/shell/tabs/CustomTab.h"
#include "app/shell/tabs/NameplateTab.h"
#include "common/bus/ZEMISend.h"
#include "common/files/ZEMIPaths.h"
#include "common/messages/GraphControlMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/settings/Gettext.h"
#include "common/text/ZEMINumbers.h"
#include "config/ZemiConfig.h"
#include "platform/controls/tabs/TabCtrl.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <iostream>

namespace {

// A frequency axis that neither a stored setting nor a measured point has set shows the whole
// band of a test made from the templates, 20 Hz to 2 MHz: before its measurement a graph knows
// nothing of a test's frequencies, and a new test's last decade must not be left off.
constexpr double kFrequencyDefaultMinimum = 10.0;
constexpr double kFrequencyDefaultMaximum = 2e6;
// Range of a value axis for which neither the configuration nor the graph's "Min" and "Max" give a
// number.
constexpr double kValueDefaultMinimum = 1.0;
constexpr double kValueDefaultMaximum = 100.0;

// A stored flag: any non-empty text but "0" sets it; an empty one leaves it.
void readPresetFlag(const QString& section, const QString& key, bool& flag)
{
    const QString text = GetConfigString(section, key, QString());
    if (!text.isEmpty())
        flag = text != QLatin1String("0");
}

// A stored number, else the view's own default text, else the value as it is.
void readPresetNumber(const QString& section, const QString& key, const QString& fallback, double& value)
{
    const QString text = GetConfigStringNumSep(QStringLiteral("."), section, key, QString());
    if (!text.isEmpty())
        value = strToFloat(text);
    else if (!fallback.isEmpty())
        value = strToFloat(fallback);
}

// Fills one preset slot from its section "GraphSetting<index>". Defaults are set first and the
// stored values laid over them, so a missing entry leaves a usable range.
void loadViewPreset(const tagVIEW_SETTINGS& view, const QString& prefix, int index, tagTABSETTINGS& preset)
{
    const QString section = QStringLiteral("GraphSetting%1").arg(index);
    preset.logarithmic = true;
    preset.autoScale = true;
    preset.minimum = kFrequencyDefaultMinimum;
    preset.maximum = kFrequencyDefaultMaximum;
    for (size_t position = 0; position < view.graphs.size(); ++position) {
        const tagGRAPH_TYPE& graph = *view.graphs[position];
        if (preset.lines.size() <= position)
            preset.lines.emplace_back();
        // Line and graph share the same position, so the order of the graphs in the view decides
        // which line each one sets.
        tagGRAPHSETTINGS& line = preset.lines[position];
        line.logarithmic = false;
        line.autoScale = true;
        line.minimum = kValueDefaultMinimum;
        line.maximum = kValueDefaultMaximum;

        const int type = graph.type;
        // The preset has a single frequency axis, but its keys are read once per graph type. The
        // last graph with a stored value wins: with minimum 20 stored for the first type and 50
        // for the second the result is 50, and if the second has none, 20 stays as long as
        // view.xMinimum is empty.
        readPresetFlag(section, ViewPresetKey(prefix, 'x', type, "log"), preset.logarithmic);
        readPresetFlag(section, ViewPresetKey(prefix, 'x', type, "auto"), preset.autoScale);
        readPresetNumber(section, ViewPresetKey(prefix, 'x', type, "min"), view.xMinimum, preset.minimum);
        readPresetNumber(section, ViewPresetKey(prefix, 'x', type, "max"), view.xMaximum, preset.maximum);
        readPresetFlag(section, ViewPresetKey(prefix, 'y', type, "log"), line.logarithmic);
        readPresetFlag(section, ViewPresetKey(prefix, 'y', type, "auto"), line.autoScale);
        readPresetNumber(section, ViewPresetKey(prefix, 'y', type, "min"), graph.minimum, line.minimum);
        readPresetNumber(section, ViewPresetKey(prefix, 'y', type, "max"), graph.maximum, line.maximum);

        line.type = type;
        // Copied after the stored texts have been applied, so the home range is the loaded one and
        // not the built-in default.
        line.homeMinimum = line.minimum;
        line.homeMaximum = line.maximum;
    }
    preset.homeMinimum = preset.minimum;
    preset.homeMaximum = preset.maximum;
}

// A view "Zoom" with modifier "Alt" and key "Z" gives "Zoom (Alt+Z)". A key without a modifier is
// not shown.
QString viewTabCaption(const tagVIEW_SETTINGS& view)
{
    if (view.modifier.isEmpty())
        return view.name;
    return QStringLiteral("%1 (%2+%3)").arg(view.name, view.modifier, view.key);
}

// The text brings its own line ends; the flush passes it on at once instead of leaving it in the
// stream's buffer.
void writeViewLogLine(const QString& text)
{
    std::cout << text.toStdString() << std::flush;
}

// The names of the "*.view" entries of the folder, the pattern and the order without regard to
// case; each name is kept as it is spelled on disk.
QStringList viewFileNames(const QString& folder)
{
    QDir directory(folder);
    directory.setNameFilters({QStringLiteral("*.view")});
    // Directories and hidden entries that match the pattern are listed too; whatever does not read
    // as a view is dropped later by loadViewFile.
    directory.setFilter(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    directory.setSorting(QDir::Name | QDir::IgnoreCase);
    return directory.entryList();
}

} // namespace

// Prefix "my_view_standard", axis 'x', type 3 and "min" give "my_view_standard_x_3_min". The four
// parts go in with one arg call, so a "%2" inside a file name is not taken for a placeholder.
QString ViewPresetKey(const QString& prefix, char axis, int type, const char* what)
{
    return QStringLiteral("%1_%2_%3_%4").arg(prefix, QChar::fromLatin1(axis), QString::number(type), QLatin1String(what));
}

// The prefix depends on view.standard, so that flag must be right before the call, or the keys of
// the other kind of view are read.
void LoadTabSettings(const tagVIEW_SETTINGS& view, TabPresets& presets)
{
    const QString prefix = MakeViewKeys(view.file, view.standard).presetPrefix;
    StartConfigRead();
    for (int index = 0; index < kTabPresetCount; ++index)
        loadViewPreset(view, prefix, index, presets[static_cast<size_t>(index)]);
    EndConfigRead();
}

CViewTabs::CViewTabs(QWidget* parent, CTabCtrlSSL* tabCtrl)
    : m_parent(parent)
    , m_tabCtrl(tabCtrl)
{
}

CViewTabs::~CViewTabs()
{
    // Goes first because it also clears the records the tabs point to. The nameplate tab is not in
    // m_viewTabs and needs its own delete, which does nothing if the QPointer is already null.
    RemoveTabs();
    delete m_nameplate.data();
}

CNameplateTab* CViewTabs::InitTabs()
{
    // A second call returns the existing tab instead of adding another page. Without a tab control
    // nothing is created.
    if (!m_tabCtrl || m_nameplate)
        return m_nameplate;
    auto* nameplate = new CNameplateTab(m_parent);
    nameplate->hide();
    m_nameplate = nameplate;
    m_tabCtrl->AddSSLPage(CGettext::Get()->Translate("Nameplate (Alt+N)"), 0, nameplate);
    nameplate->AttachToBus();
    return nameplate;
}

CNameplateTab* CViewTabs::GetNameplateTab() const
{
    return m_nameplate;
}

void CViewTabs::LoadStandardViews()
{
    LoadViews(QLatin1String(kStandardViewsFolder), false);
}

void CViewTabs::LoadCustomViews()
{
    LoadViews(QLatin1String(kCustomViewsFolder), true);
}

// Can be called again: files are matched by path, so a view already loaded is renewed in place.
// The configuration read stays open for the whole loop, and LoadTabSettings opens its own pair
// inside it.
void CViewTabs::LoadViews(const QString& folderName, bool custom)
{
    const QString folder = ViewFolderPath(folderName);
    QDir().mkdir(folder);
    const QStringList names = viewFileNames(folder);

    StartConfigRead();
    writeViewLogLine(QStringLiteral("Loading Views:\n"));
    for (const QString& name : names) {
        writeViewLogLine(QStringLiteral("  Loading View File:%1\n").arg(name));
        loadViewFile(QDir(folder).filePath(name), custom);
    }
    EndConfigRead();
    {
        // The inner block ends the use of the bus before the closing log line is written. The
        // broadcast goes out once, after all files, when the tabs exist.
        ZEMIBusUse dm(ZEMIGetBusGuard());
        if (dm)
            dm->SendIdentMessage(QString::fromLatin1(message::kGraphIndentBroadcast));
    }
    writeViewLogLine(QStringLiteral("Finished loading views\n\n"));
}

void CViewTabs::loadViewFile(const QString& path, bool custom)
{
    std::unique_ptr<tagVIEW_SETTINGS> view = ReadViewFile(path, custom);
    // An unreadable file leaves an earlier record, its presets and its tab as they were.
    if (!view)
        return;
    view->standard = !custom;
    // Has to come before the old record is replaced below: an existing tab is pointed at the new
    // record or removed here, while the old one is still alive.
    if (view->shown)
        showView(*view);
    else
        hideView(*view);

    auto presets = std::make_unique<TabPresets>();
    LoadTabSettings(*view, *presets);

    const int known = viewIndexOfPath(path);
    if (known >= 0) {
        // Moving the unique_ptr does not move the record itself, so the address given to the tab
        // stays valid, also when the vector grows.
        m_views[static_cast<size_t>(known)] = std::move(view);
        m_presets[static_cast<size_t>(known)] = std::move(presets);
    } else {
        m_views.push_back(std::move(view));
        m_presets.push_back(std::move(presets));
    }
}

void CViewTabs::showView(tagVIEW_SETTINGS& view)
{
    CCustomTab* tab = FindCustomTab(view.file);
    const bool created = tab == nullptr;
    if (tab != nullptr) {
        // The tab already has its page, subscription and list entries, so only its graphs are
        // taken out before it gets the new record.
        tab->RemoveGraphs();
    } else {
        tab = new CCustomTab(m_parent);
        tab->hide();
        ZEMISubscribe(tab);
    }
    tab->SetView(&view);
    view.tabIdent = tab->GetIdent();
    if (!created)
        return;
    m_viewTabs.emplace_back(tab);
    if (m_tabCtrl)
        m_tabCtrl->AddSSLPage(viewTabCaption(view), 0, tab);
    m_customTabs.emplace_back(tab);
}

void CViewTabs::hideView(tagVIEW_SETTINGS& view)
{
    if (CCustomTab* tab = FindCustomTab(view.file))
        removeTab(tab);
    view.tabIdent.clear();
}

void CViewTabs::dropTabFromLists(CBaseViewTab* tab)
{
    std::erase_if(m_viewTabs, [tab](const QPointer<CBaseViewTab>& entry) { return entry == tab; });
    std::erase_if(m_customTabs, [tab](const QPointer<CCustomTab>& entry) {
        return static_cast<CBaseViewTab*>(entry.data()) == tab;
    });
}

// Takes the tab out of the lists, the tab control and memory, in that order. The page number is
// looked up first by comparing pointers, while the tab is still one of the pages.
void CViewTabs::removeTab(CBaseViewTab* tab)
{
    if (tab == nullptr)
        return;
    int page = -1;
    if (m_tabCtrl) {
        for (int index = 0; index < m_tabCtrl->GetSSLPageCount(); ++index) {
            if (m_tabCtrl->GetSSLPage(index) == tab)
                page = index;
        }
    }
    dropTabFromLists(tab);
    tab->DestroyPage();
    // A page number of 0 or more also proves that m_tabCtrl is set, as it is found only through
    // it.
    if (page >= 0)
        m_tabCtrl->RemoveSSLPage(page);
    delete tab;
}

void CViewTabs::RemoveTabs()
{
    while (!m_viewTabs.empty()) {
        // A copy is needed because removeTab erases the list entry. Entries whose tab has died are
        // popped instead, so each round shortens the list and the loop ends.
        QPointer<CBaseViewTab> tab = m_viewTabs.back();
        if (tab)
            removeTab(tab);
        else
            m_viewTabs.pop_back();
    }
    m_customTabs.clear();
    m_views.clear();
    m_presets.clear();
}

// The answer tells whether a tab was removed, not whether the file could be deleted.
bool CViewTabs::DeleteViewFile(const QString& path)
{
    CCustomTab* tab = FindCustomTab(path);
    QFile::remove(path);
    if (tab == nullptr)
        return false;
    removeTab(tab);
    return true;
}

void CViewTabs::AppendViewTab(CBaseViewTab* tab, const QString& caption)
{
    if (tab == nullptr)
        return;
    m_viewTabs.emplace_back(tab);
    if (m_tabCtrl)
        m_tabCtrl->AddSSLPage(caption, 0, tab);
}

void CViewTabs::CaptureTabPresets()
{
    for (const QPointer<CBaseViewTab>& tab : m_viewTabs) {
        if (!tab || !tab->HasAxisPresets())
            continue;
        // The tab's identifier leads to its presets; a tab without a loaded view has none and is
        // passed over.
        if (TabPresets* presets = FindPresets(tab->GetIdent())) {
            for (tagTABSETTINGS& preset : *presets)
                tab->CapturePreset(&preset);
        }
    }
}

// False only for an index outside the preset slots; true does not mean that a tab took the preset.
// The repaint message is sent once, after all tabs have their new axes.
bool CViewTabs::ApplyCheckedPreset(int index)
{
    if (index < 0 || index >= kTabPresetCount)
        return false;
    for (const QPointer<CBaseViewTab>& tab : m_viewTabs) {
        if (!tab || tab->IsClass(QStringLiteral("CAnalyzerTab")) || !tab->HasAxisPresets())
            continue;
        const int viewIndex = viewIndexOfText(tab->GetIdent());
        if (viewIndex < 0)
            continue;
        const tagVIEW_SETTINGS& view = *m_views[static_cast<size_t>(viewIndex)];
        // Indexed without a check because m_presets has an entry for every entry of m_views.
        tagTABSETTINGS& preset = (*m_presets[static_cast<size_t>(viewIndex)])[static_cast<size_t>(index)];
        preset.name = view.name;
        for (tagGRAPHSETTINGS& line : preset.lines)
            line.name = view.name;
        tab->ApplyPreset(&preset);
    }
    ZEMISendMessage(message::kGraphRepaint, nullptr);
    return true;
}

// Compares the path exactly, unlike the search by text, so two spellings of one path count as two
// views.
int CViewTabs::viewIndexOfPath(const QString& path) const
{
    for (size_t index = 0; index < m_views.size(); ++index) {
        if (m_views[index]->file == path)
            return static_cast<int>(index);
    }
    return -1;
}

int CViewTabs::viewIndexOfText(const QString& text) const
{
    // A hidden view has an empty tabIdent, so an empty text would otherwise match the first hidden
    // view. Of several matches by name or identifier the earliest loaded wins.
    if (text.isEmpty())
        return -1;
    for (size_t index = 0; index < m_views.size(); ++index) {
        const tagVIEW_SETTINGS& view = *m_views[index];
        if (view.name.compare(text, Qt::CaseInsensitive) == 0 || view.tabIdent.compare(text, Qt::CaseInsensitive) == 0)
            return static_cast<int>(index);
    }
    return -1;
}

tagVIEW_SETTINGS* CViewTabs::FindView(const QString& text) const
{
    const int index = viewIndexOfText(text);
    return index < 0 ? nullptr : m_views[static_cast<size_t>(index)].get();
}

TabPresets* CViewTabs::FindPresets(const QString& text) const
{
    const int index = viewIndexOfText(text);
    return index < 0 || static_cast<size_t>(index) >= m_presets.size() ? nullptr
                                                                        : m_presets[static_cast<size_t>(index)].get();
}

CBaseViewTab* CViewTabs::FindViewTab(const QString& ident) const
{
    for (const QPointer<CBaseViewTab>& tab : m_viewTabs) {
        if (tab && tab->GetIdent().compare(ident, Qt::CaseInsensitive) == 0)
            return tab;
    }
    return nullptr;
}

// Null also when the tab at a valid position has been destroyed, since dead entries keep their
// place in the list.
CBaseViewTab* CViewTabs::GetViewTab(int position) const
{
    if (position < 0 || static_cast<size_t>(position) >= m_viewTabs.size())
        return nullptr;
    return m_viewTabs[static_cast<size_t>(position)];
}

CCustomTab* CViewTabs::FindCustomTab(const QString& viewPath) const
{
    for (const QPointer<CCustomTab>& tab : m_customTabs) {
        if (tab && tab->GetViewPath() == viewPath)
            return tab;
    }
    return nullptr;
}
