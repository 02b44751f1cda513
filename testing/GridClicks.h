#pragma once

// A click of the left mouse button on a cell of a grid's window (a CGridCtrl's QTableView), as
// the user makes it: press and release at the cell's centre.

#include <QtCore/QAbstractItemModel>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableView>

namespace testing_kit {

// False when the window is no table or the cell is not there.
inline bool clickGridCell(QWidget* gridWindow, int row, int column)
{
    auto* view = qobject_cast<QTableView*>(gridWindow);
    if (view == nullptr || view->model() == nullptr)
        return false;
    const QModelIndex index = view->model()->index(row, column);
    if (!index.isValid())
        return false;
    const QPoint centre = view->visualRect(index).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, centre, view->viewport()->mapToGlobal(centre), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &click);
    }
    return true;
}

} // namespace testing_kit
