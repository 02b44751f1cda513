#pragma once

#include "plugins/properties/PropertyInterfaces.h"
#include "platform/controls/grid/PropertyGridCtrl.h"

#include <memory>
#include <vector>

class CBasePropertyCategory;
class CPropertyGridCtrl;

// Releases the hosts it made; it outlives every host by construction (it deletes those left).
class IPropertyHostOwner
{
public:
    virtual void RemoveHost(IPropertyHost* host) = 0;

protected:
    ~IPropertyHostOwner() = default;
};

// What the items share: the category, the name, the value, and the grid entry bound to the value
// (an edit in the grid changes the value). The entry is the item's until the grid it is shown in
// goes first.
class CBasePropertyItem : protected IPropertyGridEntryOwner
{
public:
    virtual ~CBasePropertyItem();
    CBasePropertyItem(const CBasePropertyItem&) = delete;
    CBasePropertyItem& operator=(const CBasePropertyItem&) = delete;

    // The grid entry, or null once its grid is gone.
    CPropertyGridEntry* GetGridEntry() const { return m_entry; }

protected:
    explicit CBasePropertyItem(CPropertyGridEntry::Kind kind);

    void DoSetName(const QString& name);
    void DoSetValue(const QString& value);
    void DoSetValueText(const QString& value);
    // Out of the category and the grid, then deleted.
    void DoRelease(IPropertyItem* self);

    IPropertyCategory* m_category = nullptr;
    QString m_name;
    QString m_value;

private:
    void OnEntryEdited(const QString& value) override { m_value = value; }
    void OnEntryGone() override { m_entry = nullptr; }

    CPropertyGridEntry* m_entry;
};

// The item interfaces' common part answered by the shared item: an item kind adds only what its
// interface has beyond IPropertyItem.
template <class Interface>
class CPropertyItemOf : public Interface, public CBasePropertyItem
{
public:
    void SetCategory(IPropertyCategory* category) override { m_category = category; }
    IPropertyCategory* GetCategory() const override { return m_category; }
    void SetName(const QString& name) override { DoSetName(name); }
    QString GetName() const override { return m_name; }
    // A drop-down selects the choice the value names.
    void SetValue(const QString& value) override { DoSetValue(value); }
    QString GetValue() const override { return m_value; }
    void SetValueText(const QString& value) override { DoSetValueText(value); }
    void Release() override { DoRelease(this); }

protected:
    explicit CPropertyItemOf(CPropertyGridEntry::Kind kind)
        : CBasePropertyItem(kind)
    {
    }
};

class CPropertyTextItem : public CPropertyItemOf<IPropertyItem>
{
public:
    CPropertyTextItem();
};

class CPropertyEnumItem : public CPropertyItemOf<IPropertyEnumItem>
{
public:
    CPropertyEnumItem();

    void AddChoice(const QString& choice) override;
};

class CPropertyHost;

class CBasePropertyCategory : public IPropertyCategory, private IPropertyGridEntryOwner
{
public:
    CBasePropertyCategory(CPropertyHost* host, const QString& name);
    // Releases every item still held, and takes its header out of the grid.
    ~CBasePropertyCategory() override;
    CBasePropertyCategory(const CBasePropertyCategory&) = delete;
    CBasePropertyCategory& operator=(const CBasePropertyCategory&) = delete;

    void SetName(const QString& name) override { m_name = name; }
    QString GetName() const override { return m_name; }
    int AddItem(IPropertyItem* item) override;
    int FindItem(const QString& name) const override;
    int IndexOf(IPropertyItem* item) const override;
    bool RemoveItem(IPropertyItem* item) override;
    bool GetFlag() const override { return false; }
    IPropertyItem* GetItem(int index) const override;
    int GetItemCount() const override { return static_cast<int>(m_items.size()); }
    void Release() override;

    // Adds the header when it is not in the grid yet, then every item not yet shown.
    void ShowInGrid(CPropertyGridCtrl& grid);

private:
    void OnEntryEdited(const QString&) override {}
    void OnEntryGone() override { m_gridCategory = nullptr; }

    CPropertyHost* m_host;
    QString m_name;
    std::vector<IPropertyItem*> m_items;
    CPropertyGridEntry* m_gridCategory = nullptr;
};

class CPropertyHost : public IPropertyHost
{
public:
    explicit CPropertyHost(IPropertyHostOwner* owner);
    ~CPropertyHost() override;
    CPropertyHost(const CPropertyHost&) = delete;
    CPropertyHost& operator=(const CPropertyHost&) = delete;

    IPropertyCategory* GetFirstCategory() override;
    IPropertyCategory* GetNextCategory(IPropertyCategory* category) override;
    IPropertyCategory* AddCategory(const QString& name) override;
    IPropertyItem* CreateItem(int kind) override;
    void Release() override;

    // Shows the host in the grid; shown again, only the new categories and items are added.
    void ShowInGrid(CPropertyGridCtrl& grid);
    // Deletes the category when this host holds it.
    void ReleaseCategory(CBasePropertyCategory* category);

private:
    IPropertyHostOwner* m_owner;
    std::vector<std::unique_ptr<CBasePropertyCategory>> m_categories;
};
