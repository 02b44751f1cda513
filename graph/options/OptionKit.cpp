/*
 * Turns a tree of option items into Qt widgets, lays them out and passes the user's actions to a
 * model. The factory makes items by kind; CreateItems then gives the tree its controls, Arrange
 * its positions, and DestroyItems ends it. A container holds either items or groups, so adding a
 * group wraps the items already there. A control reports to its parent by an event, and
 * ZmRouteOptionItemMessage finds the item from the control's pointer.
 */
#include "graph/options/OptionKit.h"
#include "platform/ControlIds.h"

#include "common/text/ResourceString.h"
#include "graph/models/BaseModel.h"
#include "graph/options/OptionHelperDialog.h"
#include "platform/controls/grid/GridCtrl.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// Every control adopted here gets this same name, so it cannot tell items apart; FindItem compares
// widget pointers instead.
const QString kOptionControlName = platform::controlName(OPTION_ITEM_CONTROL_ID);

// A control's report reaches its parent window, which routes it to the item's model.
void sendOptionItemReport(QWidget* control, int code, int row = -1, int column = -1)
{
    if (QObject* parent = control->parent()) {
        // A negative code travels as ZMGUI_NOTIFY, zero or above as ZMGUI_COMMAND. The event can
        // live on the stack because sendEvent delivers it before returning; postEvent would need
        // one on the heap.
        ZmGuiItemEvent event(control, ZmGuiItemMessage{code < 0 ? ZMGUI_NOTIFY : ZMGUI_COMMAND, code, row, column});
        QCoreApplication::sendEvent(parent, &event);
    }
}

// The rectangle of the edges left, top, right and bottom (right and bottom exclusive).
QRect optionRect(int left, int top, int right, int bottom)
{
    // Built from a size, as QRect's two-point constructor counts the right and bottom edges in:
    // left 10 and right 90 give a width of 80, not 81.
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

// A grid that reports its selection changes and the ends of cell edits to its parent.
class OptionGridCtrl : public CGridCtrl
{
public:
    qintptr SendMessageToParent(int row, int column, int code) override
    {
        const qintptr result = CGridCtrl::SendMessageToParent(row, column, code);
        QWidget* window = GetWnd();
        if (window != nullptr && (code == GRID_SELCHANGED || code == GRID_ENDEDIT))
            sendOptionItemReport(window, code, row, column);
        return result;
    }
};

} // namespace

// ---- items ----

template <class Interface>
bool TOptionItem<Interface>::Move(const QRect* rect)
{
    if (!m_pWnd || rect == nullptr)
        return false;
    m_pWnd->setGeometry(*rect);
    m_pWnd->update();
    return true;
}

// Deleting the widget clears the QPointer, so a second call returns false, as does a call after
// the parent widget has deleted its children.
template <class Interface>
bool TOptionItem<Interface>::Destroy()
{
    if (!m_pWnd)
        return false;
    delete m_pWnd.data();
    return true;
}

template <class Interface>
void TOptionItem<Interface>::LoadText(unsigned stringId)
{
    this->SetText(ZEMILoadResourceString(stringId));
}

template <class Interface>
bool TOptionItem<Interface>::AdoptControl(QWidget* parent, QWidget* control)
{
    // The control is already deleted when this returns false, so callers must not touch it
    // afterwards. A control the item had before goes too.
    if (parent == nullptr) {
        delete control;
        Destroy();
        return false;
    }
    control->setParent(parent);
    control->setObjectName(kOptionControlName);
    control->setFont(parent->font());
    control->setGeometry(0, 0, 100, 100);
    // setParent leaves a widget hidden, so it must be shown explicitly.
    control->show();
    m_pWnd = control;
    return true;
}

// The caption is read from m_strText here, and the inherited SetText only stores the text, so it
// has to be set before Create.
bool CButtonItem::Create(QWidget* parent)
{
    auto* button = new QPushButton(m_strText);
    QObject::connect(button, &QPushButton::clicked, button, [button] { sendOptionItemReport(button, ZMGUI_CLICKED); });
    return AdoptControl(parent, button);
}

bool CCheckItem::Create(QWidget* parent)
{
    auto* check = new QCheckBox(m_strText);
    QObject::connect(check, &QCheckBox::clicked, check, [check] { sendOptionItemReport(check, ZMGUI_CLICKED); });
    return AdoptControl(parent, check);
}

bool CEditItem::Create(QWidget* parent)
{
    auto* edit = new QLineEdit();
    edit->setFrame(true);
    if (!AdoptControl(parent, edit))
        return false;
    edit->setText(m_strText);
    // Connected after the first text is in, so filling the control does not report a change. A
    // later SetText with a different text does.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { sendOptionItemReport(edit, ZMGUI_CHANGE); });
    return true;
}

