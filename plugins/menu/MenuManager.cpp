#include "plugins/menu/MenuManager.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/MenuMessages.h"
#include "common/messages/ZemiMessages.h"
#include "common/ui/MenuResource.h"
#include "platform/LogLine.h"

#include <QtCore/QStringBuilder>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <algorithm>

ZEMI_BEGIN_SUBMAP(CMenuManager)
    ZEMI_ON_MESSAGE(message::kMenuInsertSubMenuItem, 0, OnInsertSubMenuItem)
    ZEMI_ON_MESSAGE(message::kMenuInsertAtMenuItem, 0, OnInsertAtMenuItem)
    ZEMI_ON_MESSAGE(message::kMenuInsertBeforeMenuItem, 0, OnInsertBeforeMenuItem)
    ZEMI_ON_MESSAGE(message::kMenuInsertAfterMenuItem, 0, OnInsertAfterMenuItem)
    ZEMI_ON_MESSAGE(message::kMenuDeleteMenuItem, 0, OnDeleteMenuItem)
    ZEMI_ON_MESSAGE(message::kMenuDeleteMenuItemByPos, 0, OnDeleteMenuItemByPos)
    ZEMI_ON_MESSAGE(message::kMenuActivateState, 0, OnActivateState)
    ZEMI_ON_MESSAGE(message::kMenuDeactivateState, 0, OnDeactivateState)
    ZEMI_ON_MESSAGE(message::kMenuStateMenuItem, 0, OnStateMenuItem)
    ZEMI_ON_MESSAGE(message::kMenuMenuCmdProxy, 0, OnMenuCmdProxy)
ZEMI_END_SUBMAP()

namespace {

bool sameName(const QString& left, const QString& right)
{
    // Folding the case keeps a text's length: texts of two lengths are told apart at once, which
    // is most of the names a search passes.
    return left.size() == right.size() && left.compare(right, Qt::CaseInsensitive) == 0;
}

bool isMainMenu(const QString& menu)
{
    return sameName(menu, QLatin1String(kMainMenuName));
}

// An item's name from its command id, as "%d" prints the id: a popup entry's is "-1".
QString commandName(unsigned commandId)
{
    return QString::number(static_cast<int>(commandId));
}

// A caption as sent, shown as it is: Qt reads "&" as the mark of a mnemonic, so it is doubled.
QString shownCaption(const QString& caption)
{
    if (!caption.contains(QLatin1Char('&')))
        return caption;
    QString shown = caption;
    return shown.replace(QLatin1Char('&'), QLatin1String("&&"));
}

bool isSeparatorCaption(const QString& caption)
{
    return caption == QLatin1String("-");
}

// The entry of a caption and command id: a separator for "-", else an item that gives the id.
QAction* makeEntry(QWidget* menu, const QString& caption, unsigned commandId)
{
    auto* action = new QAction(menu);
    if (isSeparatorCaption(caption)) {
        action->setSeparator(true);
        action->setData(kSeparatorCommand);
    } else {
        action->setText(caption);
        action->setData(static_cast<int>(commandId));
    }
    return action;
}

// Puts the entry at the position of the menu; a position past the end appends it.
void insertEntry(QWidget* menu, int position, QAction* action)
{
    const QList<QAction*> entries = menu->actions();
    menu->insertAction(position >= 0 && position < entries.size() ? entries.at(position) : nullptr, action);
}

// Removes the entry at the position of the menu and destroys it, with its popup.
void destroyEntry(QWidget* menu, int position)
{
    QAction* action = menu->actions().value(position);
    if (action == nullptr)
        return;
    menu->removeAction(action);
    if (QMenu* popup = action->menu(); popup != nullptr && popup->parent() == menu)
        delete popup;
    else if (action->parent() == menu)
        delete action;
}

// The number of shown items before the index of the parent's list: the position an entry takes
// there.
int shownBefore(const tagMENU_ITEM& parent, size_t index)
{
    const auto end = parent.children.begin() + static_cast<std::ptrdiff_t>(std::min(index, parent.children.size()));
    return static_cast<int>(std::count_if(parent.children.begin(), end, [](const auto& child) { return child->shown != 0; }));
}

// Gives every shown child its place among the shown entries.
void renumber(tagMENU_ITEM& parent)
{
    int position = 0;
    for (const auto& child : parent.children) {
        if (child->shown != 0)
            child->position = position++;
    }
}

size_t indexInParent(const tagMENU_ITEM& item)
{
    const auto& siblings = item.parent->children;
    const auto found = std::find_if(siblings.begin(), siblings.end(), [&](const auto& child) { return child.get() == &item; });
    return static_cast<size_t>(found - siblings.begin());
}

void markHidden(tagMENU_ITEM& item)
{
    item.shown = 0;
    for (const auto& child : item.children)
        markHidden(*child);
}

// One line per popup of the menu set on the main window, its entries by name, so that the menu a
// running program shows can be read from its log.
void logMenu(const tagMENU_ITEM& root, unsigned resource)
{
    platform::writeLogLine(QByteArray("Menu ") + QByteArray::number(resource) + " set on the main window");
    for (const auto& popup : root.children) {
        QByteArray line = "\tMenu '" + QString(popup->text).remove(QLatin1Char('&')).toUtf8() + "':";
        for (const auto& entry : popup->children)
            line += ' ' + entry->name.toUtf8();
        platform::writeLogLine(line);
    }
}

void logInserted(const tagMENU_REQUEST_DATA& request, QLatin1StringView where)
{
    const QString line = QLatin1StringView("Menu item '") % request.text % QLatin1StringView("' (") % request.item
                         % QLatin1StringView(") ") % where % QLatin1Char(' ') % request.anchor;
    platform::writeLogLine(line.toUtf8());
}

} // namespace

