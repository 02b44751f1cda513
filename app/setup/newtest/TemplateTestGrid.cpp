/*
 * Finds the row a test grid's user is working on and turns the grid's two cell messages into
 * callbacks, keeping no state of its own.
 */
#include "app/setup/newtest/TemplateTestGrid.h"

#include "platform/WindowMessage.h"
#include "platform/controls/grid/GridCtrl.h"

int SelectedGridRow(const CGridCtrl& grid)
{
    const GridCellID focus = grid.GetFocusCell();
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        // Focus and selection are tested row by row, so the upper row wins: a cell selected in row
        // 2 with the focus in row 4 gives 2.
        if (focus.row == row)
            return row;
        for (int column = 0; column < grid.GetColumnCount(); ++column) {
            if (grid.IsCellSelected(row, column))
                return row;
        }
    }
    return -1;
}

bool RouteGridCellMessage(QEvent* event, const std::function<void(int row, int column)>& onCheck,
                          const std::function<void(int row)>& onPress)
{
    if (const platform::WindowMessage* check = platform::WindowMessage::match(event, GRID_CHECK_CHANGED)) {
        onCheck(static_cast<int>(check->wParam()), static_cast<int>(check->lParam()));
        return true;
    }
    if (const platform::WindowMessage* press = platform::WindowMessage::match(event, GRID_BUTTON_PRESSED)) {
        onPress(static_cast<int>(press->wParam()));
        return true;
    }
    return false;
}
