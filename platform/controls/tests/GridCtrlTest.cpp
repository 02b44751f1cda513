/*
 * Exercises CGridCtrl in two ways: as a bare store of cells without a window, and as a shown child
 * of a widget that is driven with simulated mouse and key events. The parent widget writes down
 * the notifications and cell messages it gets in order of arrival, and tests compare that list
 * with the one they expect. Selection and edit notifications are already in the list when the
 * triggering call or click returns. Check box and button messages are posted, so a test has to
 * process events before it looks for them. Tests that need a window call createShown first; the
 * others build their own grid and leave the fixture's alone.
 */
#include "platform/controls/grid/GridCtrl.h"

#include "platform/WindowMessage.h"
#include "testing/Screenshots.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableView>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// What the grid's parent window received, in order: notifications and cell messages.
struct Received
{
    unsigned message = 0;
    int code = 0; // the notification code; 0 for a cell message
    // Both positions start at -1, which is no valid cell, so a record left unfilled cannot pass
    // for one about cell (0, 0).
    int row = -1;
    int column = -1;
    // Compares all four fields, so comparing two vectors of records checks kind, code, position,
    // order and number of messages at once.
    bool operator==(const Received&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Received. Switching back to std::dec matters because the base sticks to the stream: a row 10
// would otherwise print as "a".
void PrintTo(const Received& r, std::ostream* out)
{
    *out << "{0x" << std::hex << r.message << std::dec << ", " << r.code << ", " << r.row << ", " << r.column << "}";
}

// Stands in for the dialog that owns a grid. It consumes the messages it knows and leaves other
// events to QWidget, so showing and painting work as usual.
class ParentWindow : public QWidget
{
public:
    std::vector<Received> received;
    // Answer to a notification; a negative answer to GRID_BEGINEDIT refuses the edit.
    std::function<qintptr(const GridNotification&)> answer;

protected:
    bool event(QEvent* event) override
    {
        if (const GridNotification* note = GridNotification::match(event)) {
            // The record is made before the answer runs, so whatever the answer sets off in turn
            // is listed after its cause.
            received.push_back({GRID_NOTIFY, note->code, note->row, note->column});
            if (answer)
                static_cast<platform::WindowMessage*>(event)->setResult(answer(*note));
            return true;
        }
        // Cell messages carry the row in wParam and the column in lParam, with no notification
        // record attached. Their code therefore stays 0 in the list.
        for (unsigned message : {GRID_CHECK_CHANGED, GRID_BUTTON_PRESSED}) {
            if (platform::WindowMessage* m = platform::WindowMessage::match(event, message)) {
                received.push_back({message, 0, static_cast<int>(m->wParam()), static_cast<int>(m->lParam())});
                return true;
            }
        }
        return QWidget::event(event);
    }
};

TEST(GridNotification, OnlyAGridsRecordMatches)
{
    // Right message number, but the last argument is a bare number instead of a grid's record, so
    // the number alone must not be enough to match.
    platform::WindowMessage foreign(GRID_NOTIFY, 1, 0x1234);
    EXPECT_EQ(GridNotification::match(&foreign), nullptr);
    // The reverse case: a genuine record travels under another message number and must be turned
    // down as well.
    platform::WindowMessage other(0x4F, 1, 0, QVariant::fromValue(GridNotification{}));
    EXPECT_EQ(GridNotification::match(&other), nullptr);
}

// Builds the expected entry for a notification, as opposed to a cell message, whose number differs
// and whose code is 0.
Received notified(int code, int row, int column)
{
    return {GRID_NOTIFY, code, row, column};
}

class GridCtrlTest : public ::testing::Test
{
protected:
    GridCtrlTest()
    {
        parent.resize(400, 300);
    }

    // A shown grid of 4 rows (one fixed) and 3 columns at (0, 0) in the parent window.
    void createShown()
    {
        // The counts are set before Create, so the window is made for cells that already exist.
        // The helper returns void because ASSERT_TRUE leaves the function with a plain return.
        grid.SetRowCount(4);
        grid.SetColumnCount(3);
        grid.SetFixedRowCount(1);
        ASSERT_TRUE(grid.Create(QRect(0, 0, 300, 200), &parent, 1235));
        parent.show();
        QCoreApplication::processEvents();
    }

    // Valid only while the grid has a window: GetWnd gives null before Create and after the window
    // is destroyed. The cast relies on that window being a QTableView.
    QTableView* view() const { return static_cast<QTableView*>(grid.GetWnd()); }

    // The open cell editor; a closed one lingers hidden until it is deleted later.
    QLineEdit* openEditor() const
    {
        // findChildren searches the whole tree below the view, so the editor is found even though
        // it is not a direct child of it.
        for (QLineEdit* editor : view()->findChildren<QLineEdit*>()) {
            if (editor->isVisible())
                return editor;
        }
        return nullptr;
    }

    // The result is in viewport coordinates, which is why the tests send their mouse events to the
    // viewport and not to the view itself.
    QPoint cellCentre(int row, int column) const
    {
        return view()->visualRect(view()->model()->index(row, column)).center();
    }

    // Declared before the grid, so it is destroyed after it: the grid can still take down its
    // window while the parent exists.
    ParentWindow parent;
    CGridCtrl grid;
};

} // namespace

TEST_F(GridCtrlTest, InsertRowPlacesAndNumbersRows)
{
    // One row that is also the fixed one, and two columns. The first row appended therefore gets
    // index 1.
    CGridCtrl rows(1, 2, 1, 0);
    EXPECT_EQ(rows.InsertRow(QStringLiteral("a")), 1);
    // Inserting at 1 pushes "a" down to row 2, which the texts below confirm.
    EXPECT_EQ(rows.InsertRow(QStringLiteral("b"), 1), 1);
    EXPECT_EQ(rows.GetRowCount(), 3);
    EXPECT_EQ(rows.GetItemText(1, 0), QStringLiteral("b"));
    EXPECT_EQ(rows.GetItemText(2, 0), QStringLiteral("a"));
    EXPECT_EQ(rows.GetItemText(9, 0), QString());
    // The position may be the row count (appends), never beyond.
    EXPECT_EQ(rows.InsertRow(QStringLiteral("c"), 3), 3);
    // There are four rows by now, so 4 would still append and 5 is the first position refused.
    // Refusal shows as -1 and leaves the count as it was.
    EXPECT_EQ(rows.InsertRow(QStringLiteral("d"), 5), -1);
    EXPECT_EQ(rows.InsertRow(QStringLiteral("d"), -2), -1);
    EXPECT_EQ(rows.GetRowCount(), 4);

    // Removing "b" from row 1 moves the rows below up by one, so "a" is back at index 1.
    EXPECT_TRUE(rows.DeleteRow(1));
    EXPECT_EQ(rows.GetItemText(1, 0), QStringLiteral("a"));
    EXPECT_EQ(rows.GetRowCount(), 3);
}

TEST_F(GridCtrlTest, CountsGrowAndShrinkWithTheirFixedPart)
{
    CGridCtrl counts;
    EXPECT_EQ(counts.GetRowCount(), 0);
    EXPECT_EQ(counts.GetColumnCount(), 0);
    // Fixed rows and columns are part of the grid: setting them grows it.
    EXPECT_TRUE(counts.SetFixedRowCount(2));
    EXPECT_TRUE(counts.SetFixedColumnCount(1));
    EXPECT_EQ(counts.GetRowCount(), 2);
    EXPECT_EQ(counts.GetColumnCount(), 1);
    EXPECT_TRUE(counts.SetRowCount(5));
    EXPECT_TRUE(counts.SetColumnCount(3));
    counts.SetItemText(4, 2, QStringLiteral("corner"));
    EXPECT_EQ(counts.GetItemText(4, 2), QStringLiteral("corner"));

    // Shrinking drops the cells beyond, and fixed counts never exceed the grid.
    EXPECT_TRUE(counts.SetRowCount(1));
    EXPECT_EQ(counts.GetFixedRowCount(), 1);
    // Growing again brings (4, 2) back inside the grid as a fresh cell; the text "corner" that was
    // dropped does not return.
    EXPECT_TRUE(counts.SetRowCount(5));
    EXPECT_EQ(counts.GetItemText(4, 2), QString());
    EXPECT_FALSE(counts.SetRowCount(-1));
    EXPECT_EQ(counts.GetRowCount(), 5);

    EXPECT_TRUE(counts.DeleteAllItems());
    EXPECT_EQ(counts.GetRowCount(), 0);
    EXPECT_EQ(counts.GetColumnCount(), 0);
    EXPECT_EQ(counts.GetFixedRowCount(), 0);
    EXPECT_EQ(counts.GetFixedColumnCount(), 0);
}

TEST_F(GridCtrlTest, CallsOutsideTheGridChangeNothing)
{
    // Valid indexes are 0 and 1 in both directions. The entries below step outside them, except
    // for the fixed row 0, which exists but cannot be selected.
    CGridCtrl small(2, 2, 1, 0);
    small.SetItemText(1, 1, QStringLiteral("kept"));
    small.SetColumnWidth(1, 50);
    const struct
    {
        const char* name;
        std::function<bool()> call;
    } outside[] = {
        {"text below", [&] { return small.SetItemText(2, 0, QStringLiteral("x")); }},
        {"text left", [&] { return small.SetItemText(0, -1, QStringLiteral("x")); }},
        {"colour", [&] { return small.SetItemBkColour(5, 5, RGB(1, 2, 3)); }},
        {"state", [&] { return small.SetItemState(-1, 0, GVIS_READONLY); }},
        {"cell type", [&] { return small.SetCellType<CGridCheckCell>(0, 2); }},
        {"column width", [&] { return small.SetColumnWidth(2, 10); }},
        {"auto size", [&] { return small.AutoSizeColumn(-1); }},
        {"delete row", [&] { return small.DeleteRow(2); }},
        {"select fixed row", [&] { return small.SelectRow(0); }},
        {"select beyond", [&] { return small.SelectRow(2); }},
        {"focus", [&] { return small.SetFocusCell(3, 0); }},
    };
    // The name is streamed into the failure message, since the line number is the same for every
    // entry of the table.
    for (const auto& c : outside)
        EXPECT_FALSE(c.call()) << c.name;
    EXPECT_EQ(small.GetRowCount(), 2);
    EXPECT_EQ(small.GetColumnCount(), 2);
    EXPECT_EQ(small.GetItemText(1, 1), QStringLiteral("kept"));
    EXPECT_EQ(small.GetColumnWidth(1), 50);
    // Queries outside the grid answer with a neutral value: width 0, no state bits, the default
    // colour or a null cell.
    EXPECT_EQ(small.GetColumnWidth(2), 0);
    EXPECT_EQ(small.GetItemState(-1, 0), 0u);
    EXPECT_EQ(small.GetItemBkColour(5, 5), CLR_DEFAULT);
    EXPECT_EQ(small.GetCell(2, 0), nullptr);
    // Still the default id, because the refused SetFocusCell left no trace.
    EXPECT_EQ(small.GetFocusCell(), GridCellID{});
}

TEST_F(GridCtrlTest, StateBitsAreKeptAndReadOnlyStopsAnEdit)
{
    createShown();
    grid.SetItemText(1, 1, QStringLiteral("name"));
    // A bit that has no bearing on editing. The grid must carry it along unchanged, and the cell
    // stays editable with it set.
    grid.SetItemState(1, 1, grid.GetItemState(1, 1) | 0x40);
    EXPECT_TRUE(grid.IsCellEditable(1, 1));
    grid.SetItemState(1, 1, grid.GetItemState(1, 1) | GVIS_READONLY);
    // 0x40 joined with the read-only bit 0x08 gives 0x48, so setting one bit has not disturbed the
    // other.
    EXPECT_EQ(grid.GetItemState(1, 1), 0x48u);
    EXPECT_FALSE(grid.IsCellEditable(1, 1));

    // Neither a call nor the user's double click opens an editor on it.
    EXPECT_FALSE(grid.EditCell(1, 1));
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
    EXPECT_EQ(openEditor(), nullptr);

    // Headings and a grid made read-only are not edited either; the state bit comes off again.
    EXPECT_FALSE(grid.IsCellEditable(0, 1));
    // SetItemState replaces the whole set of bits instead of adding to it, so writing 0x40 alone
    // clears the read-only bit.
    grid.SetItemState(1, 1, 0x40);
    EXPECT_TRUE(grid.IsCellEditable(1, 1));
    // The grid-wide switch overrides the cells without rewriting them: the cell's own state is
    // still 0x40 afterwards.
    grid.SetEditable(false);
    EXPECT_FALSE(grid.IsCellEditable(1, 1));
    EXPECT_EQ(grid.GetItemState(1, 1), 0x40u);
}

TEST_F(GridCtrlTest, ClickOnACheckCellNotifiesThenPostsTheToggle)
{
    grid.SetListMode();
    createShown();
    ASSERT_TRUE(grid.SetCellType<CGridCheckCell>(2, 0));
    // Fetched after SetCellType, since an object cannot change its class and a pointer taken
    // earlier would refer to the previous cell.
    auto* check = dynamic_cast<CGridCheckCell*>(grid.GetCell(2, 0));
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->GetChecked());

    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(2, 0));
    // The toggle's message is posted: it has not arrived while the click was handled.
    EXPECT_EQ(parent.received, (std::vector<Received>{notified(GRID_SELCHANGING, 2, 0), notified(GRID_SELCHANGED, 2, 0)}));
    // The box has already changed when the click returns; only the message about it is still
    // waiting in the event queue.
    EXPECT_TRUE(check->GetChecked());
    QCoreApplication::processEvents();
    EXPECT_EQ(parent.received.back(), (Received{GRID_CHECK_CHANGED, 0, 2, 0}));
    // Two selection notifications and one toggle. A fourth entry would mean that the click was
    // reported twice.
    EXPECT_EQ(parent.received.size(), 3u);
    // List mode selected the whole row, headings aside.
    EXPECT_TRUE(grid.IsCellSelected(2, 2));
    EXPECT_FALSE(grid.IsCellSelected(0, 0));
    EXPECT_EQ(grid.GetFocusCell(), (GridCellID{2, 0}));

    // The owner's own SetChecked tells nobody; a read-only check box ignores the user.
    parent.received.clear();
    // Unchecks the box from the first click, so that a toggle which slipped through the read-only
    // state would show as checked again.
    check->SetChecked(false);
    grid.SetItemState(2, 0, GVIS_READONLY);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(2, 0));
    QCoreApplication::processEvents();
    EXPECT_FALSE(check->GetChecked());
    // Just the selection pair of the second click. A third entry would come from SetChecked or
    // from a toggle that should not have happened.
    EXPECT_EQ(parent.received.size(), 2u);
}

