/*
 * Implements a property host that owns categories, which in turn hold items, each with an entry
 * for the grid. Items are created by the host, filled by the caller and handed to a category;
 * ShowInGrid then places whatever is not shown yet. Either side may go first: a deleted item or
 * category removes its entry, and an entry that goes with its grid reports this to its owner,
 * which drops the pointer.
 */
#include "plugins/properties/PropertyHost.h"

#include <algorithm>

CBasePropertyItem::CBasePropertyItem(CPropertyGridEntry::Kind kind)
    : m_entry(new CPropertyGridEntry(kind))
{
    // As owner the item is told of edits in the grid and of the entry's end.
    m_entry->SetOwner(this);
}

CBasePropertyItem::~CBasePropertyItem()
{
    // The pointer is null once the grid has deleted the entry, so nothing is left to free.
    if (m_entry == nullptr)
        return;
    // Deleting the entry takes it out of the grid it is shown in.
    m_entry->SetOwner(nullptr);
    // The owner was cleared first, so this deletion does not call back into an item that is being
    // destroyed.
    delete m_entry;
}

void CBasePropertyItem::DoSetName(const QString& name)
{
    m_name = name;
    if (m_entry != nullptr)
        m_entry->SetCaption(name);
}

void CBasePropertyItem::DoSetValue(const QString& value)
{
    m_value = value;
    if (m_entry != nullptr) {
        m_entry->SetValue(value);
        // The value also becomes the default, unlike in DoSetValueText: after SetValue("1") and
        // SetValueText("2") the value is 2 and the default still 1.
        m_entry->SetDefaultValue(value);
    }
}

void CBasePropertyItem::DoSetValueText(const QString& value)
{
    m_value = value;
    if (m_entry != nullptr)
        m_entry->SetValue(value);
}

void CBasePropertyItem::DoRelease(IPropertyItem* self)
{
    // The category stores IPropertyItem pointers and this class is not one, so the caller passes
    // itself in as that type.
    if (m_category != nullptr)
        m_category->RemoveItem(self);
    delete this;
}

CPropertyTextItem::CPropertyTextItem()
    : CPropertyItemOf(CPropertyGridEntry::Text)
{
}

CPropertyEnumItem::CPropertyEnumItem()
    : CPropertyItemOf(CPropertyGridEntry::Choice)
{
}

void CPropertyEnumItem::AddChoice(const QString& choice)
{
    // The choices are kept in the grid entry alone; once it is gone, a new choice is dropped.
    if (CPropertyGridEntry* entry = GetGridEntry())
        entry->AddChoice(choice);
}

CBasePropertyCategory::CBasePropertyCategory(CPropertyHost* host, const QString& name)
    : m_host(host)
    , m_name(name)
{
}

CBasePropertyCategory::~CBasePropertyCategory()
{
    while (!m_items.empty()) {
        IPropertyItem* item = m_items.back();
        m_items.pop_back();
        // With its category cleared, the item does not call RemoveItem on this category while it
        // is being destroyed.
        item->SetCategory(nullptr);
        item->Release();
    }
    if (m_gridCategory != nullptr) {
        m_gridCategory->SetOwner(nullptr);
        delete m_gridCategory;
    }
}

int CBasePropertyCategory::AddItem(IPropertyItem* item)
{
    if (item == nullptr)
        return -1;
    item->SetCategory(this);
    // From here the category holds the item and releases it in its destructor. The result is its
    // index, so the third item gives 2.
    m_items.push_back(item);
    return static_cast<int>(m_items.size()) - 1;
}

int CBasePropertyCategory::FindItem(const QString& name) const
{
    const auto found = std::find_if(m_items.begin(), m_items.end(), [&](IPropertyItem* item) { return item->GetName() == name; });
    return found == m_items.end() ? -1 : static_cast<int>(found - m_items.begin());
}

int CBasePropertyCategory::IndexOf(IPropertyItem* item) const
{
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    return found == m_items.end() ? -1 : static_cast<int>(found - m_items.begin());
}

bool CBasePropertyCategory::RemoveItem(IPropertyItem* item)
{
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    if (found == m_items.end())
        return false;
    // The item is only unlinked, not deleted; DoRelease does that next. Later items move down by
    // one index.
    m_items.erase(found);
    return true;
}

IPropertyItem* CBasePropertyCategory::GetItem(int index) const
{
    // An index out of range gives null, so the -1 of FindItem can be passed straight in.
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)] : nullptr;
}

void CBasePropertyCategory::Release()
{
    // The host destroys this object here, so nothing may touch it afterwards.
    m_host->ReleaseCategory(this);
}

void CBasePropertyCategory::ShowInGrid(CPropertyGridCtrl& grid)
{
    // Null before the first showing and again after the grid has deleted the header.
    if (m_gridCategory == nullptr) {
        m_gridCategory = grid.AddCategory(m_name);
        m_gridCategory->SetOwner(this);
    }
    for (IPropertyItem* item : m_items) {
        // Items of another kind than the host's own have no entry to show.
        auto* own = dynamic_cast<CBasePropertyItem*>(item);
        CPropertyGridEntry* entry = own != nullptr ? own->GetGridEntry() : nullptr;
        // An entry with a parent is already in a grid, so only new ones are added.
        if (entry != nullptr && entry->parent() == nullptr)
            grid.AddEntry(m_gridCategory, entry);
    }
}

CPropertyHost::CPropertyHost(IPropertyHostOwner* owner)
    : m_owner(owner)
{
}

CPropertyHost::~CPropertyHost() = default;

IPropertyCategory* CPropertyHost::GetFirstCategory()
{
    return m_categories.empty() ? nullptr : m_categories.front().get();
}

IPropertyCategory* CPropertyHost::GetNextCategory(IPropertyCategory* category)
{
    const auto found = std::find_if(m_categories.begin(), m_categories.end(),
                                    [&](const auto& own) { return own.get() == category; });
    // Null both for the last category and for one this host does not hold.
    if (found == m_categories.end() || std::next(found) == m_categories.end())
        return nullptr;
    return std::next(found)->get();
}

IPropertyCategory* CPropertyHost::AddCategory(const QString& name)
{
    // The categories are allocated one by one, so the returned pointer stays valid when the vector
    // grows.
    return m_categories.emplace_back(std::make_unique<CBasePropertyCategory>(this, name)).get();
}

IPropertyItem* CPropertyHost::CreateItem(int kind)
{
    // The new item belongs to the caller until a category takes it; an unknown kind gives null.
    switch (kind) {
    case 0:
        return new CPropertyTextItem;
    case 1:
        return new CPropertyEnumItem;
    default:
        return nullptr;
    }
}

void CPropertyHost::Release()
{
    // A host with an owner leaves its removal to that owner; one without deletes itself.
    if (m_owner != nullptr)
        m_owner->RemoveHost(this);
    else
        delete this;
}

void CPropertyHost::ShowInGrid(CPropertyGridCtrl& grid)
{
    for (const auto& category : m_categories)
        category->ShowInGrid(grid);
}

void CPropertyHost::ReleaseCategory(CBasePropertyCategory* category)
{
    const auto found = std::find_if(m_categories.begin(), m_categories.end(),
                                    [&](const auto& own) { return own.get() == category; });
    // Erasing the pointer destroys the category, which releases its items.
    if (found != m_categories.end())
        m_categories.erase(found);
}
