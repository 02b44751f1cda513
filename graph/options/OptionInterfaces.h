#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class CGridCtrl;
class IBaseModel;

// The option-item kit: the items a model's option page and its child dialogs are built from.
// Items are made by the factory, configured, created under a host widget, arranged and finally
// released by the factory. A "window handle" is the control's widget; every control is named
// "ctl23000", so items are told apart by their widgets. Rectangles are QRects in the parent's
// coordinates whose right and bottom edges are exclusive (x + width, y + height).

// Every control of the kit has this id.
constexpr int OPTION_ITEM_CONTROL_ID = 23000;

// Kinds of COptionFactory::CreateItem.
enum OptionItemKind : int {
    OptionKindGroup = 0,
    OptionKindButton = 1,
    OptionKindCheck = 2,
    OptionKindEdit = 3,
    OptionKindStatic = 4,
    OptionKindDialog = 5,
    OptionKindGrid = 6,
};

class IOptionItem
{
public:
    // Whether the widget is the item's control; an item without a control matches only null.
    virtual bool IsItemWindow(const QObject* window) = 0;
    virtual void SetFixedHeight(bool fixed) = 0;
    virtual bool HasFixedHeight() = 0;
    virtual void SetFixedWidth(bool fixed) = 0;
    virtual bool HasFixedWidth() = 0;
    virtual int GetHeight() = 0;
    // Stores the height; the item's height is fixed exactly when it is not 0, which is the result.
    virtual bool SetHeight(int height) = 0;
    virtual int GetWidth() = 0;
    virtual bool SetWidth(int width) = 0;
    virtual QWidget* GetWnd() = 0;
    virtual void SetKind(int kind) = 0;
    virtual int GetKind() = 0;
    // Moves the control onto the rectangle; false without a control.
    virtual bool Move(const QRect* rect) = 0;
    virtual bool Create(QWidget* parent) = 0;
    virtual bool Destroy() = 0;
    virtual void SetText(const QString& text) = 0;
    virtual void LoadText(unsigned stringId) = 0;
    virtual QString GetText() = 0;
    // Destroys the control and deletes the item.
    virtual void Release() = 0;

protected:
    ~IOptionItem() = default;
};

class IOptionGroup : public IOptionItem
{
public:
    // The container itself for its own widget, else the first member whose control it is.
    virtual IOptionItem* FindItem(const QObject* window) = 0;
    virtual void SetFrame(bool framed) = 0;
    virtual bool HasFrame() = 0;
    // Lays the members out inside the rectangle.
    virtual void Arrange(const QRect* rect) = 0;
    // 0 stacks the members top to bottom, 1 places them left to right.
    virtual void SetOrientation(int orientation) = 0;
    virtual int GetOrientation() = 0;
    virtual void RemoveSelf() = 0;
    virtual void AddItem(IOptionItem* item) = 0;
    // The member lists, owned by the container; they do not own their entries.
    virtual QList<IOptionItem*>* GetItems() = 0;
    virtual void AddGroup(IOptionGroup* group) = 0;
    virtual QList<IOptionGroup*>* GetGroups() = 0;

protected:
    ~IOptionGroup() = default;
};

class IOptionDialog : public IOptionGroup
{
public:
    virtual void SetName(const QString& name) = 0;
    virtual QString GetName() = 0;
    virtual void SetModel(IBaseModel* model) = 0;
    // Runs the dialog modally: 1 (OK) or 2 (Cancel).
    virtual int DoModal() = 0;

protected:
    ~IOptionDialog() = default;
};

class IOptionGrid : public IOptionItem
{
public:
    virtual CGridCtrl* GetGrid() = 0;

protected:
    ~IOptionGrid() = default;
};

class IOptionFactory
{
public:
    virtual bool CreateItems(QList<IOptionGroup*>* groups, QWidget* parent) = 0;
    virtual bool CreateItemList(QList<IOptionItem*>* items, QWidget* parent) = 0;
    virtual bool DestroyItems(QList<IOptionGroup*>* groups) = 0;
    virtual bool DeleteItems(QList<IOptionItem*>* items) = 0;
    // A new item of the kind (OptionItemKind); null for any other kind.
    virtual IOptionItem* CreateItem(int kind) = 0;
    virtual void Release() = 0;
    virtual ~IOptionFactory() = default;
};
