/*
 * Two modal dialogs edit a list of graph views: one shows the list, and it opens the other for the
 * name, description and graphs of a single view. Both work on private data and touch the caller's
 * objects on OK, so Cancel leaves those objects as they were. The list dialog keeps m_working,
 * whose entries refer to the caller's views by index and carry an edited copy where there is one.
 * Grid rows reach those entries through m_rowViews, which is rebuilt at each refill. The caller's
 * lists must be set before the dialog initialises, and must not change while it is open.
 */
#include "app/setup/graphdlg/CustomViewDlg.h"

#include "app/setup/graphdlg/GraphTypeDlg.h"
#include "app/setup/graphdlg/ListGrid.h"
#include "app/setup/models/ModelMath.h"
#include "common/settings/Gettext.h"
#include "config/ZemiConfig.h"
#include "platform/ControlIds.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// Deep copy, so changes to the result never reach the source. Null entries are dropped: three
// pointers with one null give two graphs, which lets the code that walks the copy dereference
// without a check.
std::vector<std::unique_ptr<tagGRAPH_TYPE>> copyGraphs(const std::vector<std::unique_ptr<tagGRAPH_TYPE>>& graphs)
{
    std::vector<std::unique_ptr<tagGRAPH_TYPE>> copies;
    copies.reserve(graphs.size());
    for (const auto& graph : graphs) {
        if (graph != nullptr)
            copies.push_back(std::make_unique<tagGRAPH_TYPE>(*graph));
    }
    return copies;
}

// Copies field by field because the vector of unique_ptr makes the struct itself non-copyable. A
// field added to tagVIEW_SETTINGS has to be added here too, or the copy keeps that field's
// default.
std::unique_ptr<tagVIEW_SETTINGS> copyView(const tagVIEW_SETTINGS& view)
{
    auto copy = std::make_unique<tagVIEW_SETTINGS>();
    copy->file = view.file;
    copy->tabIdent = view.tabIdent;
    copy->name = view.name;
    copy->description = view.description;
    copy->modifier = view.modifier;
    copy->key = view.key;
    copy->xMinimum = view.xMinimum;
    copy->xMaximum = view.xMaximum;
    copy->xLog = view.xLog;
    copy->xAuto = view.xAuto;
    copy->shown = view.shown;
    copy->standard = view.standard;
    copy->fromFile = view.fromFile;
    copy->graphs = copyGraphs(view.graphs);
    return copy;
}

// Shown ("0") is the default; any other stored value leaves the box unchecked.
bool isViewShown(const tagVIEW_SETTINGS& view)
{
    const ViewKeys keys = MakeViewKeys(view.file, view.standard);
    return GetConfigString(keys.visibilitySection, keys.visibilityKey, QStringLiteral("0"))
               .compare(QLatin1String("0"), Qt::CaseInsensitive) == 0;
}

// Shared by both dialogs. The grid takes the spare space, with the row buttons in a column to its
// right; the growing items keep those buttons at the top and push OK and Cancel to the right edge.
// A null beforeGrid leaves that slot out.
void layOutListDialog(LYTLayoutDialog& dialog, CGridCtrl& grid, QWidget* beforeGrid, QPushButton* add,
                      QPushButton* remove, QPushButton* edit, QPushButton* ok, QPushButton* cancel)
{
    auto root = dialog.CreateRoot(lyt::VERTICAL, 7, 6);
    root << dialog.itemFixed(lyt::VERTICAL, CZmDialog::kBannerHeight);
    if (beforeGrid != nullptr)
        root << dialog.item(beforeGrid, lyt::FIXED_HEIGHT);
    root << (dialog.pane(lyt::HORIZONTAL, lyt::GREEDY, 0, 6)
             << dialog.item(grid.GetWnd(), lyt::GREEDY)
             << (dialog.pane(lyt::VERTICAL, lyt::FIXED_WIDTH, 0, 6)
                 << dialog.item(add, lyt::NORESIZE) << dialog.item(remove, lyt::NORESIZE)
                 << dialog.item(edit, lyt::NORESIZE) << dialog.itemGrowing(lyt::VERTICAL)))
         << (dialog.pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
             << dialog.itemGrowing(lyt::HORIZONTAL) << dialog.item(ok, lyt::NORESIZE)
             << dialog.item(cancel, lyt::NORESIZE));
    dialog.UpdateLayout();
}

} // namespace

// ---- the settings of one view ----

ZEMI_BEGIN_SUBMAP(CCustomViewSettingsDlg)
ZEMI_END_SUBMAP()

