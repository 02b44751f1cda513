/*
 * Two modal dialogs let the user edit a list of property declarations, each with a name, a type of
 * "enum" or "text", and a list of choices. The manager loads the declarations into m_declarations
 * and shows one tree row per entry; row number and list index must stay equal, since the handlers
 * use one number for both. Add and Edit hand a local declaration to the editor, which writes into
 * it by reference when confirmed. The manager takes that declaration over only if the editor
 * returns IDOK, and passes the whole list on in its own OnOK, so cancelling either dialog drops
 * its changes.
 */
#include "plugins/properties/ManagePropertiesDlg.h"

#include "common/settings/Gettext.h"
#include "common/settings/PropertyDeclarations.h"
#include "common/settings/ZEMIAppValues.h"
#include "platform/ControlIds.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace {

// These are positions in the type combo box, so they must match the order in which OnInitDialog
// adds "enum" and "text".
constexpr int kEnumIndex = 0;
constexpr int kTextIndex = 1;

} // namespace

// The editor works on the caller's declaration itself, so that object must outlive the dialog.
CPropertiesPropertiesDlg::CPropertiesPropertiesDlg(tagDECLARATION_DATA& declaration, QWidget* parent)
    : CZmDialog(kTemplateId, parent)
    , m_declaration(declaration)
    , m_nameLabel(new QLabel(QStringLiteral("Name:"), this))
    , m_name(platform::withControlId(new QLineEdit(this), kName))
    , m_typeLabel(new QLabel(QStringLiteral("Type:"), this))
    , m_type(platform::withControlId(new QComboBox(this), kType))
    , m_dataLabel(new QLabel(QStringLiteral("Data:"), this))
    , m_add(platform::withControlId(new QPushButton(QStringLiteral("Add"), this), kAdd))
    , m_delete(platform::withControlId(new QPushButton(QStringLiteral("Delete"), this), kDelete))
    , m_ok(platform::withControlId(new QPushButton(QStringLiteral("OK"), this), IDOK))
    , m_cancel(platform::withControlId(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL))
{
    setWindowTitle(QStringLiteral("Properties"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, &CPropertiesPropertiesDlg::OnAdd);
    connect(m_delete, &QPushButton::clicked, this, &CPropertiesPropertiesDlg::OnDelete);
    for (QLabel* label : {m_nameLabel, m_typeLabel, m_dataLabel})
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    resize(340, 400);
}

// Creates the grid and fills the controls first, because the layout below needs the grid's window
// to exist.
bool CPropertiesPropertiesDlg::OnInitDialog()
{
    if (!CZmDialog::OnInitDialog())
        return false;
    SetDialogIcon(GetZmIcon());
    // The choice grid takes the place of the "Data:" control: no fixed row, rows selected whole.
    m_choices.Create(QRect(0, 0, 200, 150), this, kData);
    m_choices.SetColumnCount(1);
    m_choices.SetFixedRowCount(0);
    m_choices.SetListMode(true);
    m_choices.SetEditable(true);
    // GetNext returns the current item and moves the position on, so the loop header has no step.
    // An empty list gives a null head position and no rows.
    for (POSITION position = m_declaration.items.GetHeadPosition(); position != nullptr;) {
        const int row = m_choices.InsertRow(QString());
        m_choices.SetItemText(row, 0, m_declaration.items.GetNext(position));
    }
    m_name->setText(m_declaration.name);
    m_type->addItem(QStringLiteral("enum"));
    m_type->addItem(QStringLiteral("text"));
    // Any type other than "text" is shown as "enum", an empty one included, and OnOK then stores
    // "enum" for it.
    m_type->setCurrentIndex(m_declaration.type == QLatin1String("text") ? kTextIndex : kEnumIndex);
    m_choices.GetWnd()->setEnabled(m_type->currentIndex() != kTextIndex);
    // Connected only after the combo box is filled, because adding the first entry and setting the
    // index would already emit this signal. OnTypeChanged is therefore called once by hand below.
    connect(m_type, &QComboBox::currentIndexChanged, this, &CPropertiesPropertiesDlg::OnTypeChanged);
    // The banner across the top reads the dialog's title.
    SetBannerTitle(ZmTranslate("Properties"));
    // The row with the grid takes the spare height. The growing item after Delete keeps the two
    // buttons at the top of their column, and the one before OK pushes OK and Cancel to the right.
    CreateRoot(lyt::VERTICAL, 7, 6)
        << itemFixed(lyt::VERTICAL, kBannerHeight)
        << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6) << item(m_nameLabel, lyt::NORESIZE) << item(m_name, lyt::GREEDY))
        << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6) << item(m_typeLabel, lyt::NORESIZE) << item(m_type, lyt::GREEDY))
        << item(m_dataLabel, lyt::FIXED_HEIGHT)
        << (pane(lyt::HORIZONTAL, lyt::GREEDY, 0, 6)
            << item(m_choices.GetWnd(), lyt::GREEDY)
            << (pane(lyt::VERTICAL, lyt::FIXED_WIDTH, 0, 6) << item(m_add, lyt::NORESIZE) << item(m_delete, lyt::NORESIZE)
                                                          << itemGrowing(lyt::VERTICAL)))
        << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6) << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE)
                                                         << item(m_cancel, lyt::NORESIZE));
    UpdateLayout();
    OnTypeChanged();
    CGettext::Get()->TranslateWnd(this, true);
    return true;
}

