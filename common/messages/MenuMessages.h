#pragma once

#include <QtCore/QString>

// Messages of the menu manager plug-in and the records they carry; the sender owns each record.
namespace message {
inline constexpr char kMenuDeleteMenuItem[] = "MENU_DeleteMenuItem"; // tagDELETEMENUITEM_DATA
inline constexpr char kMenuStateMenuItem[] = "MENU_StateMenuItem"; // tagSTATEMENUITEM_DATA
inline constexpr char kMenuActivateState[] = "MENU_ActivateState"; // tagACTIVATESTATE_DATA
// unsigned*, a command id of the plug-in range, handed to the plug-in that owns the menu item.
inline constexpr char kMenuMenuCmdProxy[] = "MENU_MenuCmdProxy";
} // namespace message

// A menu item to delete: the menu's name and the item's command id as decimal text.
struct tagDELETEMENUITEM_DATA
{
    QString menu;
    QString item;
};

// A menu item put into a named state: the menu's name, the prefix its caption takes in that
// state, the state's name and the item's command id as decimal text.
struct tagSTATEMENUITEM_DATA
{
    QString menu;
    QString captionPrefix;
    QString state;
    QString item;
};

// A named state of a menu switched on: the menu's name and the state's name.
struct tagACTIVATESTATE_DATA
{
    QString menu;
    QString state;
};
