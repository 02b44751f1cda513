/*
 * Drives a page with two linked grids: picking a row in the groups grid fills the tests grid from
 * the matching entry of m_groups, and edits in the tests grid go straight back into that entry.
 * Grid row r stands for vector index r - 1 in both grids, because row 0 is the header, and
 * m_current holds the index of the selected group, or -1. Grid events arrive through event(),
 * which hands them to the handlers that change the data and then refresh cells and buttons.
 * CreateTest() turns the checked tests of the current group into sweeps, and SaveSettings() writes
 * the template files.
 */
#include "app/setup/newtest/MultipleSweepsTpl.h"

#include "app/setup/newtest/NewTestIds.h"
#include "app/setup/newtest/NewTestTransaction.h"
#include "app/setup/newtest/TemplateTestGrid.h"
#include "common/settings/Gettext.h"
#include "common/settings/MeasDefaults.h"
#include "common/settings/PropertyDeclarations.h"
#include "common/settings/ZEMIAppValues.h"
#include "config/ZemiConfig.h"
#include "platform/ControlIds.h"

#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QFrame>
#include <QtWidgets/QPushButton>

using namespace newtest_id;

namespace {

// The frame reserves space in the layout for a grid. The grid window itself is not a layout item;
// UpdateLayout() copies the frame's geometry to it.
QFrame* templatesPlaceholder(QWidget* parent, int id)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(platform::controlName(id));
    frame->setMinimumSize(120, 60);
    return frame;
}

// The first decimal number from 1 that is not among the names.
QString firstFreeNumber(const QStringList& names)
{
    // The loop ends because the list is finite. With the names "1", "2" and "4" it returns "3";
    // with an empty list it returns "1". The match is exact, so "01" does not block "1".
    for (int number = 1;; ++number) {
        const QString name = QString::number(number);
        if (!names.contains(name))
            return name;
    }
}

// Does nothing while the grid has no window or its window is not a scroll area, so it may be
// called before the grid is created.
void showScrollBarOf(const CGridCtrl& grid)
{
    if (auto* view = qobject_cast<QAbstractScrollArea*>(grid.GetWnd()))
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

} // namespace

CMultipleSweepsTpl::CMultipleSweepsTpl(QWidget* parent)
    : LYTLayoutPropertyPage(kTemplatesTemplate, parent)
{
    setWindowTitle(QStringLiteral("Use Templates"));
    createControls();
}

CMultipleSweepsTpl::~CMultipleSweepsTpl() = default;

void CMultipleSweepsTpl::createControls()
{
    m_groupsPlaceholder = templatesPlaceholder(this, kGroupsPlaceholder);
    m_testsPlaceholder = templatesPlaceholder(this, kTestsPlaceholder);
    m_newGroup = platform::withControlId(new QPushButton(QStringLiteral("New Group"), this), kNewGroup);
    m_copyGroup = platform::withControlId(new QPushButton(QStringLiteral("Copy Group"), this), kCopyGroup);
    m_deleteGroup = platform::withControlId(new QPushButton(QStringLiteral("Delete Group"), this), kDeleteGroup);
    m_addTest = platform::withControlId(new QPushButton(QStringLiteral("Add Test"), this), kAddTest);
    m_deleteTest = platform::withControlId(new QPushButton(QStringLiteral("Delete Test"), this), kDeleteTest);
    connect(m_newGroup, &QPushButton::clicked, this, [this] { OnNewGroup(); });
    connect(m_copyGroup, &QPushButton::clicked, this, [this] { OnCopyGroup(); });
    connect(m_deleteGroup, &QPushButton::clicked, this, [this] { OnDeleteGroup(); });
    connect(m_addTest, &QPushButton::clicked, this, [this] { OnAddTest(); });
    connect(m_deleteTest, &QPushButton::clicked, this, [this] { OnDeleteTest(); });
}

