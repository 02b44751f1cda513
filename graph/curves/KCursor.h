#pragma once

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QFont>

class QPainter;

// The graph's cursor read-out: a box of text lines (the snapped point's coordinates) drawn near
// the mouse and kept inside the plot area.
class CKCursor
{
public:
    CKCursor();
    virtual ~CKCursor();

    QString GetText() const { return m_text; }
    // Lines are separated by "\n".
    void SetText(const QString& text) { m_text = text; }
    QPoint GetPoint() const { return m_point; }
    void SetPoint(const QPoint& point);
    QPoint GetAnchor() const { return m_anchor; }
    void SetAnchor(const QPoint& anchor) { m_anchor = anchor; }
    QFont GetFont() const { return m_font; }
    // The label font: the face at the height in pixels, normal weight.
    void SetFont(const QString& face, int height);
    // Where the box was drawn last.
    QRect GetLabelBox() const { return m_labelBox; }

    // The box the text needs in the painter's current font: (0, 0, widest line + 2, sum of the
    // line heights + 2), an empty line measured as " ".
    static QRect MeasureLabel(const QPainter& painter, const QString& text);
    // Draws the box at the anchor in the label font, moved inside the bounds (right edge first,
    // then left, bottom, top); the corrected corner becomes the anchor. Black frame, interior
    // RGB(220, 222, 120), the lines one below the other.
    void DrawLabel(QPainter& painter, const QRect& bounds);

private:
    QString m_text = QStringLiteral("Text\n\nNot Set");
    QPoint m_point;
    QPoint m_anchor;
    QFont m_font;
    QRect m_labelBox;
};