TEST_F(GridCtrlTest, ButtonCellPostsItsPress)
{
    createShown();
    ASSERT_TRUE(grid.SetCellType<CGridButtonCell>(3, 2));
    // The check box and the texts only fill the picture for the screenshot; the checks below
    // concern the button at (3, 2).
    grid.SetCellType<CGridCheckCell>(3, 0);
    dynamic_cast<CGridCheckCell*>(grid.GetCell(3, 0))->SetChecked(true);
    grid.SetItemText(0, 1, QStringLiteral("Test names"));
    grid.SetItemText(3, 1, QStringLiteral("Sweep 1"));
    testing_kit::saveScreenshot(*view(), QStringLiteral("grid_check_and_button"));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(3, 2));
    QCoreApplication::processEvents();
    // Only the last entry is examined, since the click also changes the selection and those
    // notifications come first.
    EXPECT_EQ(parent.received.back(), (Received{GRID_BUTTON_PRESSED, 0, 3, 2}));
    EXPECT_EQ(openEditor(), nullptr);
}

TEST_F(GridCtrlTest, CellTypeKeepsTheCellsContent)
{
    CGridCtrl cells(2, 2, 1, 0);
    cells.SetItemText(1, 1, QStringLiteral("t"));
    cells.SetItemState(1, 1, 0x40);
    // Text, state and colour are all set before the type changes, so each of them has to be
    // carried over to the new cell.
    cells.SetItemBkColour(1, 1, RGB(235, 235, 235));
    ASSERT_TRUE(cells.SetCellType<CGridUniqueCell>(1, 1));
    EXPECT_NE(dynamic_cast<CGridUniqueCell*>(cells.GetCell(1, 1)), nullptr);
    EXPECT_EQ(cells.GetItemText(1, 1), QStringLiteral("t"));
    EXPECT_EQ(cells.GetItemState(1, 1), 0x40u);
    EXPECT_EQ(cells.GetItemBkColour(1, 1), RGB(235, 235, 235));
}