// The order matters: the grids are created from the placeholders, the layout tree must exist
// before UpdateLayout() can place them, and FillGroups() needs both grids in place because it sets
// up columns and selects the first group.
bool CMultipleSweepsTpl::OnInitDialog()
{
    LYTLayoutPropertyPage::OnInitDialog();
    m_groupsGrid.Create(m_groupsPlaceholder->geometry(), this, kGroupsGrid);
    m_testsGrid.Create(m_testsPlaceholder->geometry(), this, kTemplateTestsGrid);

    CreateRoot(lyt::HORIZONTAL, 7, 6)
        << (pane(lyt::VERTICAL, lyt::GREEDY, 0, 6)
            << item(m_groupsPlaceholder, lyt::GREEDY)
            << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
                << item(m_newGroup, lyt::NORESIZE) << item(m_copyGroup, lyt::NORESIZE)
                << item(m_deleteGroup, lyt::NORESIZE) << itemGrowing(lyt::HORIZONTAL)))
        << (pane(lyt::VERTICAL, lyt::GREEDY, 0, 6)
            << item(m_testsPlaceholder, lyt::GREEDY)
            << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
                << itemGrowing(lyt::HORIZONTAL) << item(m_addTest, lyt::NORESIZE)
                << item(m_deleteTest, lyt::NORESIZE)));
    UpdateLayout();
    CGettext::Get()->TranslateWnd(this, true);
    FillGroups();
    UpdateButtons();
    SetTabCaption(ZmTranslate("Use Templates"));
    return true;
}

void CMultipleSweepsTpl::OnDestroy()
{
    // The groups grid keeps its names for the writes after the sheet is gone.
    clearTests();
    LYTLayoutPropertyPage::OnDestroy();
}

// Resets both grids to a lone header row before the scan, since loading a template file appends
// one row per group below it. The list of groups and the rows must start empty together, or row r
// would no longer match m_groups[r - 1].
void CMultipleSweepsTpl::FillGroups()
{
    for (CGridCtrl* grid : {&m_groupsGrid, &m_testsGrid}) {
        grid->DeleteAllItems();
        grid->SetRowCount(1);
        grid->SetFixedRowCount(1);
        grid->SetListMode(true);
        showScrollBarOf(*grid);
    }
    m_groupsGrid.SetColumnCount(1);
    m_testsGrid.SetColumnCount(3);
    m_groupsGrid.SetItemText(0, 0, ZmTranslate("Test groups"));
    m_testsGrid.SetItemText(0, kTestNameColumn, ZmTranslate("Test names"));
    m_testsGrid.SetColumnWidth(kTestCheckColumn, m_testsGrid.GetRowHeight(0));
    m_groupsGrid.ExpandColumn(0);
    m_testsGrid.ExpandColumn(kTestNameColumn);

    m_groups.clear();
    m_templateFiles.clear();
    m_current = -1;
    ScanTemplateFiles();
    // Runs after the scan, when the rows exist. Group i sits in row i + 1, and the read-only bit
    // is added to the state the cell already has.
    for (int i = 0; i < static_cast<int>(m_groups.size()); ++i) {
        if (!m_groups[static_cast<std::size_t>(i)].readOnly)
            continue;
        // A read-only group's name cannot be edited.
        m_groupsGrid.SetItemBkColour(i + 1, 0, m_groupsGrid.GetFixedBkColour());
        m_groupsGrid.SetItemState(i + 1, 0, m_groupsGrid.GetItemState(i + 1, 0) | GVIS_READONLY);
    }
    if (!m_groups.empty())
        selectGroupRow(1);
    ResizeColumns();
}

void CMultipleSweepsTpl::UpdateLayout()
{
    LYTLayoutPropertyPage::UpdateLayout();
    // The grids stand where their placeholders were laid out.
    const std::pair<CGridCtrl*, QFrame*> places[] = {{&m_groupsGrid, m_groupsPlaceholder},
                                                     {&m_testsGrid, m_testsPlaceholder}};
    for (const auto& [grid, placeholder] : places) {
        // A layout pass can come before the grids have windows, hence the null checks. Raising the
        // window keeps the grid above the placeholder that covers the same area.
        if (QWidget* window = grid->GetWnd(); window != nullptr && placeholder != nullptr) {
            window->setGeometry(placeholder->geometry());
            window->raise();
        }
    }
    ResizeColumns();
}

