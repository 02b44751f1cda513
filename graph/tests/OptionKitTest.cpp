/*
 * Tests how option items, the groups that hold them and the dialogs built on them are laid out,
 * searched and released. Most fixture tests build a tree of factory-made items, create the
 * controls under one host widget, arrange the tree in a rectangle and read the pixel geometry
 * back; a few check item state alone. Two tests work without the fixture: one resizes the helper
 * dialog, the other runs a modal child dialog whose model fills it, receives its click and empties
 * it.
 */
#include "graph/models/BaseModel.h"
#include "graph/options/OptionHelperDialog.h"
#include "graph/options/OptionKit.h"
#include "platform/controls/grid/GridCtrl.h"
#include "testing/ScopedConfig.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A factory and a host widget; everything the factory made is released through the top groups.
class OptionKitFixture : public ::testing::Test
{
protected:
    // The body runs before the members are destroyed, so factory and host are still alive while
    // the items go. An item that was not put under a top group is not reached from here, and its
    // test has to release it.
    ~OptionKitFixture() override { factory.DestroyItems(&tops); }

    // Orientation 0 stacks the members from top to bottom, 1 sets them side by side. The group is
    // not recorded in tops, so the caller has to add it to a group that is.
    IOptionGroup* newGroup(bool framed, int orientation)
    {
        auto* group = static_cast<IOptionGroup*>(factory.CreateItem(OptionKindGroup));
        group->SetFrame(framed);
        group->SetOrientation(orientation);
        return group;
    }
    IOptionGroup* newTopGroup(bool framed, int orientation)
    {
        tops.append(newGroup(framed, orientation));
        return tops.last();
    }
    IOptionItem* newItem(int kind, const QString& text = QString())
    {
        IOptionItem* item = factory.CreateItem(kind);
        item->SetText(text);
        return item;
    }
    // Controls come first: apart from dialogs, an item without a window refuses to be moved, so
    // arranging earlier would place nothing. CreateItems covers the whole of tops, while Arrange
    // places just the given group.
    void createAndArrange(IOptionGroup* group, const QRect& area)
    {
        factory.CreateItems(&tops, &host);
        group->Arrange(&area);
    }

    COptionFactory factory;
    QList<IOptionGroup*> tops;
    QWidget host;
};

