/*
 * Keeps a list of looks and paints the button from the one whose index is in m_active. AddState
 * only appends, so an index once handed out keeps its meaning; ActivateState selects a look and
 * asks for a repaint. hasState guards the lookups by index, which lets DrawItem fall back to the
 * plain button and GetState answer a default record.
 */
#include "platform/controls/buttons/StateButton.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFocusRect>

CStateButton::CStateButton(QWidget* parent)
    : CCustomButton(parent)
{
}

CStateButton::~CStateButton() = default;

int CStateButton::AddState(const tagSTATEBUTTON_STATE& state)
{
    // Adding does not activate: the first state gets index 0, but m_active stays -1 until
    // ActivateState(0).
    m_states.push_back(state);
    return static_cast<int>(m_states.size()) - 1;
}

bool CStateButton::ActivateState(int index)
{
    if (!hasState(index))
        return false;
    m_active = index;
    update();
    return true;
}

int CStateButton::GetActiveState() const
{
    return m_active;
}

int CStateButton::GetStateCount() const
{
    return static_cast<int>(m_states.size());
}

tagSTATEBUTTON_STATE CStateButton::GetState(int index) const
{
    return hasState(index) ? m_states[static_cast<std::size_t>(index)] : tagSTATEBUTTON_STATE{};
}

bool CStateButton::hasState(int index) const
{
    return index >= 0 && index < GetStateCount();
}

namespace {

QColor colourOr(COLORREF colour, const QColor& fallback)
{
    // The fallback relies on toQColor answering an invalid QColor for a colour that the palette is
    // to supply.
    const QColor chosen = controls::toQColor(colour);
    return chosen.isValid() ? chosen : fallback;
}

} // namespace

void CStateButton::DrawItem(QPainter& painter, const QRect& rect, ButtonState state)
{
    if (!hasState(m_active)) {
        CCustomButton::DrawItem(painter, rect, state);
        return;
    }
    const tagSTATEBUTTON_STATE& look = m_states[static_cast<std::size_t>(m_active)];
    const QPalette& colours = palette();

    // The frame colour fills the whole rectangle and the face is then painted over its inside, so
    // this order matters. A 100 by 30 button gets a 96 by 26 face.
    painter.fillRect(rect, colourOr(look.crFrame, colours.color(QPalette::Mid)));
    const QRect face = rect.adjusted(FrameWidth, FrameWidth, -FrameWidth, -FrameWidth);
    painter.fillRect(face, colourOr(look.crFace, colours.color(QPalette::Button)));

    // A pressed button shows its caption one pixel down and right, as a sunken face would.
    QRect textRect = face;
    if (state & (StatePressed | StateChecked))
        textRect.translate(1, 1);
    const QPalette::ColorGroup group = (state & StateDisabled) ? QPalette::Disabled : QPalette::Active;
    painter.setPen(colours.color(group, QPalette::ButtonText));
    painter.setFont(font());
    const QString caption = look.strText.isEmpty() ? text() : look.strText;
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, caption);

    if (state & StateFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // Two pixels inside the face, clear of the coloured frame: 92 by 22 on a 96 by 26 face.
        focus.rect = face.adjusted(2, 2, -2, -2);
        focus.backgroundColor = colourOr(look.crFace, colours.color(QPalette::Button));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