void CEditItem::SetText(const QString& text)
{
    m_strText = text;
    if (auto* edit = qobject_cast<QLineEdit*>(m_pWnd.data()))
        edit->setText(text);
}

// Copies the control's text into m_strText, so once the control is gone the text from the last
// call is still returned.
QString CEditItem::GetText()
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_pWnd.data()))
        m_strText = edit->text();
    return m_strText;
}

bool CStaticItem::Create(QWidget* parent)
{
    return AdoptControl(parent, new QLabel(m_strText));
}

void CStaticItem::SetText(const QString& text)
{
    m_strText = text;
    if (auto* label = qobject_cast<QLabel*>(m_pWnd.data()))
        label->setText(text);
}

QString CStaticItem::GetText()
{
    if (auto* label = qobject_cast<QLabel*>(m_pWnd.data()))
        m_strText = label->text();
    return m_strText;
}

// ---- containers ----

template <class Interface>
IOptionItem* TOptionContainer<Interface>::FindItem(const QObject* window)
{
    // Searches depth-first: the container itself, then its items or, when it has groups, each
    // group in turn. Either list alone is enough, since the two are not held together.
    if (this->IsItemWindow(window))
        return this;
    if (m_groups.isEmpty()) {
        for (IOptionItem* item : std::as_const(m_items)) {
            if (item->IsItemWindow(window))
                return item;
        }
        return nullptr;
    }
    for (IOptionGroup* group : std::as_const(m_groups)) {
        if (IOptionItem* found = group->FindItem(window))
            return found;
    }
    return nullptr;
}

// A container can be listed among its own items. This takes out one such entry, which has to be
// gone before DestroyItems or the container would be released twice.
template <class Interface>
void TOptionContainer<Interface>::RemoveSelf()
{
    m_items.removeOne(static_cast<IOptionItem*>(this));
}

template <class Interface>
void TOptionContainer<Interface>::AddItem(IOptionItem* item)
{
    m_items.append(item);
    if (!m_groups.isEmpty())
        WrapItems();
}

template <class Interface>
void TOptionContainer<Interface>::AddGroup(IOptionGroup* group)
{
    WrapItems();
    m_groups.append(group);
}

template <class Interface>
void TOptionContainer<Interface>::WrapItems()
{
    // The back item is wrapped last: AddGroup wraps the ones in front of it first, so the wraps
    // keep the items' order.
    if (m_items.isEmpty())
        return;
    // With items A, B and C, C is taken first, then AddGroup calls back here for B and A. The
    // appends happen on the way out: A's wrapper, B's, C's, and last the group that started it.
    IOptionItem* item = m_items.takeLast();
    IOptionGroup* wrapper = NewWrapper();
    wrapper->SetFrame(false);
    wrapper->AddItem(item);
    AddGroup(wrapper);
}

template <class Interface>
void TOptionContainer<Interface>::ArrangeMembers(const QRect& rect)
{
    auto* self = static_cast<IOptionItem*>(this);
    QList<IOptionItem*> members;
    if (!m_groups.isEmpty()) {
        for (IOptionGroup* group : std::as_const(m_groups))
            members.append(group);
    } else {
        members = m_items;
    }
    members.removeAll(self);

    const int margin = m_bFramed ? 10 : 0;
    const int top = m_bFramed ? 15 : 0;
    const int left = rect.x();
    const int right = rect.x() + rect.width();
    const int upper = rect.y();
    const int bottom = rect.y() + rect.height();
    int flexible = static_cast<int>(members.size());

    // When there are groups, members was filled from m_groups, so the cast holds. Arranging each
    // group in turn makes the layout recursive.
    auto place = [this](IOptionItem* member, const QRect& place) {
        member->Move(&place);
        if (!m_groups.isEmpty())
            static_cast<IOptionGroup*>(member)->Arrange(&place);
    };

    if (m_nOrientation == 0) {
        // Each member adds a gap of 5, the last one included. A framed height of 200 with three
        // members, the first fixed at 25, gives total 15 + 15 + 25 = 55 and share 145 / 2 = 72, so
        // they occupy 15 to 40, 45 to 117 and 122 to 194.
        int total = top + 5 * flexible;
        for (IOptionItem* member : std::as_const(members)) {
            if (member->HasFixedHeight()) {
                total += member->GetHeight();
                --flexible;
            }
        }
        // With every member fixed, share is not used; the test only avoids dividing by zero.
        const int share = flexible > 0 ? (bottom - upper - total) / flexible : bottom - upper - total;
        int y = upper + top;
        for (IOptionItem* member : std::as_const(members)) {
            const int memberLeft = left + margin;
            const int memberBottom = y + (member->HasFixedHeight() ? member->GetHeight() : share);
            const int memberRight = memberLeft + (member->HasFixedWidth() ? member->GetWidth() : right - margin - memberLeft);
            place(member, optionRect(memberLeft, y, memberRight, memberBottom));
            y = memberBottom + 5;
        }
    } else if (m_nOrientation == 1) {
        // The same scheme across, with gaps of 10. A framed width of 300 with two members, the
        // first fixed at 80, gives total 10 + 20 + 80 = 110 and share 190: 10 to 90 and 100 to
        // 290.
        int total = margin + 10 * flexible;
        for (IOptionItem* member : std::as_const(members)) {
            if (member->HasFixedWidth()) {
                total += member->GetWidth();
                --flexible;
            }
        }
        const int share = flexible > 0 ? (right - left - total) / flexible : right - left - total;
        int x = left + margin;
        for (IOptionItem* member : std::as_const(members)) {
            const int memberTop = upper + top;
            const int memberRight = x + (member->HasFixedWidth() ? member->GetWidth() : share);
            const int memberBottom = memberTop + (member->HasFixedHeight() ? member->GetHeight() : bottom - margin - memberTop);
            place(member, optionRect(x, memberTop, memberRight, memberBottom));
            x = memberRight + 10;
        }
    }
}

