/*
 * Keeps a grid's cells, counts and column widths in a table model owned by the grid, and shows
 * them in a Qt table view that exists only between Create and DestroyWindow. Input reaches the
 * view, whose delegate lets the cell draw itself, act on a click or judge typed text; accepted
 * text goes back through the grid, which updates the cell and signals the view. The parent window
 * hears of selection and editing by messages sent synchronously, so its handler runs in the middle
 * of the view's own event handling and may even delete the view. The selection also belongs to the
 * grid and can be set before a window exists.
 */
#include "platform/controls/grid/GridCtrl.h"
#include "platform/ControlIds.h"

#include "platform/WindowMessage.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QCoreApplication>
#include <QtCore/QItemSelectionModel>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>

#include <algorithm>
#include <vector>

namespace {

constexpr int kDefaultColumnWidth = 80;
// Room beside a cell's text, on each side.
constexpr int kTextMargin = 4;

// Falls back to the application's font while there is no window, so a column can be measured
// before Create.
QFont gridFont(const QWidget* view)
{
    return view != nullptr ? view->font() : QApplication::font();
}

int defaultRowHeight()
{
    // A font 16 pixels high gives rows of 22.
    return QFontMetrics(QApplication::font()).height() + 6;
}

} // namespace

namespace grid_detail {

// The cells of a grid, row by row, and its column widths. The grid's window shows them through
// the item model interface; they live as long as the grid.
class GridModel : public QAbstractTableModel
{
public:
    using Row = std::vector<std::unique_ptr<CGridCell>>;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A table is flat: Qt also asks for the children of a cell, and the answer there must be
        // 0.
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // An invalid index has row and column -1, for which cellAt returns null.
        const CGridCell* cell = cellAt(index.row(), index.column());
        if (cell == nullptr)
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return cell->GetText();
        case Qt::BackgroundRole:
            // The cell's own colour wins over the heading colour. A body cell left at CLR_DEFAULT
            // gives an empty value, so the view's normal background shows.
            if (cell->GetBackColour() != CLR_DEFAULT)
                return QBrush(controls::toQColor(cell->GetBackColour()));
            if (isFixed(index.row(), index.column()))
                return QBrush(fixedColour());
            return {};
        case Qt::TextAlignmentRole:
            return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        const CGridCell* cell = cellAt(index.row(), index.column());
        if (cell == nullptr)
            return Qt::NoItemFlags;
        // Headings are enabled but neither selectable nor editable, whatever the cell's own state
        // says.
        if (isFixed(index.row(), index.column()))
            return Qt::ItemIsEnabled;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Three conditions must hold together: the grid is editable, the cell takes typing and its
        // read-only bit is clear. Only that bit is tested, so a state of 0x0C is read-only just
        // like 0x08.
        if (m_editable && cell->IsTextEditable() && (cell->GetState() & GVIS_READONLY) == 0)
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    // The range check that the grid's cell methods rely on: null means out of range, since a slot
    // in range is never empty. The model keeps ownership, and the pointer dies when the cell is
    // replaced or its row or column is removed.
    CGridCell* cellAt(int row, int column) const
    {
        if (row < 0 || column < 0 || row >= rowCount() || column >= m_columns)
            return nullptr;
        return m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)].get();
    }

    // Makes no range check: row -1 would count as fixed even with no fixed rows, because -1 is
    // less than 0. Callers make sure that the cell exists first.
    bool isFixed(int row, int column) const { return row < m_fixedRows || column < m_fixedColumns; }

    static QColor fixedColour() { return QApplication::palette().color(QPalette::Button); }

    void cellChanged(int row, int column)
    {
        const QModelIndex at = index(row, column);
        emit dataChanged(at, at);
    }

    void everyCellChanged()
    {
        // Without rows or columns there is no last cell to name, so nothing is signalled.
        if (rowCount() > 0 && m_columns > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, m_columns - 1));
    }

    // Fills each column with a plain cell, which keeps the rule that a row has exactly m_columns
    // cells and no null among them.
    Row makeRow() const
    {
        Row row;
        row.reserve(static_cast<size_t>(m_columns));
        for (int c = 0; c < m_columns; ++c)
            row.push_back(std::make_unique<CGridCell>());
        return row;
    }

    // A position equal to the row count appends; InsertRow has checked the range. The begin and
    // end calls must enclose the change, as the view and the selection shift their indexes by
    // them. The fixed count stays, so a row inserted at 0 above one heading row becomes the
    // heading itself.
    void insertRowAt(int position)
    {
        beginInsertRows({}, position, position);
        m_rows.insert(m_rows.begin() + position, makeRow());
        endInsertRows();
    }

    // Destroys the row's cells. The fixed count is not touched here; DeleteRow adjusts it
    // afterwards.
    void removeRowAt(int position)
    {
        beginRemoveRows({}, position, position);
        m_rows.erase(m_rows.begin() + position);
        endRemoveRows();
    }

    void setRowCount(int rows)
    {
        const int current = rowCount();
        if (rows > current) {
            // Qt wants the first and last row affected, not a count: going from 3 to 5 rows
            // announces 3 to 4, and going back from 5 to 3 announces the same pair as removed.
            beginInsertRows({}, current, rows - 1);
            for (int r = current; r < rows; ++r)
                m_rows.push_back(makeRow());
            endInsertRows();
        } else if (rows < current) {
            beginRemoveRows({}, rows, current - 1);
            m_rows.resize(static_cast<size_t>(rows));
            endRemoveRows();
        }
        // Keeps the fixed rows within the grid: shrinking to 2 rows with 3 fixed leaves 2 fixed.
        m_fixedRows = std::min(m_fixedRows, rows);
    }

    void setColumnCount(int columns)
    {
        const int current = m_columns;
        if (columns > current) {
            beginInsertColumns({}, current, columns - 1);
            // The count is set even when there are no rows; makeRow then gives later rows this
            // many cells.
            m_columns = columns;
            for (Row& row : m_rows) {
                for (int c = current; c < columns; ++c)
                    row.push_back(std::make_unique<CGridCell>());
            }
            // Only the added columns get the default width, the others keep theirs. The list must
            // stay as long as the column count, as GetColumnWidth indexes it after checking only
            // that count.
            m_widths.resize(static_cast<size_t>(columns), kDefaultColumnWidth);
            endInsertColumns();
        } else if (columns < current) {
            beginRemoveColumns({}, columns, current - 1);
            m_columns = columns;
            for (Row& row : m_rows)
                row.resize(static_cast<size_t>(columns));
            m_widths.resize(static_cast<size_t>(columns));
            endRemoveColumns();
        }
        m_fixedColumns = std::min(m_fixedColumns, columns);
    }

    // Drops the columns, widths and fixed counts along with the rows. The row height and the
    // editable flag stay. The reset also makes the selection model forget its selection and
    // current cell.
    void clear()
    {
        beginResetModel();
        m_rows.clear();
        m_columns = 0;
        m_widths.clear();
        m_fixedRows = 0;
        m_fixedColumns = 0;
        endResetModel();
    }

    // Expects a position in range and a cell that is not null; SetCellType checks both.
    void replaceCell(int row, int column, std::unique_ptr<CGridCell> cell)
    {
        std::unique_ptr<CGridCell>& slot = m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
        // The content must be copied first: the assignment below destroys the old cell.
        cell->TakeContentOf(*slot);
        slot = std::move(cell);
        cellChanged(row, column);
    }

    // Each row holds m_columns cells, none of them null.
    std::vector<Row> m_rows;
    int m_columns = 0;
    int m_fixedRows = 0;
    int m_fixedColumns = 0;
    std::vector<int> m_widths;
    // Measured once, when the grid is made, and shared by all rows.
    int m_rowHeight = defaultRowHeight();
    // A copy of the grid's own flag, kept here because flags() needs it; SetEditable writes both.
    bool m_editable = true;
};

