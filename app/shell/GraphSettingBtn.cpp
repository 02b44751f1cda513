/*
 * Paints the button from the back forwards, face, edge and then text, with colours from the
 * widget's own palette.
 */
#include "app/shell/GraphSettingBtn.h"

#include <QtGui/QPainter>
#include <QtWidgets/qdrawutil.h>

CGraphSettingBtn::CGraphSettingBtn(QWidget* parent)
    : CCustomButton(parent)
{
}

CGraphSettingBtn::~CGraphSettingBtn() = default;

void CGraphSettingBtn::DrawItem(QPainter& painter, const QRect& rect, ButtonState state)
{
    const QPalette& colours = palette();
    painter.fillRect(rect, colours.color(QPalette::Button));
    const bool sunken = state.testAnyFlags(StatePressed | StateChecked);
    qDrawWinPanel(&painter, rect, colours, sunken);

    painter.save();
    // A button without a parent falls back to its own font.
    painter.setFont(parentWidget() ? parentWidget()->font() : font());
    painter.setPen(colours.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // The text rectangle is inset by two pixels to stay inside the panel edge.
    painter.drawText(rect.adjusted(2, 2, -2, -2), Qt::AlignCenter, text());
    painter.restore();
}
