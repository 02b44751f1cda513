/*
 * Wraps Qt widgets, grids and graph controls as items that an owner can create by code, nest in
 * groups and lay out. A control's signal becomes a ZmGuiItemEvent sent to the control's parent
 * window; the host passes it to ZmRouteGuiItemMessage, which finds the item under a root group and
 * calls its manager. Groups place their children with ArrangeGuiItems, working from the outside
 * in. Items free themselves in Destroy, and a group's children must be destroyed before the group.
 * CGuiHelperDialog ties this together by building a root group, letting the owner fill it, and
 * then running.
 */
#include "common/ui/GuiItems.h"
#include "platform/ControlIds.h"

#include "common/ui/KGraphCtrl.h"
#include "common/text/ResourceString.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/bus/ZEMISend.h"
#include "platform/controls/grid/GridCtrl.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QLibrary>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// Sends synchronously, so the receiver has finished when this returns and the event can live on
// the stack. It goes to the direct parent and does not climb further; a control without a parent
// reports nothing.
void report(QWidget* control, const ZmGuiItemMessage& message)
{
    if (QObject* parent = control->parent()) {
        ZmGuiItemEvent event(control, message);
        QCoreApplication::sendEvent(parent, &event);
    }
}

// Commands concern no cell, so row and column are -1.
void reportCommand(QWidget* control, int code)
{
    report(control, ZmGuiItemMessage{ZMGUI_COMMAND, code, -1, -1});
}

// An edit field that also reports gaining and losing the focus.
class ItemLineEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        reportCommand(this, ZMGUI_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        reportCommand(this, ZMGUI_KILLFOCUS);
    }
};

// A drop-down list that reports the opening of its list.
class ItemComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        // Reported before the list opens, so the owner can still fill it in its handler.
        reportCommand(this, ZMGUI_DROPDOWN);
        QComboBox::showPopup();
    }
};

// A grid that also hands its selection changes and the ends of cell edits to the item's owner,
// as reports of its window.
class ItemGridCtrl : public CGridCtrl
{
public:
    ItemGridCtrl()
        : CGridCtrl(0, 0, 0, 0)
    {
    }

    qintptr SendMessageToParent(int row, int column, int code) override
    {
        // The grid's own notification runs first and its result is returned unchanged; the extra
        // report cannot alter it. The window is asked for afterwards, and without one there is no
        // report.
        const qintptr result = CGridCtrl::SendMessageToParent(row, column, code);
        QWidget* window = GetWnd();
        if (window != nullptr && (code == GRID_SELCHANGED || code == GRID_ENDEDIT))
            report(window, ZmGuiItemMessage{ZMGUI_NOTIFY, code, row, column});
        return result;
    }
};

class CGroupGuiItem : public CBaseGuiItem
{
public:
    bool Create(QWidget* parent) override
    {
        m_hParentWnd = parent;
        return AdoptControl(parent, new QGroupBox(), QSize(100, 100));
    }

    void DestroyChildren() override
    {
        // Each child leaves the list before it is destroyed, so the list holds no pointer to a
        // deleted item. Its own children go first, because Destroy frees a single item and does
        // not descend.
        while (!m_children.isEmpty()) {
            IBaseGuiItem* child = m_children.takeFirst();
            child->DestroyChildren();
            child->Destroy();
        }
    }

    bool IsGroup() override { return true; }
    int GetItemCount() override { return static_cast<int>(m_children.size()); }

    IBaseGuiItem* GetItem(int index) override
    {
        return index >= 0 && index < m_children.size() ? m_children.at(index) : nullptr;
    }

    // Searches depth first through nested groups. The group compares its children, not itself, so
    // a report from the root's own control finds no item.
    IBaseGuiItem* FindItem(const QObject* window) override
    {
        for (IBaseGuiItem* child : std::as_const(m_children)) {
            if (child->GetWnd() == window)
                return child;
            if (IBaseGuiItem* found = child->FindItem(window))
                return found;
        }
        return nullptr;
    }

    void AddItem(IBaseGuiItem* item) override { m_children.append(item); }

