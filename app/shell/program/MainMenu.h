#pragma once

#include <QtCore/QList>
#include <QtGui/QKeySequence>

#include <functional>

class QKeyEvent;
class QMenuBar;

// The main menu and the accelerator table of the program, built in code. Each command is a row
// of a table: a command that comes later plugs its id (and, for a key, its key) into the table.

// The identifiers the bus hands out for them.
inline constexpr unsigned kMainMenuResource = 360;
inline constexpr unsigned kAcceleratorTable = 110;
// The command ids free for plug-in menus.
inline constexpr int kFirstDynamicMenuCommand = 40959;
inline constexpr int kLastDynamicMenuCommand = 45055;

// Fills the menu bar with the main menu; every item calls `onCommand` with its command id (the
// action's data() holds it as an int). Texts pass through the translator; the key of an item's
// accelerator is shown after a tab.
void BuildMainMenu(QMenuBar& menuBar, const std::function<void(int)>& onCommand);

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
