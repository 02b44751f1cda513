// The menu manager on a window of the test's own, over the real bus and menu 360: what it asks the
// host, the tree it mirrors, and every MENU_ message, with the tree checked against the menus
// after each step.
#include "common/bus/ZEMISend.h"
#include "common/messages/MenuMessages.h"
#include "common/messages/ZemiMessages.h"
#include "common/ui/MenuResource.h"
#include "plugins/menu/MenuManager.h"
#include "plugins/menu/tests/MenuHostWindow.h"
#include "testing/BusRig.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The popups of menu 360, by their index in the bar.
enum Popup { kFile = 0, kHelp = 7, kSettings = 6 };


// Whether the entry is the one the item stands for.
bool entryShows(const QAction* entry, const tagMENU_ITEM& item)
{
    // Both forms of a separator's text pass, "-" and empty, and its command id is not compared.
    if (entry->isSeparator())
        return item.text == QLatin1String("-") || item.text.isEmpty();
    // A popup is matched by identity: its QMenu must be the one that holds the item's first child.
    // An item without children therefore fails against an entry that opens a menu.
    if (entry->menu() != nullptr)
        return !item.children.empty() && entry->menu() == item.children.front()->containingMenu && entry->text() == item.text;
    // The id is unsigned in the item and a signed number in the action's data, so both are
    // compared as int.
    return entry->text() == item.text && entry->data().toInt() == static_cast<int>(item.commandId);
}

// The tree's rule against the menus: each shown child's position is its index among its shown
// siblings and the index of its entry in its menu, and the menu holds no other entry.
::testing::AssertionResult treeMatchesMenus(const tagMENU_ITEM& parent)
{
    // Only the root stores its own menu. For any other item the menu is reached through its first
    // child, hidden or not, because a hidden child still knows its containing menu; an item
    // without children has no menu to check.
    QWidget* menu = parent.parent == nullptr ? parent.menu.data()
                                             : (parent.children.empty() ? nullptr : parent.children.front()->containingMenu.data());
    int shown = 0;
    for (const auto& child : parent.children) {
        if (child->shown == 0)
            continue;
        // Hidden children were skipped without counting, so with children A, B (hidden) and C the
        // expected positions are 0 for A and 1 for C.
        if (child->position != shown)
            return ::testing::AssertionFailure() << "'" << child->name.toStdString() << "' has position "
                                                 << child->position << " after " << shown << " shown siblings";
        // value() yields null past the end, so an entry missing from the menu is reported as
        // "none" instead of being read out of range.
        const QAction* entry = menu != nullptr ? menu->actions().value(shown) : nullptr;
        if (entry == nullptr || !entryShows(entry, *child))
            return ::testing::AssertionFailure() << "the entry at " << shown << " of '" << parent.name.toStdString()
                                                 << "' is not '" << child->name.toStdString() << "' ("
                                                 << (entry ? entry->text().toStdString() : "none") << ")";
        ++shown;
    }
    // The loop walks the items and can't notice an entry that no item stands for, such as one left
    // behind by a delete or a hide. Comparing the totals catches it.
    if (menu != nullptr && menu->actions().size() != shown)
        return ::testing::AssertionFailure() << "'" << parent.name.toStdString() << "' shows " << shown
                                             << " items in a menu of " << menu->actions().size() << " entries";
    // Popups are checked after their own level has passed, so a failure names the outermost level
    // that is wrong. A hidden item's popup is skipped because it hangs in no menu.
    for (const auto& child : parent.children) {
        if (child->shown != 0 && !child->children.empty()) {
            if (::testing::AssertionResult inner = treeMatchesMenus(*child); !inner)
                return inner;
        }
    }
    return ::testing::AssertionSuccess();
}

// The entries of the menu as a person reads them: "-" for a separator, the key after a tab left
// out.
QStringList entriesOf(const QWidget* menu)
{
    // A null menu gives an empty list, so a popup that wasn't found shows up as a failed
    // comparison and not as a crash.
    QStringList texts;
    if (menu == nullptr)
        return texts;
    for (const QAction* entry : menu->actions())
        texts.append(entry->isSeparator() ? QStringLiteral("-") : entry->text().section(QLatin1Char('\t'), 0, 0));
    return texts;
}

// Everything a message could change, as lines: the pool's ends and size, the tree, the entries of
// every menu and the window's bar.
void describe(const tagMENU_ITEM& item, int depth, QStringList& lines)
{
    // The indent is the depth, which tells a child from a sibling in the flat list. The id is
    // printed as int so that a popup entry reads -1. The text and the state go into one arg()
    // call, so a "%6" inside the text would not be taken for the state's place.
    lines.append(QString(depth, QLatin1Char(' '))
                 + QStringLiteral("%1 pos %2 id %3 shown %4 '%5' state '%6'")
                       .arg(item.name)
                       .arg(item.position)
                       .arg(static_cast<int>(item.commandId))
                       .arg(item.shown)
                       .arg(item.text, item.state));
    for (const auto& child : item.children)
        describe(*child, depth + 1, lines);
}