// Draws the cells, lets check boxes and buttons take clicks, and has the cells judge typed text.
class GridDelegate : public QStyledItemDelegate
{
public:
    GridDelegate(CGridCtrl& grid, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_grid(grid)
    {
    }

    // Works in two layers: the style first paints the background, selection and focus, then the
    // cell, or failing that the code below, puts the content on top.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        // A heading is never shown as the focus cell.
        if (m_grid.IsFixedCell(index.row(), index.column()))
            item.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
        const QString text = item.text;
        QStyle* style = item.widget != nullptr ? item.widget->style() : QApplication::style();

        // With the text left in, the style would draw it here, and a check box or button would be
        // painted over it.
        item.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

        const CGridCell* cell = m_grid.GetCell(index.row(), index.column());
        if (cell != nullptr && cell->Draw(*painter, item))
            return;
        // The text goes back in before the style is asked where it belongs. It is then shortened
        // to the width of that rectangle and drawn in the highlight colour if the cell is
        // selected.
        item.text = text;
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
        const QPalette::ColorRole role =
            (item.state & QStyle::State_Selected) != 0 ? QPalette::HighlightedText : QPalette::Text;
        painter->save();
        painter->setFont(item.font);
        style->drawItemText(painter, textRect, static_cast<int>(item.displayAlignment), item.palette,
                            (item.state & QStyle::State_Enabled) != 0,
                            item.fontMetrics.elidedText(text, item.textElideMode, textRect.width()), role);
        painter->restore();
    }

