#pragma once

#include "graph/labels/KChainList.h"
#include "platform/controls/ControlColours.h"

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QFont>

class QPainter;

// The fill of a label's box.
constexpr COLORREF LABEL_FILL_COLOUR = RGB(220, 222, 120);
// The arrowhead: its base is this wide, centred on the arrow's line ...
constexpr int LABEL_ARROW_WIDTH = 10;
// ... and lies this far back from the tip (10 / tan 0.9 rad, about 7.9 pixels).
double labelArrowLength();

// Where a label's arrow leaves its box (left, top, right, bottom as the box's rectangle holds
// them; see gdi::rect): straight above, below, left or right of the box the middle of that side;
// elsewhere the side midpoint strictly nearest to the tip (top, bottom, left, right tried in this
// order), and the middle of the top side when two are equally near.
QPoint labelArrowAnchor(const QRect& box, const QPoint& tip);

// The arrowhead for a line from the anchor to the tip: the tip, then the two base corners. All
// three are the tip when anchor and tip coincide.
struct LabelArrowHead
{
    QPoint tip;
    QPoint baseLeft;
    QPoint baseRight;
};
LabelArrowHead labelArrowHead(const QPoint& anchor, const QPoint& tip);

// The lines of a label's text, which separates them with "\r\n".
QStringList labelTextLines(const QString& text);

// A box of text on the graph with an arrow to a point given in graph coordinates (frequency and
// value). The graph window turns that point into the window pixel arrowPoint and decides whether
// the label is visible; the user places the box (position) by dragging it.
class CKLabel : public CKChainLink<CKLabel>
{
public:
    CKLabel();
    // Copies every field but the list link; the copy makes its own font.
    CKLabel(const CKLabel& other);
    CKLabel& operator=(const CKLabel& other);
    virtual ~CKLabel();

    // Draws the box with the painter's pen, filled with LABEL_FILL_COLOUR, the arrow from the box
    // to arrowPoint in black (when arrowPoint lies outside the box), and, unless outlineOnly, the
    // text lines in the pen's colour. Remembers the box. A label that is not visible draws
    // nothing and keeps its last box. The painter's state is restored afterwards.
    virtual void Draw(QPainter& painter, bool outlineOnly);

    // Whether the point lies in the box as last drawn.
    bool HitTest(const QPoint& point) const;

    int GetMargin() const { return m_margin; }
    void SetMargin(int margin) { m_margin = margin; }

    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    void SetXY(double x, double y);

    QPoint GetArrowPoint() const { return m_arrowPoint; }
    void SetArrowPoint(const QPoint& point) { m_arrowPoint = point; }

    QPoint GetPosition() const { return m_position; }
    void SetPosition(const QPoint& position) { m_position = position; }

    // The box as last drawn: columns left … right − 1, rows top … bottom − 1.
    QRect GetBox() const { return m_box; }

    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }

    QString GetFontName() const { return m_fontName; }
    int GetFontSize() const { return m_fontSize; }
    QFont GetFont() const { return m_font; }
    // Makes the text font: an empty name means the graphs' own font (platform::kPictureFontFamily),
    // a size of 0 means 15 (pixels).
    void SetFont(const QString& name, int size);

    QString GetText() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }

    // The middle of the box's top, bottom, left and right side.
    QPoint GetTopMiddle() const;
    QPoint GetBottomMiddle() const;
    QPoint GetLeftMiddle() const;
    QPoint GetRightMiddle() const;

private:
    QSize measureText(QPainter& painter, const QStringList& lines) const;
    void drawArrow(QPainter& painter) const;
    void drawTextLines(QPainter& painter, const QStringList& lines) const;

    int m_margin = 10;
    double m_x = 0;
    double m_y = 0;
    QPoint m_arrowPoint;
    QPoint m_position;
    QRect m_box;
    bool m_visible = true;
    QString m_fontName;
    int m_fontSize = 0;
    QFont m_font;
    QString m_text;
};

// The labels of a graph, in drawing order; the list owns them.
class CKLabelList : public CKChainList<CKLabel>
{
public:
    // Appends copies of every label of the other list.
    void CopyFrom(const CKLabelList& other);
};
