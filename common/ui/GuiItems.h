#pragma once

#include <QtCore/QEvent>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <vector>

class IBaseGuiItem;

// GUI items: controls built in code, arranged by group items and reporting to an owner. Rectangles
// are QRects in the parent window's coordinates; their exclusive right edge is x + width.

// Codes of ZEMISpawnGuiItem.
enum ZmGuiItemCode : int {
    ZmGuiGroup = 0,
    ZmGuiEdit = 1,
    ZmGuiGraph = 2,
    ZmGuiButton = 3,
    ZmGuiStatic = 4,
    ZmGuiGrid = 5,
    ZmGuiCombo = 6,
    ZmGuiDialog = 7,
    ZmGuiCheckBox = 8,
};

// Every item's control carries this id: its object name is "ctl2000".
constexpr int ZEMI_GUIITEM_CONTROL_ID = 2000;

// Message numbers and notification codes of ZmGuiItemMessage.
constexpr unsigned ZMGUI_COMMAND = 0x111;
constexpr unsigned ZMGUI_NOTIFY = 0x4E;
constexpr int ZMGUI_CLICKED = 0;
constexpr int ZMGUI_SELCHANGE = 1;
constexpr int ZMGUI_DROPDOWN = 7;
constexpr int ZMGUI_SETFOCUS = 0x100;
constexpr int ZMGUI_KILLFOCUS = 0x200;
constexpr int ZMGUI_CHANGE = 0x300;
constexpr int ZMGUI_GRID_SELCHANGED = -101;
constexpr int ZMGUI_GRID_ENDEDIT = -176;

// A command or notification of an item's control as its owner receives it: a click, an edit
// change or focus change, a selection or the opening of a drop-down list are commands; a grid
// reports notifications with the cell's row and column (-1 for every other control).
struct ZmGuiItemMessage
{
    unsigned message = 0;
    int code = 0;
    int row = -1;
    int column = -1;
};

// The event a control sends to its parent window when it reports; the window that hosts the
// items hands it on with ZmRouteGuiItemMessage.
class ZmGuiItemEvent : public QEvent
{
public:
    ZmGuiItemEvent(QObject* control, const ZmGuiItemMessage& message);

    static QEvent::Type eventType();
    // The event when it is one of these, else null.
    static ZmGuiItemEvent* match(QEvent* event);

    QObject* control() const { return m_control; }
    const ZmGuiItemMessage& message() const { return m_message; }

private:
    QObject* m_control;
    ZmGuiItemMessage m_message;
};

// The owner of GUI items.
class IBaseGuiManager
{
public:
    virtual void OnGuiItemMessage(IBaseGuiItem* item, const ZmGuiItemMessage* message) = 0;
    // Called by the host dialog before its first layout so that the owner adds its items to root.
    virtual void OnCreateGuiItems(IBaseGuiItem* context, IBaseGuiItem* root) = 0;
    // Called by the host dialog after its first layout.
    virtual void OnInitGuiItems(IBaseGuiItem* context, IBaseGuiItem* root) = 0;

protected:
    ~IBaseGuiManager() = default;
};

class IBaseGuiItem
{
public:
    virtual IBaseGuiManager* SetManager(IBaseGuiManager* owner) = 0;
    virtual IBaseGuiManager* GetManager() = 0;
    virtual bool Create(QWidget* parent) = 0;
    // 1, except for the dialog item, which runs its dialog and returns the dialog's result.
    virtual int DoModal() = 0;
    virtual void DestroyChildren() = 0;
    virtual bool IsGroup() = 0;
    virtual int GetItemCount() = 0;
    // Null outside 0 to count - 1.
    virtual IBaseGuiItem* GetItem(int index) = 0;
    // The descendant whose control is the window, depth first in child order; null when none.
    virtual IBaseGuiItem* FindItem(const QObject* window) = 0;
    virtual void AddItem(IBaseGuiItem* item) = 0;
    // Hands the child back without destroying it; null outside 0 to count - 1.
    virtual IBaseGuiItem* RemoveItem(int index) = 0;
    virtual void RecalcLayout() = 0;
    // 0 vertical, 1 horizontal.
    virtual int SetLayout(int direction) = 0;
    virtual int GetLayout() = 0;
    // Pixels, or -1 for none.
    virtual int SetWidth(int width) = 0;
    virtual int GetWidth() = 0;
    virtual int SetHeight(int height) = 0;
    virtual int GetHeight() = 0;
    virtual void MoveTo(const QRect& rect) = 0;
    virtual void Show(bool show) = 0;
    virtual bool IsVisible() = 0;
    virtual void SetRect(const QRect& rect) = 0;
    virtual QRect GetRect() = 0;
    virtual void SetText(const QString& text) = 0;
    // The string of the resource bundle's ":/string/<id>" (UTF-8), empty when there is none.
    virtual void SetText(unsigned resourceId) = 0;
    virtual QString GetText() = 0;
    // The control's window; a grid item's gives its grid through CGridCtrl::FromWnd.
    virtual QWidget* GetWnd() = 0;
    virtual QWidget* GetParentWnd() = 0;
    // Destroys the control and deletes the item; a group's children must be destroyed first.
    virtual void Destroy() = 0;

protected:
    ~IBaseGuiItem() = default;
};

