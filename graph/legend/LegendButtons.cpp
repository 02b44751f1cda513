/*
 * Implements the parts a legend row is built from: picture, check box and text cell, each a
 * rectangle that paints itself and reports clicks to the row that owns it. The row sets the
 * rectangle, asks HitTest, and passes a hit to OnLeftClick or OnRightClick, which call back into
 * the row with the button itself as the argument, so the row tells its buttons apart by pointer.
 * Without an owner, clicks go nowhere and icons draw nothing. Text is measured with the painter's
 * current font, so the font must be set before drawing.
 */
#include "graph/legend/LegendButtons.h"

#include "graph/legend/LegendImageList.h"
#include "graph/legend/LegendItems.h"
#include "graph/paint/GdiPaint.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

namespace {

// Writes the text with its top-left corner at (x, y) on its own background, as a text output of
// the system's drawing does in opaque mode.
void writeLegendButtonText(QPainter& painter, int x, int y, const QString& text, COLORREF textColour,
                           COLORREF backColour)
{
    if (text.isEmpty())
        return;
    const QFontMetrics metrics(painter.font());
    gdi::fillRect(painter, QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), backColour);
    painter.setPen(controls::toQColor(textColour));
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
}

} // namespace

CBaseLegendButton::CBaseLegendButton(CBaseLegendItem* owner)
    : m_owner(owner)
{
}

CBaseLegendButton::~CBaseLegendButton() = default;

bool CBaseLegendButton::HitTest(QPoint point) const
{
    return m_rect.contains(point);
}

void CBaseLegendButton::OnLeftClick(QPoint point)
{
    if (m_owner != nullptr)
        m_owner->OnButtonClick(this, point);
}

void CBaseLegendButton::OnRightClick(QPoint point)
{
    if (m_owner != nullptr)
        m_owner->OnButtonRightClick(this, point);
}

void CBaseLegendButton::Draw(QPainter&)
{
}

void CBaseLegendButton::SetWidth(int width)
{
    m_rect.setWidth(width);
}

void CBaseLegendButton::SetHeight(int height)
{
    m_rect.setHeight(height);
}

void CBaseLegendButton::MoveTo(int x, int y)
{
    m_rect.moveTo(x, y);
}

CIconButton::CIconButton(CBaseLegendItem* owner, int imageIndex)
    : CBaseLegendButton(owner)
    , m_imageIndex(imageIndex)
{
    // Sized from the start, so MoveTo alone is enough to make the icon hit-testable before its
    // first Draw.
    m_rect = QRect(0, 0, kSize, kSize);
}

void CIconButton::Draw(QPainter& painter)
{
    const CLegendImageList* images = m_owner != nullptr ? m_owner->GetImageList() : nullptr;
    if (images == nullptr)
        return;
    m_rect.setSize(QSize(kSize, kSize));
    if (m_imageIndex != -1)
        images->Draw(painter, m_imageIndex, m_rect.topLeft());
}

CBrowseButton::CBrowseButton(CBaseLegendItem* owner)
    : CIconButton(owner, 2)
{
}

CCheckButton::CCheckButton(CBaseLegendItem* owner)
    : CBaseLegendButton(owner)
{
}

QRect CCheckButton::GetCheckRect() const
{
    // A button that was not laid out has no box, and the empty result contains no point, so it
    // cannot be clicked.
    if (m_rect.isEmpty())
        return {};
    const int side = m_rect.height();
    // For a rectangle at (20, 0) that is 20 high, the square starts at x = 22 and shrinks to a box
    // of 16 x 16 at (24, 2).
    return QRect(m_rect.left() + 2, m_rect.top(), side, side).adjusted(2, 2, -2, -2);
}

// The box follows the rectangle as it is now, so a row laid out but not yet drawn hit-tests
// where it will be drawn.
bool CCheckButton::HitTest(QPoint point) const
{
    return GetCheckRect().contains(point);
}