// Writes a menu's own entries, captions and data, independently of the manager's tree, so a change
// to one of the two without the other still alters the snapshot. The menu must not be null.
void describeMenu(const QWidget* menu, int depth, QStringList& lines)
{
    for (const QAction* entry : menu->actions()) {
        lines.append(QString(depth, QLatin1Char(' ')) + entry->text() + QLatin1Char(' ') + entry->data().toString());
        if (entry->menu() != nullptr)
            describeMenu(entry->menu(), depth + 1, lines);
    }
}

// Sets up the bus, a host window and two item owners for each test, but leaves the manager to
// start(). The helpers send real messages and the tests look at the outcome right after the call,
// which relies on ZEMISendMessage having served the message by the time it returns; the requests
// live on the helpers' stack for the same reason.
class MenuManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test's body but still runs TearDown, which copes with a
        // manager that was never made.
        ASSERT_TRUE(m_bus.attach(m_window));
        ASSERT_TRUE(m_bus.attach(m_owner));
        ASSERT_TRUE(m_bus.attach(m_other));
    }

    void TearDown() override { stop(); }

    // Kept out of SetUp because the host is questioned during Initialize: a test that wants
    // another menu resource, handle or command range must set it on m_window first. Calling it
    // again needs a stop() in between.
    void start()
    {
        m_manager = new CMenuManager;
        m_manager->Initialize(&m_window);
    }

    // May be called again at no cost: deleting the manager clears the QPointer, so the call from
    // TearDown does nothing after a test has stopped or deleted the manager itself.
    void stop()
    {
        if (!m_manager)
            return;
        m_manager->UnInitialize();
        delete m_manager.data();
    }

    const tagMENU_ITEM* item(const QString& name) const { return m_manager->FindItem(name); }
    const tagMENU_ITEM& root() const { return *m_manager->GetRoot(); }

    // The menu's name is a parameter so that tests can address another menu or spell the name in
    // other letter case.
    static void insert(const char* message, const QString& anchor, const QString& text, const QString& name,
                       QObject* owner, const QString& menu = QString::fromLatin1(kMainMenuName))
    {
        tagMENU_REQUEST_DATA request{menu, anchor, text, name, owner};
        ZEMISendMessage(message, &request);
    }
    void insertAfter(const QString& anchor, const QString& text, const QString& name)
    {
        insert(message::kMenuInsertAfterMenuItem, anchor, text, name, &m_owner);
    }
    static void remove(const QString& name)
    {
        tagDELETEMENUITEM_DATA request{QString::fromLatin1(kMainMenuName), name};
        ZEMISendMessage(message::kMenuDeleteMenuItem, &request);
    }
    static void removeAt(int topIndex, int position)
    {
        tagDELETEMENUITEMBYPOS_DATA request{QString::fromLatin1(kMainMenuName), topIndex, position};
        ZEMISendMessage(message::kMenuDeleteMenuItemByPos, &request);
    }
    // Tags the item with the service mode state, which takes its entry out of the menu and puts
    // the prefix before its text. activate() names the same state and so brings it back.
    static void hide(const QString& name)
    {
        tagSTATEMENUITEM_DATA request{QString::fromLatin1(kMainMenuName), QString::fromLatin1(kServiceModePrefix),
                                      QString::fromLatin1(kServiceModeState), name};
        ZEMISendMessage(message::kMenuStateMenuItem, &request);
    }
    static void activate()
    {
        tagACTIVATESTATE_DATA request{QString::fromLatin1(kMainMenuName), QString::fromLatin1(kServiceModeState)};
        ZEMISendMessage(message::kMenuActivateState, &request);
    }
    // Stands in for the main window handing back a chosen command; the message carries a pointer
    // to the id.
    static void command(unsigned id) { ZEMISendMessage(message::kMenuMenuCmdProxy, &id); }

    // The popup of the index in the bar the window holds.
    QMenu* popup(int index) const
    {
        // Reads the bar the window holds at this moment, so after a stop, or with a menu handed in
        // by handle, it looks at the window's own bar and not at the mirrored menu.
        const QAction* title = m_window.GetWindowMenuBar()->actions().value(index);
        return title != nullptr ? title->menu() : nullptr;
    }
    QStringList entries(int index) const { return entriesOf(popup(index)); }

    // What a message could change, the owners' mail included.
    QStringList snapshot() const
    {
        QStringList lines;
        // The bar's address is written so that swapping in another bar with equal entries still
        // counts as a change.
        lines.append(QStringLiteral("bar %1").arg(reinterpret_cast<quintptr>(m_window.GetWindowMenuBar())));
        if (m_manager) {
            const std::deque<unsigned>& pool = m_manager->GetPool();
            // Size and ends are enough to notice ids in motion: taking 40959 from a full pool and
            // giving it back leaves the size at 4097 but makes the front 40960 and the back 40959.
            lines.append(QStringLiteral("pool %1 %2 %3")
                             .arg(pool.size())
                             .arg(pool.empty() ? 0 : pool.front())
                             .arg(pool.empty() ? 0 : pool.back()));
            if (m_manager->GetRoot() != nullptr)
                describe(root(), 0, lines);
        }
        describeMenu(m_window.GetWindowMenuBar(), 0, lines);
        lines.append(m_owner.told + m_other.told);
        return lines;
    }

    // Declared first and so destroyed last, after the window and the owners attached to it. The
    // manager is gone before any of them, since TearDown runs before the members are destroyed.
    testing_kit::BusRig m_bus;
    MenuHostWindow m_window;
    MenuItemOwner m_owner;
    MenuItemOwner m_other;
    QPointer<CMenuManager> m_manager;
};