void CPropertiesPropertiesDlg::OnSize(int width, int height)
{
    CZmDialog::OnSize(width, height);
    // The grid has no window until OnInitDialog creates it, so a size change before then must not
    // touch its column.
    if (m_choices.GetWnd() != nullptr)
        m_choices.ExpandColumn(0);
}

// Only shows or hides the choice controls. The grid keeps its rows, so switching to "text" and
// back brings the same choices up again.
void CPropertiesPropertiesDlg::OnTypeChanged()
{
    const bool choices = m_type->currentIndex() != kTextIndex;
    for (QWidget* control : {m_choices.GetWnd(), static_cast<QWidget*>(m_dataLabel), static_cast<QWidget*>(m_add),
                             static_cast<QWidget*>(m_delete)})
        control->setVisible(choices);
    // Undoes the disabling in OnInitDialog when the dialog was opened on a "text" declaration and
    // the user changes it to "enum".
    if (choices)
        m_choices.GetWnd()->setEnabled(true);
}

void CPropertiesPropertiesDlg::OnAdd()
{
    const int row = m_choices.InsertRow(QString());
    m_choices.SetFocusCell(row, 0);
    m_choices.EditCell(row, 0);
}

// Removes at most one row per call: the first from the top that is selected or has the focus. With
// row 1 selected and the focus on row 3, row 1 goes. With neither, nothing happens.
void CPropertiesPropertiesDlg::OnDelete()
{
    const GridCellID focus = m_choices.GetFocusCell();
    for (int row = 0; row < m_choices.GetRowCount(); ++row) {
        if (m_choices.IsCellSelected(row, 0) || (focus.IsValid() && focus.row == row)) {
            m_choices.DeleteRow(row);
            m_choices.GetWnd()->update();
            return;
        }
    }
}

// Copies the controls back into the caller's declaration before the base class handles OK. Grid
// rows are stored whatever the type, blank ones included.
void CPropertiesPropertiesDlg::OnOK()
{
    m_declaration.type = m_type->currentIndex() == kTextIndex ? QStringLiteral("text") : QStringLiteral("enum");
    // The list is rebuilt from the grid, so the old items must go first or they would appear
    // twice.
    m_declaration.items.RemoveAll();
    for (int row = 0; row < m_choices.GetRowCount(); ++row)
        m_declaration.items.AddTail(m_choices.GetItemText(row, 0));
    m_declaration.name = m_name->text();
    CZmDialog::OnOK();
}

