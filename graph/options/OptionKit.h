#pragma once

#include "common/ui/GuiItems.h"
#include "graph/options/OptionInterfaces.h"

#include <QtCore/QPointer>

#include <memory>

class CHelperDialog;

// What every item of the kit holds: its text, the kind the factory made it as, its control and
// its own size. The own height (width) is kept in a vertical (horizontal) layout when fixed.
class CBaseOptionItem
{
public:
    virtual ~CBaseOptionItem() = default;

protected:
    QString m_strText;
    int m_nKind = 0;
    QPointer<QWidget> m_pWnd;
    bool m_bFixedHeight = false;
    bool m_bFixedWidth = false;
    int m_nHeight = 0;
    int m_nWidth = 0;
};

// The operations every item shares, over the item's interface.
template <class Interface>
class TOptionItem : public CBaseOptionItem, public Interface
{
public:
    bool IsItemWindow(const QObject* window) override { return window == m_pWnd.data(); }
    void SetFixedHeight(bool fixed) override { m_bFixedHeight = fixed; }
    bool HasFixedHeight() override { return m_bFixedHeight; }
    void SetFixedWidth(bool fixed) override { m_bFixedWidth = fixed; }
    bool HasFixedWidth() override { return m_bFixedWidth; }
    int GetHeight() override { return m_nHeight; }
    bool SetHeight(int height) override
    {
        m_nHeight = height;
        m_bFixedHeight = height != 0;
        return m_bFixedHeight;
    }
    int GetWidth() override { return m_nWidth; }
    bool SetWidth(int width) override
    {
        m_nWidth = width;
        m_bFixedWidth = width != 0;
        return m_bFixedWidth;
    }
    QWidget* GetWnd() override { return m_pWnd; }
    void SetKind(int kind) override { m_nKind = kind; }
    int GetKind() override { return m_nKind; }
    bool Move(const QRect* rect) override;
    bool Destroy() override;
    void SetText(const QString& text) override { m_strText = text; }
    void LoadText(unsigned stringId) override;
    QString GetText() override { return m_strText; }
    void Release() override
    {
        Destroy();
        delete this;
    }

protected:
    // Makes the control the item's: a child of the parent named "ctl23000" with the parent's font
    // on (0, 0, 100, 100), shown. Without a parent the control is deleted and the item keeps none.
    bool AdoptControl(QWidget* parent, QWidget* control);
};

class CButtonItem : public TOptionItem<IOptionItem>
{
public:
    bool Create(QWidget* parent) override;
};

class CCheckItem : public TOptionItem<IOptionItem>
{
public:
    bool Create(QWidget* parent) override;
};

// Its text is the edit's content: set into the control and read back from it.
class CEditItem : public TOptionItem<IOptionItem>
{
public:
    bool Create(QWidget* parent) override;
    void SetText(const QString& text) override;
    QString GetText() override;
};

class CStaticItem : public TOptionItem<IOptionItem>
{
public:
    bool Create(QWidget* parent) override;
    void SetText(const QString& text) override;
    QString GetText() override;
};

// What groups and dialogs share: member items or member groups (never both), the frame and the
// orientation, and the layout of the members.
template <class Interface>
class TOptionContainer : public TOptionItem<Interface>
{
public:
    IOptionItem* FindItem(const QObject* window) override;
    void SetFrame(bool framed) override { m_bFramed = framed; }
    bool HasFrame() override { return m_bFramed; }
    void SetOrientation(int orientation) override { m_nOrientation = orientation; }
    int GetOrientation() override { return m_nOrientation; }
    void RemoveSelf() override;
    // With member groups present the item goes into a frameless container of its own.
    void AddItem(IOptionItem* item) override;
    QList<IOptionItem*>* GetItems() override { return &m_items; }
    // Member items present are first moved one by one into frameless containers of their own.
    void AddGroup(IOptionGroup* group) override;
    QList<IOptionGroup*>* GetGroups() override { return &m_groups; }

protected:
    // A new frameless container of the same kind.
    virtual IOptionGroup* NewWrapper() = 0;
    // Lays the members out in the rectangle by the orientation.
    void ArrangeMembers(const QRect& rect);

    QList<IOptionItem*> m_items;
    QList<IOptionGroup*> m_groups;
    bool m_bFramed = true;
    int m_nOrientation = 0;

private:
    // Moves the member items, from the back, into containers of their own added as groups.
    void WrapItems();
};

// A group box framing its members; the box shows only when the group is framed.
class COptionGroup : public TOptionContainer<IOptionGroup>
{
public:
    bool Create(QWidget* parent) override;
    void SetFrame(bool framed) override;
    void SetText(const QString& text) override;
    void Arrange(const QRect* rect) override;

protected:
    IOptionGroup* NewWrapper() override;
};

// A set of items shown in a modal dialog of their own; the model fills it and hears its commands.
class COptionDialog : public TOptionContainer<IOptionDialog>
{
public:
    ~COptionDialog() override;

    bool IsItemWindow(const QObject* window) override;
    bool Move(const QRect* rect) override;
    bool Create(QWidget* parent) override;
    bool Destroy() override;
    void Arrange(const QRect* rect) override;
    void SetName(const QString& name) override { m_strName = name; }
    QString GetName() override { return m_strName; }
    void SetModel(IBaseModel* model) override { m_pModel = model; }
    int DoModal() override;

    IBaseModel* GetModel() const { return m_pModel; }
    // The dialog object between Create and Destroy; null for a container made by wrapping items,
    // which has no model: its items' controls live in the dialog around it.
    CHelperDialog* GetDialog() const;
    // The size the dialog window takes (from Move); empty before.
    QSize GetRecordedSize() const { return m_recordedSize; }

protected:
    IOptionGroup* NewWrapper() override;

private:
    IBaseModel* m_pModel = nullptr;
    QString m_strName;
    QSize m_recordedSize;
};

// A grid control; the model fills and reads it through GetGrid. GetWnd gives null: the grid's
// window is reached through the grid.
class COptionGrid : public TOptionItem<IOptionGrid>
{
public:
    COptionGrid();
    ~COptionGrid() override;

    bool IsItemWindow(const QObject* window) override;
    bool Move(const QRect* rect) override;
    bool Create(QWidget* parent) override;
    bool Destroy() override;
    CGridCtrl* GetGrid() override;

private:
    std::unique_ptr<CGridCtrl> m_pGrid;
};

extern template class TOptionItem<IOptionItem>;
extern template class TOptionItem<IOptionGroup>;
extern template class TOptionItem<IOptionDialog>;
extern template class TOptionItem<IOptionGrid>;
extern template class TOptionContainer<IOptionGroup>;
extern template class TOptionContainer<IOptionDialog>;

class COptionFactory : public IOptionFactory
{
public:
    bool CreateItems(QList<IOptionGroup*>* groups, QWidget* parent) override;
    bool CreateItemList(QList<IOptionItem*>* items, QWidget* parent) override;
    bool DestroyItems(QList<IOptionGroup*>* groups) override;
    bool DeleteItems(QList<IOptionItem*>* items) override;
    IOptionItem* CreateItem(int kind) override;
    void Release() override;
};

// Hands the report of a control on a model's option page to the model: the item under the top
// group whose control sent it goes to HandleCommand. False when no item has that control.
bool ZmRouteOptionItemMessage(IOptionGroup* top, IBaseModel* model, const ZmGuiItemEvent& event);