TEST_F(GridCtrlTest, CellsJudgeTypedText)
{
    CGridUniqueCell unique;
    // The list is shared, not handed over: a string appended later through this pointer counts in
    // the cell's next judgement, as one of the cases shows.
    auto taken = std::make_shared<QStringList>(QStringList{QStringLiteral("A"), QStringLiteral("B")});
    unique.SetTakenStrings(taken);
    CGridValidateInputCell digits;
    digits.SetRegex(QStringLiteral("^[0-9]+$"));
    CGridValidateInputCell broken;
    // The bracket and the group are left open, so this expression cannot compile. Such a cell
    // refuses the text put to it instead of letting it pass.
    broken.SetRegex(QStringLiteral("([0-9"));

    // The cases run in order and build on each other. The ignored position 0 stays in force until
    // the last unique-name case resets it, and "C" is accepted until an arrange step appends it to
    // the list.
    const struct
    {
        const char* name;
        std::function<void()> arrange;
        // Held as a base class reference, so the call goes through CGridCell to the judgement of
        // the actual type. The temporary in the last case lives as long as the table, because
        // aggregate initialisation binds it directly to this member.
        const CGridCell& cell;
        const char* text;
        bool accepted;
    } cases[] = {
        {"taken elsewhere", [&] { unique.SetIgnorePos(1); }, unique, "A", false},
        {"its own entry", [&] { unique.SetIgnorePos(0); }, unique, "A", true},
        {"free name", [] {}, unique, "C", true},
        {"exact comparison", [] {}, unique, "b", true},
        {"list changed by its owner", [&] { taken->append(QStringLiteral("C")); }, unique, "C", false},
        {"no ignored entry", [&] { unique.SetIgnorePos(-1); }, unique, "A", false},
        {"digits", [] {}, digits, "123", true},
        {"digits and a letter", [] {}, digits, "1a", false},
        {"empty text", [] {}, digits, "", false},
        {"expression that does not compile", [] {}, broken, "1", false},
        {"plain cell", [] {}, CGridCell(), "anything", true},
    };
    for (const auto& c : cases) {
        c.arrange();
        EXPECT_EQ(c.cell.ValidateEdit(QString::fromUtf8(c.text)), c.accepted) << c.name;
    }
}

