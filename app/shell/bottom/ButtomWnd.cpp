/*
 * Places two child panes side by side and repeats this on every resize event; the right one is
 * measured first, since its width decides what is left for the other.
 */
#include "app/shell/bottom/ButtomWnd.h"

#include "graph/filterbar/KFilterCtrl.h"

#include <QtGui/QResizeEvent>

CButtomWnd::CButtomWnd(QWidget* parent)
    : QWidget(parent)
{
}

CButtomWnd::~CButtomWnd() = default;

QWidget* CButtomWnd::Child(int controlId) const
{
    // Only direct children count, so a widget of the same name deeper inside a pane is not picked
    // up.
    return findChild<QWidget*>(QStringLiteral("ctl%1").arg(controlId), Qt::FindDirectChildrenOnly);
}

void CButtomWnd::LayoutChildren()
{
    const int width = this->width();
    const int height = this->height();
    // Stays 0 without a filter bar, which gives the models pane the full width.
    int filterWidth = 0;
    // The bar's width is asked only while its window stands: the interface dies with it.
    if (QWidget* bar = m_pFilter != nullptr ? Child(kFilterId) : nullptr) {
        filterWidth = m_pFilter->GetLayoutWidth();
        bar->setGeometry(width - filterWidth, 0, filterWidth, height);
        bar->show();
    }
    if (QWidget* models = m_pModels != nullptr ? Child(kModelsId) : nullptr) {
        models->setGeometry(0, 0, width - filterWidth, height);
        models->show();
    }
}

void CButtomWnd::OnSize()
{
    LayoutChildren();
}

void CButtomWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSize();
}