// Tests cut this list by index: 40028 is "&Open..." at 1, 40052 is "&Close File" at 2, and the
// separator at 8 is the one with id 40012. An item inserted after 40052 therefore lands at 3.
const QStringList kFileEntries = {"&New Test...", "&Open...", "&Close File", "-", "&Import...", "&Export...",
                                  "-", "&Print Report...", "-", "E&xit"};
// 40111 is "&Service Mode", the last entry at 5, so mid(0, 5) is the popup with that item hidden.
const QStringList kSettingsEntries = {"&Language...", "S&tandard...", "&File Names...", "&Plug-ins...", "-",
                                      "&Service Mode"};

} // namespace

TEST_F(MenuManagerTest, InitialisationAsksTheHostMirrorsMenu360AndSetsItOnTheWindow)
{
    start();
    // The order is part of the check. The handle is asked for even though a menu resource was
    // already given.
    EXPECT_EQ(m_window.asked, (QStringList{message::kZemiGetMainDialog, message::kZemiGetMenuResource,
                                           message::kZemiGetMenuHandle, message::kZemiGetDynamicMenuStart,
                                           message::kZemiGetDynamicMenuEnd}));
    // Every id of the range, from the first on.
    const std::deque<unsigned>& pool = m_manager->GetPool();
    // Both ends belong to the range: 45055 - 40959 + 1 = 4097.
    ASSERT_EQ(pool.size(), 4097u);
    EXPECT_EQ(pool.front(), 40959u);
    EXPECT_EQ(pool.back(), 45055u);

    // The window shows the manager's bar; its own is kept, hidden.
    QMenuBar* bar = m_window.GetWindowMenuBar();
    // The host began with its own bar, so a different one here must have been set by the manager.
    ASSERT_NE(bar, m_window.ownBar());
    EXPECT_TRUE(m_window.ownBar()->isHidden());
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(root().menu, bar);
    // The lower-case spelling also shows that the search ignores letter case and begins with the
    // root itself.
    EXPECT_EQ(item(QStringLiteral("main_menu")), &root());
    ASSERT_EQ(root().children.size(), 8u);
    EXPECT_TRUE(treeMatchesMenus(root()));
    EXPECT_EQ(entries(kFile), kFileEntries);

    // The anchors of the plug-ins' items are found by their command ids.
    for (unsigned anchor : {40012u, 40028u, 40052u, 40072u}) {
        SCOPED_TRACE(anchor);
        const tagMENU_ITEM* found = item(QString::number(anchor));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->commandId, anchor);
        // Follows the path a component's insert depends on: from the name to the item, then
        // through its menu and position to the entry, whose data must be the same id.
        EXPECT_EQ(found->containingMenu->actions().value(found->position)->data().toInt(), static_cast<int>(anchor));
    }
    // The popups' entries are named "-1", the separators "0" (but the one that marks the place of
    // 40012), the first of them File's fourth entry.
    EXPECT_EQ(root().children.front()->name, QStringLiteral("-1"));
    EXPECT_EQ(item(QStringLiteral("0")), root().children[kFile]->children[3].get());
    int separators = 0;
    for (const auto& popup : root().children) {
        for (const auto& entry : popup->children) {
            if (!entry->containingMenu->actions().value(entry->position)->isSeparator())
                continue;
            ++separators;
            EXPECT_EQ(entry->name, entry->commandId == 40012 ? QStringLiteral("40012") : QStringLiteral("0"));
        }
    }
    // File alone has three of the ten, at 3, 6 and 8, the one marking 40012's place included.
    EXPECT_EQ(separators, 10);
}

