/*
 * Gives the cell classes their behaviour towards typing, activation and drawing. The plain cell
 * accepts typed text as it is, does nothing when activated and returns false from Draw to leave
 * the painting to the grid. The check box and the button post their position to the grid's parent
 * when activated and paint themselves through the widget style, while the two text kinds only
 * tighten what may be typed.
 */
#include "platform/controls/grid/GridCells.h"

#include "platform/controls/grid/GridCtrl.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>

namespace {

QStyle* styleOf(const QStyleOptionViewItem& option)
{
    return option.widget != nullptr ? option.widget->style() : QApplication::style();
}

} // namespace

// --- The plain cell ------------------------------------------------------------------------------

CGridCell::~CGridCell() = default;

bool CGridCell::ValidateEdit(const QString&) const
{
    return true;
}

bool CGridCell::OnActivate(CGridCtrl&, int, int)
{
    return false;
}

bool CGridCell::Draw(QPainter&, const QStyleOptionViewItem&) const
{
    return false;
}

// Only the base class's fields are carried over: a check mark, a pattern or a list of taken names
// in the replaced cell is not.
void CGridCell::TakeContentOf(const CGridCell& other)
{
    m_text = other.m_text;
    m_state = other.m_state;
    m_backColour = other.m_backColour;
}

// --- Check box -----------------------------------------------------------------------------------

bool CGridCheckCell::OnActivate(CGridCtrl& grid, int row, int column)
{
    // A read-only check box shows its mark but does not take the user's change.
    if ((GetState() & GVIS_READONLY) != 0)
        return false;
    // The mark flips before the message goes out, so a parent that reads GetChecked on receipt
    // finds the new value.
    m_checked = !m_checked;
    grid.PostMessageToParent(GRID_CHECK_CHANGED, row, column);
    return true;
}

bool CGridCheckCell::Draw(QPainter& painter, const QStyleOptionViewItem& option) const
{
    QStyle* style = styleOf(option);
    QStyleOptionButton box;
    box.state = (option.state & QStyle::State_Enabled) | (m_checked ? QStyle::State_On : QStyle::State_Off);
    // The style is asked only for the indicator's size; its position is dropped, and the box is
    // centred in the cell instead.
    const QRect indicator = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, option.widget);
    box.rect = QRect(QPoint(0, 0), indicator.size());
    box.rect.moveCenter(option.rect.center());
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, option.widget);
    return true;
}

// --- Button --------------------------------------------------------------------------------------

bool CGridButtonCell::OnActivate(CGridCtrl& grid, int row, int column)
{
    grid.PostMessageToParent(GRID_BUTTON_PRESSED, row, column);
    return true;
}

bool CGridButtonCell::Draw(QPainter& painter, const QStyleOptionViewItem& option) const
{
    QStyle* style = styleOf(option);
    QStyleOptionButton button;
    button.rect = option.rect.adjusted(1, 1, -1, -1);
    button.state = (option.state & QStyle::State_Enabled) | QStyle::State_Raised;
    button.text = GetText().isEmpty() ? QStringLiteral("...") : GetText();
    button.fontMetrics = option.fontMetrics;
    style->drawControl(QStyle::CE_PushButton, &button, &painter, option.widget);
    return true;
}

// --- Unique name ---------------------------------------------------------------------------------

void CGridUniqueCell::SetTakenStrings(const QStringList& taken)
{
    // A private copy: later changes to the caller's list do not reach the cell, unlike with the
    // shared overload.
    m_taken = std::make_shared<const QStringList>(taken);
}

bool CGridUniqueCell::ValidateEdit(const QString& text) const
{
    if (m_taken == nullptr)
        return true;
    // The comparison is exact, case included. With the names "A" and "B" and ignored position 1,
    // typing "B" passes and "A" is refused; position -1 equals no index, so each entry counts.
    for (qsizetype i = 0; i < m_taken->size(); ++i) {
        if (i != m_ignorePos && m_taken->at(i) == text)
            return false;
    }
    return true;
}

// --- Checked input -------------------------------------------------------------------------------

bool CGridValidateInputCell::ValidateEdit(const QString& text) const
{
    const QRegularExpression expression(m_pattern);
    return expression.isValid() && expression.match(text).hasMatch();
}