// Takes right and bottom as exclusive edges, so edges(10, 15, 290, 102) is 280 wide and 87 high.
// The two-point QRect constructor would count the last pixel as well and make both sizes one
// larger.
QRect edges(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

TEST_F(OptionKitFixture, FramedVerticalGroupSharesTheHeightBelowItsCaption)
{
    IOptionGroup* group = newTopGroup(true, 0);
    IOptionItem* first = newItem(OptionKindStatic, QStringLiteral("first"));
    IOptionItem* second = newItem(OptionKindEdit);
    group->AddItem(first);
    group->AddItem(second);
    createAndArrange(group, edges(0, 0, 300, 200));

    EXPECT_EQ(group->GetWnd()->geometry(), edges(0, 0, 300, 200));
    // The host is not shown, so isVisible() would be false here whatever the group did;
    // isVisibleTo asks whether the box would appear once the host does.
    EXPECT_TRUE(group->GetWnd()->isVisibleTo(&host));
    // The frame takes 15 at the top, 10 at each side and 5 at the bottom, with 5 between members:
    // (200 - 15 - 5 - 5) / 2 = 87 after integer division. The first member thus ends at 102, the
    // second runs from 107 to 194, and the odd pixel stays unused.
    EXPECT_EQ(first->GetWnd()->geometry(), edges(10, 15, 290, 102));
    EXPECT_EQ(second->GetWnd()->geometry(), edges(10, 107, 290, 194));
}

TEST_F(OptionKitFixture, HorizontalGroupKeepsFixedWidthsAndSharesTheRest)
{
    IOptionGroup* group = newTopGroup(true, 1);
    IOptionItem* fixed = newItem(OptionKindButton, QStringLiteral("..."));
    IOptionItem* flexible = newItem(OptionKindEdit);
    EXPECT_TRUE(fixed->SetWidth(30));
    EXPECT_TRUE(fixed->HasFixedWidth());
    group->AddItem(fixed);
    group->AddItem(flexible);
    createAndArrange(group, edges(0, 0, 300, 100));

    // A horizontal group keeps 10 free at the bottom, so members span 15 to 90. The fixed one
    // takes 30, then comes a gap of 10, and the other gets 300 - 20 - 30 - 10 = 240, from 50 to
    // 290.
    EXPECT_EQ(fixed->GetWnd()->geometry(), edges(10, 15, 40, 90));
    EXPECT_EQ(flexible->GetWnd()->geometry(), edges(50, 15, 290, 90));
}

TEST_F(OptionKitFixture, UnframedGroupPlacesMembersAtTheCornerWithItsBoxHidden)
{
    IOptionGroup* group = newTopGroup(false, 0);
    IOptionItem* only = newItem(OptionKindCheck, QStringLiteral("only"));
    only->SetHeight(30);
    group->AddItem(only);
    createAndArrange(group, edges(20, 40, 220, 140));

    EXPECT_FALSE(group->GetWnd()->isVisibleTo(&host));
    // Without a frame no margins are taken: the member starts at the area's own corner and gets
    // its full width of 200, while the fixed height of 30 ends it at 70.
    EXPECT_EQ(only->GetWnd()->geometry(), edges(20, 40, 220, 70));
}

TEST_F(OptionKitFixture, NestedGroupsAreArrangedInTheirOwnRectangles)
{
    IOptionGroup* outer = newTopGroup(true, 1);
    IOptionGroup* left = newGroup(true, 0);
    IOptionGroup* right = newGroup(true, 0);
    IOptionItem* inRight = newItem(OptionKindCheck, QStringLiteral("inner"));
    inRight->SetHeight(30);
    right->AddItem(inRight);
    outer->AddGroup(left);
    outer->AddGroup(right);
    createAndArrange(outer, edges(0, 0, 310, 200));

    // (310 - 10 - 20) / 2 = 140 wide each, the second 10 after the first.
    EXPECT_EQ(left->GetWnd()->geometry(), edges(10, 15, 150, 190));
    EXPECT_EQ(right->GetWnd()->geometry(), edges(160, 15, 300, 190));
    // Geometry is relative to the host, not to the enclosing box, so the offsets add up: 160 + 10
    // = 170 and 15 + 15 = 30. The fixed height of 30 then gives 60.
    EXPECT_EQ(inRight->GetWnd()->geometry(), edges(170, 30, 290, 60));
}

// A group that receives a subgroup stops holding loose items: each one moves into an unframed
// group of its own, ahead of the added group, so the order of insertion survives as the order of
// groups.
TEST_F(OptionKitFixture, AddingAGroupWrapsTheMemberItemsInOrder)
{
    IOptionGroup* group = newTopGroup(true, 0);
    IOptionItem* a = newItem(OptionKindStatic, QStringLiteral("A"));
    IOptionItem* b = newItem(OptionKindStatic, QStringLiteral("B"));
    IOptionItem* c = newItem(OptionKindStatic, QStringLiteral("C"));
    IOptionGroup* added = newGroup(true, 0);
    group->AddItem(a);
    group->AddItem(b);
    group->AddItem(c);
    group->AddGroup(added);

    EXPECT_TRUE(group->GetItems()->isEmpty());
    const QList<IOptionGroup*>& groups = *group->GetGroups();
    ASSERT_EQ(groups.size(), 4);
    const IOptionItem* expected[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(groups[i]->HasFrame());
        EXPECT_EQ(groups[i]->GetKind(), OptionKindGroup);
        ASSERT_EQ(groups[i]->GetItems()->size(), 1);
        EXPECT_EQ(groups[i]->GetItems()->first(), expected[i]);
    }
    EXPECT_EQ(groups[3], added);

    // An item added after groups goes into a container of its own after them.
    IOptionItem* late = newItem(OptionKindButton, QStringLiteral("late"));
    group->AddItem(late);
    EXPECT_TRUE(group->GetItems()->isEmpty());
    ASSERT_EQ(group->GetGroups()->size(), 5);
    EXPECT_EQ(group->GetGroups()->last()->GetItems()->first(), late);

    // The wrapped items' controls are created under the host and found through the wraps.
    factory.CreateItems(&tops, &host);
    // b now sits one level deeper, so the search has to descend through its wrap. A group also
    // answers for its own box, and a widget that belongs to no member, such as the host, gives
    // null.
    EXPECT_EQ(group->FindItem(b->GetWnd()), b);
    EXPECT_EQ(group->FindItem(group->GetWnd()), group);
    EXPECT_EQ(group->FindItem(&host), nullptr);
}

TEST_F(OptionKitFixture, FactoryMakesEachKindAndNothingElse)
{
    for (int kind = OptionKindGroup; kind <= OptionKindGrid; ++kind) {
        SCOPED_TRACE(kind);
        IOptionItem* item = factory.CreateItem(kind);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetKind(), kind);
        EXPECT_EQ(item->GetWnd(), nullptr);
        // A fresh item has no window, so null counts as its window.
        EXPECT_TRUE(item->IsItemWindow(nullptr));
        const QRect somewhere = edges(0, 0, 10, 10);
        EXPECT_EQ(item->Move(&somewhere), kind == OptionKindDialog) << "only a dialog records a size without a window";
        // These items are not under a top group, so the loop releases them itself.
        item->Release();
    }
    EXPECT_EQ(factory.CreateItem(7), nullptr);
    EXPECT_EQ(factory.CreateItem(-1), nullptr);
}