    // Takes the item out without destroying it; the caller becomes responsible for it. An index
    // out of range gives null.
    IBaseGuiItem* RemoveItem(int index) override
    {
        return index >= 0 && index < m_children.size() ? m_children.takeAt(index) : nullptr;
    }

    void RecalcLayout() override
    {
        if (m_children.isEmpty())
            return;
        std::vector<GuiLayoutSlot> childSlots;
        childSlots.reserve(m_children.size());
        for (IBaseGuiItem* child : std::as_const(m_children))
            childSlots.push_back(GuiLayoutSlot{child->GetWidth(), child->GetHeight()});
        // A visible group leaves room for its frame and title, a hidden one gives its whole area
        // to the children. The rectangles share the coordinates of m_rect, the group's own
        // geometry, and are not relative to its corner.
        const std::vector<QRect> rects = ArrangeGuiItems(m_rect, m_bVisible, m_nLayout, childSlots);
        for (qsizetype i = 0; i < m_children.size(); ++i) {
            IBaseGuiItem* child = m_children.at(i);
            // Moving comes first: a nested group arranges its children inside the rectangle it has
            // just been given.
            child->MoveTo(rects[static_cast<size_t>(i)]);
            if (child->GetItemCount() > 0)
                child->RecalcLayout();
        }
    }

protected:
    void ApplyText(QWidget* control, const QString& text) override
    {
        static_cast<QGroupBox*>(control)->setTitle(text);
    }

private:
    // Plain pointers, freed by DestroyChildren. Deleting the group alone does not free them.
    QList<IBaseGuiItem*> m_children;
};

class CEditGuiItem : public CBaseGuiItem
{
public:
    bool Create(QWidget* parent) override
    {
        m_hParentWnd = parent;
        auto* edit = new ItemLineEdit();
        // textChanged also fires when SetText changes the content, so the owner hears of its own
        // changes as well as the user's.
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { reportCommand(edit, ZMGUI_CHANGE); });
        return AdoptControl(parent, edit, QSize(40, 40));
    }

    QString GetText() override
    {
        // What the user typed is in the control, not in m_strText, which holds the last text set
        // by code and serves when there is no control.
        return m_hControlWnd ? static_cast<QLineEdit*>(m_hControlWnd.data())->text() : m_strText;
    }

protected:
    void ApplyText(QWidget* control, const QString& text) override { static_cast<QLineEdit*>(control)->setText(text); }
};

class CGraphGuiItem : public CBaseGuiItem
{
public:
    bool Create(QWidget* parent) override
    {
        // The library stays loaded: graph controls of other items may still be alive.
        QLibrary library(GetKGraphLibraryPath());
        if (!library.load())
            return false;
        auto create = reinterpret_cast<CreateKGraphObjectFunc>(library.resolve("CreateKGraphObject"));
        if (create == nullptr)
            return false;
        // The library makes its own window with the id and visibility given here, so AdoptControl
        // is not used. The parent and the window are recorded once every step has worked; after a
        // failure the item has neither.
        const QRect rectangle(0, 0, 100, 100);
        m_pGraph = create(&rectangle, parent, ZEMI_GUIITEM_CONTROL_ID, KGRAPH_STYLE_CHILD | KGRAPH_STYLE_VISIBLE);
        if (m_pGraph == nullptr)
            return false;
        // The library hands out the control even when its window could not be made.
        if (m_pGraph->GetHwnd() == nullptr) {
            m_pGraph->Destroy();
            m_pGraph = nullptr;
            return false;
        }
        m_hParentWnd = parent;
        m_hControlWnd = m_pGraph->GetHwnd();
        ZEMISubscribe(m_hControlWnd);
        return true;
    }

    void Destroy() override
    {
        // The library made the control, so its own Destroy takes it down, and the window is not
        // deleted here as the base class would do.
        if (m_pGraph != nullptr)
            m_pGraph->Destroy();
        delete this;
    }

private:
    IKGraphCtrl* m_pGraph = nullptr;
};