TEST_F(MenuManagerTest, InsertedItemsGoNextToTheirAnchorsWithIdsFromThePool)
{
    // One row per insert: the message, its request, the captions the popup must then show and the
    // new item's place in the tree. With nothing hidden, the list index and the entry's index are
    // the same number.
    struct Case
    {
        const char* name;
        const char* message;
        const char* menu;
        const char* anchor;
        const char* text;
        int popup;
        QStringList entries;
        // The item's index in its parent's list.
        size_t index;
    };
    // For example, inserting before 40028, which stands at 1, puts T at 1 and moves "&Open..." to
    // 2; inserting after it puts the new entry at 2.
    const Case cases[] = {
        {"after the last entry of a popup", message::kMenuInsertAfterMenuItem, "MAIN_MENU", "40136", "T", kHelp,
         {"&User Manual", "&About ZEMI...", "T"}, 2},
        {"before an entry", message::kMenuInsertBeforeMenuItem, "MAIN_MENU", "40028", "T", kFile,
         QStringList{"&New Test...", "T"} + kFileEntries.mid(1), 1},
        {"a separator", message::kMenuInsertAfterMenuItem, "MAIN_MENU", "40028", "-", kFile,
         QStringList{"&New Test...", "&Open...", "-"} + kFileEntries.mid(2), 2},
        {"the menu's name in any case", message::kMenuInsertAfterMenuItem, "main_menu", "40052", "T", kFile,
         kFileEntries.mid(0, 3) + QStringList{"T"} + kFileEntries.mid(3), 3},
        {"after the separator that marks a place", message::kMenuInsertAfterMenuItem, "MAIN_MENU", "40012", "T", kFile,
         kFileEntries.mid(0, 9) + QStringList{"T", "E&xit"}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager per row starts with an untouched menu and a full pool, which is why the id
        // is 40959 and the pool 4096 in every row.
        start();
        insert(c.message, QLatin1String(c.anchor), QLatin1String(c.text), QStringLiteral("NEW"), &m_owner,
               QLatin1String(c.menu));
        EXPECT_EQ(entries(c.popup), c.entries);
        const tagMENU_ITEM* added = item(QStringLiteral("NEW"));
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->commandId, 40959u);
        EXPECT_EQ(added->owner, &m_owner);
        const auto& siblings = root().children[static_cast<size_t>(c.popup)]->children;
        // Guards the indexing below; on failure the test returns here and TearDown stops the
        // manager.
        ASSERT_LT(c.index, siblings.size());
        EXPECT_EQ(siblings[c.index].get(), added);
        EXPECT_EQ(m_manager->GetPool().size(), 4096u);
        EXPECT_TRUE(treeMatchesMenus(root()));
        stop();
    }
}

TEST_F(MenuManagerTest, DeletedItemsGiveTheirIdsBackAtTheEndOfThePool)
{
    start();
    // The text "-" makes a separator, which takes an id from the pool like any other inserted
    // item.
    insertAfter(QStringLiteral("40028"), QStringLiteral("-"), QStringLiteral("SEP"));
    ASSERT_NE(item(QStringLiteral("SEP")), nullptr);
    EXPECT_EQ(item(QStringLiteral("SEP"))->commandId, 40959u);
    EXPECT_TRUE(popup(kFile)->actions().at(2)->isSeparator());

    remove(QStringLiteral("sep"));
    EXPECT_EQ(item(QStringLiteral("SEP")), nullptr);
    EXPECT_EQ(entries(kFile), kFileEntries);
    ASSERT_EQ(m_manager->GetPool().size(), 4097u);
    // The pool now runs 40960 to 45055 and then 40959: ids leave at the front and return at the
    // back.
    EXPECT_EQ(m_manager->GetPool().front(), 40960u);
    EXPECT_EQ(m_manager->GetPool().back(), 40959u);
    EXPECT_TRUE(treeMatchesMenus(root()));

    // The id given back comes round again only after all the others.
    insertAfter(QStringLiteral("40028"), QStringLiteral("A"), QStringLiteral("A"));
    EXPECT_EQ(item(QStringLiteral("A"))->commandId, 40960u);
}

TEST_F(MenuManagerTest, ChosenItemsReachTheirOwnerAlone)
{
    start();
    // The first insert takes 40959, the id sent below.
    insertAfter(QStringLiteral("40052"), QStringLiteral("T"), QStringLiteral("T1"));
    // An id no item holds, and an id of the resource, reach nobody.
    command(45000);
    command(40028);
    EXPECT_TRUE(m_owner.told.isEmpty());
    command(40959);
    EXPECT_EQ(m_owner.told, QStringList{"T1"});
    EXPECT_TRUE(m_other.told.isEmpty());
}