bool COptionGroup::Create(QWidget* parent)
{
    if (!AdoptControl(parent, new QGroupBox(m_strText)))
        return false;
    // AdoptControl has just shown the box. Hiding it does not hide the members, as CreateItems
    // puts their controls under the same parent, not inside the box.
    m_pWnd->setVisible(m_bFramed);
    return true;
}

void COptionGroup::SetFrame(bool framed)
{
    m_bFramed = framed;
    if (m_pWnd)
        m_pWnd->setVisible(framed);
}

void COptionGroup::SetText(const QString& text)
{
    m_strText = text;
    if (auto* box = qobject_cast<QGroupBox*>(m_pWnd.data()))
        box->setTitle(text);
}

void COptionGroup::Arrange(const QRect* rect)
{
    if (rect == nullptr)
        return;
    Move(rect);
    ArrangeMembers(*rect);
}

IOptionGroup* COptionGroup::NewWrapper()
{
    auto* wrapper = new COptionGroup();
    wrapper->SetKind(OptionKindGroup);
    return wrapper;
}

COptionDialog::~COptionDialog()
{
    delete m_pWnd.data();
}

CHelperDialog* COptionDialog::GetDialog() const
{
    return static_cast<CHelperDialog*>(m_pWnd.data());
}

bool COptionDialog::IsItemWindow(const QObject* window)
{
    return window == m_pWnd.data();
}

bool COptionDialog::Move(const QRect* rect)
{
    if (rect == nullptr)
        return false;
    // The position is dropped. The size is kept even with no dialog yet, so that DoModal can apply
    // it.
    m_recordedSize = rect->size();
    if (CHelperDialog* dialog = GetDialog())
        dialog->resize(m_recordedSize);
    return true;
}

bool COptionDialog::Create(QWidget* parent)
{
    // A container that wraps items of a dialog has no model: its items' controls are created
    // under the dialog around it, and it needs no window of its own.
    if (m_pModel == nullptr || m_pWnd)
        return true;
    auto* dialog = new CHelperDialog(parent, QStringLiteral("%1::%2").arg(m_pModel->GetModelName(), m_strName));
    dialog->SetOptionDialog(this);
    dialog->SetModel(m_pModel);
    m_pWnd = dialog;
    return true;
}

bool COptionDialog::Destroy()
{
    if (!m_pWnd)
        return false;
    delete m_pWnd.data();
    return true;
}

void COptionDialog::Arrange(const QRect* rect)
{
    if (rect != nullptr)
        ArrangeMembers(*rect);
}

int COptionDialog::DoModal()
{
    CHelperDialog* dialog = GetDialog();
    if (dialog == nullptr)
        return LYTLayoutDialog::IDCANCEL;
    // A default QSize is -1 by -1 and so not valid; without a Move the dialog is given no initial
    // size here.
    if (m_recordedSize.isValid())
        dialog->SetInitialSize(m_recordedSize);
    return dialog->DoModal();
}

IOptionGroup* COptionDialog::NewWrapper()
{
    auto* wrapper = new COptionDialog();
    wrapper->SetKind(OptionKindDialog);
    return wrapper;
}

// ---- grid ----

COptionGrid::COptionGrid()
    : m_pGrid(std::make_unique<OptionGridCtrl>())
{
}