CMenuManager::CMenuManager() = default;

CMenuManager::~CMenuManager()
{
    // Destroyed with the main window before the plug-in uninitialised it: only its own parts go.
    Release();
}

void CMenuManager::Initialize(QObject* mainWindow)
{
    // Made without a parent, the window is put under the main window, where it stays hidden.
    if (auto* parent = qobject_cast<QWidget*>(mainWindow))
        setParent(parent);
    AttachDataManager(this);
    AskHost();
    FillPool();
    if (m_nMenuResource != 0) {
        if (QMenuBar* menu = LoadMenuResource(m_nMenuResource)) {
            m_menu = menu;
            MirrorMenu(menu);
            auto* window = qobject_cast<QWidget*>(m_hMainWnd.data());
            m_previousMenu = GetWindowMenu(window);
            // The window lays its client area out below the new bar.
            if (SetWindowMenu(window, menu))
                logMenu(*m_root, m_nMenuResource);
        }
    } else if (m_hMenuHandle) {
        MirrorMenu(m_hMenuHandle);
    }
    hide();
}

void CMenuManager::AskHost()
{
    QObject* mainWindow = nullptr;
    ZEMISendMessage(message::kZemiGetMainDialog, &mainWindow);
    m_hMainWnd = mainWindow;
    ZEMISendMessage(message::kZemiGetMenuResource, &m_nMenuResource);
    QWidget* menuHandle = nullptr;
    ZEMISendMessage(message::kZemiGetMenuHandle, &menuHandle);
    m_hMenuHandle = menuHandle;
    ZEMISendMessage(message::kZemiGetDynamicMenuStart, &m_nFirstDynamic);
    ZEMISendMessage(message::kZemiGetDynamicMenuEnd, &m_nLastDynamic);
}

void CMenuManager::FillPool()
{
    if (m_nLastDynamic < m_nFirstDynamic)
        return;
    m_pooled.assign(static_cast<size_t>(m_nLastDynamic - m_nFirstDynamic) + 1, false);
    for (quint64 id = m_nFirstDynamic; id <= m_nLastDynamic; ++id)
        ReturnCommandId(static_cast<unsigned>(id));
}