    // The view offers events here before it thinks of opening an editor, and true means the event
    // is used up. Text cells return false at once and take the normal editing path.
    bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        CGridCell* cell = m_grid.GetCell(index.row(), index.column());
        if (cell == nullptr || cell->IsTextEditable())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Acts on release, and only when the left button comes up inside the cell. Any other
            // release is used up without effect.
            if (mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint()))
                activate(*cell, index);
            return true;
        }
        case QEvent::MouseButtonDblClick:
            // Used up so that the view does not treat it as a wish to edit; it does nothing by
            // itself.
            return true;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Space && key != Qt::Key_Select)
                return false;
            activate(*cell, index);
            return true;
        }
        default:
            return false;
        }
    }

    // A refusal returns no editor, so the view never enters its editing state and no GRID_ENDEDIT
    // follows. Without a parent the answer is 0 and the edit goes ahead.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The parent may change the cell's text before the editor reads it, or refuse the edit.
        if (m_grid.SendMessageToParent(index.row(), index.column(), GRID_BEGINEDIT) < 0)
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // The model hands out its text as a string, for which Qt's default editor is a line edit.
        const auto* line = qobject_cast<QLineEdit*>(editor);
        CGridCell* cell = m_grid.GetCell(index.row(), index.column());
        if (line == nullptr || cell == nullptr)
            return;
        // Refused text is dropped with a beep and the cell keeps what it had. Accepted text goes
        // through SetItemText, since the model has no setData of its own.
        if (cell->ValidateEdit(line->text()))
            m_grid.SetItemText(index.row(), index.column(), line->text());
        else
            QApplication::beep();
    }

private:
    void activate(CGridCell& cell, const QModelIndex& index)
    {
        // The cell is repainted only if it reports that it did something; a read-only check box
        // returns false and nothing is signalled.
        if (cell.OnActivate(m_grid, index.row(), index.column()))
            m_grid.m_model->cellChanged(index.row(), index.column());
    }

    CGridCtrl& m_grid;
};