void CMultipleSweepsTpl::ResizeColumns()
{
    showScrollBarOf(m_groupsGrid);
    showScrollBarOf(m_testsGrid);
    if (m_groupsGrid.GetColumnCount() > 0) {
        const int last = m_groupsGrid.GetColumnCount() - 1;
        // The column is narrowed first so that the expansion starts from a small width instead of
        // the one left by the previous layout, which could be too wide after the page shrinks.
        m_groupsGrid.SetColumnWidth(last, 10);
        m_groupsGrid.ExpandColumn(last);
    }
    // The column count is checked because a layout pass can run before FillGroups() has set up the
    // three columns.
    if (m_testsGrid.GetColumnCount() > kTestPropertiesColumn) {
        m_testsGrid.SetColumnWidth(kTestPropertiesColumn, m_testsGrid.GetRowHeight(0));
        m_testsGrid.SetColumnWidth(kTestNameColumn, 10);
        m_testsGrid.ExpandColumn(kTestNameColumn);
    }
}

// Grid notifications are tried first, then the messages of check and button cells, which carry
// their own row. What neither recognises goes to the base page.
bool CMultipleSweepsTpl::event(QEvent* event)
{
    if (const GridNotification* note = GridNotification::match(event)) {
        handleNotification(*note);
        return true;
    }
    if (RouteGridCellMessage(
            event, [this](int row, int column) { OnCheckChanged(row, column); },
            [this](int row) { OnEditProperties(row); }))
        return true;
    return LYTLayoutPropertyPage::event(event);
}

void CMultipleSweepsTpl::handleNotification(const GridNotification& note)
{
    // A notification whose id is not that of the groups grid is treated as coming from the tests
    // grid.
    const bool groups = note.id == kGroupsGrid;
    switch (note.code) {
    case GRID_SELCHANGED:
        if (groups)
            OnGroupSelChanged(note.row);
        else
            UpdateButtons();
        break;
    case GRID_SELCHANGING:
        if (note.row == 0)
            UpdateButtons();
        break;
    case GRID_BEGINEDIT:
        if (!groups)
            OnTestBeginEdit(note.row, note.column);
        break;
    case GRID_ENDEDIT:
        // A renamed group needs no copying here: the grid's text is the group's name, and
        // groupNames() reads it from there. A test name, by contrast, lives in the group's data
        // and has to be stored.
        if (groups)
            UpdateButtons();
        else
            OnTestEndEdit(note.row, note.column);
        break;
    default:
        break;
    }
}

// The pointer leads into the m_groups vector, so it must not be kept across an insertion or
// removal of a group. It is null when m_current is -1 or past the end.
TemplateGroup* CMultipleSweepsTpl::currentGroup()
{
    return m_current >= 0 && m_current < static_cast<int>(m_groups.size()) ? &m_groups[static_cast<std::size_t>(m_current)]
                                                                             : nullptr;
}

bool CMultipleSweepsTpl::currentIsEditable() const
{
    return m_current >= 0 && m_current < static_cast<int>(m_groups.size())
        && !m_groups[static_cast<std::size_t>(m_current)].readOnly;
}

// Reads the names from the grid and not from m_groups, so names the user has typed since loading
// count as taken. Row 0 is skipped as the header.
QStringList CMultipleSweepsTpl::groupNames() const
{
    QStringList names;
    for (int row = 1; row < m_groupsGrid.GetRowCount(); ++row)
        names.append(m_groupsGrid.GetItemText(row, 0));
    return names;
}

QString CMultipleSweepsTpl::GetDisplayName(int group, int test) const
{
    if (group < 0 || group >= static_cast<int>(m_groups.size()))
        return QString();
    const auto& tests = m_groups[static_cast<std::size_t>(group)].tests;
    if (test < 0 || test >= static_cast<int>(tests.size()))
        return QString();
    const tagSWEEP_INFO& info = tests[static_cast<std::size_t>(test)];
    // Resolves the references in the name with the test's current property values, so the result
    // must be fetched again after a change of name or properties.
    return ZEMITranslateSweep(info.name, info.propertyNames, info.propertyValues);
}

// Works from the rows selected in the grids, not from m_current. A read-only group can be copied,
// but not deleted, and its tests cannot be added to or removed; deleting a test also needs a
// selected test row.
void CMultipleSweepsTpl::UpdateButtons()
{
    const int group = SelectedGridRow(m_groupsGrid);
    const bool editable = group > 0 && !m_groups[static_cast<std::size_t>(group - 1)].readOnly;
    const int test = SelectedGridRow(m_testsGrid);
    if (m_copyGroup)
        m_copyGroup->setEnabled(group > 0);
    if (m_newGroup)
        m_newGroup->setEnabled(true);
    if (m_deleteGroup)
        m_deleteGroup->setEnabled(editable);
    if (m_addTest)
        m_addTest->setEnabled(editable);
    if (m_deleteTest)
        m_deleteTest->setEnabled(editable && test > 0);
}

