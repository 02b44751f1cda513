/*
 * Checks the life of the child window that CZmBaseManager makes under a main window: its creation,
 * visibility and destruction, and the hooks called on the way. HookedManager lets a test refuse
 * creation or destruction and counts the windows destroyed. The window can end in three ways, by
 * DestroyManager, with the manager or with the main window, and in each the manager must neither
 * keep a stale pointer nor count the end twice.
 */
#include "common/ui/ZmBaseManager.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A manager whose hooks answer as the test chooses and that tells what it saw; like a real
// derived manager it destroys its window first thing, while its own members still stand.
class HookedManager : public CZmBaseManager
{
public:
    // Once this destructor is done, virtual calls reach only the base class, so leaving the work
    // to the base destructor would bypass the hook below and nothing would be counted.
    ~HookedManager() override { DestroyManagerWindow(); }

    bool createAnswer = true;
    bool destroyAnswer = true;
    int windowsDestroyed = 0;
    // Where the destruction is counted; a test that deletes the manager counts outside it.
    int* destroyedCounter = &windowsDestroyed;

    // A false answer skips the base hook altogether; a true one leaves the decision to the base.
    bool OnCreateManager() override { return createAnswer && CZmBaseManager::OnCreateManager(); }
    bool OnDestroyManager() override { return destroyAnswer && CZmBaseManager::OnDestroyManager(); }

protected:
    void OnManagerWindowDestroyed() override { ++*destroyedCounter; }
};

} // namespace

TEST(ZmBaseManager, TheWindowIsAZeroSizeChildNamedByItsIdThatStaysHiddenUntilAllowed)
{
    QWidget mainWindow;
    HookedManager manager;
    ASSERT_TRUE(manager.CreateManager(&mainWindow));
    QWidget* window = manager.GetManagerWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &mainWindow);
    EXPECT_EQ(window->objectName(), QStringLiteral("ctl1"));
    EXPECT_EQ(window->size(), QSize(0, 0));

    // A child is visible only when its parent is, so the main window is shown first. After that,
    // only the manager can be what keeps the child hidden, even against a direct show().
    mainWindow.show();
    window->show();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(manager.IsVisible());

    manager.SetVisible(true);
    EXPECT_TRUE(window->isVisible());
    manager.SetVisible(false);
    EXPECT_FALSE(window->isVisible());
}

TEST(ZmBaseManager, WithoutAParentOrMainWindowNoWindowIsMade)
{
    HookedManager manager;
    EXPECT_FALSE(manager.CreateManager(nullptr));
    EXPECT_EQ(manager.GetManagerWindow(), nullptr);
}

TEST(ZmBaseManager, TheHooksDecideCreationAndDestruction)
{
    QWidget mainWindow;
    HookedManager manager;
    manager.createAnswer = false;
    EXPECT_FALSE(manager.CreateManager(&mainWindow));

    manager.destroyAnswer = false;
    EXPECT_FALSE(manager.DestroyManager());
    // The window is still there although CreateManager answered false: the hook decides the result
    // but does not undo the window.
    EXPECT_NE(manager.GetManagerWindow(), nullptr);

    manager.destroyAnswer = true;
    EXPECT_TRUE(manager.DestroyManager());
    EXPECT_EQ(manager.GetManagerWindow(), nullptr);
    // Only the accepted destruction counts; the refused one before it left the window alone.
    EXPECT_EQ(manager.windowsDestroyed, 1);
}

TEST(ZmBaseManager, DeletingTheManagerDestroysALiveWindowAndTellsItsOwnPart)
{
    QWidget mainWindow;
    auto manager = std::make_unique<HookedManager>();
    ASSERT_TRUE(manager->CreateManager(&mainWindow));
    QPointer<QWidget> window = manager->GetManagerWindow();
    int destroyed = 0;
    // The manager's own counter dies with it, so the count goes to a local variable that can be
    // read after the reset.
    manager->destroyedCounter = &destroyed;
    manager.reset();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(mainWindow.findChildren<QWidget*>().isEmpty());
}

TEST(ZmBaseManager, AManagerOutlivesAWindowTheMainWindowDestroyedFirst)
{
    auto mainWindow = std::make_unique<QWidget>();
    // A base manager with no derived part: its window's destruction reaches the base's hook.
    auto plain = std::make_unique<CZmBaseManager>();
    HookedManager hooked;
    ASSERT_TRUE(plain->CreateManager(mainWindow.get()));
    ASSERT_TRUE(hooked.CreateManager(mainWindow.get()));
    // Qt deletes the children with their parent, so both windows go without a call to their
    // managers, which have to notice it themselves.
    mainWindow.reset();
    EXPECT_EQ(plain->GetManagerWindow(), nullptr);
    EXPECT_EQ(hooked.GetManagerWindow(), nullptr);
    EXPECT_EQ(hooked.windowsDestroyed, 1);
    // With no window left there is nothing to destroy, and the answer is false.
    EXPECT_FALSE(hooked.DestroyManager());
    // Deleting a manager whose window is already gone must not delete that window again. The
    // hooked manager goes through the same when the test ends.
    plain.reset();
}
