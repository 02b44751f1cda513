#pragma once

#include "common/bus/ZEMIDataClient.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <deque>
#include <memory>
#include <vector>

class QMenuBar;
struct tagMENU_REQUEST_DATA;

// One entry of the mirrored menu, or the root, which stands for the whole menu bar.
struct tagMENU_ITEM
{
    // The root's menu (the menu bar); null in every other item.
    QPointer<QWidget> menu;
    // The menu (bar or popup) that holds the entry; null in the root.
    QPointer<QWidget> containingMenu;
    // The entry's place in its menu, counting only the entries shown.
    int position = 0;
    // The entry's command id as its action's data() holds it: a popup entry's -1, a separator's 0
    // (or the id of the place it marks), an inserted item's id from the pool.
    unsigned commandId = 0;
    // 1 while the entry is in its menu, 0 while a state hides it.
    int shown = 1;
    // Empty, or the state under which a hidden item comes back.
    QString state;
    // The caption as the entry shows it ("-" for a separator that a component inserted).
    QString text;
    // The name components address the item by: "MAIN_MENU" for the root, the command id in
    // decimal for an entry of the menu resource, the caller's name for an inserted item.
    QString name;
    // The window told when the user chooses the item; null for the resource's entries.
    QPointer<QObject> owner;
    // Owns this item; null for the root.
    tagMENU_ITEM* parent = nullptr;
    // In the order of their entries in this item's popup.
    std::vector<std::unique_ptr<tagMENU_ITEM>> children;
};

// The menu manager's hidden window: it takes the main window's menu bar over, mirrors it as a tree
// of named items and lets any component insert, delete, hide and show items by name through the
// MENU_ messages. An inserted item gets a command id of the range the main window keeps for
// plug-ins; when the user chooses it, the main window hands the command back
// ("MENU_MenuCmdProxy") and the item's owner alone is told its name ("MENU_HandleMenuItem").
// Main thread only.
//
// The tree keeps one rule after every message: each shown item's position is the number of shown
// items before it in its parent's list, and it is the index of its entry among its menu's actions.
class CMenuManager : public DataClientWindow<QWidget>
{
    ZEMI_DECLARE_SUBMAP(CMenuManager)

public:
    CMenuManager();
    ~CMenuManager() override;
    CMenuManager(const CMenuManager&) = delete;
    CMenuManager& operator=(const CMenuManager&) = delete;

    // Goes under the main window, joins the bus, asks the host for its main dialog, menu resource,
    // menu handle and command range, fills the pool and mirrors the menu: the menu resource,
    // loaded and set on the main window, or else the menu handed in, which is only mirrored. With
    // neither the manager stays inert. Its window stays hidden.
    void Initialize(QObject* mainWindow);
    // Gives the main window back the bar it had before, destroys the menu it loaded, frees the
    // tree (every pool id comes back) and leaves the bus.
    void UnInitialize();

    // The tree's root; null while no menu is mirrored.
    const tagMENU_ITEM* GetRoot() const { return m_root.get(); }
    // The free command ids, the next one first.
    const std::deque<unsigned>& GetPool() const { return m_pool; }
    // The first item of the name, depth first (letter case ignored); null when none has it.
    const tagMENU_ITEM* FindItem(const QString& name) const;

private:
    void OnInsertSubMenuItem(IZEMIDataItem* item);
    void OnInsertAtMenuItem(IZEMIDataItem* item);
    void OnInsertBeforeMenuItem(IZEMIDataItem* item);
    void OnInsertAfterMenuItem(IZEMIDataItem* item);
    void OnDeleteMenuItem(IZEMIDataItem* item);
    void OnDeleteMenuItemByPos(IZEMIDataItem* item);
    void OnActivateState(IZEMIDataItem* item);
    void OnDeactivateState(IZEMIDataItem* item);
    void OnStateMenuItem(IZEMIDataItem* item);
    void OnMenuCmdProxy(IZEMIDataItem* item);

    // Asks the host for the five values, in this order.
    void AskHost();
    void FillPool();
    // Makes the root over the menu and reads the menu's entries into it.
    void MirrorMenu(QWidget* menu);
    // Reads the entries of the menu as children of the item, popups descended into.
    void BuildTree(tagMENU_ITEM& parent, QWidget* menu);
    tagMENU_ITEM* FindItem(tagMENU_ITEM& from, const QString& name) const;
    // The request's anchor when the request is served (a mirrored menu, "MAIN_MENU") and the
    // anchor is an entry of it; else null.
    tagMENU_ITEM* FindAnchor(const tagMENU_REQUEST_DATA* request);

    // Inserts the request's item right before or after its anchor.
    void InsertNextTo(const tagMENU_REQUEST_DATA* request, bool after);
    // The first item of the name in each child list along the depth-first search is deleted.
    void DeleteNamed(tagMENU_ITEM& parent, const QString& name);
    // Deletes the child at the list index: its entry when shown, then the item with its children.
    void DeleteChild(tagMENU_ITEM& parent, size_t index);
    // Returns the item's and its descendants' pool ids and forgets their command map entries.
    void Free(tagMENU_ITEM& item);
    void Hide(tagMENU_ITEM& item);
    void Show(tagMENU_ITEM& item);
    void ShowState(tagMENU_ITEM& item, const QString& state);
    // Frees the tree and destroys the menu loaded; the main window is not touched.
    void Release();

    unsigned TakeCommandId();
    void ReturnCommandId(unsigned id);

    // What the host answered at initialisation.
    QPointer<QObject> m_hMainWnd;
    unsigned m_nMenuResource = 0;
    QPointer<QWidget> m_hMenuHandle;
    unsigned m_nFirstDynamic = 0;
    unsigned m_nLastDynamic = 0;

    // The menu bar loaded from the resource (null when the menu came by handle), and the bar the
    // main window held before it.
    QPointer<QMenuBar> m_menu;
    QPointer<QMenuBar> m_previousMenu;
    std::unique_ptr<tagMENU_ITEM> m_root;
    // Taken from the front, given back at the back; m_pooled[id - first] tells whether an id of
    // the range is in it.
    std::deque<unsigned> m_pool;
    std::vector<bool> m_pooled;
    // "%d" of an inserted item's command id -> the item.
    QHash<QString, tagMENU_ITEM*> m_commands;
};