void CMultipleSweepsTpl::clearTests()
{
    if (m_testsGrid.GetRowCount() > 1)
        m_testsGrid.SetRowCount(1);
}

// The test must already be in the group at the given index, because the display name is looked up
// through m_groups and not taken from the test argument.
void CMultipleSweepsTpl::addTestCells(int row, const TemplateGroup& group, const tagSWEEP_INFO& test, int index)
{
    m_testsGrid.SetCellType<CGridCheckCell>(row, kTestCheckColumn);
    m_testsGrid.SetCellType<CGridButtonCell>(row, kTestPropertiesColumn);
    m_testsGrid.SetItemText(row, kTestPropertiesColumn, QStringLiteral("..."));
    m_testsGrid.SetItemState(row, kTestNameColumn, m_testsGrid.GetItemState(row, kTestNameColumn) | kTestNameCellMark);
    if (auto* check = dynamic_cast<CGridCheckCell*>(m_testsGrid.GetCell(row, kTestCheckColumn)))
        check->SetChecked(test.checked);
    // The index is the distance from the start of the vector, so the group has to be an element of
    // m_groups itself; a copy would give a meaningless number.
    const int groupIndex = static_cast<int>(&group - m_groups.data());
    m_testsGrid.SetItemText(row, kTestNameColumn, GetDisplayName(groupIndex, index));
    // Just the name cell is locked. The check box and the properties button of a read-only group
    // keep working, so its tests can still be chosen and adjusted for the new file.
    if (group.readOnly) {
        m_testsGrid.SetItemBkColour(row, kTestNameColumn, m_groupsGrid.GetFixedBkColour());
        m_testsGrid.SetItemState(row, kTestNameColumn,
                                 m_testsGrid.GetItemState(row, kTestNameColumn) | GVIS_READONLY);
    }
}

void CMultipleSweepsTpl::selectGroupRow(int row)
{
    m_groupsGrid.SetFocusCell(row, 0);
    m_groupsGrid.SelectRow(row);
    // Called directly so that the tests grid and m_current follow the new row without depending on
    // a notification from the grid.
    OnGroupSelChanged(row);
}

void CMultipleSweepsTpl::OnGroupSelChanged(int row)
{
    // -1 means that the selection was lost, so the first group is selected again. When there are
    // no groups, the range check below ends the call.
    if (row == -1) {
        row = 1;
        m_groupsGrid.SelectRow(row);
    }
    if (row < 1 || row > static_cast<int>(m_groups.size()))
        return;
    clearTests();
    const TemplateGroup& group = m_groups[static_cast<std::size_t>(row - 1)];
    // One row per test plus the header: a group with 3 tests gives 4 rows, and test t goes to row
    // t + 1.
    m_testsGrid.SetRowCount(static_cast<int>(group.tests.size()) + 1);
    for (int t = 0; t < static_cast<int>(group.tests.size()); ++t)
        addTestCells(t + 1, group, group.tests[static_cast<std::size_t>(t)], t);
    for (CGridCtrl* grid : {&m_groupsGrid, &m_testsGrid}) {
        if (QWidget* window = grid->GetWnd())
            window->update();
    }
    m_current = row - 1;
    UpdateButtons();
}

QString CMultipleSweepsTpl::userTemplatesFile() const
{
    // The scan read the standard's copy when it shadows the base one: new groups join the file
    // that the next scan reads again.
    if (!m_readUserTemplates.isEmpty())
        return m_readUserTemplates;
    return GetZmAppDataDir() + QStringLiteral("/MeasData/UserTemplates.xml");
}

// Vector and grid get the group at the same place, index 0 and row 1, so the rows below stay
// matched to their groups. Until selectGroupRow(1) runs, m_current still holds the old index,
// which then points at a different group. The name cell is opened for editing at the end so the
// user can type over the proposed name.
void CMultipleSweepsTpl::insertGroup(TemplateGroup group, const QString& name)
{
    if (QWidget* window = m_groupsGrid.GetWnd())
        window->setFocus();
    noteTemplateFile(group.sourceFile);
    // Stored and shown names are both set to the proposed name, as the group has no earlier name
    // in a file.
    group.rawName = name;
    group.shownName = name;
    m_groups.insert(m_groups.begin(), std::move(group));
    m_groupsGrid.InsertRow(name, 1);
    selectGroupRow(1);
    m_groupsGrid.EditCell(1, 0);
    ResizeColumns();
    UpdateButtons();
}

