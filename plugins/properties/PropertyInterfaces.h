#pragma once

// The property hosts the properties plug-in lends to any component ("PROPERTY_CreatePropertyHost"):
// named categories that hold named items with text values. Callers use only these interfaces.

#include <QtCore/QString>

class IPropertyCategory;
class IPropertyItem;

class IPropertyHost
{
public:
    // The first category, or null when there is none.
    virtual IPropertyCategory* GetFirstCategory() = 0;
    // The category after the given one of this host; null after the last or for a category of
    // another host.
    virtual IPropertyCategory* GetNextCategory(IPropertyCategory* category) = 0;
    // Appends a new category of the name and returns it.
    virtual IPropertyCategory* AddCategory(const QString& name) = 0;
    // 0: a text item, 1: a drop-down (IPropertyEnumItem); any other kind: null. The item belongs
    // to no category until it is added to one; until then its caller releases it.
    virtual IPropertyItem* CreateItem(int kind) = 0;
    // The manager that made the host takes it out of its list and deletes it.
    virtual void Release() = 0;
    // Deletes every category still held.
    virtual ~IPropertyHost() = default;
};

class IPropertyCategory
{
public:
    virtual void SetName(const QString& name) = 0;
    virtual QString GetName() const = 0;
    // Makes the item this category's and appends it; its index.
    virtual int AddItem(IPropertyItem* item) = 0;
    // The index of the first item of exactly this name (letter case counts), or -1.
    virtual int FindItem(const QString& name) const = 0;
    virtual int IndexOf(IPropertyItem* item) const = 0;
    // Takes the item out of the list (it is not deleted); true when it was there.
    virtual bool RemoveItem(IPropertyItem* item) = 0;
    // Always false.
    virtual bool GetFlag() const = 0;
    // The item at the index, or null.
    virtual IPropertyItem* GetItem(int index) const = 0;
    virtual int GetItemCount() const = 0;
    // The host drops the category, which is deleted with its items.
    virtual void Release() = 0;

protected:
    virtual ~IPropertyCategory() = default;
};

class IPropertyItem
{
public:
    virtual void SetCategory(IPropertyCategory* category) = 0;
    virtual IPropertyCategory* GetCategory() const = 0;
    // Also the caption of the item's grid entry.
    virtual void SetName(const QString& name) = 0;
    virtual QString GetName() const = 0;
    // Sets the value and makes it the default, so that a later edit in the grid shows as a change.
    virtual void SetValue(const QString& value) = 0;
    // The current value, as edited in the grid.
    virtual QString GetValue() const = 0;
    // Replaces the value alone; the default stays.
    virtual void SetValueText(const QString& value) = 0;
    // Takes the item out of its category and out of the grid, and deletes it.
    virtual void Release() = 0;

protected:
    virtual ~IPropertyItem() = default;
};

class IPropertyEnumItem : public IPropertyItem
{
public:
    // Appends a choice to the drop-down.
    virtual void AddChoice(const QString& choice) = 0;
};
