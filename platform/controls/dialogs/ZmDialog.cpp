/*
 * Puts a painted strip with title, caption and icon across the top of a layout dialog. CZmDialog
 * passes the banner settings on to its CZmBanner child, whose setters store the value and ask for
 * a repaint; paintEvent measures everything afresh from the current size and font. The dialog
 * places the banner itself, so it renews the banner's width on every resize.
 */
#include "platform/controls/dialogs/ZmDialog.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>

#include <algorithm>

namespace {

constexpr int kTextLeft = 10;
constexpr int kCaptionIndent = 10;
constexpr int kIconMargin = 8;

} // namespace

// --- CZmBanner -------------------------------------------------------------------------------

CZmBanner::CZmBanner(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZmBanner"));
}

void CZmBanner::SetIcon(const QIcon& icon)
{
    m_icon = icon;
    update();
}

void CZmBanner::SetTitle(const QString& title)
{
    m_title = title;
    update();
}

void CZmBanner::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void CZmBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, palette().base());

    // An etched line: dark above light, the width of the banner.
    painter.setPen(palette().mid().color());
    painter.drawLine(area.left(), area.bottom() - 1, area.right(), area.bottom() - 1);
    painter.setPen(palette().light().color());
    painter.drawLine(area.left(), area.bottom(), area.right(), area.bottom());

    // right() is the last pixel inside, hence the + 1. With a banner 400 wide and an icon size of
    // 32, the icon would start at 399 - 8 - 32 + 1 = 360 and leave 8 pixels free.
    const int iconLeft = area.right() - kIconMargin - kIconSize + 1;
    if (!m_icon.isNull())
        m_icon.paint(&painter, QRect(iconLeft, (area.height() - kIconSize) / 2, kIconSize, kIconSize));

    const int textRight = (m_icon.isNull() ? area.right() : iconLeft) - kIconMargin;
    QFont titleFont = font();
    titleFont.setBold(true);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics captionMetrics(font());
    // The caption may hold several lines ("\n"); each is drawn below the last. When they do not
    // all fit at full height the lines move closer together rather than leaving the banner.
    const QStringList captionLines = m_caption.split(QLatin1Char('\n'));
    // At least 1, because splitting an empty caption still gives one empty line; the division by
    // lineCount below depends on that.
    const int lineCount = static_cast<int>(captionLines.size());
    // Leaves out the two rows of the etched line.
    const int textHeight = area.height() - 2;
    const int captionStep =
        std::min(captionMetrics.height(), std::max(1, (textHeight - titleMetrics.height()) / lineCount));
    // The spare height is shared among lineCount + 2 gaps: above the title, below it and after
    // each caption line. With textHeight 58, title height 16 and caption height 14, two lines keep
    // a step of 14 and get gaps of (58 - 16 - 28) / 4 = 3; four lines shrink to a step of 10 with
    // no gap.
    const int lineGap = std::max(0, (textHeight - titleMetrics.height() - captionStep * lineCount) / (lineCount + 2));

    painter.setPen(palette().text().color());
    painter.setFont(titleFont);
    const QRect titleRect(kTextLeft, lineGap, textRight - kTextLeft, titleMetrics.height());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_title, Qt::ElideRight, titleRect.width()));

    painter.setFont(font());
    // bottom() is the title's last row, so the next free row is one further down.
    int captionTop = titleRect.bottom() + 1 + lineGap;
    for (const QString& line : captionLines) {
        const QRect captionRect(kTextLeft + kCaptionIndent, captionTop, textRight - kTextLeft - kCaptionIndent,
                                captionStep);
        painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter,
                         captionMetrics.elidedText(line, Qt::ElideRight, captionRect.width()));
        captionTop += captionStep + lineGap;
    }
}

// --- CZmDialog -------------------------------------------------------------------------------

CZmDialog::CZmDialog(int templateId, QWidget* parent, const QString& layoutName)
    : LYTLayoutDialog(templateId, parent, layoutName, false)
    , m_banner(new CZmBanner(this))
{
    // Gives the banner its place before the first resize event arrives.
    m_banner->setGeometry(0, 0, width(), kBannerHeight);
}

QIcon CZmDialog::ResourceIcon(int iconId)
{
    // The number becomes part of the resource path: 128 gives ":/icon/128".
    return QIcon(QStringLiteral(":/icon/%1").arg(iconId));
}

void CZmDialog::SetDialogIcon(int iconId)
{
    SetDialogIcon(ResourceIcon(iconId));
}

void CZmDialog::SetDialogIcon(const QIcon& icon)
{
    // Changes the window's icon only; the banner's is set separately through SetBannerIcon.
    setWindowIcon(icon);
}

void CZmDialog::SetBannerIcon(int iconId)
{
    SetBannerIcon(ResourceIcon(iconId));
}

void CZmDialog::SetBannerIcon(const QIcon& icon)
{
    m_banner->SetIcon(icon);
}

void CZmDialog::SetBannerTitle(const QString& title)
{
    m_banner->SetTitle(title);
}

void CZmDialog::SetBannerCaption(const QString& caption)
{
    m_banner->SetCaption(caption);
}

void CZmDialog::resizeEvent(QResizeEvent* event)
{
    // Done before the base call, which runs OnSize and with it the layout, so the banner already
    // has its new width by then.
    m_banner->setGeometry(0, 0, event->size().width(), kBannerHeight);
    LYTLayoutDialog::resizeEvent(event);
}