void CMultipleSweepsTpl::OnNewGroup()
{
    TemplateGroup group;
    group.sourceFile = userTemplatesFile();
    // The new group has no template file to read declarations from, so an empty node is passed.
    ZEMIExtractPropertiesDeclarationsMS(group.declarations, ZemiXML::XmlNode());
    insertGroup(std::move(group), firstFreeNumber(groupNames()));
}

void CMultipleSweepsTpl::OnCopyGroup()
{
    const int row = SelectedGridRow(m_groupsGrid);
    if (row < 1 || row > static_cast<int>(m_groups.size()))
        return;
    const QStringList names = groupNames();
    const QString original = m_groupsGrid.GetItemText(row, 0);
    QString name;
    for (int n = 1;; ++n) {
        // The number is put into the suffix before it is joined to the original name, so a "%1"
        // typed by the user stays untouched. Copying "Noise" gives "Noise (1)", or "Noise (2)" if
        // that is taken; copying "Noise (1)" gives "Noise (1) (1)".
        name = original + QStringLiteral(" (%1)").arg(n);
        if (!names.contains(name))
            break;
    }
    // The reference is valid only until insertGroup() changes the vector, so tests and
    // declarations are copied out first. The copy keeps the default readOnly of false, which makes
    // a copied read-only group editable.
    const TemplateGroup& source = m_groups[static_cast<std::size_t>(row - 1)];
    TemplateGroup copy;
    copy.sourceFile = userTemplatesFile();
    copy.tests = source.tests;
    copy.declarations = source.declarations;
    insertGroup(std::move(copy), name);
}

void CMultipleSweepsTpl::OnDeleteGroup()
{
    const int row = SelectedGridRow(m_groupsGrid);
    if (row < 1 || row > static_cast<int>(m_groups.size()) || m_groups[static_cast<std::size_t>(row - 1)].readOnly)
        return;
    // The group's file stays among the template files: it is written without the group, or
    // deleted when none of its groups is left.
    m_groups.erase(m_groups.begin() + (row - 1));
    m_groupsGrid.DeleteRow(row);
    clearTests();
    // The old index could now name the next group, so the current group is cleared until a new row
    // is selected.
    m_current = -1;
    m_groupsGrid.ResetSelectedRange();
    m_groupsGrid.SetFocusCell(-1, -1);
    ResizeColumns();
    if (!m_groups.empty())
        selectGroupRow(std::min(row, static_cast<int>(m_groups.size())));
    UpdateButtons();
}

void CMultipleSweepsTpl::OnAddTest()
{
    TemplateGroup* group = currentGroup();
    if (group == nullptr || group->readOnly)
        return;
    QStringList names;
    // Compares the unresolved names, not the display names, when looking for a free number.
    for (const tagSWEEP_INFO& test : group->tests)
        names.append(test.name);
    tagSWEEP_INFO test;
    test.name = firstFreeNumber(names);
    test.rawName = test.name;
    test.checked = true;
    // Gives the test a property for each default declaration, with the first listed item as its
    // value, or an empty value when there are no items. Name and value are appended together
    // because the two lists are matched by position.
    for (const tagDECLARATION_DATA& declaration : group->declarations) {
        if (!declaration.isDefault)
            continue;
        test.propertyNames.append(declaration.name);
        test.propertyValues.append(declaration.items.IsEmpty() ? QString() : declaration.items.GetHead());
    }
    // The test is stored before its row is filled, because addTestCells() reads the display name
    // from the group.
    group->tests.push_back(test);
    if (QWidget* window = m_testsGrid.GetWnd())
        window->setFocus();
    const int row = m_testsGrid.InsertRow(QString());
    addTestCells(row, *group, test, row - 1);
    m_testsGrid.SetFocusCell(row, kTestNameColumn);
    m_testsGrid.EditCell(row, kTestNameColumn);
    ResizeColumns();
    UpdateButtons();
}

