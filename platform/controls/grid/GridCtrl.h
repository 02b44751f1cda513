#pragma once

#include "platform/controls/ControlColours.h"
#include "platform/controls/grid/GridCells.h"

#include <QtCore/QMetaType>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>

#include <memory>

class QEvent;
class QItemSelectionModel;
class QWidget;

namespace grid_detail {
class GridModel;
class GridView;
class GridDelegate;
} // namespace grid_detail

// Window styles that Create understands; other bits are ignored.
constexpr unsigned GRID_STYLE_CHILD = 0x40000000u;
constexpr unsigned GRID_STYLE_VISIBLE = 0x10000000u;
constexpr unsigned GRID_STYLE_BORDER = 0x00800000u;
constexpr unsigned GRID_STYLE_TABSTOP = 0x00010000u;

// The grid's report to its parent window: the message GRID_NOTIFY, sent (delivered at once), with
// wParam the grid's id and a GridNotification as its payload.
constexpr unsigned GRID_NOTIFY = 0x4E;
constexpr int GRID_SELCHANGING = -100;
constexpr int GRID_SELCHANGED = -101;
constexpr int GRID_BEGINEDIT = -175;
constexpr int GRID_ENDEDIT = -176;

// Messages that cells post to the grid's parent window, wParam the row and lParam the column.
constexpr unsigned GRID_BUTTON_PRESSED = 0x0F37;
constexpr unsigned GRID_CHECK_CHANGED = 0x0F38;

struct GridNotification
{
    QObject* window = nullptr; // the grid's window
    int id = 0;
    int code = 0;
    int row = -1;
    int column = -1;

    // The record when the event is a grid's notification, else null.
    static const GridNotification* match(QEvent* event);
};
Q_DECLARE_METATYPE(GridNotification)

// Row and column of a cell; -1, -1 for none.
struct GridCellID
{
    int row = -1;
    int column = -1;
    bool IsValid() const { return row >= 0 && column >= 0; }
    bool operator==(const GridCellID&) const = default;
};

// A grid of text cells with fixed (heading) rows and columns on its top and left. The grid owns
// its cells; its window (made by Create) only shows them, so the cells, counts and widths stay
// readable after the window is gone, until the grid itself is deleted. Calls naming a cell or a
// column outside the grid change nothing.
//
// The user's actions reach the parent window: a click or a move of the focus cell sends
// GRID_SELCHANGING and then GRID_SELCHANGED, an edit sends GRID_BEGINEDIT (a negative result
// refuses the edit) and GRID_ENDEDIT once the typed text is stored (or refused by the cell).
class CGridCtrl
{
public:
    explicit CGridCtrl(int rows = 0, int columns = 0, int fixedRows = 0, int fixedColumns = 0);
    virtual ~CGridCtrl();
    CGridCtrl(const CGridCtrl&) = delete;
    CGridCtrl& operator=(const CGridCtrl&) = delete;

    // Makes the grid's window as a child of the parent on the rectangle, named "ctl<id>". False
    // without a parent or when the window exists already.
    bool Create(const QRect& rect, QWidget* parent, int id,
                unsigned style = GRID_STYLE_CHILD | GRID_STYLE_VISIBLE | GRID_STYLE_BORDER | GRID_STYLE_TABSTOP);
    // The window, null before Create and after it was destroyed.
    QWidget* GetWnd() const;
    void DestroyWindow();
    int GetDlgCtrlID() const { return m_id; }
    // The grid whose window this is, else null.
    static CGridCtrl* FromWnd(const QObject* window);

    int GetRowCount() const;
    bool SetRowCount(int rows);
    int GetColumnCount() const;
    bool SetColumnCount(int columns);
    int GetFixedRowCount() const;
    bool SetFixedRowCount(int rows);
    int GetFixedColumnCount() const;
    bool SetFixedColumnCount(int columns);

    // Inserts a row before the position (-1 or the row count appends) with the heading in its
    // first column; the new row's number, or -1 when the position lies outside.
    int InsertRow(const QString& heading, int position = -1);
    bool DeleteRow(int row);
    // Removes every row and column.
    bool DeleteAllItems();

    bool SetItemText(int row, int column, const QString& text);
    // "" outside the grid.
    QString GetItemText(int row, int column) const;
    // CLR_DEFAULT gives the cell back its default colour.
    bool SetItemBkColour(int row, int column, COLORREF colour = CLR_DEFAULT);
    COLORREF GetItemBkColour(int row, int column) const;
    // The colour of fixed cells.
    COLORREF GetFixedBkColour() const;
    bool SetItemState(int row, int column, unsigned state);
    unsigned GetItemState(int row, int column) const;
    bool IsCellEditable(int row, int column) const;

    // Replaces the cell by one of the given class, keeping its text, state and colour.
    using CellFactory = std::unique_ptr<CGridCell> (*)();
    bool SetCellType(int row, int column, CellFactory makeCell);
    template <class Cell>
    bool SetCellType(int row, int column)
    {
        return SetCellType(row, column, []() -> std::unique_ptr<CGridCell> { return std::make_unique<Cell>(); });
    }
    // Null outside the grid.
    CGridCell* GetCell(int row, int column) const;

    bool SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    int GetRowHeight(int row) const;
    // Makes the column as wide as its widest text.
    bool AutoSizeColumn(int column);
    // Widens the column so that the columns fill the grid's client width; a column already wide
    // enough keeps its width.
    bool ExpandColumn(int column);

    // List mode: a click selects the whole row.
    void SetListMode(bool enable = true);
    bool GetListMode() const { return m_listMode; }
    void SetSingleRowSelection(bool single = true);
    bool GetSingleRowSelection() const { return m_singleRowSelection; }
    // The column the rows are kept sorted by (-1 none); the grid only records it.
    void SetSortColumn(int column) { m_sortColumn = column; }
    int GetSortColumn() const { return m_sortColumn; }
    // Whether the user may edit cells at all.
    void SetEditable(bool editable = true);
    bool IsEditable() const { return m_editable; }

    // Selects the row's cells (not its fixed ones) and makes its first cell the focus cell.
    bool SelectRow(int row);
    void ResetSelectedRange();
    bool IsCellSelected(int row, int column) const;
    GridCellID GetFocusCell() const;
    bool SetFocusCell(int row, int column);
    // Puts the cell into edit mode as a user would; false when it cannot be edited.
    bool EditCell(int row, int column);

    // The grid's parent window: where notifications and cell messages go.
    QWidget* GetParentWnd() const;

    // Delivers a notification to the parent window at once; the parent's result, 0 without one.
    virtual qintptr SendMessageToParent(int row, int column, int code);
    // Queues a cell's message for the parent window, to arrive after the current handler returns.
    void PostMessageToParent(unsigned message, int row, int column);

private:
    friend class grid_detail::GridView;
    friend class grid_detail::GridDelegate;
    bool IsValidCell(int row, int column) const;
    bool IsFixedCell(int row, int column) const;
    void ApplyColumnWidths();
    void ApplySelectionMode();

    std::unique_ptr<grid_detail::GridModel> m_model;
    std::unique_ptr<QItemSelectionModel> m_selection;
    QPointer<grid_detail::GridView> m_view;
    int m_id = 0;
    bool m_listMode = false;
    bool m_singleRowSelection = false;
    bool m_editable = true;
    int m_sortColumn = -1;
};