class CButtonGuiItem : public CBaseGuiItem
{
public:
    bool Create(QWidget* parent) override
    {
        m_hParentWnd = parent;
        auto* button = new QPushButton();
        // The button is also the connection's context, so the connection ends with it and the
        // captured pointer is not used after that.
        QObject::connect(button, &QPushButton::clicked, button, [button] { reportCommand(button, ZMGUI_CLICKED); });
        return AdoptControl(parent, button, QSize(40, 40));
    }

protected:
    void ApplyText(QWidget* control, const QString& text) override
    {
        static_cast<QPushButton*>(control)->setText(text);
    }
};

class CStaticGuiItem : public CBaseGuiItem
{
public:
    bool Create(QWidget* parent) override
    {
        m_hParentWnd = parent;
        return AdoptControl(parent, new QLabel(), QSize(40, 40));
    }

protected:
    void ApplyText(QWidget* control, const QString& text) override { static_cast<QLabel*>(control)->setText(text); }
};

class CGridGuiItem : public CBaseGuiItem
{
public:
    bool Create(QWidget* parent) override
    {
        m_hParentWnd = parent;
        constexpr unsigned style = GRID_STYLE_CHILD | GRID_STYLE_VISIBLE | GRID_STYLE_BORDER | GRID_STYLE_TABSTOP;
        // The grid makes its own window, and AdoptControl then names, places and shows it like the
        // other controls. Destroy deletes that window before the item, and m_grid with it, goes.
        if (!m_grid.Create(QRect(0, 0, 0, 0), parent, ZEMI_GUIITEM_CONTROL_ID, style))
            return false;
        return AdoptControl(parent, m_grid.GetWnd(), QSize(40, 40));
    }

private:
    // Outlives its window: the owner may still read the cells after the window is gone.
    ItemGridCtrl m_grid;
};

class CComboGuiItem : public CBaseGuiItem
{
public:
    bool Create(QWidget* parent) override
    {
        m_hParentWnd = parent;
        auto* combo = new ItemComboBox();
        combo->setMaxVisibleItems(6);
        // activated fires when the user picks an entry, even the current one again, but not when
        // code sets the index.
        QObject::connect(combo, &QComboBox::activated, combo, [combo] { reportCommand(combo, ZMGUI_SELCHANGE); });
        return AdoptControl(parent, combo, QSize(40, 40));
    }
};

class CDialogGuiItem : public CGroupGuiItem
{
public:
    // The dialog is made here and shown only while it runs.
    bool Create(QWidget* parent) override
    {
        // AdoptControl is bypassed because it shows the control at once and refuses a null parent,
        // whereas a dialog can do without one.
        m_hParentWnd = parent;
        m_hControlWnd = new CGuiHelperDialog(this, parent);
        return true;
    }

    int DoModal() override
    {
        auto* dialog = static_cast<CGuiHelperDialog*>(m_hControlWnd.data());
        if (dialog == nullptr)
            return -1;
        // Owner and context must be set before running, because the dialog calls the owner with
        // this context while it builds its items.
        dialog->SetOwner(m_pManager);
        dialog->SetContext(this);
        return dialog->DoModal();
    }

protected:
    // The text is the dialog's title, not a group box's.
    void ApplyText(QWidget* control, const QString& text) override { CBaseGuiItem::ApplyText(control, text); }
};

class CCheckBoxGuiItem : public CBaseGuiItem
{
public:
    bool Create(QWidget* parent) override
    {
        m_hParentWnd = parent;
        auto* check = new QCheckBox();
        // clicked reports the user's clicks; a check state set by code sends no report.
        QObject::connect(check, &QCheckBox::clicked, check, [check] { reportCommand(check, ZMGUI_CLICKED); });
        return AdoptControl(parent, check, QSize(100, 100));
    }

protected:
    void ApplyText(QWidget* control, const QString& text) override { static_cast<QCheckBox*>(control)->setText(text); }
};

} // namespace

// --- Events --------------------------------------------------------------------------------------

ZmGuiItemEvent::ZmGuiItemEvent(QObject* control, const ZmGuiItemMessage& message)
    : QEvent(eventType())
    , m_control(control)
    , m_message(message)
{
}