TEST_F(GridCtrlTest, AnEditByTheUserIsJudgedAndReported)
{
    createShown();
    grid.SetCellType<CGridUniqueCell>(1, 1);
    auto* unique = dynamic_cast<CGridUniqueCell*>(grid.GetCell(1, 1));
    unique->SetTakenStrings(QStringList{QStringLiteral("old"), QStringLiteral("B")});
    // Entry 0 is the cell's own name "old", so keeping it would be allowed, while "B" at entry 1
    // counts as taken.
    unique->SetIgnorePos(0);
    grid.SetItemText(1, 1, QStringLiteral("old"));
    // At the begin of an edit the parent may change the text the editor starts with.
    parent.answer = [this](const GridNotification& note) -> qintptr {
        if (note.code == GRID_BEGINEDIT)
            grid.SetItemText(note.row, note.column, QStringLiteral("raw"));
        return 0;
    };

    // Types into the open editor and confirms with Return. It reports a missing editor through its
    // result, because ASSERT macros cannot be used in a function that returns a value.
    auto typeAndEnter = [this](const QString& text) {
        QLineEdit* editor = openEditor();
        if (editor == nullptr)
            return false;
        EXPECT_EQ(editor->text(), QStringLiteral("raw"));
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Qt's item delegates queue the commit and the closing of the editor on Return, so the
        // cell has its final text only after events are processed.
        QCoreApplication::processEvents();
        return true;
    };

    ASSERT_TRUE(grid.EditCell(1, 1));
    ASSERT_TRUE(typeAndEnter(QStringLiteral("B")));
    // "B" is refused and the cell keeps "raw", not "old": the parent's change at the begin went
    // straight into the cell. The end of the edit is reported all the same.
    EXPECT_EQ(grid.GetItemText(1, 1), QStringLiteral("raw"));
    EXPECT_EQ(parent.received,
              (std::vector<Received>{notified(GRID_BEGINEDIT, 1, 1), notified(GRID_ENDEDIT, 1, 1)}));

    parent.received.clear();
    ASSERT_TRUE(grid.EditCell(1, 1));
    ASSERT_TRUE(typeAndEnter(QStringLiteral("C")));
    EXPECT_EQ(grid.GetItemText(1, 1), QStringLiteral("C"));
    EXPECT_EQ(parent.received,
              (std::vector<Received>{notified(GRID_BEGINEDIT, 1, 1), notified(GRID_ENDEDIT, 1, 1)}));

    // A negative answer to the begin refuses the edit.
    parent.received.clear();
    parent.answer = [](const GridNotification&) -> qintptr { return -1; };
    EXPECT_FALSE(grid.EditCell(1, 1));
    // No GRID_ENDEDIT follows, because a refused edit never began.
    EXPECT_EQ(parent.received, (std::vector<Received>{notified(GRID_BEGINEDIT, 1, 1)}));
}

