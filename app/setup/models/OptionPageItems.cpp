/*
 * Creates and accesses option page items with null checks, so a caller can make several items
 * first and test them together afterwards.
 */
#include "app/setup/models/OptionPageItems.h"

IOptionGroup* ZmNewOptionRow(IOptionFactory* factory, int height)
{
    // static_cast checks nothing at run time: the factory has to return a real IOptionGroup for
    // OptionKindGroup.
    auto* row = factory != nullptr ? static_cast<IOptionGroup*>(factory->CreateItem(OptionKindGroup)) : nullptr;
    if (row == nullptr)
        return nullptr;
    row->SetFrame(false);
    row->SetOrientation(1);
    row->SetHeight(height);
    return row;
}

IOptionItem* ZmNewOptionItem(IOptionFactory* factory, int kind, const QString& text, int width)
{
    IOptionItem* item = factory != nullptr ? factory->CreateItem(kind) : nullptr;
    if (item == nullptr)
        return nullptr;
    item->SetText(text);
    item->SetWidth(width);
    return item;
}

QString ZmOptionItemText(IOptionItem* item)
{
    return item != nullptr ? item->GetText() : QString();
}

void ZmSetOptionItemText(IOptionItem* item, const QString& text)
{
    if (item != nullptr)
        item->SetText(text);
}