TEST_F(OptionKitFixture, SizesFixThemselvesByBeingSet)
{
    // The item stays outside tops, so the deleter calls Release when the test ends, even if it
    // ends early.
    std::unique_ptr<IOptionItem, void (*)(IOptionItem*)> item(factory.CreateItem(OptionKindButton),
                                                               [](IOptionItem* i) { i->Release(); });
    EXPECT_FALSE(item->HasFixedHeight());
    EXPECT_EQ(item->GetHeight(), 0);
    // The result tells whether the size is now fixed: 25 fixes the height, and 0 returns it to
    // flexible.
    EXPECT_TRUE(item->SetHeight(25));
    EXPECT_TRUE(item->HasFixedHeight());
    EXPECT_FALSE(item->SetHeight(0));
    EXPECT_FALSE(item->HasFixedHeight());
}

TEST_F(OptionKitFixture, ControlsAreNamedAndTextsReadAsTheKindSays)
{
    IOptionGroup* group = newTopGroup(true, 0);
    IOptionItem* edit = newItem(OptionKindEdit, QStringLiteral("start"));
    IOptionItem* button = newItem(OptionKindButton, QStringLiteral("Press"));
    IOptionItem* grid = newItem(OptionKindGrid);
    group->AddItem(edit);
    group->AddItem(button);
    group->AddItem(grid);
    createAndArrange(group, edges(0, 0, 300, 300));

    // Four direct children share this name: the group's box, the edit, the button and the grid.
    // Being direct children shows that members are parented to the host and not to the box.
    const QList<QWidget*> named = host.findChildren<QWidget*>(QStringLiteral("ctl23000"), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(named.size(), 4);
    auto* line = qobject_cast<QLineEdit*>(edit->GetWnd());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("start"));
    line->clear();
    QTest::keyClicks(line, QStringLiteral("typed"));
    // An edit reads its text from the live control, whereas the button below keeps answering with
    // the text set on the item, even after its widget has changed.
    EXPECT_EQ(edit->GetText(), QStringLiteral("typed"));

    qobject_cast<QPushButton*>(button->GetWnd())->setText(QStringLiteral("changed"));
    EXPECT_EQ(button->GetText(), QStringLiteral("Press"));

    auto* gridItem = static_cast<IOptionGrid*>(grid);
    ASSERT_NE(gridItem->GetGrid()->GetWnd(), nullptr);
    // The grid's window belongs to the inner grid object, so the item's own GetWnd stays null and
    // FindItem has to match through GetGrid().
    EXPECT_EQ(grid->GetWnd(), nullptr);
    EXPECT_EQ(group->FindItem(gridItem->GetGrid()->GetWnd()), grid);
    // Three members share 300 - 15 - 5 - 2 * 5 = 270, which is 90 each, so the third starts at 15
    // + 2 * 95 = 205.
    EXPECT_EQ(gridItem->GetGrid()->GetWnd()->geometry(), edges(10, 205, 290, 295));
}

TEST_F(OptionKitFixture, CreateWithoutParentLeavesNoControl)
{
    IOptionItem* item = newItem(OptionKindCheck, QStringLiteral("orphan"));
    EXPECT_FALSE(item->Create(nullptr));
    EXPECT_EQ(item->GetWnd(), nullptr);
    item->Release();
}

TEST(OptionHelperDialog, FrameAndButtonsFollowTheSize)
{
    // Declared first and therefore destroyed last, after the dialog and its owner.
    testing_kit::ScopedConfig appData;
    QWidget owner;
    CHelperDialog dialog(&owner, QStringLiteral("Test::Layout"));
    dialog.show();
    dialog.resize(400, 300);

    EXPECT_EQ(dialog.objectName(), QString());
    EXPECT_EQ(dialog.Frame()->objectName(), QStringLiteral("ctl1374"));
    EXPECT_EQ(dialog.Frame()->geometry(), QRect(10, 10, 380, 255));
    const QRect cancel = dialog.CancelButton()->geometry();
    EXPECT_EQ(dialog.CancelButton()->objectName(), QStringLiteral("ctl2"));
    // Cancel is checked by its right edge, 400 - 10, and OK by Cancel's width plus a gap of 10, so
    // no button width is written into the test.
    EXPECT_EQ(cancel.x() + cancel.width(), 390);
    EXPECT_EQ(cancel.y(), 270);
    const QRect ok = dialog.OkButton()->geometry();
    EXPECT_EQ(dialog.OkButton()->objectName(), QStringLiteral("ctl1"));
    EXPECT_EQ(ok.x(), cancel.x() - 10 - cancel.width());
    EXPECT_EQ(ok.y(), 270);
}