// The grid's window. The grid owns it and deletes it first, so its grid is always there.
class GridView : public QTableView
{
public:
    GridView(CGridCtrl& grid, QWidget* parent)
        : QTableView(parent)
        , m_grid(grid)
    {
        horizontalHeader()->hide();
        verticalHeader()->hide();
        horizontalHeader()->setMinimumSectionSize(0);
        horizontalHeader()->setDefaultSectionSize(kDefaultColumnWidth);
        // Rows can be neither dragged nor fitted to their content, so they share one height, and
        // clientWidth may multiply it by the row count.
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setMinimumSectionSize(0);
        setWordWrap(false);
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed);
        setItemDelegate(new GridDelegate(grid, this));
    }

    CGridCtrl& grid() const { return m_grid; }
    using QTableView::edit;
    // The view's state is protected, and EditCell needs to know it from outside.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

    // The width left to the cells: the frame's inside without the vertical scroll bar when it
    // shows. The inside already leaves out a bar that always shows; one shown as needed is
    // taken off when the rows are higher than the inside.
    int clientWidth() const
    {
        const QSize inside = maximumViewportSize();
        const int rowsHeight = m_grid.GetRowCount() * m_grid.m_model->m_rowHeight;
        const bool neededBar =
            verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && rowsHeight > inside.height();
        // With 30 rows of 22 pixels the rows are 660 high. In an inside of 500 by 400 they need
        // the bar, and if that is 16 wide, 484 remain.
        return inside.width() - (neededBar ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar()) : 0);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        const QModelIndex at = indexAt(event->position().toPoint());
        // Presses beside the cells or with another button get Qt's normal handling and no
        // notifications.
        if (!at.isValid() || event->button() != Qt::LeftButton) {
            QTableView::mousePressEvent(event);
            return;
        }
        // The parent's handler runs inside the send and may destroy this view. The guard turns
        // null then, and no member may be used any more.
        const QPointer<GridView> alive(this);
        m_grid.SendMessageToParent(at.row(), at.column(), GRID_SELCHANGING);
        if (!alive)
            return;
        // A click on a heading selects nothing.
        if (m_grid.IsFixedCell(at.row(), at.column()))
            clearSelection();
        else
            QTableView::mousePressEvent(event);
        // Sent after each left click on a cell, even on a heading or where the selection stayed
        // the same. The keyboard path differs: it reports only a real move.
        if (alive)
            m_grid.SendMessageToParent(at.row(), at.column(), GRID_SELCHANGED);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // While an editor is open the arrow keys are not moves through the grid, and keys that do
        // not navigate never announce a selection change.
        if (state() == QAbstractItemView::EditingState || !isNavigationKey(event->key())) {
            QTableView::keyPressEvent(event);
            return;
        }
        // Persistent, so it still names the same cell if the parent inserts or deletes rows during
        // the message. With no current cell, -1 and -1 are sent.
        const QPersistentModelIndex before = currentIndex();
        const QPointer<GridView> alive(this);
        m_grid.SendMessageToParent(before.row(), before.column(), GRID_SELCHANGING);
        if (!alive)
            return;
        QTableView::keyPressEvent(event);
        // Pressing Up in the top row sends GRID_SELCHANGING but no GRID_SELCHANGED, because the
        // current cell stays where it is.
        if (alive && currentIndex() != before)
            m_grid.SendMessageToParent(currentIndex().row(), currentIndex().column(), GRID_SELCHANGED);
    }

    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        // A check box or button takes the event without an editor: no edit begins.
        const bool handled = QTableView::edit(index, trigger, event);
        // The base call also returns true when a check box or button took the event, so the state
        // decides whether an editor really opened. Only then does closeEditor have an end to
        // report.
        if (handled && state() == QAbstractItemView::EditingState)
            m_editing = index;
        return handled;
    }

    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // The base class goes first, so the view has closed its editor when the parent hears of
        // the end.
        QTableView::closeEditor(editor, hint);
        // No cell is noted if no edit began, or if its row was deleted meanwhile; then there is
        // nothing to report.
        if (!m_editing.isValid())
            return;
        const int row = m_editing.row();
        const int column = m_editing.column();
        // Cleared before the send, so that a handler which causes another close does not get a
        // second GRID_ENDEDIT. The send comes last because the view may be gone after it.
        m_editing = QPersistentModelIndex();
        m_grid.SendMessageToParent(row, column, GRID_ENDEDIT);
    }

