#pragma once

#include <QtGui/QIcon>
#include <QtWidgets/QTreeWidget>

// A two-column list of options: group rows (a text with an image, across both columns) and, under
// the group last added, check items (the option's text, and in the value column a check box).
//
// A check item is bound to an int flag of the caller: it shows checked when the flag is not 0,
// and each click on the item (either column) or the space key on it toggles the box and writes
// 1 or 0 into the flag at once. The flag belongs to the caller and must outlive the list (the
// caller's record outlives the modal dialog that shows the list).
class COptionsListCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    explicit COptionsListCtrl(QWidget* parent = nullptr);

    // The images the group rows use by index, and the two column titles.
    void Initialize(const QList<QIcon>& images, const QString& optionTitle, const QString& valueTitle);
    // A group row; an image index outside the images shows none.
    void AddGroupText(const QString& text, int image = -1);
    // A check item under the latest group (at the top level before any group). A null flag gives
    // an item that toggles without writing anywhere.
    void AddCheckItem(const QString& text, int* flag);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void toggle(QTreeWidgetItem* item);

    QTreeWidgetItem* latestGroup() const;

    QList<QIcon> m_images;
};