// A model whose child dialog holds one check box; it records what the dialog asked of it.
class ChildDialogModel : public CModel
{
public:
    ChildDialogModel()
        : CModel(QStringLiteral("Child"), QStringLiteral("child dialog"), nullptr)
    {
    }
    double CalculateValue(std::uint16_t, std::uint16_t, double, double, double, double, double, double, double,
                          double, double, const QStringList*, const QStringList*, bool*) override
    {
        return 0.0;
    }
    IBaseModel* Clone() override { return nullptr; }

    // Counts a message only if it comes from the check box and is a click command; other messages
    // still return 1 but leave the counter alone.
    int HandleChildCommand(IOptionDialog*, IOptionItem* item, const ZmOptionMessage* message) override
    {
        if (item == m_pCheck && message->message == ZMGUI_COMMAND && message->code == ZMGUI_CLICKED)
            ++clicks;
        return 1;
    }
    bool InitializeChildItems(IOptionDialog*) override
    {
        ++initialised;
        return true;
    }
    bool DestroyChildItems(IOptionDialog* dialog) override
    {
        ++destroyed;
        // Cleared before the base class does its clean-up, so Check() gives null afterwards
        // instead of a stale pointer.
        m_pCheck = nullptr;
        return CModel::DestroyChildItems(dialog);
    }
    // The page and its factory the child dialog builds on.
    void BuildPage(QWidget* parent) { CreateOptionItems(parent); }
    QWidget* Check() const { return m_pCheck != nullptr ? m_pCheck->GetWnd() : nullptr; }

    int clicks = 0;
    int initialised = 0;
    int destroyed = 0;

protected:
    void SpawnClientControls(IOptionDialog* dialog) override
    {
        // Uses the model's own factory, so BuildPage has to run before the dialog asks for its
        // controls. Once added, the item is left to the dialog, and m_pCheck merely observes it.
        m_pCheck = m_pOptionFactory->CreateItem(OptionKindCheck);
        m_pCheck->SetText(QStringLiteral("Choice"));
        m_pCheck->SetHeight(30);
        dialog->AddItem(m_pCheck);
    }

private:
    IOptionItem* m_pCheck = nullptr;
};

TEST(OptionHelperDialog, ChildDialogIsFilledRoutedAndEmptiedByItsModel)
{
    testing_kit::ScopedConfig appData;
    QWidget host;
    auto* model = new ChildDialogModel();
    model->BuildPage(&host);
    COptionFactory factory;
    auto* dialog = static_cast<IOptionDialog*>(factory.CreateItem(OptionKindDialog));
    dialog->SetText(QStringLiteral("More options"));
    dialog->SetName(QStringLiteral("More"));
    dialog->SetModel(model);
    ASSERT_TRUE(dialog->Create(&host));
    auto* helper = static_cast<COptionDialog*>(dialog)->GetDialog();
    ASSERT_NE(helper, nullptr);
    // The layout name joins the model's name and the dialog's SetName value; the SetText value
    // goes to the window caption instead.
    EXPECT_EQ(helper->GetLayoutName(), QStringLiteral("Child::More"));
    EXPECT_TRUE(dialog->IsItemWindow(helper));
    const QRect size = edges(0, 0, 360, 240);
    dialog->Move(&size);

    QRect checkPlace;
    QString caption;
    // DoModal blocks until the dialog closes, so the steps are queued beforehand and run in its
    // event loop. Caption and geometry are copied into locals because the check box is gone once
    // DoModal returns.
    QTimer::singleShot(0, helper, [&] {
        caption = helper->windowTitle();
        if (QWidget* check = model->Check()) {
            checkPlace = check->geometry();
            // Clicks near the left end, where a check box has its indicator, rather than in the
            // middle of a control 320 wide.
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
        }
        helper->OkButton()->click();
    });
    EXPECT_EQ(dialog->DoModal(), LYTLayoutDialog::IDOK);

    EXPECT_EQ(caption, QStringLiteral("More options"));
    EXPECT_EQ(model->initialised, 1);
    EXPECT_EQ(model->clicks, 1);
    EXPECT_EQ(model->destroyed, 1);
    // The frame of a 360 x 240 dialog is (10, 10, 350, 205); a framed dialog keeps 10 and 15.
    EXPECT_EQ(checkPlace, edges(20, 25, 340, 55));
    EXPECT_TRUE(dialog->GetItems()->isEmpty());

    // The dialog goes first because it was given a pointer to the model; the model then drops its
    // page items before deleting itself.
    dialog->Release();
    model->DestroyOptionItems();
    model->Delete();
}

} // namespace