void CMultipleSweepsTpl::OnDeleteTest()
{
    TemplateGroup* group = currentGroup();
    const int row = SelectedGridRow(m_testsGrid);
    if (group == nullptr || group->readOnly || row < 1 || row > static_cast<int>(group->tests.size()))
        return;
    group->tests.erase(group->tests.begin() + (row - 1));
    m_testsGrid.DeleteRow(row);
    if (QWidget* window = m_testsGrid.GetWnd())
        window->update();
    ResizeColumns();
    UpdateButtons();
}

// Swaps the resolved display name for the unresolved one while the cell is edited, so the user
// sees and keeps the "$(name)" references. OnTestEndEdit() restores the display form.
void CMultipleSweepsTpl::OnTestBeginEdit(int row, int column)
{
    TemplateGroup* group = currentGroup();
    if (group != nullptr && column == kTestNameColumn && row >= 1 && row <= static_cast<int>(group->tests.size()))
        m_testsGrid.SetItemText(row, column, group->tests[static_cast<std::size_t>(row - 1)].name);
}

void CMultipleSweepsTpl::OnTestEndEdit(int row, int column)
{
    TemplateGroup* group = currentGroup();
    if (group == nullptr || column != kTestNameColumn || row < 1 || row > static_cast<int>(group->tests.size()))
        return;
    tagSWEEP_INFO& test = group->tests[static_cast<std::size_t>(row - 1)];
    const QString typed = m_testsGrid.GetItemText(row, column);
    // A name the user changed is written as typed; an unchanged one keeps its stored form.
    if (typed != test.name) {
        test.name = typed;
        test.rawName = typed;
    }
    // Runs even when the name is unchanged, because the cell still holds the unresolved text put
    // in by OnTestBeginEdit().
    m_testsGrid.SetItemText(row, column, GetDisplayName(m_current, row - 1));
    UpdateButtons();
}

void CMultipleSweepsTpl::OnCheckChanged(int row, int column)
{
    // The cell names its own row: the selected row may be another.
    TemplateGroup* group = currentGroup();
    const auto* check = dynamic_cast<const CGridCheckCell*>(m_testsGrid.GetCell(row, column));
    if (group == nullptr || check == nullptr || row < 1 || row > static_cast<int>(group->tests.size()))
        return;
    group->tests[static_cast<std::size_t>(row - 1)].checked = check->GetChecked();
}

void CMultipleSweepsTpl::OnEditProperties(int row)
{
    TemplateGroup* group = currentGroup();
    if (group == nullptr || row < 1 || row > static_cast<int>(group->tests.size()))
        return;
    tagSWEEP_INFO& test = group->tests[static_cast<std::size_t>(row - 1)];
    EditTestProperties(group->declarations, test.propertyNames, test.propertyValues);
    // The name may refer to properties that were just edited, so its display form is rebuilt.
    m_testsGrid.SetItemText(row, kTestNameColumn, GetDisplayName(m_current, row - 1));
}

// The transaction object lives until the function returns, so both return paths close it. Without
// a current group the file gets a record but no sweeps. The declarations are set before the record
// and the sweeps, whose properties they describe.
QString CMultipleSweepsTpl::CreateTest()
{
    CNewTestTransaction transaction(m_dataManager, m_fileId);
    const TemplateGroup* group = currentGroup();
    if (group == nullptr) {
        transaction.FindOrAddRecord();
        return m_fileNameProposal;
    }
    transaction.SetDeclarations(group->declarations);
    transaction.FindOrAddRecord();
    // The configuration read stays open around the whole loop, since the default bands are fetched
    // anew for each checked test.
    StartConfigRead();
    for (const tagSWEEP_INFO& test : group->tests) {
        if (!test.checked)
            continue;
        // Template tests carry no bands of their own: each takes the configured defaults.
        const std::unique_ptr<CSweepBandList> bands = ZEMIGetDefaultMeas();
        transaction.AddSweep({.name = test.name,
                              .propertyNames = test.propertyNames,
                              .propertyValues = test.propertyValues,
                              .bands = bands.get(),
                              .writeIdent = true});
    }
    EndConfigRead();
    return m_fileNameProposal;
}

bool CMultipleSweepsTpl::SaveSettings()
{
    // Loops over a copy, so a change to m_templateFiles during a save cannot disturb the
    // iteration.
    for (const QString& file : QStringList(m_templateFiles))
        SaveTemplateFile(file);
    return true;
}
