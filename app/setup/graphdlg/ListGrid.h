#pragma once

#include "platform/controls/grid/GridCtrl.h"

#include <QtCore/QStringList>

class QEvent;

// The read-only list grids of the graph and view dialogs: one fixed header row, list mode,
// single-row selection, the control id 123.
namespace list_grid {

inline constexpr int kGridId = 123;
inline constexpr COLORREF kShadedRow = RGB(235, 235, 235);
inline constexpr COLORREF kPlainRow = RGB(255, 255, 255);

// Empties the grid to its header row with the (translated) headings.
void ResetListGrid(CGridCtrl& grid, const QStringList& headings);

// Every even data row (counted from 1 under the header) grey, every odd one white, all columns.
void ShadeListRows(CGridCtrl& grid);

// The row of the grid's selection-changed report carried by the event; -1 when the event is no
// such report of that grid or names no row.
int SelectedRowOf(const CGridCtrl& grid, QEvent* event);

// True when the event is a report of the grid (of any kind).
bool IsReportOf(const CGridCtrl& grid, QEvent* event);

} // namespace list_grid