QEvent::Type ZmGuiItemEvent::eventType()
{
    // Registered with Qt on first use and kept for the life of the process, so that sender and
    // receiver compare the same number.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

ZmGuiItemEvent* ZmGuiItemEvent::match(QEvent* event)
{
    // The cast relies on the type number alone. A null event or one of another type gives null.
    return event != nullptr && event->type() == eventType() ? static_cast<ZmGuiItemEvent*>(event) : nullptr;
}

// Returns false when there is no root, when no item below it owns the control, or when that item
// has no manager. The message handed over is part of the event, so a manager that needs it later
// must copy it.
bool ZmRouteGuiItemMessage(IBaseGuiItem* root, const ZmGuiItemEvent& event)
{
    if (root == nullptr)
        return false;
    IBaseGuiItem* item = root->FindItem(event.control());
    if (item == nullptr || item->GetManager() == nullptr)
        return false;
    item->GetManager()->OnGuiItemMessage(item, &event.message());
    return true;
}

// --- The base item -------------------------------------------------------------------------------

CBaseGuiItem::~CBaseGuiItem() = default;

IBaseGuiManager* CBaseGuiItem::SetManager(IBaseGuiManager* owner)
{
    m_pManager = owner;
    return m_pManager;
}

IBaseGuiManager* CBaseGuiItem::GetManager()
{
    return m_pManager;
}

// Items that are no dialog have nothing to run and answer 1 at once.
int CBaseGuiItem::DoModal()
{
    return 1;
}

void CBaseGuiItem::DestroyChildren()
{
}

bool CBaseGuiItem::IsGroup()
{
    return false;
}

int CBaseGuiItem::GetItemCount()
{
    return 0;
}

IBaseGuiItem* CBaseGuiItem::GetItem(int)
{
    return nullptr;
}

IBaseGuiItem* CBaseGuiItem::FindItem(const QObject*)
{
    return nullptr;
}

void CBaseGuiItem::AddItem(IBaseGuiItem*)
{
}

IBaseGuiItem* CBaseGuiItem::RemoveItem(int)
{
    return nullptr;
}

void CBaseGuiItem::RecalcLayout()
{
}

// 1 places children side by side, any other value stacks them. Like width and height, it takes
// effect at the next RecalcLayout.
int CBaseGuiItem::SetLayout(int direction)
{
    m_nLayout = direction;
    return m_nLayout;
}

int CBaseGuiItem::GetLayout()
{
    return m_nLayout;
}

// -1 marks a width that the layout may choose; any other value is taken as fixed.
int CBaseGuiItem::SetWidth(int width)
{
    m_nWidth = width;
    return m_nWidth;
}

int CBaseGuiItem::GetWidth()
{
    return m_nWidth;
}

int CBaseGuiItem::SetHeight(int height)
{
    m_nHeight = height;
    return m_nHeight;
}

int CBaseGuiItem::GetHeight()
{
    return m_nHeight;
}

void CBaseGuiItem::MoveTo(const QRect& rect)
{
    SetRect(rect);
}

void CBaseGuiItem::Show(bool show)
{
    // The flag is kept even without a control, and a group also reads it as "has a frame", so its
    // children need a new layout after a change.
    m_bVisible = show;
    if (m_hControlWnd)
        m_hControlWnd->setVisible(show);
}

bool CBaseGuiItem::IsVisible()
{
    return m_bVisible;
}

void CBaseGuiItem::SetRect(const QRect& rect)
{
    m_rect = rect;
    if (m_hControlWnd)
        m_hControlWnd->setGeometry(rect);
}

QRect CBaseGuiItem::GetRect()
{
    return m_rect;
}

void CBaseGuiItem::SetText(const QString& text)
{
    m_strText = text;
    if (m_hControlWnd)
        ApplyText(m_hControlWnd, text);
}

void CBaseGuiItem::SetText(unsigned resourceId)
{
    SetText(ZEMILoadResourceString(resourceId));
}

QString CBaseGuiItem::GetText()
{
    return m_strText;
}

QWidget* CBaseGuiItem::GetWnd()
{
    return m_hControlWnd;
}

QWidget* CBaseGuiItem::GetParentWnd()
{
    return m_hParentWnd;
}

void CBaseGuiItem::Destroy()
{
    // The item deletes itself, so the caller must not touch the pointer again.
    delete m_hControlWnd.data();
    delete this;
}

// The fallback for items with no text of their own to show, such as the grid and the drop-down
// list.
void CBaseGuiItem::ApplyText(QWidget* control, const QString& text)
{
    control->setWindowTitle(text);
}

bool CBaseGuiItem::AdoptControl(QWidget* parent, QWidget* control, QSize firstSize)
{
    // A control is always a child window; without a parent there is none.
    if (parent == nullptr) {
        delete control;
        return false;
    }
    control->setObjectName(platform::controlName(ZEMI_GUIITEM_CONTROL_ID));
    // setParent hides a widget, so show() has to come later. Text set before the control existed
    // is applied in between.
    control->setParent(parent);
    control->setGeometry(QRect(QPoint(0, 0), firstSize));
    ApplyText(control, m_strText);
    control->show();
    m_hControlWnd = control;
    return true;
}

// --- Layout --------------------------------------------------------------------------------------

std::vector<QRect> ArrangeGuiItems(const QRect& area, bool framed, int direction,
                                   const std::vector<GuiLayoutSlot>& children)
{
    const int margin = framed ? 10 : 0;
    const int top = framed ? 15 : 0;
    const int left = area.x();
    // Computed from x and width because QRect::right() is one less than this edge.
    const int right = area.x() + area.width();
    const int bottom = area.y() + area.height();
    const int n = static_cast<int>(children.size());

    std::vector<QRect> rects;
    rects.reserve(children.size());
    if (direction == 1) {
        // Ten pixels lie between neighbours, so n children need n - 1 gaps. Unframed, 200 wide,
        // with widths 50, -1, -1: 20 + 50 are reserved, each free child gets (200 - 70) / 2 = 65,
        // and they span 0-50, 60-125 and 135-200.
        int reserved = margin + 10 * (n - 1);
        int k = 0;
        for (const GuiLayoutSlot& child : children) {
            if (child.fixedWidth != -1)
                reserved += child.fixedWidth;
            else
                ++k;
        }
        const int freeWidth = k > 1 ? (area.width() - reserved) / k : area.width() - reserved;
        const int childTop = area.y() + top;
        int x = left + margin;
        for (const GuiLayoutSlot& child : children) {
            const int childRight = x + (child.fixedWidth != -1 ? child.fixedWidth : freeWidth);
            const int childBottom = child.fixedHeight != -1 ? childTop + child.fixedHeight : bottom - margin;
            rects.emplace_back(QPoint(x, childTop), QSize(childRight - x, childBottom - childTop));
            x = childRight + 10;
        }
        return rects;
    }

    // Stacking counts five pixels after every child, the last included. Framed, 100 high, with
    // heights 20 and -1: 15 + 10 + 20 are reserved, the free child gets 55, and they span 15-35
    // and 40-95.
    int reserved = top + 5 * n;
    int k = 0;
    for (const GuiLayoutSlot& child : children) {
        if (child.fixedHeight != -1)
            reserved += child.fixedHeight;
        else
            ++k;
    }
    // With several free children the gap after the last is handed back: two of them in a framed
    // height of 100 get (100 - 25 + 5) / 2 = 40 each and span 15-55 and 60-100.
    const int freeHeight = k > 1 ? (area.height() - reserved + 5) / k : area.height() - reserved;
    const int childLeft = left + margin;
    int y = area.y() + top;
    for (const GuiLayoutSlot& child : children) {
        const int childBottom = y + (child.fixedHeight != -1 ? child.fixedHeight : freeHeight);
        const int childRight = child.fixedWidth != -1 ? childLeft + child.fixedWidth : right - margin;
        rects.emplace_back(QPoint(childLeft, y), QSize(childRight - childLeft, childBottom - y));
        y = childBottom + 5;
    }
    return rects;
}

// --- Spawning ------------------------------------------------------------------------------------

IBaseGuiItem* ZEMISpawnGuiItem(QWidget* parent, IBaseGuiManager* owner, int code)
{
    IBaseGuiItem* item = nullptr;
    switch (code) {
    case ZmGuiGroup: item = new CGroupGuiItem(); break;
    case ZmGuiEdit: item = new CEditGuiItem(); break;
    case ZmGuiGraph: item = new CGraphGuiItem(); break;
    case ZmGuiButton: item = new CButtonGuiItem(); break;
    case ZmGuiStatic: item = new CStaticGuiItem(); break;
    case ZmGuiGrid: item = new CGridGuiItem(); break;
    case ZmGuiCombo: item = new CComboGuiItem(); break;
    case ZmGuiDialog: item = new CDialogGuiItem(); break;
    case ZmGuiCheckBox: item = new CCheckBoxGuiItem(); break;
    default: return nullptr;
    }
    // An unknown code has already returned null. An item whose Create fails is still returned,
    // without a control, and its setters then just store their values. It belongs to no group
    // until AddItem is called, so reports of its control are not routed before that.
    item->SetManager(owner);
    item->Create(parent);
    return item;
}

IBaseGuiItem* SpawnGuiItemWithText(QWidget* parent, IBaseGuiManager* owner, int code, const QString& text, int width)
{
    IBaseGuiItem* item = ZEMISpawnGuiItem(parent, owner, code);
    if (item == nullptr)
        return nullptr;
    if (!text.isEmpty())
        item->SetText(text);
    // -1 leaves the width the item was made with.
    if (width != -1)
        item->SetWidth(width);
    return item;
}

// --- The host dialog -----------------------------------------------------------------------------

CGuiHelperDialog::CGuiHelperDialog(IBaseGuiItem* context, QWidget* parent)
    : QDialog(parent)
    , m_pContext(context)
{
    setWindowIcon(GetZmIcon());
}

CGuiHelperDialog::~CGuiHelperDialog()
{
    // Items are freed through their own Destroy, before QDialog's destructor deletes whatever
    // child widgets remain.
    DestroyRoot();
}

int CGuiHelperDialog::DoModal()
{
    // The items are built and laid out before exec() shows the dialog; its result is passed on as
    // it is.
    OnInitDialog();
    return exec();
}

void CGuiHelperDialog::OnInitDialog()
{
    // A dialog run again starts from a fresh root.
    DestroyRoot();
    m_pRoot = ZEMISpawnGuiItem(this, m_pOwner, ZmGuiGroup);
    // The root only arranges. Hidden, it draws no frame and its layout has no margins, so the
    // children get the whole dialog area.
    m_pRoot->Show(false);
    m_pRoot->MoveTo(rect());
    if (m_pOwner == nullptr) {
        m_pRoot->RecalcLayout();
        return;
    }
    // The owner first adds its items, the layout then gives them their rectangles, and the second
    // call finds them created and placed. Without an owner the root stays empty.
    m_pOwner->OnCreateGuiItems(m_pContext, m_pRoot);
    m_pRoot->RecalcLayout();
    m_pOwner->OnInitGuiItems(m_pContext, m_pRoot);
}

bool CGuiHelperDialog::event(QEvent* event)
{
    // Reports arrive here from controls whose direct parent is this dialog. They still go on to
    // QDialog::event, whether or not an item was found.
    if (ZmGuiItemEvent* itemEvent = ZmGuiItemEvent::match(event))
        ZmRouteGuiItemMessage(m_pRoot, *itemEvent);
    return QDialog::event(event);
}

void CGuiHelperDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Resizing can happen before OnInitDialog has made a root. The root must take the new
    // rectangle first, since its layout works from it.
    if (m_pRoot != nullptr) {
        m_pRoot->MoveTo(rect());
        m_pRoot->RecalcLayout();
    }
}

void CGuiHelperDialog::DestroyRoot()
{
    if (m_pRoot == nullptr)
        return;
    // Children first, because destroying the root does not reach them. Clearing the pointer
    // afterwards makes a second call harmless, as when the destructor follows an earlier cleanup.
    m_pRoot->DestroyChildren();
    m_pRoot->Destroy();
    m_pRoot = nullptr;
}
