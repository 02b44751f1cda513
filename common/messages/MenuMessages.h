#pragma once

#include <QtCore/QString>

class QObject;

// Messages of the menu manager plug-in and the records they carry; the sender owns each record.
// Items are named: an entry of the main menu resource by its command id in decimal ("40052"),
// every separator of the resource "0", an item a component inserted by the name it gave.
namespace message {
// tagMENU_REQUEST_DATA: the anchor item becomes a popup whose first item is the new one.
inline constexpr char kMenuInsertSubMenuItem[] = "MENU_InsertSubMenuItem";
// tagMENU_REQUEST_DATA: taken and left without effect.
inline constexpr char kMenuInsertAtMenuItem[] = "MENU_InsertAtMenuItem";
// tagMENU_REQUEST_DATA: the new item goes before or after its anchor, in the anchor's menu.
inline constexpr char kMenuInsertBeforeMenuItem[] = "MENU_InsertBeforeMenuItem";
inline constexpr char kMenuInsertAfterMenuItem[] = "MENU_InsertAfterMenuItem";
inline constexpr char kMenuDeleteMenuItem[] = "MENU_DeleteMenuItem"; // tagDELETEMENUITEM_DATA
inline constexpr char kMenuDeleteMenuItemByPos[] = "MENU_DeleteMenuItemByPos"; // tagDELETEMENUITEMBYPOS_DATA
inline constexpr char kMenuStateMenuItem[] = "MENU_StateMenuItem"; // tagSTATEMENUITEM_DATA
inline constexpr char kMenuActivateState[] = "MENU_ActivateState"; // tagACTIVATESTATE_DATA
// tagACTIVATESTATE_DATA: taken and left without effect.
inline constexpr char kMenuDeactivateState[] = "MENU_DeactivateState";
// unsigned*, a command id of the plug-in range, handed to the plug-in that owns the menu item.
inline constexpr char kMenuMenuCmdProxy[] = "MENU_MenuCmdProxy";
// QString*, the name of an inserted item the user chose; sent to the item's owner alone.
inline constexpr char kMenuHandleMenuItem[] = "MENU_HandleMenuItem";
} // namespace message

// The one menu the menu manager serves (compared without regard to case), and the state and
// caption prefix of the items the main window keeps for service mode.
inline constexpr char kMainMenuName[] = "MAIN_MENU";
inline constexpr char kServiceModeState[] = "SERVICE_MODE";
inline constexpr char kServiceModePrefix[] = "(SM) ";

// An item to insert: the menu's name, the name of the item it goes before or after (or becomes
// the first item of), its caption ("-" for a separator), its name, and the window that is told
// when the user chooses it.
struct tagMENU_REQUEST_DATA
{
    QString menu;
    QString anchor;
    QString text;
    QString item;
    QObject* owner = nullptr;
};

// A menu item to delete: the menu's name and the item's name.
struct tagDELETEMENUITEM_DATA
{
    QString menu;
    QString item;
};

// A menu item to delete by place: the menu's name, the index of a popup of the menu bar and the
// item's position among the entries that popup shows.
struct tagDELETEMENUITEMBYPOS_DATA
{
    QString menu;
    int topIndex = 0;
    int position = 0;
};

// A menu item put into a named state: the menu's name, the prefix its caption takes in that
// state, the state's name and the item's name.
struct tagSTATEMENUITEM_DATA
{
    QString menu;
    QString captionPrefix;
    QString state;
    QString item;
};

// A named state of a menu switched on (or off): the menu's name and the state's name.
struct tagACTIVATESTATE_DATA
{
    QString menu;
    QString state;
};
