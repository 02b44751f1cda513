#pragma once

// What a person does to the program, done through the real widgets: mouse clicks at a place on a
// widget, keys to the widget that has the focus, menus opened by clicking their titles and items,
// text typed key by key. Nothing here calls a handler: each action is the event a person's hand
// would give, and whatever the program does with it runs as it would.

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QAbstractButton;
class QComboBox;
class QDialog;
class QMenuBar;
class QWidget;

namespace testing_kit {

// Clicks the left button at the point of the widget (its centre by default); false when the
// widget is missing or not shown.
bool clickOn(QWidget* widget, QPoint at = QPoint(-1, -1));
// Types the text key by key into the widget, after selecting what it holds (Ctrl+A).
bool typeInto(QWidget* widget, const QString& text);
// Puts the text on the clipboard and pastes it into the widget (Ctrl+A, Ctrl+V), as a person
// pastes a path copied from elsewhere.
bool pasteInto(QWidget* widget, const QString& text);
// Presses a key with modifiers on the window's focused widget (the window itself when nothing in
// it has the focus).
void pressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A text as a person reads it on a menu, tab or button: mnemonic ampersands gone, the shortcut
// after a tab cut off.
QString readableText(const QString& text);

// Opens the menu bar's menu of the title and clicks its item of the text (both as a person reads
// them). The item's command may open a modal dialog: the call returns when that has ended.
// False when the menu or the item is missing or disabled.
bool chooseMenuItem(QMenuBar& bar, const QString& menuTitle, const QString& itemText);
// The items of a menu as a person reads them; empty when the menu is missing.
QStringList menuItems(QMenuBar& bar, const QString& menuTitle);

// Opens the combo box's list with a click and clicks its item of the text; false when the box
// has no such item.
bool chooseComboItem(QComboBox* box, const QString& text);

// The button of the dialog whose text a person reads as the text; null when none.
QAbstractButton* buttonOf(QWidget& dialog, const QString& text);
// Clicks the dialog's button of the text; false when there is none or it is disabled.
bool clickButton(QWidget& dialog, const QString& text);

} // namespace testing_kit