private:
    static bool isNavigationKey(int key)
    {
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
        }
    }

    CGridCtrl& m_grid;
    // The cell whose editor is open, otherwise invalid. Being persistent, it follows the cell when
    // rows are inserted above it.
    QPersistentModelIndex m_editing;
};

} // namespace grid_detail

using grid_detail::GridModel;
using grid_detail::GridView;

// --- Notifications -------------------------------------------------------------------------------

const GridNotification* GridNotification::match(QEvent* event)
{
    // Only a record that a grid put there counts: another control's message of the same number
    // carries something else.
    const platform::WindowMessage* message = platform::WindowMessage::match(event, GRID_NOTIFY);
    if (message == nullptr || message->payload().metaType() != QMetaType::fromType<GridNotification>())
        return nullptr;
    // The record is not copied: the pointer is good no longer than the event itself.
    return static_cast<const GridNotification*>(message->payload().constData());
}

// --- The grid ------------------------------------------------------------------------------------

CGridCtrl::CGridCtrl(int rows, int columns, int fixedRows, int fixedColumns)
    : m_model(std::make_unique<GridModel>())
    , m_selection(std::make_unique<QItemSelectionModel>(m_model.get()))
{
    // A negative count is turned down by its setter and leaves 0. The fixed counts may exceed the
    // sizes given: 2 rows with 3 fixed make a grid of 3 rows.
    SetRowCount(rows);
    SetColumnCount(columns);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedColumns);
}

CGridCtrl::~CGridCtrl()
{
    // The window reads the cells: it goes first.
    DestroyWindow();
}