COptionGrid::~COptionGrid() = default;

// The grid's window is not put in m_pWnd, so this test, Move and Destroy ask the grid for it.
bool COptionGrid::IsItemWindow(const QObject* window)
{
    return window == m_pGrid->GetWnd();
}

bool COptionGrid::Move(const QRect* rect)
{
    QWidget* window = m_pGrid->GetWnd();
    if (window == nullptr || rect == nullptr)
        return false;
    window->setGeometry(*rect);
    window->update();
    return true;
}

bool COptionGrid::Create(QWidget* parent)
{
    m_pGrid->Create(QRect(), parent, OPTION_ITEM_CONTROL_ID,
                    GRID_STYLE_CHILD | GRID_STYLE_VISIBLE | GRID_STYLE_BORDER | GRID_STYLE_TABSTOP);
    if (QWidget* window = m_pGrid->GetWnd()) {
        if (parent != nullptr)
            window->setFont(parent->font());
        return true;
    }
    return false;
}

bool COptionGrid::Destroy()
{
    if (m_pGrid->GetWnd() == nullptr)
        return false;
    m_pGrid->DestroyWindow();
    return true;
}

CGridCtrl* COptionGrid::GetGrid()
{
    return m_pGrid.get();
}

// The header declares these instantiations extern and the longer member bodies are here, so an
// item over a new interface needs a line in both places.
template class TOptionItem<IOptionItem>;
template class TOptionItem<IOptionGroup>;
template class TOptionItem<IOptionDialog>;
template class TOptionItem<IOptionGrid>;
template class TOptionContainer<IOptionGroup>;
template class TOptionContainer<IOptionDialog>;

// ---- factory ----

bool COptionFactory::CreateItems(QList<IOptionGroup*>* groups, QWidget* parent)
{
    if (groups == nullptr)
        return true;
    for (IOptionGroup* group : std::as_const(*groups)) {
        // Created before its members, so the box lies beneath the controls that follow it under
        // the same parent.
        group->Create(parent);
        if (!group->GetGroups()->isEmpty())
            CreateItems(group->GetGroups(), parent);
        else if (!group->GetItems()->isEmpty())
            CreateItemList(group->GetItems(), parent);
    }
    return true;
}

bool COptionFactory::CreateItemList(QList<IOptionItem*>* items, QWidget* parent)
{
    if (items == nullptr)
        return true;
    for (IOptionItem* item : std::as_const(*items))
        item->Create(parent);
    return true;
}

bool COptionFactory::DestroyItems(QList<IOptionGroup*>* groups)
{
    if (groups == nullptr)
        return true;
    // Members go before their group, because Release ends a container without releasing what its
    // lists hold. Each entry leaves its list before its own release.
    while (!groups->isEmpty()) {
        IOptionGroup* group = groups->takeFirst();
        if (!group->GetGroups()->isEmpty())
            DestroyItems(group->GetGroups());
        if (!group->GetItems()->isEmpty())
            DeleteItems(group->GetItems());
        group->Release();
    }
    return true;
}

bool COptionFactory::DeleteItems(QList<IOptionItem*>* items)
{
    if (items == nullptr)
        return true;
    while (!items->isEmpty())
        items->takeFirst()->Release();
    return true;
}

// Returns null for an unknown kind, so callers must check. The item has no control until its
// Create runs.
IOptionItem* COptionFactory::CreateItem(int kind)
{
    IOptionItem* item = nullptr;
    switch (kind) {
    case OptionKindGroup:
        item = new COptionGroup();
        break;
    case OptionKindButton:
        item = new CButtonItem();
        break;
    case OptionKindCheck:
        item = new CCheckItem();
        break;
    case OptionKindEdit:
        item = new CEditItem();
        break;
    case OptionKindStatic:
        item = new CStaticItem();
        break;
    case OptionKindDialog:
        item = new COptionDialog();
        break;
    case OptionKindGrid:
        item = new COptionGrid();
        break;
    default:
        return nullptr;
    }
    item->SetKind(kind);
    return item;
}

void COptionFactory::Release()
{
    delete this;
}

bool ZmRouteOptionItemMessage(IOptionGroup* top, IBaseModel* model, const ZmGuiItemEvent& event)
{
    // An item without a control compares equal to a null window, so a null sender has to be
    // stopped before FindItem.
    if (top == nullptr || model == nullptr || event.control() == nullptr)
        return false;
    IOptionItem* item = top->FindItem(event.control());
    if (item == nullptr)
        return false;
    // True says that an item was found, whatever the model did with the message.
    model->HandleCommand(item, &event.message());
    return true;
}