void CMenuManager::MirrorMenu(QWidget* menu)
{
    m_root = std::make_unique<tagMENU_ITEM>();
    m_root->menu = menu;
    m_root->name = QString::fromLatin1(kMainMenuName);
    BuildTree(*m_root, menu);
}

void CMenuManager::BuildTree(tagMENU_ITEM& parent, QWidget* menu)
{
    const QList<QAction*> entries = menu->actions();
    for (qsizetype position = 0; position < entries.size(); ++position) {
        QAction* entry = entries.at(position);
        auto item = std::make_unique<tagMENU_ITEM>();
        item->containingMenu = menu;
        item->position = static_cast<int>(position);
        item->commandId = static_cast<unsigned>(entry->data().toInt());
        item->text = entry->text();
        item->name = commandName(item->commandId);
        item->parent = &parent;
        tagMENU_ITEM& added = *parent.children.emplace_back(std::move(item));
        if (QMenu* popup = entry->menu())
            BuildTree(added, popup);
    }
}

void CMenuManager::UnInitialize()
{
    // The window gets back the bar it had, rather than none at all: the program stays usable
    // with the plug-in stopped. A bar another component set meanwhile is left.
    auto* window = qobject_cast<QWidget*>(m_hMainWnd.data());
    if (m_menu && window != nullptr && GetWindowMenu(window) == m_menu)
        SetWindowMenu(window, m_previousMenu);
    Release();
    OnDestroyDataClient();
    hide();
}

void CMenuManager::Release()
{
    delete m_menu.data();
    m_menu = nullptr;
    if (m_root)
        Free(*m_root);
    m_root.reset();
}

const tagMENU_ITEM* CMenuManager::FindItem(const QString& name) const
{
    return m_root ? FindItem(*m_root, name) : nullptr;
}

tagMENU_ITEM* CMenuManager::FindItem(tagMENU_ITEM& from, const QString& name) const
{
    if (sameName(from.name, name))
        return &from;
    for (const auto& child : from.children) {
        if (tagMENU_ITEM* found = FindItem(*child, name))
            return found;
    }
    return nullptr;
}

tagMENU_ITEM* CMenuManager::FindAnchor(const tagMENU_REQUEST_DATA* request)
{
    if (request == nullptr || !m_root || !isMainMenu(request->menu))
        return nullptr;
    tagMENU_ITEM* anchor = FindItem(*m_root, request->anchor);
    // The root is no entry: nothing goes before, after or into it.
    return anchor != nullptr && anchor->parent != nullptr && anchor->containingMenu ? anchor : nullptr;
}

void CMenuManager::OnInsertBeforeMenuItem(IZEMIDataItem* item)
{
    InsertNextTo(static_cast<const tagMENU_REQUEST_DATA*>(item->GetData()), false);
}

void CMenuManager::OnInsertAfterMenuItem(IZEMIDataItem* item)
{
    InsertNextTo(static_cast<const tagMENU_REQUEST_DATA*>(item->GetData()), true);
}

void CMenuManager::OnInsertAtMenuItem(IZEMIDataItem*)
{
    // Taken and left: nobody relies on it doing anything.
}

