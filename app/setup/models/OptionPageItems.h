#pragma once

#include "graph/options/OptionInterfaces.h"

#include <QtCore/QString>

// Building blocks the models' option pages share, all made through the model's option-item
// factory, which owns what it made once the items are in a group of the page.

// A frameless group that lays its members out side by side at a fixed height (0: shares the
// height left); null when the factory makes no group.
IOptionGroup* ZmNewOptionRow(IOptionFactory* factory, int height);

// An item of the kind with its text and a fixed width (0: shares the width left); null when the
// factory makes no item of that kind.
IOptionItem* ZmNewOptionItem(IOptionFactory* factory, int kind, const QString& text, int width = 0);

// The text of an edit or static item; "" for no item.
QString ZmOptionItemText(IOptionItem* item);
// Sets the text of an item that exists.
void ZmSetOptionItemText(IOptionItem* item, const QString& text);