bool CGridCtrl::Create(const QRect& rect, QWidget* parent, int id, unsigned style)
{
    // A grid has one window at a time, and it must have a parent.
    if (parent == nullptr || m_view)
        return false;
    auto* view = new GridView(*this, parent);
    m_id = id;
    view->setObjectName(platform::controlName(id));
    view->setModel(m_model.get());
    // Must come after setModel, which gives the view a selection model of its own. The grid's one
    // replaces it and brings along what was selected before the window existed.
    view->setSelectionModel(m_selection.get());
    view->verticalHeader()->setDefaultSectionSize(m_model->m_rowHeight);
    view->setFrameShape((style & GRID_STYLE_BORDER) != 0 ? QFrame::StyledPanel : QFrame::NoFrame);
    view->setFocusPolicy((style & GRID_STYLE_TABSTOP) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
    view->setGeometry(rect);
    // Set before the two calls below, which do nothing while there is no view.
    m_view = view;
    ApplySelectionMode();
    ApplyColumnWidths();
    // Shown last, with its modes and widths already in place.
    view->setVisible((style & GRID_STYLE_VISIBLE) != 0);
    return true;
}

QWidget* CGridCtrl::GetWnd() const
{
    return m_view.data();
}

// Cells, widths and selection stay in the grid. Without a window this deletes null, which does
// nothing.
void CGridCtrl::DestroyWindow()
{
    delete m_view.data();
}

CGridCtrl* CGridCtrl::FromWnd(const QObject* window)
{
    // The cast gives null for a null pointer as well as for a window that is no grid.
    const auto* view = dynamic_cast<const GridView*>(window);
    return view != nullptr ? &view->grid() : nullptr;
}

QWidget* CGridCtrl::GetParentWnd() const
{
    return m_view ? m_view->parentWidget() : nullptr;
}

// --- Counts --------------------------------------------------------------------------------------

int CGridCtrl::GetRowCount() const
{
    return m_model->rowCount();
}

bool CGridCtrl::SetRowCount(int rows)
{
    if (rows < 0)
        return false;
    m_model->setRowCount(rows);
    return true;
}

int CGridCtrl::GetColumnCount() const
{
    return m_model->columnCount();
}

bool CGridCtrl::SetColumnCount(int columns)
{
    if (columns < 0)
        return false;
    m_model->setColumnCount(columns);
    // The view would show added columns at a width of its own choosing; this gives them the stored
    // ones.
    ApplyColumnWidths();
    return true;
}

int CGridCtrl::GetFixedRowCount() const
{
    return m_model->m_fixedRows;
}

bool CGridCtrl::SetFixedRowCount(int rows)
{
    if (rows < 0)
        return false;
    // Fixed rows are rows of the grid: it grows to hold them.
    if (rows > GetRowCount())
        SetRowCount(rows);
    m_model->m_fixedRows = rows;
    // A cell's background and flags depend on the fixed counts, so the whole grid is announced as
    // changed.
    m_model->everyCellChanged();
    return true;
}

int CGridCtrl::GetFixedColumnCount() const
{
    return m_model->m_fixedColumns;
}

bool CGridCtrl::SetFixedColumnCount(int columns)
{
    if (columns < 0)
        return false;
    if (columns > GetColumnCount())
        SetColumnCount(columns);
    m_model->m_fixedColumns = columns;
    m_model->everyCellChanged();
    return true;
}

// --- Rows ----------------------------------------------------------------------------------------

int CGridCtrl::InsertRow(const QString& heading, int position)
{
    const int rows = GetRowCount();
    // -1 asks for the end of the grid, while a returned -1 means failure. In a grid of 4 rows,
    // positions 0 to 4 are accepted and 4 appends.
    if (position == -1)
        position = rows;
    if (position < 0 || position > rows)
        return -1;
    m_model->insertRowAt(position);
    // In a grid without columns this has no cell to write to and the heading is lost, yet the row
    // is still added.
    SetItemText(position, 0, heading);
    return position;
}

bool CGridCtrl::DeleteRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return false;
    m_model->removeRowAt(row);
    // Lowers the count only when fewer rows than that remain. After deleting a heading from 3 rows
    // with 2 fixed, 2 are still fixed and the former third row becomes a heading.
    m_model->m_fixedRows = std::min(m_model->m_fixedRows, GetRowCount());
    return true;
}

bool CGridCtrl::DeleteAllItems()
{
    // The columns go too: set a column count again before expecting cells in new rows.
    m_model->clear();
    return true;
}

// --- Cells ---------------------------------------------------------------------------------------

bool CGridCtrl::IsValidCell(int row, int column) const
{
    return m_model->cellAt(row, column) != nullptr;
}

bool CGridCtrl::IsFixedCell(int row, int column) const
{
    return IsValidCell(row, column) && m_model->isFixed(row, column);
}

// Null when out of range. Changing the returned cell directly signals nothing; the SetItem methods
// also make the view repaint it.
CGridCell* CGridCtrl::GetCell(int row, int column) const
{
    return m_model->cellAt(row, column);
}

bool CGridCtrl::SetItemText(int row, int column, const QString& text)
{
    CGridCell* cell = GetCell(row, column);
    if (cell == nullptr)
        return false;
    cell->SetText(text);
    m_model->cellChanged(row, column);
    return true;
}

QString CGridCtrl::GetItemText(int row, int column) const
{
    const CGridCell* cell = GetCell(row, column);
    return cell != nullptr ? cell->GetText() : QString();
}

bool CGridCtrl::SetItemBkColour(int row, int column, COLORREF colour)
{
    CGridCell* cell = GetCell(row, column);
    if (cell == nullptr)
        return false;
    // CLR_DEFAULT takes the cell back to the heading colour or the view's own background.
    cell->SetBackColour(colour);
    m_model->cellChanged(row, column);
    return true;
}

COLORREF CGridCtrl::GetItemBkColour(int row, int column) const
{
    const CGridCell* cell = GetCell(row, column);
    return cell != nullptr ? cell->GetBackColour() : CLR_DEFAULT;
}