void CMenuManager::InsertNextTo(const tagMENU_REQUEST_DATA* request, bool after)
{
    tagMENU_ITEM* anchor = FindAnchor(request);
    if (anchor == nullptr)
        return;
    tagMENU_ITEM& parent = *anchor->parent;
    // The item goes right before or after its anchor in the list, and takes the place the shown
    // entries before it give. Counted by the list, a hidden sibling before the anchor would put
    // the item on the anchor's wrong side and every later position off by one.
    const size_t index = indexInParent(*anchor) + (after ? 1 : 0);
    auto added = std::make_unique<tagMENU_ITEM>();
    added->parent = &parent;
    added->containingMenu = anchor->containingMenu;
    added->position = shownBefore(parent, index);
    added->text = isSeparatorCaption(request->text) ? request->text : shownCaption(request->text);
    added->name = request->item;
    added->owner = request->owner;
    added->commandId = TakeCommandId();
    insertEntry(added->containingMenu, added->position, makeEntry(added->containingMenu, added->text, added->commandId));
    // An item made from an empty pool has id 0, which no command of the range gives: it is never
    // routed.
    if (added->commandId != 0)
        m_commands.insert(commandName(added->commandId), added.get());
    parent.children.insert(parent.children.begin() + static_cast<std::ptrdiff_t>(index), std::move(added));
    renumber(parent);
    logInserted(*request, after ? QLatin1StringView("after") : QLatin1StringView("before"));
}

void CMenuManager::OnInsertSubMenuItem(IZEMIDataItem* item)
{
    const auto* request = static_cast<const tagMENU_REQUEST_DATA*>(item->GetData());
    tagMENU_ITEM* anchor = FindAnchor(request);
    // Only an ordinary entry the menu shows can become a popup: a popup's entry already holds
    // its children, and a hidden entry has no place to be replaced at.
    if (anchor == nullptr || anchor->shown == 0 || !anchor->children.empty())
        return;
    QWidget* menu = anchor->containingMenu;
    // The popup is a child of its menu, so that an item chosen in it reaches the menu bar.
    auto* popup = new QMenu(anchor->text, menu);
    const unsigned commandId = TakeCommandId();
    auto* first = new QAction(shownCaption(request->text), popup);
    first->setData(static_cast<int>(commandId));
    popup->addAction(first);
    destroyEntry(menu, anchor->position);
    popup->menuAction()->setData(kPopupCommand);
    insertEntry(menu, anchor->position, popup->menuAction());
    BuildTree(*anchor, popup);
    tagMENU_ITEM& child = *anchor->children.front();
    child.name = request->item;
    child.owner = request->owner;
    if (commandId != 0)
        m_commands.insert(commandName(commandId), &child);
    logInserted(*request, QLatin1StringView("in"));
}

void CMenuManager::OnDeleteMenuItem(IZEMIDataItem* item)
{
    const auto* request = static_cast<const tagDELETEMENUITEM_DATA*>(item->GetData());
    if (request == nullptr || !m_root || !isMainMenu(request->menu))
        return;
    DeleteNamed(*m_root, request->item);
}

void CMenuManager::DeleteNamed(tagMENU_ITEM& parent, const QString& name)
{
    for (size_t index = 0; index < parent.children.size(); ++index) {
        if (sameName(parent.children[index]->name, name)) {
            DeleteChild(parent, index);
            return;
        }
        DeleteNamed(*parent.children[index], name);
    }
}

void CMenuManager::DeleteChild(tagMENU_ITEM& parent, size_t index)
{
    std::unique_ptr<tagMENU_ITEM> child = std::move(parent.children[index]);
    parent.children.erase(parent.children.begin() + static_cast<std::ptrdiff_t>(index));
    if (child->shown != 0 && child->containingMenu)
        destroyEntry(child->containingMenu, child->position);
    Free(*child);
    renumber(parent);
}

void CMenuManager::OnDeleteMenuItemByPos(IZEMIDataItem* item)
{
    const auto* request = static_cast<const tagDELETEMENUITEMBYPOS_DATA*>(item->GetData());
    if (request == nullptr || !m_root || !isMainMenu(request->menu) || request->topIndex < 0
        || static_cast<size_t>(request->topIndex) >= m_root->children.size())
        return;
    tagMENU_ITEM& popup = *m_root->children[static_cast<size_t>(request->topIndex)];
    // The position counts the entries shown: a hidden item is at no position.
    const auto found = std::find_if(popup.children.begin(), popup.children.end(), [&](const auto& child) {
        return child->shown != 0 && child->position == request->position;
    });
    if (found != popup.children.end())
        DeleteChild(popup, static_cast<size_t>(found - popup.children.begin()));
}

