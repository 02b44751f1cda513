/*
 * Paints coloured range bands with their captions and carries out the add, edit and delete
 * requests on a graph's list of them. Fill or SetRect has to run before DrawText, because the
 * caption is centred in the rectangle they store. The record functions identify a marker by its
 * name through Find, so a sender must keep the name that AddRangeMarker may have written into its
 * record.
 */
#include "graph/labels/KRangeMarker.h"

#include "common/messages/GraphRecords.h"
#include "common/text/ZEMIGuid.h"
#include "graph/paint/GdiPaint.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

void CKRangeMarker::Fill(QPainter& painter, const QRect& rect)
{
    m_rect = rect;
    gdi::fillRect(painter, rect, m_colour);
}

void CKRangeMarker::DrawText(QPainter& painter) const
{
    const QFontMetrics metrics = painter.fontMetrics();
    const int textWidth = metrics.horizontalAdvance(m_text);
    if (!m_showText || textWidth > m_rect.width())
        return;
    // For a band 100 wide that starts at column 20 and a caption 41 wide, left is 20 + 59 / 2 =
    // 49; the odd pixel is left over on the right.
    const int left = m_rect.left() + (m_rect.width() - textWidth) / 2;
    const int top = m_rect.top() + (m_rect.height() - metrics.height()) / 2;
    painter.save();
    gdi::setPixelExact(painter);
    painter.setPen(controls::toQColor(RANGE_CAPTION_COLOUR));
    // drawText takes the baseline and not the top of the text, so the ascent is added.
    painter.drawText(QPoint(left, top + metrics.ascent()), m_text);
    painter.restore();
}

void CKRangeMarker::SetAlongX(bool alongX)
{
    m_alongX = alongX;
    m_alongY = !alongX;
}

void CKRangeMarker::SetAlongY(bool alongY)
{
    m_alongY = alongY;
    m_alongX = !alongY;
}

void CKRangeMarker::TakeRecord(const tagRANGEMARKER_DATA& record)
{
    m_text = record.text;
    m_start = record.start;
    m_end = record.end;
    m_xAxisIndex = record.xAxisIndex;
    m_yAxisIndex = record.yAxisIndex;
    // The record's alongY is taken first and then overridden by its alongX.
    SetAlongY(record.alongY);
    SetAlongX(record.alongX);
    m_colour = record.colour;
}

CKRangeMarker* CKRangeList::Find(const QString& name) const
{
    for (CKRangeMarker* marker = GetHead(); marker; marker = marker->GetNext()) {
        if (marker->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return marker;
    }
    return nullptr;
}

CKRangeMarker* AddRangeMarker(CKRangeList& markers, tagRANGEMARKER_DATA& record)
{
    if (record.name.isEmpty())
        record.name = ZEMIGenerateGUID();
    auto marker = std::make_unique<CKRangeMarker>();
    marker->SetName(record.name);
    marker->TakeRecord(record);
    return markers.Add(std::move(marker));
}

bool EditRangeMarker(CKRangeList& markers, const tagRANGEMARKER_DATA& record)
{
    CKRangeMarker* marker = markers.Find(record.name);
    if (!marker)
        return false;
    marker->TakeRecord(record);
    return true;
}

bool DeleteRangeMarker(CKRangeList& markers, const tagRANGEMARKER_DATA& record)
{
    return markers.Remove(markers.Find(record.name));
}