void CCheckButton::OnLeftClick(QPoint point)
{
    // The state flips before the owner is told, because the owner reads the new state back through
    // GetCheck. A point outside the box leaves the state alone but is still passed on.
    if (GetCheckRect().contains(point))
        m_ticked = !m_ticked;
    CBaseLegendButton::OnLeftClick(point);
}

void CCheckButton::SetCheck(bool ticked, bool notify)
{
    m_ticked = ticked;
    // The base class version is called by name; the overridden one would find the centre inside
    // the box and flip the state just set.
    if (notify)
        CBaseLegendButton::OnLeftClick(GetCheckRect().center());
}

void CCheckButton::Draw(QPainter& painter)
{
    m_checkRect = GetCheckRect();
    const QRect box = m_checkRect;
    if (m_look == Flat) {
        // This look fills the whole button; the other one paints just the box and the caption's
        // own background, so the rest shows what the row painted before.
        gdi::fillRect(painter, m_rect, m_backColour);
        gdi::fillRect(painter, box, m_boxColour);
        painter.setPen(gdi::pen(RGB(0, 0, 0)));
        painter.setBrush(Qt::NoBrush);
        // One pixel smaller, because drawRect with a one-pixel pen covers a pixel more than the
        // rectangle's width and height.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        if (m_ticked) {
            const QRect inner = box.adjusted(3, 3, -3, -3);
            painter.setPen(gdi::pen(RGB(255, 255, 255), 2));
            painter.drawLine(inner.topLeft(), inner.bottomRight());
            painter.drawLine(inner.topRight(), inner.bottomLeft());
        }
    } else {
        painter.save();
        painter.setClipRect(m_rect);
        gdi::fillRect(painter, box, m_boxColour);
        const COLORREF top = m_ticked ? RGB(192, 192, 192) : RGB(0, 0, 0);
        const COLORREF left = m_ticked ? RGB(192, 192, 192) : RGB(128, 128, 128);
        const COLORREF right = m_ticked ? RGB(128, 128, 128) : RGB(192, 192, 192);
        const COLORREF bottom = m_ticked ? RGB(0, 0, 0) : RGB(192, 192, 192);
        gdi::fillRect(painter, QRect(box.left(), box.top(), 2, box.height()), left);
        // QRect::right() is the last column inside the box, so starting one before it keeps the
        // two-pixel edge within the box; bottom() works the same way.
        gdi::fillRect(painter, QRect(box.right() - 1, box.top(), 2, box.height()), right);
        gdi::fillRect(painter, QRect(box.left(), box.top(), box.width(), 2), top);
        gdi::fillRect(painter, QRect(box.left(), box.bottom() - 1, box.width(), 2), bottom);
        painter.restore();
    }
    // The caption stays inside the button, clear of the row's icons beside it.
    const QFontMetrics metrics(painter.font());
    const int y = m_rect.top() + (m_rect.height() - metrics.height()) / 2;
    painter.save();
    painter.setClipRect(m_rect);
    // The caption starts four pixels after the first column past the box: a box covering columns
    // 24 to 39 puts it at x = 44.
    writeLegendButtonText(painter, box.right() + 1 + 4, y, m_text, m_textColour, m_backColour);
    painter.restore();
}

CTextButton::CTextButton(CBaseLegendItem* owner)
    : CBaseLegendButton(owner)
{
}

void CTextButton::Draw(QPainter& painter)
{
    painter.save();
    painter.setClipRect(m_rect);
    gdi::fillRect(painter, m_rect, m_backColour);
    const QFontMetrics metrics(painter.font());
    // A caption wider than the cell gets a start left of it, so the clip cuts both ends evenly:
    // 140 pixels of text in a cell of 100 start 20 pixels before the cell.
    const int x = m_centreHorizontally ? m_rect.left() + (m_rect.width() - metrics.horizontalAdvance(m_text)) / 2
                                       : m_rect.left();
    const int y = m_centreVertically ? m_rect.top() + (m_rect.height() - metrics.height()) / 2 : m_rect.top();
    writeLegendButtonText(painter, x, y, m_text, m_textColour, m_backColour);
    painter.restore();
}
