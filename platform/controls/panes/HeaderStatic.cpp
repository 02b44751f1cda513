/*
 * Lets QLabel paint the text, then draws two one-pixel lines in the space left beside it; the text
 * stays left-aligned and plain, so that its measured width tells where the rule may start.
 */
#include "platform/controls/panes/HeaderStatic.h"

#include <QtGui/QPainter>

CHeaderStatic::CHeaderStatic(QWidget* parent)
    : CHeaderStatic(QString(), parent)
{
}

CHeaderStatic::CHeaderStatic(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CHeaderStatic::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    const QRect area = contentsRect();
    const int textEnd = text().isEmpty()
                            ? area.left()
                            : area.left() + fontMetrics().horizontalAdvance(text()) + RuleGap;
    // In an area from 0 to 99, a text 94 wide gives 100 and leaves no rule.
    if (textEnd >= area.right())
        return;
    const int middle = area.center().y();
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(textEnd, middle, area.right(), middle);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(textEnd, middle + 1, area.right(), middle + 1);
}
