/*
 * Drives GUI items through their interface and checks the Qt controls behind them: geometry, text,
 * layout, lifetime and the reports that reach an owner. A control's report arrives as an event at
 * the window hosting it, which routes it from a root group to the matching item and on to that
 * item's owner, where RecordingOwner stores it. For this the host's root must be set and the item
 * added beneath it before the control is used. A group ends the items added to it; items standing
 * alone are held by ItemPtr.
 */
#include "common/ui/GuiItems.h"
#include "common/messages/GraphRecords.h"
#include "common/ui/KGraphCtrl.h"

#include "platform/Library.h"
#include "platform/controls/grid/GridCtrl.h"
#include "testing/ScopedConfig.h"

#include <QtCore/QLibrary>
#include <QtCore/QTimer>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A rectangle given by its edges, right and bottom exclusive.
QRect ltrb(int left, int top, int right, int bottom)
{
    // QRect's two-corner constructor counts the bottom-right point as inside, so the size is
    // worked out instead: ltrb(10, 15, 190, 106) is 180 wide and 91 high.
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

// One report as the owner got it, copied into plain values so that it can be kept after the
// callback and compared as a whole. Controls without cells report -1 for row and column.
struct Received
{
    IBaseGuiItem* item = nullptr;
    unsigned message = 0;
    int code = 0;
    int row = 0;
    int column = 0;
};

bool operator==(const Received& a, const Received& b)
{
    return a.item == b.item && a.message == b.message && a.code == b.code && a.row == b.row && a.column == b.column;
}

// Google Test prints mismatches with this. The message is in hex, as the tests write it; the
// stream then returns to decimal, so a code of 0x300 shows as 768.
std::ostream& operator<<(std::ostream& out, const Received& r)
{
    return out << "{item " << r.item << ", 0x" << std::hex << r.message << std::dec << ", " << r.code << ", "
               << r.row << ", " << r.column << "}";
}

// A click of the user's on a cell of a grid's window.
void clickCell(QWidget* gridWindow, int row, int column)
{
    auto* view = qobject_cast<QTableView*>(gridWindow);
    // visualRect answers in viewport coordinates, which is why the events go to the viewport and
    // not to the view. The grid needs a size and an existing cell, or there is no spot to click.
    const QPoint centre = view->visualRect(view->model()->index(row, column)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The last button argument is the state after the event: the left button is held after the
        // press, and none after the release.
        QMouseEvent click(type, centre, view->viewport()->mapToGlobal(centre), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &click);
    }
}

// Records what reaches an owner; the hooks let a test build and drive items.
class RecordingOwner : public IBaseGuiManager
{
public:
    std::vector<Received> received;
    std::function<void(IBaseGuiItem* context, IBaseGuiItem* root)> onInit;
    std::function<void(IBaseGuiItem* context, IBaseGuiItem* root)> onReady;
    std::function<void(IBaseGuiItem* item)> onMessage;

    void OnGuiItemMessage(IBaseGuiItem* item, const ZmGuiItemMessage* message) override
    {
        // The report is stored before the hook runs, so a hook already finds it in the list.
        received.push_back(Received{item, message->message, message->code, message->row, message->column});
        if (onMessage)
            onMessage(item);
    }
    // The owner fills the root with its items here. OnInitGuiItems follows once the first layout
    // has placed them; the modal dialog test checks that order.
    void OnCreateGuiItems(IBaseGuiItem* context, IBaseGuiItem* root) override
    {
        if (onInit)
            onInit(context, root);
    }
    void OnInitGuiItems(IBaseGuiItem* context, IBaseGuiItem* root) override
    {
        if (onReady)
            onReady(context, root);
    }
};

// A window hosting a root group of items, routing its controls' reports as a host does.
class HostWindow : public QWidget
{
public:
    IBaseGuiItem* root = nullptr;

protected:
    bool event(QEvent* event) override
    {
        // match gives null for any other event, which then takes the usual QWidget path.
        if (ZmGuiItemEvent* itemEvent = ZmGuiItemEvent::match(event)) {
            ZmRouteGuiItemMessage(root, *itemEvent);
            return true;
        }
        return QWidget::event(event);
    }
};

// Items are ended through their interface.
struct ItemDeleter
{
    // Children go first, then the item, whose Destroy also deletes its control. unique_ptr skips
    // the deleter for null, so a failed spawn needs no special care.
    void operator()(IBaseGuiItem* item) const
    {
        item->DestroyChildren();
        item->Destroy();
    }
};
using ItemPtr = std::unique_ptr<IBaseGuiItem, ItemDeleter>;

class GuiItemsTest : public ::testing::Test
{
protected:
    // The graph library path outlives the fixture. Without this reset, the test that points it at
    // unusable libraries would affect graph tests run after it.
    void TearDown() override { SetKGraphLibraryPath(QString()); }

    // Items spawned here are locals of the test body, so they end before the host and owner they
    // refer to.
    ItemPtr spawn(int code) { return ItemPtr(ZEMISpawnGuiItem(&host, &owner, code)); }

    // A graph item's control reads its axis settings from the configuration.
    testing_kit::ScopedConfig config;
    // Members are destroyed in reverse order, so the host and any controls left in it go before
    // the configuration.
    HostWindow host;
    RecordingOwner owner;
};

TEST(GuiItemsLayout, ArrangesChildrenInTheGroupsArea)
{
    // A default slot leaves both measures to the layout. In the cases below -1 means the same for
    // one measure: {-1, 40} fixes the height and {50, -1} the width.
    const GuiLayoutSlot free;
    // Direction 0 stacks with gaps of 5 and direction 1 places side by side with gaps of 10; a
    // visible frame insets the start by 10 from the left and 15 from the top. In the first case
    // three heights of 91 and two gaps of 5, starting at 15, end at 298. In the hidden horizontal
    // case 300 less the fixed 100 and two gaps leaves 180, so 90 for each free child.
    const struct
    {
        const char* name;
        QRect area;
        bool framed;
        int direction;
        std::vector<GuiLayoutSlot> children;
        std::vector<QRect> expected;
    } cases[] = {
        {"visible vertical, three free", ltrb(0, 0, 200, 300), true, 0, {free, free, free},
         {ltrb(10, 15, 190, 106), ltrb(10, 111, 190, 202), ltrb(10, 207, 190, 298)}},
        {"hidden vertical, three free", ltrb(0, 0, 200, 300), false, 0, {free, free, free},
         {ltrb(0, 0, 200, 96), ltrb(0, 101, 200, 197), ltrb(0, 202, 200, 298)}},
        {"visible vertical, fixed 40 and one free", ltrb(0, 0, 200, 300), true, 0, {{-1, 40}, free},
         {ltrb(10, 15, 190, 55), ltrb(10, 60, 190, 295)}},
        {"fixed width in a vertical group", ltrb(20, 30, 220, 130), false, 0, {{50, -1}},
         {ltrb(20, 30, 70, 125)}},
        {"hidden horizontal, fixed 100 and two free", ltrb(0, 0, 300, 100), false, 1, {{100, -1}, free, free},
         {ltrb(0, 0, 100, 100), ltrb(110, 0, 200, 100), ltrb(210, 0, 300, 100)}},
        {"visible horizontal, fixed height", ltrb(0, 0, 300, 100), true, 1, {{-1, 20}, free},
         {ltrb(10, 15, 150, 35), ltrb(160, 15, 300, 90)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArrangeGuiItems(c.area, c.framed, c.direction, c.children), c.expected) << c.name;
    // A group without children gives an empty result, even when framed.
    EXPECT_TRUE(ArrangeGuiItems(ltrb(0, 0, 200, 300), true, 0, {}).empty());
}

TEST_F(GuiItemsTest, EveryCodeMakesItsControlAsAChildOfTheParent)
{
    const struct
    {
        int code;
        const char* className;
        QSize firstSize;
        bool group;
    } cases[] = {
        {ZmGuiGroup, "QGroupBox", {100, 100}, true},
        {ZmGuiEdit, "QLineEdit", {40, 40}, false},
        {ZmGuiButton, "QPushButton", {40, 40}, false},
        {ZmGuiStatic, "QLabel", {40, 40}, false},
        {ZmGuiGrid, "QTableView", {40, 40}, false},
        {ZmGuiCombo, "QComboBox", {40, 40}, false},
        {ZmGuiCheckBox, "QCheckBox", {100, 100}, false},
    };
    for (const auto& c : cases) {
        ItemPtr item = spawn(c.code);
        ASSERT_NE(item, nullptr) << c.code;
        QWidget* control = item->GetWnd();
        ASSERT_NE(control, nullptr) << c.code;
        EXPECT_TRUE(control->inherits(c.className)) << c.code;
        EXPECT_EQ(control->objectName(), QStringLiteral("ctl2000")) << c.code;
        EXPECT_EQ(control->parentWidget(), &host) << c.code;
        EXPECT_EQ(control->geometry(), QRect(QPoint(0, 0), c.firstSize)) << c.code;
        // isHidden tells whether the control itself was left hidden. isVisible would be false
        // here, because the host is never shown.
        EXPECT_FALSE(control->isHidden()) << c.code;
        EXPECT_EQ(item->GetManager(), &owner) << c.code;
        EXPECT_EQ(item->GetParentWnd(), &host) << c.code;
        EXPECT_EQ(item->IsGroup(), c.group) << c.code;
        // The item's own rectangle is kept apart from the control's geometry: it stays empty until
        // a rectangle is set, though the control already has its first size.
        EXPECT_EQ(item->GetRect(), QRect()) << c.code;
        // Items that are not dialogs return 1 at once instead of running a loop.
        EXPECT_EQ(item->DoModal(), 1) << c.code;
    }

    ItemPtr grid = spawn(ZmGuiGrid);
    ASSERT_NE(CGridCtrl::FromWnd(grid->GetWnd()), nullptr);
    EXPECT_EQ(CGridCtrl::FromWnd(grid->GetWnd())->GetRowCount(), 0);
    EXPECT_EQ(CGridCtrl::FromWnd(grid->GetWnd())->GetColumnCount(), 0);
    EXPECT_EQ(CGridCtrl::FromWnd(grid->GetWnd())->GetFixedRowCount(), 0);
    // The numeric control ID agrees with the object name "ctl2000" checked above.
    EXPECT_EQ(CGridCtrl::FromWnd(grid->GetWnd())->GetDlgCtrlID(), 2000);
    ItemPtr combo = spawn(ZmGuiCombo);
    EXPECT_EQ(qobject_cast<QComboBox*>(combo->GetWnd())->maxVisibleItems(), 6);

    // An unknown code gives no item at all, unlike a graph item whose control could not be made,
    // which is still returned.
    EXPECT_EQ(ZEMISpawnGuiItem(&host, &owner, 9), nullptr);
    EXPECT_EQ(ZEMISpawnGuiItem(&host, &owner, -1), nullptr);
}

TEST_F(GuiItemsTest, TextRectAndVisibilityReachTheControl)
{
    ItemPtr group = spawn(ZmGuiGroup);
    ItemPtr button = spawn(ZmGuiButton);
    ItemPtr edit = spawn(ZmGuiEdit);

    group->SetText(QStringLiteral("Results"));
    button->SetText(QStringLiteral("Apply"));
    EXPECT_EQ(qobject_cast<QGroupBox*>(group->GetWnd())->title(), QStringLiteral("Results"));
    EXPECT_EQ(qobject_cast<QPushButton*>(button->GetWnd())->text(), QStringLiteral("Apply"));
    EXPECT_EQ(button->GetText(), QStringLiteral("Apply"));

    // The edit answers what the control holds now, not what was set last.
    edit->SetText(QStringLiteral("1.5"));
    qobject_cast<QLineEdit*>(edit->GetWnd())->setText(QStringLiteral("2.5"));
    EXPECT_EQ(edit->GetText(), QStringLiteral("2.5"));

    button->SetRect(ltrb(5, 6, 55, 36));
    EXPECT_EQ(button->GetRect(), ltrb(5, 6, 55, 36));
    EXPECT_EQ(button->GetWnd()->geometry(), ltrb(5, 6, 55, 36));
    button->Show(false);
    EXPECT_FALSE(button->IsVisible());
    EXPECT_TRUE(button->GetWnd()->isHidden());

    // The setters return the new value. A height of -1 is accepted as it stands and leaves the
    // height to the group's layout.
    EXPECT_EQ(button->SetWidth(80), 80);
    EXPECT_EQ(button->GetWidth(), 80);
    EXPECT_EQ(button->SetHeight(-1), -1);
    EXPECT_EQ(group->SetLayout(1), 1);
    EXPECT_EQ(group->GetLayout(), 1);
}

TEST_F(GuiItemsTest, GroupsKeepFindLayOutAndDestroyTheirChildren)
{
    ItemPtr root(spawn(ZmGuiGroup).release());
    // These stay raw pointers because the group that an item is added to ends it; holding them in
    // ItemPtr as well would destroy them twice.
    IBaseGuiItem* inner = ZEMISpawnGuiItem(&host, &owner, ZmGuiGroup);
    IBaseGuiItem* button = ZEMISpawnGuiItem(&host, &owner, ZmGuiButton);
    IBaseGuiItem* label = ZEMISpawnGuiItem(&host, &owner, ZmGuiStatic);
    inner->AddItem(button);
    root->AddItem(label);
    root->AddItem(inner);
    label->SetHeight(20);

    EXPECT_EQ(root->GetItemCount(), 2);
    EXPECT_EQ(root->GetItem(0), label);
    EXPECT_EQ(root->GetItem(1), inner);
    // The two indexes lie just outside the valid range of 0 to 1; both calls answer null and leave
    // the children alone.
    for (int index : {-1, 2}) {
        EXPECT_EQ(root->GetItem(index), nullptr) << index;
        EXPECT_EQ(root->RemoveItem(index), nullptr) << index;
    }
    // The search goes down into nested groups but leaves out the item it starts from, so the root
    // does not find itself and a button finds nothing.
    EXPECT_EQ(root->FindItem(button->GetWnd()), button);
    EXPECT_EQ(root->FindItem(inner->GetWnd()), inner);
    EXPECT_EQ(root->FindItem(root->GetWnd()), nullptr);
    EXPECT_EQ(button->FindItem(button->GetWnd()), nullptr);

    // The nested group is laid out in the rectangle it was given.
    root->MoveTo(ltrb(0, 0, 200, 300));
    // Layout works inside the rectangle stored by MoveTo, so the move has to come first.
    root->RecalcLayout();
    // The label's fixed height of 20 takes it from 15 to 35; after a gap of 5 the inner group
    // fills 40 to 295. That group insets its own child again, so the button starts at 10 + 10 = 20
    // and 40 + 15 = 55.
    EXPECT_EQ(label->GetRect(), ltrb(10, 15, 190, 35));
    EXPECT_EQ(inner->GetRect(), ltrb(10, 40, 190, 295));
    EXPECT_EQ(button->GetRect(), ltrb(20, 55, 180, 290));
    EXPECT_EQ(button->GetWnd()->geometry(), ltrb(20, 55, 180, 290));

    // A removed child is handed back whole.
    EXPECT_EQ(root->RemoveItem(0), label);
    EXPECT_EQ(root->GetItemCount(), 1);
    // QPointer turns null the moment the widget is deleted, so the check after Destroy also proves
    // that the deletion is not put off to the event loop.
    QPointer<QWidget> labelControl = label->GetWnd();
    // After RemoveItem the group no longer ends the label, so it is destroyed by hand.
    label->Destroy();
    EXPECT_TRUE(labelControl.isNull());

    QPointer<QWidget> buttonControl = button->GetWnd();
    QPointer<QWidget> innerControl = inner->GetWnd();
    // The nested group takes its button with it. The root itself stays usable, and its deleter
    // later calls DestroyChildren again on the empty group.
    root->DestroyChildren();
    EXPECT_EQ(root->GetItemCount(), 0);
    EXPECT_TRUE(buttonControl.isNull());
    EXPECT_TRUE(innerControl.isNull());
}

TEST_F(GuiItemsTest, ControlsReportToTheOwnerOfTheirItemThroughTheHost)
{
    ItemPtr root = spawn(ZmGuiGroup);
    // Routing starts from this pointer, so it is set before any control is acted on.
    host.root = root.get();
    IBaseGuiItem* inner = ZEMISpawnGuiItem(&host, &owner, ZmGuiGroup);
    root->AddItem(inner);
    auto add = [&](int code) {
        IBaseGuiItem* item = ZEMISpawnGuiItem(&host, &owner, code);
        inner->AddItem(item);
        return item;
    };
    IBaseGuiItem* button = add(ZmGuiButton);
    IBaseGuiItem* check = add(ZmGuiCheckBox);
    IBaseGuiItem* edit = add(ZmGuiEdit);
    IBaseGuiItem* combo = add(ZmGuiCombo);
    IBaseGuiItem* grid = add(ZmGuiGrid);
    auto* comboBox = qobject_cast<QComboBox*>(combo->GetWnd());
    // Adding entries to an empty combo box selects the first one, so the later Down key moves from
    // "a" to "b".
    comboBox->addItems({QStringLiteral("a"), QStringLiteral("b")});
    CGridCtrl* table = CGridCtrl::FromWnd(grid->GetWnd());
    // The cell clicked below is row 2, column 1, the last one of this size, and the move gives the
    // view room to place it.
    table->SetRowCount(3);
    table->SetColumnCount(2);
    grid->MoveTo(QRect(0, 0, 200, 100));
    // Building and filling the controls may already have caused reports, which must not count
    // towards the first case.
    owner.received.clear();

    // Here the grid is the one that reports 0x4E with a real row and column; the other controls
    // use 0x111 and tell their events apart by code. The cases share one set of controls and run
    // in order, so a state change carries over to the next case.
    const struct
    {
        const char* name;
        std::function<void()> act;
        Received expected;
    } cases[] = {
        {"button click", [&] { qobject_cast<QPushButton*>(button->GetWnd())->click(); },
         {button, 0x111, 0, -1, -1}},
        {"check box click", [&] { qobject_cast<QCheckBox*>(check->GetWnd())->click(); }, {check, 0x111, 0, -1, -1}},
        {"edit change", [&] { qobject_cast<QLineEdit*>(edit->GetWnd())->setText(QStringLiteral("x")); },
         {edit, 0x111, 0x300, -1, -1}},
        {"edit gains focus",
         [&] {
             // Focus events are sent by hand because a control in a window that is not shown does
             // not get real focus.
             QFocusEvent in(QEvent::FocusIn);
             QApplication::sendEvent(edit->GetWnd(), &in);
         },
         {edit, 0x111, 0x100, -1, -1}},
        {"edit loses focus",
         [&] {
             QFocusEvent out(QEvent::FocusOut);
             QApplication::sendEvent(edit->GetWnd(), &out);
         },
         {edit, 0x111, 0x200, -1, -1}},
        {"combo selection by the user",
         [&] {
             QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
             QApplication::sendEvent(comboBox, &down);
         },
         {combo, 0x111, 1, -1, -1}},
        {"combo drop-down",
         [&] {
             // The popup is opened and closed again, yet a single report is expected, so closing
             // adds none.
             comboBox->showPopup();
             comboBox->hidePopup();
         },
         {combo, 0x111, 7, -1, -1}},
        {"grid cell", [&] { clickCell(grid->GetWnd(), 2, 1); }, {grid, 0x4E, -101, 2, 1}},
    };
    for (const auto& c : cases) {
        owner.received.clear();
        c.act();
        // Exactly one report is required, which also catches a control that reports the same act
        // twice.
        ASSERT_EQ(owner.received.size(), 1u) << c.name;
        EXPECT_EQ(owner.received.front(), c.expected) << c.name;
    }

    // Only the user's choice counts as a selection.
    owner.received.clear();
    // The Down key left index 1 selected, so this is a real change of selection, and it still must
    // not be reported.
    comboBox->setCurrentIndex(0);
    EXPECT_TRUE(owner.received.empty());
}

TEST_F(GuiItemsTest, GridReportsTheEndOfACellEdit)
{
    ItemPtr root = spawn(ZmGuiGroup);
    host.root = root.get();
    IBaseGuiItem* grid = ZEMISpawnGuiItem(&host, &owner, ZmGuiGrid);
    root->AddItem(grid);
    CGridCtrl* table = CGridCtrl::FromWnd(grid->GetWnd());
    table->SetRowCount(2);
    table->SetColumnCount(2);
    table->SetItemText(1, 0, QStringLiteral("old"));
    host.show();
    ASSERT_TRUE(table->EditCell(1, 0));
    // The in-place editor is a line edit somewhere below the grid's window, so it is looked up by
    // type.
    QWidget* editor = grid->GetWnd()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Clearing after the editor has opened leaves just the end of the edit to be counted.
    owner.received.clear();

    qobject_cast<QLineEdit*>(editor)->setText(QStringLiteral("new"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    // Qt's item delegate commits on Return through a queued call, so pending events must run
    // before the report and the stored text can be checked.
    QCoreApplication::processEvents();

    ASSERT_EQ(owner.received.size(), 1u);
    EXPECT_EQ(owner.received.front(), (Received{grid, 0x4E, -176, 1, 0}));
    EXPECT_EQ(table->GetItemText(1, 0), QStringLiteral("new"));
}

TEST_F(GuiItemsTest, DialogItemRunsItsOwnersItemsModally)
{
    ItemPtr dialogItem = spawn(ZmGuiDialog);
    ASSERT_NE(dialogItem, nullptr);
    EXPECT_TRUE(dialogItem->IsGroup());
    auto* dialog = qobject_cast<QDialog*>(dialogItem->GetWnd());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isHidden());
    dialogItem->SetText(QStringLiteral("Band"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Band"));

    // Filled in by the creation hook and used by the later ones, so it is captured by reference
    // and must outlive DoModal.
    IBaseGuiItem* button = nullptr;
    QStringList journal;
    owner.onInit = [&](IBaseGuiItem* context, IBaseGuiItem* root) {
        journal.append(QStringLiteral("init"));
        EXPECT_EQ(context, dialogItem.get());
        // The root is an invisible group covering the whole dialog, so it adds no frame inset of
        // its own.
        EXPECT_FALSE(root->IsVisible());
        EXPECT_EQ(root->GetRect(), dialog->rect());
        // Controls are created in the root's parent window, the dialog, and not in the outer test
        // host, so that their reports reach the window that is running.
        IBaseGuiItem* outer = ZEMISpawnGuiItem(root->GetParentWnd(), &owner, ZmGuiGroup);
        IBaseGuiItem* inner = ZEMISpawnGuiItem(root->GetParentWnd(), &owner, ZmGuiGroup);
        button = ZEMISpawnGuiItem(root->GetParentWnd(), &owner, ZmGuiButton);
        inner->AddItem(button);
        outer->AddItem(inner);
        root->AddItem(outer);
    };
    // With two visible frames around the button, left is 2 × 10 = 20 and top 2 × 15 = 30. The
    // bottom loses 5 at each of three levels, the hidden root included, which gives height - 15.
    owner.onReady = [&](IBaseGuiItem* context, IBaseGuiItem* root) {
        journal.append(QStringLiteral("ready"));
        EXPECT_EQ(context, dialogItem.get());
        // The first layout has placed the button inside both frames.
        EXPECT_EQ(button->GetRect(), ltrb(20, 30, root->GetRect().width() - 20, root->GetRect().height() - 15));
        // The click is queued so that it happens once the modal loop is running, after this hook
        // has returned.
        QTimer::singleShot(0, button->GetWnd(), [&] { qobject_cast<QPushButton*>(button->GetWnd())->click(); });
    };
    // Closing is queued as well, so the report is fully delivered before the dialog ends; the 42
    // comes back as DoModal's result.
    owner.onMessage = [&](IBaseGuiItem*) { QTimer::singleShot(0, dialog, [dialog] { dialog->done(42); }); };

    EXPECT_EQ(dialogItem->DoModal(), 42);
    EXPECT_EQ(journal, (QStringList{"init", "ready"}));
    ASSERT_EQ(owner.received.size(), 1u);
    EXPECT_EQ(owner.received.front(), (Received{button, 0x111, 0, -1, -1}));
}

TEST_F(GuiItemsTest, HostDialogLaysItsRootOutAgainWhenResized)
{
    ItemPtr dialogItem = spawn(ZmGuiDialog);
    // The concrete dialog type is needed for GetRoot.
    auto* dialog = static_cast<CGuiHelperDialog*>(dialogItem->GetWnd());
    IBaseGuiItem* label = nullptr;
    owner.onInit = [&](IBaseGuiItem*, IBaseGuiItem* root) {
        label = ZEMISpawnGuiItem(root->GetParentWnd(), &owner, ZmGuiStatic);
        root->AddItem(label);
    };
    owner.onReady = [&](IBaseGuiItem*, IBaseGuiItem*) {
        // The first timer resizes inside the running modal loop, and the second, started from it,
        // ends the dialog in a later turn of that loop.
        QTimer::singleShot(0, dialog, [&] {
            dialog->resize(300, 120);
            QTimer::singleShot(0, dialog, [dialog] { dialog->done(1); });
        });
    };
    EXPECT_EQ(dialogItem->DoModal(), 1);
    // The root follows the full new size. Its one free child gets the full width, as a hidden root
    // has no inset, and 5 less in height: 120 - 5 = 115.
    EXPECT_EQ(dialog->GetRoot()->GetRect(), ltrb(0, 0, 300, 120));
    EXPECT_EQ(label->GetRect(), ltrb(0, 0, 300, 115));
}

TEST_F(GuiItemsTest, GraphItemMakesItsControlThroughTheGraphLibrary)
{
    // The program folder's graph library, as the program loads it.
    std::unique_ptr<QLibrary> library = platform::loadProgramLibrary(QStringLiteral("libZemiKGraph.so"));
    ASSERT_NE(library, nullptr);
    // The resolved symbol carries no type, so the cast must match the exported function's
    // signature exactly.
    auto queryTracker = reinterpret_cast<ITypeTracker* (*)()>(library->resolve("QueryTypeTracker"));
    ASSERT_NE(queryTracker, nullptr);
    ITypeTracker* tracker = queryTracker();
    // Counts are compared with this baseline, not with zero, since the tracker may already know
    // other graphs in the process.
    const int graphsBefore = tracker->GetGraphCount(0);

    // Held as a raw pointer because the test destroys the item itself and then checks what is
    // left.
    IBaseGuiItem* graph = ZEMISpawnGuiItem(&host, &owner, ZmGuiGraph);
    ASSERT_NE(graph, nullptr);
    QPointer<QWidget> control = graph->GetWnd();
    ASSERT_FALSE(control.isNull());
    EXPECT_EQ(control->parentWidget(), &host);
    EXPECT_EQ(control->objectName(), QStringLiteral("ctl2000"));
    EXPECT_NE(control->findChild<QWidget*>(QStringLiteral("ctl100")), nullptr);
    EXPECT_EQ(tracker->GetGraphCount(0), graphsBefore + 1);
    EXPECT_EQ(control->geometry(), ltrb(0, 0, 100, 100));
    EXPECT_FALSE(control->isHidden());
    EXPECT_EQ(graph->GetParentWnd(), &host);

    // Moving the item moves its control along, so the new geometry is read from the control.
    graph->MoveTo(ltrb(10, 10, 60, 40));
    EXPECT_EQ(control->geometry(), ltrb(10, 10, 60, 40));
    graph->Destroy();
    EXPECT_TRUE(control.isNull());
    // Back at the baseline: destroying the item removes the graph from the tracker as well as
    // deleting the widget.
    EXPECT_EQ(tracker->GetGraphCount(0), graphsBefore);
}

TEST_F(GuiItemsTest, GraphItemWithoutParentWindowEndsItsControl)
{
    std::unique_ptr<QLibrary> library = platform::loadProgramLibrary(QStringLiteral("libZemiKGraph.so"));
    ASSERT_NE(library, nullptr);
    auto queryTracker = reinterpret_cast<ITypeTracker* (*)()>(library->resolve("QueryTypeTracker"));
    ASSERT_NE(queryTracker, nullptr);
    const int graphsBefore = queryTracker()->GetGraphCount(0);
    // The library gives a control without window; the item fails and leaves nothing behind.
    ItemPtr graph(ZEMISpawnGuiItem(nullptr, &owner, ZmGuiGraph));
    // Failure to make the control does not make the spawn return null, so callers have to look at
    // GetWnd.
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetWnd(), nullptr);
    // A second attempt fails in the same way, and the count below covers both attempts.
    EXPECT_FALSE(graph->Create(nullptr));
    EXPECT_EQ(queryTracker()->GetGraphCount(0), graphsBefore);
}

TEST_F(GuiItemsTest, GraphItemWithoutGraphLibraryOrFactoryIsReturnedWithoutControl)
{
    // The first path names a file that does not exist; the second is a library of the program that
    // does not offer the graph factory. Both must end in the same state.
    const QString paths[] = {
        QStringLiteral("/nonexistent/libZemiKGraph.so"),
        platform::programFolder() + QStringLiteral("/libZemiPlatform.so"),
    };
    for (const QString& path : paths) {
        // The path must be set before the spawn, which already tries to make the control.
        SetKGraphLibraryPath(path);
        ItemPtr graph = spawn(ZmGuiGraph);
        ASSERT_NE(graph, nullptr) << path.toStdString();
        EXPECT_EQ(graph->GetWnd(), nullptr) << path.toStdString();
        EXPECT_FALSE(graph->Create(&host)) << path.toStdString();
        // The item keeps its owner even without a control, so it can still be used and ended
        // through its interface.
        EXPECT_EQ(graph->GetManager(), &owner);
    }
}

} // namespace