TEST_F(GridCtrlTest, CellsOutliveTheWindow)
{
    createShown();
    grid.SetItemText(2, 1, QStringLiteral("kept"));
    grid.SetColumnWidth(1, 70);
    EXPECT_EQ(CGridCtrl::FromWnd(grid.GetWnd()), &grid);
    EXPECT_EQ(grid.GetWnd()->objectName(), QStringLiteral("ctl1235"));

    // The widget is deleted from outside, without telling the grid. The grid has to notice by
    // itself and drop its pointer, while the cells and widths it stores stay.
    delete grid.GetWnd();
    EXPECT_EQ(grid.GetWnd(), nullptr);
    EXPECT_EQ(grid.GetItemText(2, 1), QStringLiteral("kept"));
    EXPECT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(grid.GetColumnWidth(1), 70);
    // Without a window nothing is posted or sent, and the grid may be made again.
    EXPECT_EQ(grid.SendMessageToParent(1, 1, GRID_SELCHANGED), 0);
    EXPECT_FALSE(grid.ExpandColumn(1));
    EXPECT_TRUE(grid.Create(QRect(0, 0, 100, 100), &parent, 7));
    // Fails because the Create just before succeeded: a grid has one window at a time.
    EXPECT_FALSE(grid.Create(QRect(0, 0, 100, 100), &parent, 7));
    // The new view takes its width from the grid's stored value, which was set while the former
    // window existed.
    EXPECT_EQ(view()->columnWidth(1), 70);
}