CManagePropertiesDlg::CManagePropertiesDlg(QWidget* parent)
    : CZmDialog(kTemplateId, parent, QStringLiteral("ManagePropertiesDlg"))
    , m_list(platform::withControlId(new QTreeWidget(this), kList))
    , m_add(platform::withControlId(new QPushButton(QStringLiteral("Add"), this), kAdd))
    , m_edit(platform::withControlId(new QPushButton(QStringLiteral("Edit"), this), kEdit))
    , m_remove(platform::withControlId(new QPushButton(QStringLiteral("Remove"), this), kRemove))
    , m_ok(platform::withControlId(new QPushButton(QStringLiteral("OK"), this), IDOK))
    , m_cancel(platform::withControlId(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL))
{
    setWindowTitle(QStringLiteral("Manage Properties"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, &CManagePropertiesDlg::OnAdd);
    connect(m_edit, &QPushButton::clicked, this, &CManagePropertiesDlg::OnEdit);
    connect(m_remove, &QPushButton::clicked, this, &CManagePropertiesDlg::OnRemove);
    resize(500, 380);
}

bool CManagePropertiesDlg::OnInitDialog()
{
    if (!CZmDialog::OnInitDialog())
        return false;
    SetDialogIcon(GetZmIcon());
    SetBannerTitle(ZmTranslate("Manage properties"));
    SetBannerCaption(ZmTranslate("Manage the properties."));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({ZmTranslate("Name"), ZmTranslate("Type")});
    // Stretching is on by default in a tree's header and would override the width set for the last
    // column.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->resizeSection(0, 250);
    m_list->header()->resizeSection(1, 124);
    // Fills m_declarations; the loop below then adds the tree rows in the same order.
    ZEMIExtractPropertiesDeclarationsMS(m_declarations, ZemiXML::XmlNode());
    for (int row = 0; row < m_declarations.size(); ++row) {
        m_list->addTopLevelItem(new QTreeWidgetItem);
        ShowRow(row);
    }
    CreateRoot(lyt::VERTICAL, 7, 6)
        << itemFixed(lyt::VERTICAL, kBannerHeight)
        << (pane(lyt::HORIZONTAL, lyt::GREEDY, 0, 6)
            << item(m_list, lyt::GREEDY)
            << (pane(lyt::VERTICAL, lyt::FIXED_WIDTH, 0, 6) << item(m_add, lyt::NORESIZE) << item(m_edit, lyt::NORESIZE)
                                                          << item(m_remove, lyt::NORESIZE) << itemGrowing(lyt::VERTICAL)))
        << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6) << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE)
                                                         << item(m_cancel, lyt::NORESIZE));
    UpdateLayout();
    CGettext::Get()->TranslateWnd(this, true);
    return true;
}

// Copies one declaration into the tree row of the same index, so both must exist before the call.
// A negative row yields a null entry and returns before the list is read.
void CManagePropertiesDlg::ShowRow(int row)
{
    QTreeWidgetItem* entry = m_list->topLevelItem(row);
    if (entry == nullptr || row >= m_declarations.size())
        return;
    entry->setText(0, m_declarations.at(row).name);
    entry->setText(1, m_declarations.at(row).type);
}

void CManagePropertiesDlg::OnAdd()
{
    tagDECLARATION_DATA declaration;
    declaration.type = QStringLiteral("enum");
    // One blank choice makes the editor open with an empty row ready to fill in.
    declaration.items.AddTail(QString());
    CPropertiesPropertiesDlg editor(declaration, this);
    if (editor.DoModal() != IDOK)
        return;
    m_declarations.append(declaration);
    m_list->addTopLevelItem(new QTreeWidgetItem);
    // The new entry is last in both list and tree: with two declarations before, the size is now 3
    // and the row is 2.
    ShowRow(static_cast<int>(m_declarations.size()) - 1);
}

void CManagePropertiesDlg::OnEdit()
{
    // Without a current item the index is -1, and the check below ends the call.
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (row < 0 || row >= m_declarations.size())
        return;
    // The editor gets a copy, so m_declarations changes only after IDOK.
    tagDECLARATION_DATA declaration = m_declarations.at(row);
    CPropertiesPropertiesDlg editor(declaration, this);
    if (editor.DoModal() != IDOK)
        return;
    m_declarations[row] = declaration;
    ShowRow(row);
}

void CManagePropertiesDlg::OnRemove()
{
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (row < 0 || row >= m_declarations.size())
        return;
    // takeTopLevelItem hands ownership to the caller, hence the delete. The list entry must go as
    // well, so that later rows move up together: after removing row 1 of three, old row 2 is row 1
    // in both.
    delete m_list->takeTopLevelItem(row);
    m_declarations.removeAt(row);
}

void CManagePropertiesDlg::OnOK()
{
    // Adds, edits and removals leave the dialog only here, as one complete list, before the base
    // class handles OK.
    ZEMIInsertPropertiesDeclarationsMS(m_declarations, true, ZemiXML::XmlNode());
    CZmDialog::OnOK();
}
