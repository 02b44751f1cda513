#pragma once

#include <functional>

class CGridCtrl;
class QEvent;

// What the pages that list template tests in a grid share about the grid: a test a row from row
// 1, with a check cell, its name and a properties button.

// The first row from 1 that holds the focus cell or a selected cell; -1 for none.
int SelectedGridRow(const CGridCtrl& grid);

// Hands a check cell's change (its row and column) to onCheck and a button cell's press (its row)
// to onPress; true when the event was one of the two.
bool RouteGridCellMessage(QEvent* event, const std::function<void(int row, int column)>& onCheck,
                          const std::function<void(int row)>& onPress);

// The columns of a test's row, and the owner's mark on its name cell.
constexpr int kTestCheckColumn = 0;
constexpr int kTestNameColumn = 1;
constexpr int kTestPropertiesColumn = 2;
constexpr unsigned kTestNameCellMark = 0x40;
