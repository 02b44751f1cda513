/*
 * Turns the live state of a button into flags and paints from them. Each paint event opens a
 * painter, takes a fresh currentState() and passes both to the virtual DrawItem, whose base
 * version goes on to DrawPlainButton with the button's own text. No state is stored here, so a
 * repaint is enough to show a change.
 */
#include "platform/controls/buttons/CustomButton.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>

CCustomButton::CCustomButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // Hot tracking needs enter and leave events even without a pressed mouse button.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
}

CCustomButton::~CCustomButton() = default;

CCustomButton::ButtonState CCustomButton::currentState() const
{
    ButtonState state = StateNone;
    if (isDown())
        state |= StatePressed;
    if (isCheckable() && isChecked())
        state |= StateChecked;
    if (hasFocus())
        state |= StateFocus;
    if (!isEnabled())
        state |= StateDisabled;
    if (underMouse())
        state |= StateHot;
    return state;
}

QSize CCustomButton::sizeHint() const
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = text();
    const QSize textSize = fontMetrics().size(Qt::TextShowMnemonic, text());
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, textSize, this);
}

QSize CCustomButton::minimumSizeHint() const
{
    return sizeHint();
}

void CCustomButton::DrawItem(QPainter& painter, const QRect& rect, ButtonState state)
{
    DrawPlainButton(painter, rect, state, text());
}

void CCustomButton::DrawPlainButton(QPainter& painter, const QRect& rect, ButtonState state,
                                    const QString& caption) const
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = rect;
    option.text = caption;
    option.icon = icon();
    option.iconSize = iconSize();
    // initFrom reads the live widget, so these flags are cleared and then set from the state
    // argument alone.
    option.state &= ~(QStyle::State_Sunken | QStyle::State_On | QStyle::State_MouseOver);
    option.state |= (state & StatePressed) ? QStyle::State_Sunken : QStyle::State_Raised;
    if (state & StateChecked)
        option.state |= QStyle::State_On;
    if (state & StateHot)
        option.state |= QStyle::State_MouseOver;
    // Focus is only taken away here, never added, and StateDisabled is not looked at: whether the
    // face looks enabled comes from the widget through initFrom.
    if (!(state & StateFocus))
        option.state &= ~QStyle::State_HasFocus;
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
}

void CCustomButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawItem(painter, rect(), currentState());
}

void CCustomButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    // StateHot changes when the mouse crosses the edge, so the face has to be painted again.
    update();
}

void CCustomButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    update();
}