CCustomViewSettingsDlg::CCustomViewSettingsDlg(QWidget* parent)
    : DataClientWindow<CZmDialog>(kTemplateId, parent, QStringLiteral("CustomViewSettingsDlg"))
    , m_nameEdit(new QLineEdit(this))
    , m_descriptionEdit(new QLineEdit(this))
    , m_add(platform::withControlId(new QPushButton(QStringLiteral("Add"), this), kAdd))
    , m_remove(platform::withControlId(new QPushButton(QStringLiteral("Remove"), this), kRemove))
    , m_edit(platform::withControlId(new QPushButton(QStringLiteral("Edit"), this), kEdit))
    , m_ok(platform::withControlId(new QPushButton(QStringLiteral("OK"), this), IDOK))
    , m_cancel(platform::withControlId(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL))
{
    setWindowTitle(QStringLiteral("Graph view"));
    m_nameEdit->setObjectName(platform::controlName(kNameEdit));
    m_descriptionEdit->setObjectName(platform::controlName(kDescriptionEdit));
    m_ok->setDefault(true);
    connect(m_add, &QPushButton::clicked, this, [this] { OnAddGraph(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemoveGraph(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEditGraph(); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The grid has to exist before OnInitDialog, which lays it out and fills it.
    m_grid.Create(QRect(), this, list_grid::kGridId);
    resize(480, 360);
}

CCustomViewSettingsDlg::~CCustomViewSettingsDlg() = default;

// Call this before the dialog initialises, as OnInitDialog fills the controls from what is stored
// here. The view is not owned and must outlive the dialog; its graphs are copied, so adding or
// removing them stays private until OnOK. A null view gives an empty graph list.
void CCustomViewSettingsDlg::SetView(tagVIEW_SETTINGS* view)
{
    m_view = view;
    m_graphs = view != nullptr ? copyGraphs(view->graphs) : std::vector<std::unique_ptr<tagGRAPH_TYPE>>();
}

bool CCustomViewSettingsDlg::OnInitDialog()
{
    CZmDialog::OnInitDialog();
    SetDialogIcon(kDialogIcon);
    SetBannerIcon(kBannerIcon);
    SetBannerTitle(ZmTranslate("Graph View Settings"));
    SetBannerCaption(ZmTranslate("Add/Remove or Edit the views Graphs"));

    auto* fields = new QWidget(this);
    auto* nameLabel = new QLabel(QStringLiteral("Name:"), fields);
    auto* descriptionLabel = new QLabel(QStringLiteral("Description:"), fields);
    m_nameEdit->setParent(fields);
    m_descriptionEdit->setParent(fields);
    auto* form = new QGridLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    form->addWidget(nameLabel, 0, 0);
    form->addWidget(m_nameEdit, 0, 1);
    form->addWidget(descriptionLabel, 1, 0);
    form->addWidget(m_descriptionEdit, 1, 1);
    // Sizes the panel to its two rows before it enters the layout as a fixed-height item.
    fields->adjustSize();
    layOutListDialog(*this, m_grid, fields, m_add, m_remove, m_edit, m_ok, m_cancel);

    RefillGraphs();
    if (m_view != nullptr) {
        m_nameEdit->setText(m_view->name);
        m_descriptionEdit->setText(m_view->description);
    }
    CGettext::Get()->TranslateWnd(this, true);
    return true;
}

// Rebuilds the grid from m_graphs in vector order, so the grid row of a graph is its index plus
// one. Handlers that change m_graphs must call this to keep the two in step. Remove and Edit go
// off until a row is picked again.
void CCustomViewSettingsDlg::RefillGraphs()
{
    list_grid::ResetListGrid(m_grid, {QStringLiteral("Description"), QStringLiteral("Type")});
    for (const auto& graph : m_graphs) {
        const int row = m_grid.InsertRow(graph->description);
        m_grid.SetItemText(row, 1, QString::number(graph->type));
    }
    m_grid.AutoSizeColumn(1);
    m_grid.ExpandColumn(0);
    list_grid::ShadeListRows(m_grid);
    if (QWidget* window = m_grid.GetWnd())
        window->update();
    m_add->setEnabled(true);
    EnableRowButtons(false);
}

void CCustomViewSettingsDlg::EnableRowButtons(bool enable)
{
    m_remove->setEnabled(enable);
    m_edit->setEnabled(enable);
}

// Guards the handlers that index m_graphs. It turns away -1, which a report for the heading row
// produces, and an index past the end.
bool CCustomViewSettingsDlg::IsSelectionInCopy() const
{
    return m_selected >= 0 && m_selected < static_cast<int>(m_graphs.size());
}

void CCustomViewSettingsDlg::OnGraphSelChanged(int row)
{
    if (row < 0)
        return;
    // Row 0 is the heading, so grid row 3 stands for m_graphs[2].
    m_selected = row - 1;
    m_add->setEnabled(true);
    EnableRowButtons(true);
}

// The graph is created only after the properties dialog returns OK, so cancelling leaves m_graphs
// alone. Fields other than description and type keep the defaults of tagGRAPH_TYPE.
void CCustomViewSettingsDlg::OnAddGraph()
{
    CGraphTypeDlg properties(nullptr);
    if (properties.DoModal() != IDOK)
        return;
    auto graph = std::make_unique<tagGRAPH_TYPE>();
    graph->description = properties.GetDescription();
    graph->type = ZmLeadingInteger(properties.GetTypeText());
    m_graphs.push_back(std::move(graph));
    RefillGraphs();
}

// Changes the private copy in place, so the graph keeps its position in the list. The caller's
// graph follows when this dialog closes with OK.
void CCustomViewSettingsDlg::OnEditGraph()
{
    if (!IsSelectionInCopy())
        return;
    tagGRAPH_TYPE& graph = *m_graphs[static_cast<std::size_t>(m_selected)];
    CGraphTypeDlg properties(nullptr);
    properties.SetTypeText(QString::number(graph.type));
    properties.SetDescription(graph.description);
    if (properties.DoModal() != IDOK)
        return;
    // Only what the properties show changes; the graph's axis settings stay.
    graph.type = ZmLeadingInteger(properties.GetTypeText());
    graph.description = properties.GetDescription();
    RefillGraphs();
}

void CCustomViewSettingsDlg::OnRemoveGraph()
{
    if (!IsSelectionInCopy())
        return;
    m_graphs.erase(m_graphs.begin() + m_selected);
    RefillGraphs();
}

// Writes the private data back to the view. With an empty name, no graphs or no view it returns
// before the base OnOK and changes nothing, so a view that leaves here through OK has a name and
// at least one graph.
void CCustomViewSettingsDlg::OnOK()
{
    const QString name = m_nameEdit->text();
    if (name.isEmpty() || m_graphs.empty() || m_view == nullptr)
        return;
    m_view->name = name;
    m_view->description = m_descriptionEdit->text();
    // Ownership of the graphs passes to the view, which replaces its former ones; m_graphs is then
    // cleared to leave it in a known empty state.
    m_view->graphs = std::move(m_graphs);
    m_graphs.clear();
    CZmDialog::OnOK();
}

// Selection reports from the grid arrive as events. They are consumed here, and other events go on
// to the base class.
bool CCustomViewSettingsDlg::event(QEvent* event)
{
    if (list_grid::IsReportOf(m_grid, event)) {
        OnGraphSelChanged(list_grid::SelectedRowOf(m_grid, event));
        return true;
    }
    return DataClientWindow<CZmDialog>::event(event);
}

// ---- the list of views ----

ZEMI_BEGIN_SUBMAP(CCustomViewDlg)
ZEMI_END_SUBMAP()

CCustomViewDlg::CCustomViewDlg(QWidget* parent)
    : DataClientWindow<CZmDialog>(kTemplateId, parent, QStringLiteral("CustomViewDlg"))
    , m_add(platform::withControlId(new QPushButton(QStringLiteral("Add"), this), kAdd))
    , m_remove(platform::withControlId(new QPushButton(QStringLiteral("Remove"), this), kRemove))
    , m_edit(platform::withControlId(new QPushButton(QStringLiteral("Edit"), this), kEdit))
    , m_ok(platform::withControlId(new QPushButton(QStringLiteral("OK"), this), IDOK))
    , m_cancel(platform::withControlId(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL))
{
    setWindowTitle(QStringLiteral("Graph views"));
    m_ok->setDefault(true);
    connect(m_add, &QPushButton::clicked, this, [this] { OnAddView(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemoveView(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEditView(); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_grid.Create(QRect(), this, list_grid::kGridId);
    resize(520, 360);
}

CCustomViewDlg::~CCustomViewDlg() = default;

bool CCustomViewDlg::OnInitDialog()
{
    CZmDialog::OnInitDialog();
    SetDialogIcon(kDialogIcon);
    SetBannerIcon(kBannerIcon);
    SetBannerTitle(ZmTranslate("Available Graph Views"));
    SetBannerCaption(ZmTranslate("Add/Remove or Edit Graph Views"));
    layOutListDialog(*this, m_grid, nullptr, m_add, m_remove, m_edit, m_ok, m_cancel);
    TakeWorkingCopy();
    RefillViews();
    CGettext::Get()->TranslateWnd(this, true);
    return true;
}

// Makes one entry per caller view, holding just its index; nothing is copied until a view is
// edited. Null and unlisted views get an entry as well, because HandOverToCaller keeps only what
// m_working still names.
void CCustomViewDlg::TakeWorkingCopy()
{
    m_working.clear();
    if (m_viewList == nullptr)
        return;
    for (std::size_t i = 0; i < m_viewList->size(); ++i)
        m_working.push_back(WorkingView{static_cast<int>(i), nullptr});
}

// Gives the current state of an entry: its edited copy if there is one, else the caller's view.
// The result is null for an index outside the caller's list or a null pointer in it, so callers
// must check.
const tagVIEW_SETTINGS* CCustomViewDlg::ViewOf(const WorkingView& entry) const
{
    if (entry.edited != nullptr)
        return entry.edited.get();
    if (m_viewList == nullptr || entry.callerIndex < 0 || entry.callerIndex >= static_cast<int>(m_viewList->size()))
        return nullptr;
    return (*m_viewList)[static_cast<std::size_t>(entry.callerIndex)].get();
}

// Rebuilds the grid and m_rowViews together. If m_working[0] is not from a file and entries 1 and
// 2 are, m_rowViews becomes {1, 2} and the first data row stands for m_working[1].
void CCustomViewDlg::RefillViews()
{
    list_grid::ResetListGrid(m_grid, {QString(), QStringLiteral("Name"), QStringLiteral("Description")});
    m_rowViews.clear();
    for (std::size_t i = 0; i < m_working.size(); ++i) {
        const tagVIEW_SETTINGS* view = ViewOf(m_working[i]);
        // Views read from a file are listed, and views added here.
        if (view == nullptr || !(view->fromFile || m_working[i].callerIndex < 0))
            continue;
        const int row = m_grid.InsertRow(QString());
        m_grid.SetItemText(row, 1, view->name);
        m_grid.SetItemText(row, 2, view->description);
        m_grid.SetCellType<CGridCheckCell>(row, 0);
        // A view without a file has no stored visibility and starts checked; for the others the
        // configuration decides.
        if (auto* box = dynamic_cast<CGridCheckCell*>(m_grid.GetCell(row, 0)))
            box->SetChecked(view->file.isEmpty() || isViewShown(*view));
        m_rowViews.push_back(static_cast<int>(i));
    }
    m_grid.SetColumnWidth(0, m_grid.GetRowHeight(0));
    m_grid.SetColumnWidth(1, kNameColumnWidth);
    m_grid.ExpandColumn(2);
    list_grid::ShadeListRows(m_grid);
    if (QWidget* window = m_grid.GetWnd())
        window->update();
    // Old row numbers mean nothing after a rebuild, so the selection is dropped and the buttons
    // that depend on it go off.
    m_selected = -1;
    m_add->setEnabled(true);
    m_remove->setEnabled(false);
    m_edit->setEnabled(false);
}

// Maps the selected row through m_rowViews to its entry, or returns null without a valid
// selection. The pointer leads into m_working, so adding or erasing entries invalidates it.
CCustomViewDlg::WorkingView* CCustomViewDlg::SelectedEntry()
{
    if (m_selected < 0 || m_selected >= static_cast<int>(m_rowViews.size()))
        return nullptr;
    return &m_working[static_cast<std::size_t>(m_rowViews[static_cast<std::size_t>(m_selected)])];
}

void CCustomViewDlg::OnViewSelChanged(int row)
{
    if (row < 0)
        return;
    // Data rows start at grid row 1. A report for row 0 gives -1, for which SelectedEntry returns
    // null.
    m_selected = row - 1;
    const WorkingView* entry = SelectedEntry();
    const tagVIEW_SETTINGS* view = entry != nullptr ? ViewOf(*entry) : nullptr;
    if (view == nullptr)
        return;
    m_add->setEnabled(true);
    // Standard views can be shown or hidden here, but not removed or edited; the handlers check
    // this again.
    m_remove->setEnabled(!view->standard);
    m_edit->setEnabled(!view->standard);
}

void CCustomViewDlg::OnAddView()
{
    auto view = std::make_unique<tagVIEW_SETTINGS>();
    CCustomViewSettingsDlg settings(nullptr);
    settings.SetView(view.get());
    if (settings.DoModal() != IDOK)
        return;
    // Index -1 marks a view the caller does not have yet; its entry owns the whole object.
    m_working.push_back(WorkingView{-1, std::move(view)});
    RefillViews();
}

void CCustomViewDlg::OnRemoveView()
{
    const WorkingView* entry = SelectedEntry();
    if (entry == nullptr || ViewOf(*entry) == nullptr || ViewOf(*entry)->standard)
        return;
    // The distance from the start of m_working is the entry's index. Only the entry goes; the
    // caller's view lives on until HandOverToCaller.
    m_working.erase(m_working.begin() + (entry - m_working.data()));
    RefillViews();
}

void CCustomViewDlg::OnEditView()
{
    WorkingView* entry = SelectedEntry();
    if (entry == nullptr || ViewOf(*entry) == nullptr || ViewOf(*entry)->standard)
        return;
    // The caller's view changes on OK of this dialog only: the edit goes to a copy.
    std::unique_ptr<tagVIEW_SETTINGS> copy = copyView(*ViewOf(*entry));
    CCustomViewSettingsDlg settings(nullptr);
    settings.SetView(copy.get());
    if (settings.DoModal() != IDOK)
        return;
    // Replaces any earlier edit. A second edit starts from the first one, since ViewOf prefers the
    // edited copy, and an added view keeps its index of -1.
    entry->edited = std::move(copy);
    RefillViews();
}

// Stores "0" for a checked box and "1" for an unchecked one, matching isViewShown. Only listed
// rows are written, so the stored values of unlisted and removed views stay as they are.
void CCustomViewDlg::WriteVisibility() const
{
    StartConfigWrite();
    for (std::size_t row = 0; row < m_rowViews.size(); ++row) {
        const tagVIEW_SETTINGS* view = ViewOf(m_working[static_cast<std::size_t>(m_rowViews[row])]);
        // A view added here has no file yet, hence no key.
        if (view == nullptr || view->file.isEmpty())
            continue;
        const auto* box = dynamic_cast<const CGridCheckCell*>(m_grid.GetCell(static_cast<int>(row) + 1, 0));
        if (box == nullptr)
            continue;
        const ViewKeys keys = MakeViewKeys(view->file, view->standard);
        SetConfigString(keys.visibilitySection, keys.visibilityKey,
                        box->GetChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    }
    EndConfigWrite();
}

// Builds new lists in the order of m_working and moves the kept objects into them, with views and
// presets at matching positions. Given caller views A, B, C with B removed and D added, the
// entries are 0, 2, -1 and the result is A, C, D, with the presets of A and C and a null for D.
void CCustomViewDlg::HandOverToCaller()
{
    if (m_viewList == nullptr)
        return;
    ViewList views;
    ViewPresetsList presets;
    for (WorkingView& entry : m_working) {
        if (entry.callerIndex < 0) {
            views.push_back(std::move(entry.edited));
            presets.push_back(nullptr);
            continue;
        }
        const auto at = static_cast<std::size_t>(entry.callerIndex);
        std::unique_ptr<tagVIEW_SETTINGS> view = std::move((*m_viewList)[at]);
        if (entry.edited != nullptr && view != nullptr) {
            // The caller's object stays; it takes the edited texts and graphs.
            view->name = entry.edited->name;
            view->description = entry.edited->description;
            view->graphs = std::move(entry.edited->graphs);
        }
        views.push_back(std::move(view));
        // The presets list may be absent or shorter than the view list; a view without presets
        // gets null to keep the positions aligned.
        presets.push_back(m_presetsList != nullptr && at < m_presetsList->size() ? std::move((*m_presetsList)[at])
                                                                                : nullptr);
    }
    m_working.clear();
    m_rowViews.clear();
    // Views removed here leave with the old lists, their presets with them.
    *m_viewList = std::move(views);
    if (m_presetsList != nullptr)
        *m_presetsList = std::move(presets);
}

void CCustomViewDlg::OnOK()
{
    // Visibility has to be written first: it reads m_working, m_rowViews and the caller's views,
    // which the handover empties or moves away.
    WriteVisibility();
    HandOverToCaller();
    CZmDialog::OnOK();
}

// Takes the grid's selection reports, as the settings dialog does, and passes the rest on.
bool CCustomViewDlg::event(QEvent* event)
{
    if (list_grid::IsReportOf(m_grid, event)) {
        OnViewSelChanged(list_grid::SelectedRowOf(m_grid, event));
        return true;
    }
    return DataClientWindow<CZmDialog>::event(event);
}