COLORREF CGridCtrl::GetFixedBkColour() const
{
    return controls::fromQColor(GridModel::fixedColour());
}

bool CGridCtrl::SetItemState(int row, int column, unsigned state)
{
    CGridCell* cell = GetCell(row, column);
    if (cell == nullptr)
        return false;
    // Replaces the whole state rather than adding bits: setting 0x08 on a cell with 0x01 leaves
    // 0x08 alone. Combine with GetItemState to keep the owner's marks.
    cell->SetState(state);
    m_model->cellChanged(row, column);
    return true;
}

unsigned CGridCtrl::GetItemState(int row, int column) const
{
    const CGridCell* cell = GetCell(row, column);
    return cell != nullptr ? cell->GetState() : 0;
}

bool CGridCtrl::IsCellEditable(int row, int column) const
{
    // Outside the grid the model gives an invalid index, whose flags are empty, so the answer is
    // false.
    return (m_model->flags(m_model->index(row, column)) & Qt::ItemIsEditable) != 0;
}

bool CGridCtrl::SetCellType(int row, int column, CellFactory makeCell)
{
    if (!IsValidCell(row, column) || makeCell == nullptr)
        return false;
    std::unique_ptr<CGridCell> cell = makeCell();
    if (cell == nullptr)
        return false;
    // The old cell is destroyed here, so pointers to it from GetCell must not be used afterwards.
    m_model->replaceCell(row, column, std::move(cell));
    return true;
}

// --- Sizes ---------------------------------------------------------------------------------------

bool CGridCtrl::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= GetColumnCount() || width < 0)
        return false;
    // The model's list is the lasting record; the view, if there is one, only follows it. A width
    // of 0 is accepted.
    m_model->m_widths[static_cast<size_t>(column)] = width;
    if (m_view)
        m_view->setColumnWidth(column, width);
    return true;
}

int CGridCtrl::GetColumnWidth(int column) const
{
    if (column < 0 || column >= GetColumnCount())
        return 0;
    return m_model->m_widths[static_cast<size_t>(column)];
}

int CGridCtrl::GetRowHeight(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_model->m_rowHeight : 0;
}

// Headings are measured along with the body. A column in a grid without rows ends up with width 0.
bool CGridCtrl::AutoSizeColumn(int column)
{
    if (column < 0 || column >= GetColumnCount())
        return false;
    const QFontMetrics metrics(gridFont(m_view));
    int width = 0;
    for (int row = 0; row < GetRowCount(); ++row) {
        const CGridCell* cell = GetCell(row, column);
        // A check box or button is as wide as a row is high, or as its text.
        const int content = cell->IsTextEditable() ? metrics.horizontalAdvance(cell->GetText()) + 2 * kTextMargin
                                                   : std::max(m_model->m_rowHeight,
                                                              metrics.horizontalAdvance(cell->GetText()) + 4 * kTextMargin);
        // With a margin of 4, a text 50 wide needs 58 in a text cell and 66 in a button. A check
        // box without text needs at least 16, so a row height of 22 decides.
        width = std::max(width, content);
    }
    return SetColumnWidth(column, width);
}

bool CGridCtrl::ExpandColumn(int column)
{
    if (column < 0 || column >= GetColumnCount() || !m_view)
        return false;
    int others = 0;
    for (int c = 0; c < GetColumnCount(); ++c) {
        if (c != column)
            others += GetColumnWidth(c);
    }
    // With 484 pixels inside and 300 taken by the other columns, 184 remain and a column of 80
    // grows to that. If only 60 remained it would stay at 80: this never narrows a column, and
    // still returns true.
    const int room = m_view->clientWidth() - others;
    if (room > GetColumnWidth(column))
        SetColumnWidth(column, room);
    return true;
}