// What every item shares: the owner, the text, the rectangle, the windows, the visibility, the
// layout direction and the fixed sizes. Items without children ignore the child operations.
class CBaseGuiItem : public IBaseGuiItem
{
public:
    IBaseGuiManager* SetManager(IBaseGuiManager* owner) override;
    IBaseGuiManager* GetManager() override;
    int DoModal() override;
    void DestroyChildren() override;
    bool IsGroup() override;
    int GetItemCount() override;
    IBaseGuiItem* GetItem(int index) override;
    IBaseGuiItem* FindItem(const QObject* window) override;
    void AddItem(IBaseGuiItem* item) override;
    IBaseGuiItem* RemoveItem(int index) override;
    void RecalcLayout() override;
    int SetLayout(int direction) override;
    int GetLayout() override;
    int SetWidth(int width) override;
    int GetWidth() override;
    int SetHeight(int height) override;
    int GetHeight() override;
    void MoveTo(const QRect& rect) override;
    void Show(bool show) override;
    bool IsVisible() override;
    void SetRect(const QRect& rect) override;
    QRect GetRect() override;
    void SetText(const QString& text) override;
    void SetText(unsigned resourceId) override;
    QString GetText() override;
    QWidget* GetWnd() override;
    QWidget* GetParentWnd() override;
    void Destroy() override;
    virtual ~CBaseGuiItem();

protected:
    // Puts the text on the control; the window title unless the control shows a text.
    virtual void ApplyText(QWidget* control, const QString& text);
    // Makes the control the item's: a child of the parent named "ctl2000" at (0, 0) with its
    // first size and the item's text, shown. Without a parent the control is deleted: false.
    bool AdoptControl(QWidget* parent, QWidget* control, QSize firstSize);

    IBaseGuiManager* m_pManager = nullptr;
    QString m_strText;
    QRect m_rect;
    QPointer<QWidget> m_hParentWnd;
    QPointer<QWidget> m_hControlWnd;
    bool m_bVisible = true;
    int m_nLayout = 0;
    int m_nWidth = -1;
    int m_nHeight = -1;
};

// Fixed sizes of one child for the layout of a group; -1 for none.
struct GuiLayoutSlot
{
    int fixedWidth = -1;
    int fixedHeight = -1;
};

// The rectangles of a group's children in its area: a framed (visible) group keeps a margin of 10
// and a top of 15; children are 5 apart vertically (direction 0) or 10 apart horizontally
// (direction 1), fixed sizes are kept and the rest of the room is shared by the others.
std::vector<QRect> ArrangeGuiItems(const QRect& area, bool framed, int direction,
                                   const std::vector<GuiLayoutSlot>& children);

// The item of the code (ZmGuiItemCode), with the owner set and its control created as a child of
// the parent; also returned when creating the control failed. Null for an unknown code.
IBaseGuiItem* ZEMISpawnGuiItem(QWidget* parent, IBaseGuiManager* owner, int code);
// The same with its text set unless empty, and its width fixed unless -1.
IBaseGuiItem* SpawnGuiItemWithText(QWidget* parent, IBaseGuiManager* owner, int code, const QString& text, int width);

// Hands a control's report to the owner of the item under root whose control sent it. False when
// no item with an owner has that control.
bool ZmRouteGuiItemMessage(IBaseGuiItem* root, const ZmGuiItemEvent& event);

// The dialog a dialog item runs: a root group item without frame fills it; its owner adds items
// to the root before the first layout, and every report of their controls reaches the owner.
class CGuiHelperDialog : public QDialog
{
public:
    CGuiHelperDialog(IBaseGuiItem* context, QWidget* parent);
    ~CGuiHelperDialog() override;

    void SetOwner(IBaseGuiManager* owner) { m_pOwner = owner; }
    void SetContext(IBaseGuiItem* context) { m_pContext = context; }
    IBaseGuiItem* GetRoot() const { return m_pRoot; }

    // Builds the items and runs the dialog modally; the dialog's result.
    int DoModal();

protected:
    virtual void OnInitDialog();
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DestroyRoot();

    IBaseGuiManager* m_pOwner = nullptr;
    IBaseGuiItem* m_pRoot = nullptr;
    IBaseGuiItem* m_pContext;
};