TEST_F(GridCtrlTest, WindowGoesWithAnEditorOpen)
{
    createShown();
    grid.SetItemText(1, 1, QStringLiteral("before"));
    ASSERT_TRUE(grid.EditCell(1, 1));
    openEditor()->setText(QStringLiteral("typed"));
    // The dialog closes under the open editor: the cell keeps its stored text.
    grid.DestroyWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.GetWnd(), nullptr);
    EXPECT_EQ(grid.GetItemText(1, 1), QStringLiteral("before"));
    // Editing needs a window, so the call is refused although the cell itself still exists.
    EXPECT_FALSE(grid.EditCell(1, 1));
}

TEST_F(GridCtrlTest, RowSelectionByCall)
{
    createShown();
    // Column 0 becomes a heading, so selecting row 2 covers columns 1 and 2 and the focus goes to
    // column 1, the first that is not fixed.
    grid.SetFixedColumnCount(1);
    ASSERT_TRUE(grid.SelectRow(2));
    EXPECT_TRUE(grid.IsCellSelected(2, 1));
    EXPECT_TRUE(grid.IsCellSelected(2, 2));
    EXPECT_FALSE(grid.IsCellSelected(2, 0));
    EXPECT_FALSE(grid.IsCellSelected(1, 1));
    EXPECT_EQ(grid.GetFocusCell(), (GridCellID{2, 1}));
    // Selecting row 3 replaces the selection of row 2 instead of adding to it.
    ASSERT_TRUE(grid.SelectRow(3));
    EXPECT_FALSE(grid.IsCellSelected(2, 1));
    grid.ResetSelectedRange();
    EXPECT_FALSE(grid.IsCellSelected(3, 1));
    // Calls do not notify: only the user's actions do.
    EXPECT_TRUE(parent.received.empty());

    // A click on a heading selects nothing but is reported.
    grid.SelectRow(1);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(0, 1));
    EXPECT_FALSE(grid.IsCellSelected(1, 1));
    EXPECT_EQ(parent.received, (std::vector<Received>{notified(GRID_SELCHANGING, 0, 1), notified(GRID_SELCHANGED, 0, 1)}));

    // Moving the focus cell with the keyboard is a selection change.
    parent.received.clear();
    grid.SetSingleRowSelection();
    grid.SetListMode();
    grid.SetFocusCell(1, 1);
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Down);
    // The first notification names the cell being left, (1, 1), and the second the one arrived at,
    // (2, 1). With a mouse click both name the clicked cell.
    EXPECT_EQ(parent.received, (std::vector<Received>{notified(GRID_SELCHANGING, 1, 1), notified(GRID_SELCHANGED, 2, 1)}));
    EXPECT_TRUE(grid.IsCellSelected(2, 2));
}