void CGridCtrl::ApplyColumnWidths()
{
    if (!m_view)
        return;
    for (int c = 0; c < GetColumnCount(); ++c)
        m_view->setColumnWidth(c, GetColumnWidth(c));
}

// --- Selection -----------------------------------------------------------------------------------

void CGridCtrl::SetListMode(bool enable)
{
    m_listMode = enable;
    ApplySelectionMode();
}

void CGridCtrl::SetSingleRowSelection(bool single)
{
    m_singleRowSelection = single;
    ApplySelectionMode();
}

// The two settings live in the grid, so they can be changed before there is a window; Create calls
// this to apply them.
void CGridCtrl::ApplySelectionMode()
{
    if (!m_view)
        return;
    m_view->setSelectionBehavior(m_listMode ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    m_view->setSelectionMode(m_singleRowSelection ? QAbstractItemView::SingleSelection
                                                  : QAbstractItemView::ExtendedSelection);
}

void CGridCtrl::SetEditable(bool editable)
{
    m_editable = editable;
    m_model->m_editable = editable;
    m_model->everyCellChanged();
}

bool CGridCtrl::SelectRow(int row)
{
    const int first = GetFixedColumnCount();
    const int last = GetColumnCount() - 1;
    // Heading rows cannot be selected, nor can a row whose columns are all fixed, or a grid
    // without columns.
    if (row < GetFixedRowCount() || row >= GetRowCount() || first > last)
        return false;
    // Leaves out the heading columns: with 5 columns and 1 fixed, columns 1 to 4 are selected.
    const QItemSelection cells(m_model->index(row, first), m_model->index(row, last));
    m_selection->select(cells, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the focus to the row without disturbing the selection just made.
    m_selection->setCurrentIndex(m_model->index(row, first), QItemSelectionModel::NoUpdate);
    return true;
}

void CGridCtrl::ResetSelectedRange()
{
    // The focus cell stays where it is.
    m_selection->clearSelection();
}

bool CGridCtrl::IsCellSelected(int row, int column) const
{
    return IsValidCell(row, column) && m_selection->isSelected(m_model->index(row, column));
}

GridCellID CGridCtrl::GetFocusCell() const
{
    const QModelIndex current = m_selection->currentIndex();
    return current.isValid() ? GridCellID{current.row(), current.column()} : GridCellID{};
}

bool CGridCtrl::SetFocusCell(int row, int column)
{
    if (!IsValidCell(row, column))
        return false;
    // The selection is left alone. Headings are accepted too, though paint never shows one as
    // focused.
    m_selection->setCurrentIndex(m_model->index(row, column), QItemSelectionModel::NoUpdate);
    return true;
}

bool CGridCtrl::EditCell(int row, int column)
{
    if (!m_view || !IsCellEditable(row, column))
        return false;
    const QModelIndex cell = m_model->index(row, column);
    m_selection->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    m_view->edit(cell);
    // The parent may have refused in createEditor, so the view's state is asked whether an editor
    // really opened.
    return m_view->isEditing();
}

// --- Messages ------------------------------------------------------------------------------------

qintptr CGridCtrl::SendMessageToParent(int row, int column, int code)
{
    QWidget* parent = GetParentWnd();
    if (parent == nullptr)
        return 0;
    const GridNotification record{m_view.data(), m_id, code, row, column};
    platform::WindowMessage message(GRID_NOTIFY, static_cast<quintptr>(m_id), 0, QVariant::fromValue(record));
    // The handler has finished when this returns, so the message can live on the stack and already
    // carries the answer. The handler may have destroyed the window; nothing of the grid is used
    // after this.
    QCoreApplication::sendEvent(parent, &message);
    return message.result();
}

void CGridCtrl::PostMessageToParent(unsigned message, int row, int column)
{
    // The row and the column travel as the message's two parameters. No answer comes back, unlike
    // with SendMessageToParent.
    platform::postWindowMessage(GetParentWnd(), message, static_cast<quintptr>(row), column);
}
