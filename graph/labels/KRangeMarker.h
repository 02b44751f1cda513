#pragma once

#include "graph/labels/KChainList.h"
#include "platform/controls/ControlColours.h"

#include <QtCore/QRect>
#include <QtCore/QString>

class QPainter;
struct tagRANGEMARKER_DATA;

// The default fill of a range marker's band.
constexpr COLORREF RANGE_MARKER_COLOUR = RGB(0, 50, 0);
// The colour of a band's caption.
constexpr COLORREF RANGE_CAPTION_COLOUR = RGB(255, 255, 255);

// A coloured band over a frequency range with a centred caption; the analyzers mark their
// frequency bands with these. The band spans the plot's whole height between start and end on
// the axis xAxisIndex (alongX); the opposite orientation (alongY) is kept but never drawn.
class CKRangeMarker : public CKChainLink<CKRangeMarker>
{
public:
    CKRangeMarker() = default;
    virtual ~CKRangeMarker() = default;

    // Remembers the band (columns left … right − 1, rows top … bottom − 1) and fills it with
    // the marker's colour.
    void Fill(QPainter& painter, const QRect& rect);
    // Draws the caption in white, centred in the band, in the painter's font; only when captions
    // are shown and the caption is no wider than the band.
    void DrawText(QPainter& painter) const;

    QRect GetRect() const { return m_rect; }
    void SetRect(const QRect& rect) { m_rect = rect; }

    double GetStart() const { return m_start; }
    void SetStart(double start) { m_start = start; }
    double GetEnd() const { return m_end; }
    void SetEnd(double end) { m_end = end; }

    int GetXAxisIndex() const { return m_xAxisIndex; }
    void SetXAxisIndex(int index) { m_xAxisIndex = index; }
    int GetYAxisIndex() const { return m_yAxisIndex; }
    void SetYAxisIndex(int index) { m_yAxisIndex = index; }

    // The two orientations exclude each other: setting one sets the other to its negation.
    bool IsAlongX() const { return m_alongX; }
    void SetAlongX(bool alongX);
    bool IsAlongY() const { return m_alongY; }
    void SetAlongY(bool alongY);

    bool IsShowText() const { return m_showText; }
    void SetShowText(bool show) { m_showText = show; }

    COLORREF GetColour() const { return m_colour; }
    void SetColour(COLORREF colour) { m_colour = colour; }

    // The marker's identifier within its graph, compared without regard to case.
    QString GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }

    QString GetText() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }

    // Takes every field of the record but its name.
    void TakeRecord(const tagRANGEMARKER_DATA& record);

private:
    QRect m_rect;
    double m_start = 0;
    double m_end = 0;
    int m_xAxisIndex = -1;
    int m_yAxisIndex = -1;
    bool m_alongX = true;
    bool m_alongY = false;
    bool m_showText = true;
    COLORREF m_colour = RANGE_MARKER_COLOUR;
    QString m_name;
    QString m_text;
};

// The range markers of a graph, in drawing order; the list owns them.
class CKRangeList : public CKChainList<CKRangeMarker>
{
public:
    // The first marker whose name equals the name without regard to case, or null.
    CKRangeMarker* Find(const QString& name) const;
};

// What the graph window does with the records of "GRAPH_AddRange", "GRAPH_EditRange" and
// "GRAPH_DelRange" (for itself and for each of its zoom graphs, with the same record).

// Appends a new marker made from the record. An empty name in the record is first replaced by a
// new GUID text, which the sender keeps to edit or remove the marker later.
CKRangeMarker* AddRangeMarker(CKRangeList& markers, tagRANGEMARKER_DATA& record);
// The first marker of the record's name takes every other field of the record; false when no
// marker has that name.
bool EditRangeMarker(CKRangeList& markers, const tagRANGEMARKER_DATA& record);
// Removes and deletes the first marker of the record's name; false when no marker has it.
bool DeleteRangeMarker(CKRangeList& markers, const tagRANGEMARKER_DATA& record);
