/*
 * Builds a tree of group rows and check items, and brings clicks and the space key to one toggle
 * that tells the two kinds of row apart by item type. The caller's flag is read once, when its
 * item is made, and written at each toggle, so a later change to the flag from elsewhere does not
 * show in the list. A group has to be added before its items.
 */
#include "platform/controls/panes/OptionsListCtrl.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>

namespace {

constexpr int OptionColumn = 0;
constexpr int ValueColumn = 1;
// Must differ from CheckOptionItem::Type: the cast in toggle() relies on the type alone.
constexpr int GroupType = QTreeWidgetItem::UserType + 2;

// A check item and the caller's flag it writes. The flag outlives the list by the caller's
// contract (see the class comment).
class CheckOptionItem : public QTreeWidgetItem
{
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 1;

    CheckOptionItem(const QString& text, int* flag)
        : QTreeWidgetItem(Type)
        , m_flag(flag)
    {
        setText(OptionColumn, text);
        // Checkable by this list only: the view's own toggling would race the list's click.
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        show(m_flag != nullptr && *m_flag != 0);
    }

    void toggle()
    {
        // The box decides, not the flag, so an item without a flag still toggles. A flag of 5
        // shows checked; the first toggle writes 0, the next 1.
        const bool checked = checkState(ValueColumn) != Qt::Checked;
        show(checked);
        if (m_flag)
            *m_flag = checked ? 1 : 0;
    }

private:
    void show(bool checked) { setCheckState(ValueColumn, checked ? Qt::Checked : Qt::Unchecked); }

    int* m_flag;
};

} // namespace

COptionsListCtrl::COptionsListCtrl(QWidget* parent)
    : QTreeWidget(parent)
{
    setColumnCount(2);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(OptionColumn, QHeaderView::Stretch);
    header()->setSectionResizeMode(ValueColumn, QHeaderView::ResizeToContents);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { toggle(item); });
}

void COptionsListCtrl::Initialize(const QList<QIcon>& images, const QString& optionTitle,
                                  const QString& valueTitle)
{
    m_images = images;
    setHeaderLabels({optionTitle, valueTitle});
}

void COptionsListCtrl::AddGroupText(const QString& text, int image)
{
    // Created inside the tree, because spanning and expanding below have no effect on an item that
    // is not in a view.
    auto* group = new QTreeWidgetItem(this, GroupType);
    group->setText(OptionColumn, text);
    if (image >= 0 && image < m_images.size())
        group->setIcon(OptionColumn, m_images.at(image));
    QFont bold = font();
    bold.setBold(true);
    group->setFont(OptionColumn, bold);
    group->setFlags(Qt::ItemIsEnabled);
    group->setFirstColumnSpanned(true);
    group->setExpanded(true);
}

void COptionsListCtrl::AddCheckItem(const QString& text, int* flag)
{
    auto* item = new CheckOptionItem(text, flag);
    if (QTreeWidgetItem* group = latestGroup())
        group->addChild(item);
    else
        addTopLevelItem(item);
}

// Groups are top-level rows, so the group last added is the last top-level row when it is one.
QTreeWidgetItem* COptionsListCtrl::latestGroup() const
{
    // In an empty list this asks for index -1, which yields null.
    QTreeWidgetItem* last = topLevelItem(topLevelItemCount() - 1);
    return last && last->type() == GroupType ? last : nullptr;
}

void COptionsListCtrl::keyPressEvent(QKeyEvent* event)
{
    // Handled before the base class, which would otherwise give the space key its own meaning. On
    // a group row the key still goes to the base.
    if (event->key() == Qt::Key_Space && currentItem() && currentItem()->type() == CheckOptionItem::Type) {
        toggle(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void COptionsListCtrl::toggle(QTreeWidgetItem* item)
{
    if (item && item->type() == CheckOptionItem::Type)
        static_cast<CheckOptionItem*>(item)->toggle();
}
