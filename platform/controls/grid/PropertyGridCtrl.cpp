/*
 * Shows named values in a two-column tree and lets the user edit them in place. A user's action
 * reaches edit, which steers it to the value cell; the delegate then picks an editor by the
 * entry's kind, fills it and hands the result to Edit. The entry holds the value, and the column
 * text is a copy refreshed by ShowValue, so changes must go through the entry and not the model.
 * Edit tells the owner, while SetValue and SetDefaultValue stay silent.
 */
#include "platform/controls/grid/PropertyGridCtrl.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyledItemDelegate>

namespace {

// GetCaption in the header reads column 0 by number, so both must change together.
constexpr int kCaptionColumn = 0;
constexpr int kValueColumn = 1;

// The editor of an entry's value: a combo box of the choices for a drop-down entry, a line editor
// for a text entry, none for a category or the caption.
class CPropertyValueDelegate : public QStyledItemDelegate
{
public:
    explicit CPropertyValueDelegate(CPropertyGridCtrl* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        CPropertyGridEntry* entry = m_grid->EntryOf(index);
        // The editable flag covers the whole row, so the caption cell is refused here.
        if (entry == nullptr || index.column() != kValueColumn)
            return nullptr;
        if (entry->GetKind() == CPropertyGridEntry::Choice) {
            auto* combo = new QComboBox(parent);
            combo->addItems(entry->GetChoices());
            return combo;
        }
        if (entry->GetKind() == CPropertyGridEntry::Text)
            return new QLineEdit(parent);
        return nullptr;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        CPropertyGridEntry* entry = m_grid->EntryOf(index);
        if (entry == nullptr)
            return;
        // A value that is not among the choices gives index -1, and the combo box opens with
        // nothing selected.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentIndex(entry->GetSelectedChoice());
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(entry->GetValue());
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        CPropertyGridEntry* entry = m_grid->EntryOf(index);
        if (entry == nullptr)
            return;
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // With index -1 no choice was picked, and the entry keeps the value that its list
            // lacks.
            if (combo->currentIndex() >= 0)
                entry->Edit(combo->currentText());
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // Edit does not compare, so the owner is told even when the text is unchanged.
            entry->Edit(line->text());
        }
    }

private:
    CPropertyGridCtrl* m_grid;
};

} // namespace

CPropertyGridEntry::CPropertyGridEntry(Kind kind)
    : QTreeWidgetItem(kind == Category ? QTreeWidgetItem::UserType : QTreeWidgetItem::UserType + 1)
    , m_kind(kind)
{
    if (kind == Category) {
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setFirstColumnSpanned(true);
        QFont font = this->font(kCaptionColumn);
        font.setBold(true);
        setFont(kCaptionColumn, font);
        setBackground(kCaptionColumn, QBrush(QColor(0xE8, 0xE8, 0xE8)));
    } else {
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    }
}

CPropertyGridEntry::~CPropertyGridEntry()
{
    // Out of the grid while still whole: the grid's signals on the way may look at the entry.
    if (QTreeWidgetItem* category = parent())
        category->removeChild(this);
    else if (QTreeWidget* grid = treeWidget())
        grid->takeTopLevelItem(grid->indexOfTopLevelItem(this));
    // Told last, when the entry has already left the grid; the owner's pointer to the entry is
    // void after this.
    if (m_owner != nullptr)
        m_owner->OnEntryGone();
}

void CPropertyGridEntry::SetCaption(const QString& caption)
{
    setText(kCaptionColumn, caption);
}

void CPropertyGridEntry::SetValue(const QString& value)
{
    m_value = value;
    ShowValue();
}

void CPropertyGridEntry::SetDefaultValue(const QString& value)
{
    m_default = value;
    ShowValue();
}

void CPropertyGridEntry::Edit(const QString& value)
{
    // Stored first, so that an owner calling GetValue from OnEntryEdited reads the new value.
    SetValue(value);
    if (m_owner != nullptr)
        m_owner->OnEntryEdited(value);
}

void CPropertyGridEntry::ShowValue()
{
    if (m_kind == Category)
        return;
    setText(kValueColumn, m_value);
    QFont font = this->font(kValueColumn);
    // Judged again after a change of either side: value 5 with default 5 is plain, and a new
    // default of 6 turns it bold.
    font.setBold(IsValueChanged());
    setFont(kValueColumn, font);
}

CPropertyGridCtrl::CPropertyGridCtrl(QWidget* parent)
    : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setAlternatingRowColors(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed);
    // A view does not own its delegate; the grid deletes this one as its QObject parent.
    setItemDelegate(new CPropertyValueDelegate(this));
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(kCaptionColumn, QHeaderView::Interactive);
    header()->resizeSection(kCaptionColumn, 160);
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { emit SelectionChanged(); });
}

CPropertyGridEntry* CPropertyGridCtrl::AddCategory(const QString& caption)
{
    auto* category = new CPropertyGridEntry(CPropertyGridEntry::Category);
    category->SetCaption(caption);
    addTopLevelItem(category);
    // The view keeps the expansion, so this has an effect only once the category is in the tree.
    category->setExpanded(true);
    return category;
}

void CPropertyGridCtrl::AddEntry(CPropertyGridEntry* category, CPropertyGridEntry* entry)
{
    // An entry that already sits in a tree or under a parent stays where it is.
    if (category == nullptr || entry == nullptr || entry->treeWidget() != nullptr || entry->parent() != nullptr)
        return;
    category->addChild(entry);
    category->setExpanded(true);
}

// Searches one level below the top rows, in display order: of equal captions in two categories the
// upper one wins.
CPropertyGridEntry* CPropertyGridCtrl::FindEntry(const QString& caption) const
{
    for (int top = 0; top < topLevelItemCount(); ++top) {
        QTreeWidgetItem* category = topLevelItem(top);
        for (int row = 0; row < category->childCount(); ++row) {
            auto* entry = dynamic_cast<CPropertyGridEntry*>(category->child(row));
            if (entry != nullptr && entry->GetCaption() == caption)
                return entry;
        }
    }
    return nullptr;
}

CPropertyGridEntry* CPropertyGridCtrl::GetSelectedEntry() const
{
    return dynamic_cast<CPropertyGridEntry*>(currentItem());
}

CPropertyGridEntry* CPropertyGridCtrl::EntryOf(const QModelIndex& index) const
{
    return dynamic_cast<CPropertyGridEntry*>(itemFromIndex(index));
}

bool CPropertyGridCtrl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // NoEditTriggers opens no editor, so that call keeps the cell it was made for.
    if (index.isValid() && index.column() == kCaptionColumn && trigger != QAbstractItemView::NoEditTriggers)
        return QTreeWidget::edit(index.siblingAtColumn(kValueColumn), trigger, event);
    return QTreeWidget::edit(index, trigger, event);
}