TEST_F(MenuManagerTest, ServiceModeItemsAreHiddenAndComeBackAtTheirPlace)
{
    start();
    hide(QStringLiteral("40111"));
    EXPECT_EQ(entries(kSettings), kSettingsEntries.mid(0, 5));
    // Hiding removes the entry but not the item, which can still be found by name.
    EXPECT_EQ(item(QStringLiteral("40111"))->shown, 0);
    EXPECT_TRUE(treeMatchesMenus(root()));
    // Tagged twice, it is hidden once and takes the prefix once.
    hide(QStringLiteral("40111"));
    EXPECT_EQ(entries(kSettings), kSettingsEntries.mid(0, 5));
    // A second prefix would read "(SM) (SM) &Service Mode".
    EXPECT_EQ(item(QStringLiteral("40111"))->text, QStringLiteral("(SM) &Service Mode"));
    EXPECT_TRUE(treeMatchesMenus(root()));

    activate();
    EXPECT_EQ(entries(kSettings), (kSettingsEntries.mid(0, 5) + QStringList{"(SM) &Service Mode"}));
    // The entry returns with its command id, so choosing it still means the same command.
    EXPECT_EQ(popup(kSettings)->actions().at(5)->data().toInt(), 40111);
    EXPECT_TRUE(treeMatchesMenus(root()));
    // Shown items stay as they are.
    activate();
    // Still six entries: activating again must not add a second one for an item already shown.
    EXPECT_EQ(popup(kSettings)->actions().size(), 6);
}

// A hidden item before an anchor: the new item goes on the anchor's right side and every later
// insert and delete finds its entry.
TEST_F(MenuManagerTest, AHiddenSiblingLeavesInsertsAndDeletesInTheirPlaces)
{
    start();
    // Z goes behind 40111: list index 6 and position 6, with 40111 at 5.
    insertAfter(QStringLiteral("40111"), QStringLiteral("Z"), QStringLiteral("Z"));
    // From here on the two numbers differ for everything behind 40111: Z keeps list index 6 but
    // its entry moves to position 5. Code that used one for the other would go wrong in the steps
    // that follow.
    hide(QStringLiteral("40111"));
    ASSERT_TRUE(treeMatchesMenus(root()));

    // Y gets list index 7 and position 6.
    insertAfter(QStringLiteral("Z"), QStringLiteral("Y"), QStringLiteral("Y"));
    EXPECT_EQ(entries(kSettings), (kSettingsEntries.mid(0, 5) + QStringList{"Z", "Y"}));
    EXPECT_TRUE(treeMatchesMenus(root()));
    // X must go between the hidden 40111 and Z. The menu can't show which side of 40111 it took;
    // the order after activation does.
    insert(message::kMenuInsertBeforeMenuItem, QStringLiteral("Z"), QStringLiteral("X"), QStringLiteral("X"), &m_owner);
    EXPECT_EQ(entries(kSettings), (kSettingsEntries.mid(0, 5) + QStringList{"X", "Z", "Y"}));
    EXPECT_TRUE(treeMatchesMenus(root()));

    // Z is now at list index 7 and position 6, while position 7 is Y's entry. Removing by list
    // index would take Y out of the menu instead.
    remove(QStringLiteral("Z"));
    EXPECT_EQ(entries(kSettings), (kSettingsEntries.mid(0, 5) + QStringList{"X", "Y"}));
    EXPECT_TRUE(treeMatchesMenus(root()));

    activate();
    // 40111 returns at 5, in front of X, and pushes X to 6 and Y to 7.
    EXPECT_EQ(entries(kSettings), (kSettingsEntries.mid(0, 5) + QStringList{"(SM) &Service Mode", "X", "Y"}));
    EXPECT_TRUE(treeMatchesMenus(root()));
    // The last entry by its position is Y.
    removeAt(kSettings, 7);
    EXPECT_EQ(item(QStringLiteral("Y")), nullptr);
    EXPECT_TRUE(treeMatchesMenus(root()));
}