void CMenuManager::Free(tagMENU_ITEM& item)
{
    for (const auto& child : item.children)
        Free(*child);
    if (item.commandId >= m_nFirstDynamic && item.commandId <= m_nLastDynamic && item.commandId != 0) {
        ReturnCommandId(item.commandId);
        const auto entry = m_commands.constFind(commandName(item.commandId));
        if (entry != m_commands.cend() && entry.value() == &item)
            m_commands.erase(entry);
    }
}

void CMenuManager::OnStateMenuItem(IZEMIDataItem* item)
{
    const auto* request = static_cast<const tagSTATEMENUITEM_DATA*>(item->GetData());
    if (request == nullptr || !m_root || !isMainMenu(request->menu))
        return;
    tagMENU_ITEM* tagged = FindItem(*m_root, request->item);
    // A hidden item is not hidden again: its caption would take the prefix twice and its shown
    // siblings would move up for an entry that is no longer there.
    if (tagged == nullptr || tagged->parent == nullptr || tagged->shown == 0)
        return;
    tagged->state = request->state;
    tagged->text = request->captionPrefix + tagged->text;
    Hide(*tagged);
}

void CMenuManager::Hide(tagMENU_ITEM& item)
{
    // A popup's entry goes with the entries of its descendants.
    if (item.containingMenu)
        destroyEntry(item.containingMenu, item.position);
    markHidden(item);
    renumber(*item.parent);
}

void CMenuManager::OnActivateState(IZEMIDataItem* item)
{
    const auto* request = static_cast<const tagACTIVATESTATE_DATA*>(item->GetData());
    if (request == nullptr || !m_root || !isMainMenu(request->menu))
        return;
    ShowState(*m_root, request->state);
}

void CMenuManager::ShowState(tagMENU_ITEM& item, const QString& state)
{
    if (item.parent != nullptr && item.shown == 0 && !item.state.isEmpty() && sameName(item.state, state))
        Show(item);
    for (const auto& child : item.children)
        ShowState(*child, state);
}

void CMenuManager::Show(tagMENU_ITEM& item)
{
    // The popup that held a hidden entry may have gone with its own entry.
    if (!item.containingMenu)
        return;
    item.position = shownBefore(*item.parent, indexInParent(item));
    insertEntry(item.containingMenu, item.position, makeEntry(item.containingMenu, item.text, item.commandId));
    item.shown = 1;
    renumber(*item.parent);
}

void CMenuManager::OnDeactivateState(IZEMIDataItem*)
{
    // Taken and left: a state once shown stays shown.
}

void CMenuManager::OnMenuCmdProxy(IZEMIDataItem* item)
{
    const auto* commandId = static_cast<const unsigned*>(item->GetData());
    if (commandId == nullptr || !m_root)
        return;
    const auto found = m_commands.constFind(commandName(*commandId));
    if (found == m_commands.cend() || !found.value()->owner)
        return;
    // The owner gets a copy of the name: its handler may delete the item while it runs.
    QString name = found.value()->name;
    ZEMISendSingleMessage(found.value()->owner, message::kMenuHandleMenuItem, &name);
}

unsigned CMenuManager::TakeCommandId()
{
    if (m_pool.empty())
        return 0;
    const unsigned id = m_pool.front();
    m_pool.pop_front();
    m_pooled[id - m_nFirstDynamic] = false;
    return id;
}

void CMenuManager::ReturnCommandId(unsigned id)
{
    // Only ids of the range come and go; the pool never holds one twice.
    if (id < m_nFirstDynamic || id > m_nLastDynamic || m_pooled.empty() || m_pooled[id - m_nFirstDynamic])
        return;
    m_pool.push_back(id);
    m_pooled[id - m_nFirstDynamic] = true;
}
