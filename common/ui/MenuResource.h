#pragma once

#include <QtCore/QList>
#include <QtGui/QKeySequence>

class QKeyEvent;
class QMenuBar;
class QWidget;

// The program's menu and accelerator resources, built in code, and the menu bar of a top-level
// window. Any library reaches them here (the menu manager plug-in loads menu 360 for itself).

// The identifiers the bus hands out for them.
inline constexpr unsigned kMainMenuResource = 360;
inline constexpr unsigned kAcceleratorTable = 110;

// The data() of a menu action: an item holds its command id, a separator 0 (or the id of the
// place it marks for items added later) and the entry of a popup -1. Only an item's id is a
// command: a window routes a triggered action by it, never a separator's.
inline constexpr int kSeparatorCommand = 0;
inline constexpr int kPopupCommand = -1;

// A new menu bar with the menu of the id, its texts translated and each accelerator's key shown
// after a tab; null for an id that names no menu. The caller owns it. Its actions give no
// command by themselves: the window that holds the bar routes a triggered action by its data().
QMenuBar* LoadMenuResource(unsigned id);

// A window that holds a menu bar above its client area and routes the bar's commands.
class IMenuWindow
{
public:
    virtual QMenuBar* GetWindowMenuBar() const = 0;
    // Takes the bar in place of the one held (null for none): the earlier bar is hidden, not
    // deleted, and the new one is shown and laid out.
    virtual void SetWindowMenuBar(QMenuBar* menuBar) = 0;

protected:
    virtual ~IMenuWindow();
};

// Sets the window's menu bar; false when the window holds no menu (it is not an IMenuWindow).
bool SetWindowMenu(QWidget* window, QMenuBar* menuBar);
// The window's menu bar; null when it has none or holds no menu.
QMenuBar* GetWindowMenu(QWidget* window);

// One accelerator: a key with its modifiers and the command it gives.
struct tagACCELERATOR
{
    QKeyCombination key;
    int command = 0;
};

// Accelerator table 110.
const QList<tagACCELERATOR>& MainAccelerators();
// The command of the key event in the table; 0 when the key is no accelerator.
int AcceleratorCommandOf(const QKeyEvent& event);