TEST_F(MenuManagerTest, SubMenusHoldTheirItemsAndGiveEveryIdBack)
{
    start();
    // X takes 40959 and stands at 3 in File, as a plain entry until its first child arrives.
    insertAfter(QStringLiteral("40052"), QStringLiteral("X"), QStringLiteral("X"));
    insert(message::kMenuInsertSubMenuItem, QStringLiteral("X"), QStringLiteral("C1"), QStringLiteral("C1N"), &m_other);
    const tagMENU_ITEM* x = item(QStringLiteral("X"));
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->children.size(), 1u);
    const tagMENU_ITEM& first = *x->children.front();
    EXPECT_EQ(first.name, QStringLiteral("C1N"));
    EXPECT_EQ(first.commandId, 40960u);
    // The child's owner is the one in its own request, not the owner of X, so the command sent
    // below must reach m_other alone.
    EXPECT_EQ(first.owner, &m_other);
    // X's entry is a popup now, at X's place, with the child in it.
    QMenu* xMenu = popup(kFile)->actions().at(3)->menu();
    ASSERT_NE(xMenu, nullptr);
    EXPECT_EQ(popup(kFile)->actions().at(3)->text(), QStringLiteral("X"));
    EXPECT_EQ(entriesOf(xMenu), QStringList{"C1"});
    EXPECT_TRUE(treeMatchesMenus(root()));
    command(40960);
    EXPECT_EQ(m_other.told, QStringList{"C1N"});
    EXPECT_TRUE(m_owner.told.isEmpty());

    // The anchor now lies inside X's popup, so the search has to descend and the new entry must go
    // into that menu, not into File. C2 takes 40961.
    insertAfter(QStringLiteral("C1N"), QStringLiteral("C2"), QStringLiteral("C2N"));
    EXPECT_EQ(entriesOf(xMenu), (QStringList{"C1", "C2"}));
    EXPECT_TRUE(treeMatchesMenus(root()));

    // X goes with both children, and the three ids come back, the children's first.
    remove(QStringLiteral("X"));
    EXPECT_EQ(entries(kFile), kFileEntries);
    const std::deque<unsigned>& pool = m_manager->GetPool();
    ASSERT_EQ(pool.size(), 4097u);
    // Children are freed in list order before their parent: 40960 for C1, 40961 for C2, then 40959
    // for X.
    EXPECT_EQ((std::vector<unsigned>(pool.end() - 3, pool.end())), (std::vector<unsigned>{40960, 40961, 40959}));
    EXPECT_TRUE(treeMatchesMenus(root()));

    // The third entry of the first popup, by position.
    removeAt(kFile, 2);
    // Position 2 is "&Close File", which has the id 40052 looked for below.
    EXPECT_EQ(entries(kFile), QStringList{kFileEntries.mid(0, 2) + kFileEntries.mid(3)});
    EXPECT_EQ(item(QStringLiteral("40052")), nullptr);
    EXPECT_TRUE(treeMatchesMenus(root()));
}

TEST_F(MenuManagerTest, ItemsAreNamedAsSentAndShowTheirTextAsSent)
{
    start();
    // "&" marks no mnemonic in an inserted text: it is shown as it is.
    insertAfter(QStringLiteral("40052"), QStringLiteral("R&D report"), QStringLiteral("R&D file"));
    QAction* entry = popup(kFile)->actions().at(3);
    // Qt reads a single "&" as a mnemonic mark and draws "&&" as one "&", so doubling it makes the
    // caption appear as it was sent.
    EXPECT_EQ(entry->text(), QStringLiteral("R&&D report"));
    command(entry->data().toUInt());
    // The owner is told the item's name, "R&D file", with its "&" left single, and not the
    // caption.
    EXPECT_EQ(m_owner.told, QStringList{"R&D file"});

    // A name held twice is found at its first place, depth first: File before Settings.
    insertAfter(QStringLiteral("40072"), QStringLiteral("Second"), QStringLiteral("DUP"));
    // Inserted later but found earlier, because File stands before Settings in the bar: the order
    // of the tree decides, not the order of insertion.
    insertAfter(QStringLiteral("40028"), QStringLiteral("First"), QStringLiteral("DUP"));
    hide(QStringLiteral("dup"));
    EXPECT_FALSE(entries(kFile).contains(QStringLiteral("First")));
    EXPECT_TRUE(entries(kSettings).contains(QStringLiteral("Second")));
    EXPECT_TRUE(treeMatchesMenus(root()));
}

TEST_F(MenuManagerTest, AnItemMadeFromAnEmptyPoolIsNeverRouted)
{
    // Leaves a range of two ids, 40959 and 40960. It must be set before start(), which fills the
    // pool.
    m_window.lastCommand = 40960;
    start();
    ASSERT_EQ(m_manager->GetPool().size(), 2u);
    insertAfter(QStringLiteral("40052"), QStringLiteral("A"), QStringLiteral("A"));
    insertAfter(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("B"));
    // A and B use up the pool. C is still inserted and shown, but with id 0.
    insertAfter(QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("C"));
    ASSERT_NE(item(QStringLiteral("C")), nullptr);
    EXPECT_EQ(item(QStringLiteral("C"))->commandId, 0u);
    EXPECT_EQ(entries(kFile).mid(3, 3), (QStringList{"A", "B", "C"}));
    // C has an owner and the id 0, yet the command 0 must not reach it; separators of the resource
    // have the id 0 as well.
    command(0);
    EXPECT_TRUE(m_owner.told.isEmpty());
    // Its delete gives nothing back; the others give theirs.
    remove(QStringLiteral("C"));
    // Were the 0 returned, the pool would hold an id from outside its range and the next insert
    // would take it.
    EXPECT_TRUE(m_manager->GetPool().empty());
    remove(QStringLiteral("A"));
    // Only A's id is back; B is still in the menu and keeps 40960.
    EXPECT_EQ(m_manager->GetPool(), std::deque<unsigned>{40959});
    EXPECT_TRUE(treeMatchesMenus(root()));
}

