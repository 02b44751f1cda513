/*
 * Sets up, shades and listens to the list grids that several dialogs share, keeping no state of
 * its own. A dialog resets its grid before adding rows and passes its events through the two
 * report functions.
 */
#include "app/setup/graphdlg/ListGrid.h"

#include "common/settings/Gettext.h"

namespace list_grid {

void ResetListGrid(CGridCtrl& grid, const QStringList& headings)
{
    grid.DeleteAllItems();
    grid.SetRowCount(1);
    grid.SetFixedRowCount(1);
    grid.SetColumnCount(static_cast<int>(headings.size()));
    grid.SetEditable(false);
    grid.SetListMode(true);
    grid.SetSingleRowSelection(true);
    // Headings are handed in untranslated; translating them here spares each dialog from doing so.
    for (int column = 0; column < headings.size(); ++column)
        grid.SetItemText(0, column, CGettext::Get()->Translate(headings.at(column)));
}

void ShadeListRows(CGridCtrl& grid)
{
    // The colour is stored per cell by row position, so shading has to be repeated after rows are
    // added or removed.
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        const COLORREF colour = row % 2 == 0 ? kShadedRow : kPlainRow;
        for (int column = 0; column < grid.GetColumnCount(); ++column)
            grid.SetItemBkColour(row, column, colour);
    }
}

bool IsReportOf(const CGridCtrl& grid, QEvent* event)
{
    const GridNotification* note = GridNotification::match(event);
    // Only the control id is compared, so two grids with the same id under one parent could not be
    // told apart.
    return note != nullptr && note->id == grid.GetDlgCtrlID();
}

int SelectedRowOf(const CGridCtrl& grid, QEvent* event)
{
    const GridNotification* note = GridNotification::match(event);
    if (note == nullptr || note->id != grid.GetDlgCtrlID() || note->code != GRID_SELCHANGED)
        return -1;
    return note->row;
}

} // namespace list_grid
