/*
 * Sends synthetic mouse and key events to Qt widgets and reports, mostly through a bool, whether
 * the target could be acted on. Menu items and buttons are found by comparing what readableText()
 * leaves of their text, then clicked at a point taken from the widget's own geometry. Popups open
 * asynchronously, so the menu and combo box functions run the event loop until the popup shows,
 * for up to five seconds, before they aim at an item.
 */
#include "testing/UserActions.h"

#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>

namespace testing_kit {

namespace {

// Takes the first match in list order and may return a disabled action, so callers that click must
// check isEnabled() themselves.
QAction* actionOf(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* action : actions) {
        if (!action->isSeparator() && readableText(action->text()) == text)
            return action;
    }
    return nullptr;
}

QMenu* menuOf(QMenuBar& bar, const QString& title)
{
    QAction* top = actionOf(bar.actions(), title);
    return top != nullptr ? top->menu() : nullptr;
}

} // namespace

bool clickOn(QWidget* widget, QPoint at)
{
    if (widget == nullptr || !widget->isVisible())
        return false;
    // A negative x alone selects the centre. For a 100 by 20 widget the default (-1, -1) becomes
    // (49, 9).
    const QPoint place = at.x() < 0 ? widget->rect().center() : at;
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, place);
    return true;
}

bool typeInto(QWidget* widget, const QString& text)
{
    if (widget == nullptr || !widget->isVisible() || !widget->isEnabled())
        return false;
    widget->setFocus(Qt::MouseFocusReason);
    // Selecting the old contents makes the first typed character replace them.
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(widget, text);
    return true;
}

bool pasteInto(QWidget* widget, const QString& text)
{
    if (widget == nullptr || !widget->isVisible() || !widget->isEnabled())
        return false;
    // This overwrites the application's clipboard and does not restore it afterwards.
    QGuiApplication::clipboard()->setText(text);
    widget->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
    return true;
}

void pressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focused = window->focusWidget();
    // A window can remember a focus widget that is now hidden, so the key then goes to the window.
    // The window itself must not be null.
    QTest::keyClick(focused != nullptr && focused->isVisible() ? focused : window, static_cast<Qt::Key>(key), modifiers);
}

QString readableText(const QString& text)
{
    // "&Save && Close\tCtrl+S" first loses its shortcut, then becomes "Save & Close". The \x01
    // placeholder must go in before the single ampersands are removed, or the doubled ones would
    // vanish with them.
    QString readable = text.section(QLatin1Char('\t'), 0, 0);
    // "&&" shows one ampersand; a single one only marks the mnemonic.
    readable.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    readable.remove(QLatin1Char('&'));
    readable.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return readable;
}

bool chooseMenuItem(QMenuBar& bar, const QString& menuTitle, const QString& itemText)
{
    QAction* top = actionOf(bar.actions(), menuTitle);
    if (top == nullptr || top->menu() == nullptr || !top->isEnabled())
        return false;
    QMenu* menu = top->menu();
    // The action's rectangle is in the menu bar's coordinates, so the click must go to the bar and
    // not to the menu.
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, bar.actionGeometry(top).center());
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000))
        return false;
    QAction* item = actionOf(menu->actions(), itemText);
    if (item == nullptr || !item->isEnabled()) {
        // Closes the popup opened above, so that a failed call does not leave it over the window
        // for the next action.
        menu->hide();
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
    return true;
}

QStringList menuItems(QMenuBar& bar, const QString& menuTitle)
{
    QStringList items;
    if (QMenu* menu = menuOf(bar, menuTitle)) {
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                items.append(readableText(action->text()));
        }
    }
    return items;
}

bool chooseComboItem(QComboBox* box, const QString& text)
{
    if (box == nullptr || !box->isVisible() || !box->isEnabled())
        return false;
    // The combo box's own exact, case-sensitive search is used here, so ampersands in the text
    // count as they stand.
    const int index = box->findText(text);
    if (index < 0)
        return false;
    clickOn(box);
    QAbstractItemView* list = box->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }, 5000))
        return false;
    // The list ignores a release as quick as a double click after it opened: that would be the
    // release of the click that opened it. A person takes longer to find the item.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    const QModelIndex item = list->model()->index(index, box->modelColumn());
    // Scrolling has to come before visualRect(), because the rectangle depends on the scroll
    // position and a row out of view could not be hit.
    list->scrollTo(item);
    const QPoint place = list->visualRect(item).center();
    // The list takes the item on the release of the button.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, place);
    // The outcome of this wait is not used; the box's current index decides whether the choice
    // worked.
    QTest::qWaitFor([list] { return !list->isVisible(); }, 5000);
    return box->currentIndex() == index;
}

QAbstractButton* buttonOf(QWidget& dialog, const QString& text)
{
    // The search covers nested children too, and the visibility test passes over buttons on hidden
    // pages that bear the same text.
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (button->isVisible() && readableText(button->text()) == text)
            return button;
    }
    return nullptr;
}

bool clickButton(QWidget& dialog, const QString& text)
{
    QAbstractButton* button = buttonOf(dialog, text);
    if (button == nullptr || !button->isEnabled())
        return false;
    return clickOn(button);
}

} // namespace testing_kit