TEST_F(MenuManagerTest, BadInputChangesNothing)
{
    const QString main = QString::fromLatin1(kMainMenuName);
    const QString other = QStringLiteral("OTHER");
    struct Case
    {
        const char* name;
        std::function<void()> send;
    };
    // These helpers build the sends now and run them later in the loop, so the closures capture by
    // value: the helpers' parameters are gone by then. Each request is made inside the closure and
    // lives through its own send.
    const auto request = [this](const char* message, const QString& menu, const QString& anchor) {
        return [=, this] { insert(message, anchor, QStringLiteral("T"), QStringLiteral("T"), &m_owner, menu); };
    };
    const auto sendNull = [](const char* message) { return [message] { ZEMISendMessage(message, nullptr); }; };
    const auto deleteItem = [](const QString& menu, const QString& name) {
        return [=] {
            tagDELETEMENUITEM_DATA data{menu, name};
            ZEMISendMessage(message::kMenuDeleteMenuItem, &data);
        };
    };
    const auto deleteAt = [](const QString& menu, int top, int position) {
        return [=] {
            tagDELETEMENUITEMBYPOS_DATA data{menu, top, position};
            ZEMISendMessage(message::kMenuDeleteMenuItemByPos, &data);
        };
    };
    const auto state = [](const QString& menu, const QString& name) {
        return [=] {
            tagSTATEMENUITEM_DATA data{menu, QStringLiteral("(SM) "), QStringLiteral("SERVICE_MODE"), name};
            ZEMISendMessage(message::kMenuStateMenuItem, &data);
        };
    };
    const auto activateIn = [](const char* message, const QString& menu, const QString& name) {
        return [=] {
            tagACTIVATESTATE_DATA data{menu, name};
            ZEMISendMessage(message, &data);
        };
    };
    // The bounds are the first values outside: the bar has popups 0 to 7, so 8 is refused, and
    // File has entries 0 to 9, so 10 is. The rows "insert at" and "deactivate" are well-formed
    // requests whose messages are expected to have no effect.
    const Case cases[] = {
        {"null insert after", sendNull(message::kMenuInsertAfterMenuItem)},
        {"null insert before", sendNull(message::kMenuInsertBeforeMenuItem)},
        {"null sub-menu insert", sendNull(message::kMenuInsertSubMenuItem)},
        {"null delete", sendNull(message::kMenuDeleteMenuItem)},
        {"null delete by position", sendNull(message::kMenuDeleteMenuItemByPos)},
        {"null state", sendNull(message::kMenuStateMenuItem)},
        {"null activate", sendNull(message::kMenuActivateState)},
        {"null command", sendNull(message::kMenuMenuCmdProxy)},
        {"insert after in another menu", request(message::kMenuInsertAfterMenuItem, other, QStringLiteral("40052"))},
        {"insert before in another menu", request(message::kMenuInsertBeforeMenuItem, other, QStringLiteral("40052"))},
        {"sub-menu in another menu", request(message::kMenuInsertSubMenuItem, other, QStringLiteral("40052"))},
        {"delete in another menu", deleteItem(other, QStringLiteral("40052"))},
        {"delete by position in another menu", deleteAt(other, 0, 2)},
        {"state in another menu", state(other, QStringLiteral("40111"))},
        {"unknown anchor", request(message::kMenuInsertAfterMenuItem, main, QStringLiteral("49999"))},
        {"unknown anchor before", request(message::kMenuInsertBeforeMenuItem, main, QStringLiteral("NONE"))},
        {"unknown sub-menu anchor", request(message::kMenuInsertSubMenuItem, main, QStringLiteral("NONE"))},
        {"the root as anchor", request(message::kMenuInsertAfterMenuItem, main, main)},
        {"a popup as sub-menu anchor", request(message::kMenuInsertSubMenuItem, main, QStringLiteral("-1"))},
        {"unknown item to delete", deleteItem(main, QStringLiteral("NONE"))},
        {"the root to delete", deleteItem(main, main)},
        {"unknown item to hide", state(main, QStringLiteral("NONE"))},
        {"negative popup index", deleteAt(main, -1, 0)},
        {"popup index past the end", deleteAt(main, 8, 0)},
        {"negative position", deleteAt(main, 0, -1)},
        {"position past the end", deleteAt(main, 0, 10)},
        {"unknown state", activateIn(message::kMenuActivateState, main, QStringLiteral("OTHER_MODE"))},
        {"insert at", request(message::kMenuInsertAtMenuItem, main, QStringLiteral("40052"))},
        {"deactivate", activateIn(message::kMenuDeactivateState, main, QStringLiteral("SERVICE_MODE"))},
        {"command of no item", [] { command(41000); }},
    };
    start();
    // An item hidden by its state, which only activation brings back.
    hide(QStringLiteral("40111"));
    // All rows share one manager, and the snapshot is taken anew before each, so a row that does
    // change something fails alone and does not drag the later ones along. The hidden 40111 lets a
    // wrong activation show itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = snapshot();
        c.send();
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(MenuManagerTest, WithoutMenuResourceOrHandleTheManagerIsInert)
{
    // With the handle left null as well, the manager has no menu to mirror.
    m_window.menuResource = 0;
    start();
    EXPECT_EQ(m_manager->GetRoot(), nullptr);
    EXPECT_EQ(m_window.GetWindowMenuBar(), m_window.ownBar());
    const QStringList before = snapshot();
    // 100 is the command of "Own item" in the window's own bar. The anchor does exist on screen,
    // so an unchanged snapshot shows that a bar which isn't mirrored is left alone.
    insertAfter(QStringLiteral("100"), QStringLiteral("T"), QStringLiteral("T"));
    hide(QStringLiteral("100"));
    remove(QStringLiteral("100"));
    command(40959);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(MenuManagerTest, AMenuHandedInIsMirroredAndLeftToItsOwner)
{
    // The test owns this bar and keeps it alive beyond the stop() below, so the manager never
    // outlives the menu it mirrors.
    const std::unique_ptr<QMenuBar> handed(LoadMenuResource(kMainMenuResource));
    m_window.menuResource = 0;
    m_window.menuHandle = handed.get();
    start();
    ASSERT_NE(m_manager->GetRoot(), nullptr);
    EXPECT_EQ(root().menu, handed.get());
    // The window's bar stays as it was.
    EXPECT_EQ(m_window.GetWindowMenuBar(), m_window.ownBar());

    insertAfter(QStringLiteral("40052"), QStringLiteral("T"), QStringLiteral("T"));
    // Looks into the handed bar directly, because popup() would read the window's own.
    EXPECT_EQ(entriesOf(handed->actions().at(kFile)->menu()).value(3), QStringLiteral("T"));
    EXPECT_TRUE(treeMatchesMenus(root()));

    // Stopped here and not left to TearDown, which runs after the handed bar has been destroyed.
    stop();
    EXPECT_EQ(m_window.GetWindowMenuBar(), m_window.ownBar());
    EXPECT_EQ(handed->actions().size(), 8);
}

TEST_F(MenuManagerTest, UninitialisationGivesTheWindowItsBarBackAndEndsEveryMessage)
{
    start();
    // A QPointer turns null when its object is deleted, which is how the test later learns that
    // the loaded bar was destroyed and not just hidden.
    QPointer<QMenuBar> managerBar = m_window.GetWindowMenuBar();
    insertAfter(QStringLiteral("40052"), QStringLiteral("T"), QStringLiteral("T"));
    insertAfter(QStringLiteral("40072"), QStringLiteral("U"), QStringLiteral("U"));
    // With two ids handed out and one item hidden, the release has both shown and hidden items to
    // clear away.
    hide(QStringLiteral("40111"));

    // Called directly and not through stop(), which would also delete the manager whose root and
    // pool are examined next.
    m_manager->UnInitialize();
    EXPECT_EQ(m_window.GetWindowMenuBar(), m_window.ownBar());
    EXPECT_FALSE(m_window.ownBar()->isHidden());
    EXPECT_TRUE(managerBar.isNull());
    EXPECT_EQ(m_manager->GetRoot(), nullptr);
    // The pool was at 4095 after the two inserts; freeing the tree brings both ids back without a
    // delete message.
    EXPECT_EQ(m_manager->GetPool().size(), 4097u);

    const QStringList before = snapshot();
    // The object still exists, so these messages would show in the snapshot if it still served
    // them. 100 is an entry of the bar now back on the window.
    insertAfter(QStringLiteral("100"), QStringLiteral("V"), QStringLiteral("V"));
    activate();
    remove(QStringLiteral("100"));
    command(40959);
    EXPECT_EQ(snapshot(), before);
    // Deleting it here clears the QPointer, so TearDown does not call UnInitialize a second time.
    delete m_manager.data();
}