TEST_F(GridCtrlTest, ColumnWidths)
{
    createShown();
    // A scroll bar that is always there keeps the viewport width constant during the first part of
    // the test.
    view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QCoreApplication::processEvents();
    grid.SetColumnWidth(0, 20);
    grid.SetColumnWidth(1, 10);
    grid.SetColumnWidth(2, 30);
    ASSERT_TRUE(grid.ExpandColumn(1));
    const int client = view()->viewport()->width();
    // The other columns take 20 + 30 = 50 pixels and column 1 gets the rest; a viewport of 280
    // would give it 230.
    EXPECT_EQ(grid.GetColumnWidth(1), client - 50);
    EXPECT_EQ(view()->columnWidth(1), client - 50);
    // A column wide enough already keeps its width.
    grid.SetColumnWidth(1, 1000);
    grid.ExpandColumn(1);
    EXPECT_EQ(grid.GetColumnWidth(1), 1000);

    // Rows higher than the grid bring a scroll bar as needed, which the expansion leaves room for.
    view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Forty rows do not fit into a grid 200 pixels high. The bar narrows the viewport only once
    // the view is laid out again, so events are processed before its width is read.
    grid.SetRowCount(40);
    grid.SetColumnWidth(1, 10);
    grid.ExpandColumn(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.GetColumnWidth(1), view()->viewport()->width() - 50);

    grid.SetItemText(2, 2, QStringLiteral("a rather long text"));
    ASSERT_TRUE(grid.AutoSizeColumn(2));
    // Strictly wider than the bare text, since a cell also needs some space around it.
    EXPECT_GT(grid.GetColumnWidth(2), view()->fontMetrics().horizontalAdvance(QStringLiteral("a rather long text")));
    EXPECT_GT(grid.GetRowHeight(0), 0);
    // Rows run from 0 to 39, so 40 is the first one outside and has height 0.
    EXPECT_EQ(grid.GetRowHeight(40), 0);
}

TEST_F(GridCtrlTest, BackgroundColourShowsAndResets)
{
    createShown();
    grid.SetItemText(1, 1, QStringLiteral("x"));
    // A point 3 pixels inside the cell, clear of its border. It is mapped from the viewport to the
    // view because grab() renders the whole view, headers and frame included.
    const QPoint corner = view()->viewport()->mapTo(view(), view()->visualRect(view()->model()->index(1, 1)).topLeft() + QPoint(3, 3));
    const QColor plain = view()->grab().toImage().pixelColor(corner);

    ASSERT_TRUE(grid.SetItemBkColour(1, 1, RGB(200, 30, 40)));
    EXPECT_EQ(grid.GetItemBkColour(1, 1), RGB(200, 30, 40));
    const QImage coloured = view()->grab().toImage();
    testing_kit::saveScreenshot(coloured, QStringLiteral("grid_cell_colour"));
    EXPECT_EQ(coloured.pixelColor(corner), QColor(200, 30, 40));

    ASSERT_TRUE(grid.SetItemBkColour(1, 1, CLR_DEFAULT));
    const QImage reset = view()->grab().toImage();
    testing_kit::saveScreenshot(reset, QStringLiteral("grid_cell_colour_reset"));
    EXPECT_EQ(reset.pixelColor(corner), plain);
    // Guards the check above: if the plain background happened to be the test colour, a reset that
    // did nothing would go unnoticed.
    EXPECT_NE(plain, QColor(200, 30, 40));
}
