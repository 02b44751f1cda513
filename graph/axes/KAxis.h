#pragma once

#include <QtCore/QPointer>

#include <limits>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QFont>

#include <vector>

class QCheckBox;
class QPainter;

// Axis positions: 0, 1 and 4 are vertical axes, 2 and 3 horizontal ones. Only the left and the
// bottom axis have a band of their own; the others lie on the plot rectangle.
constexpr int AXIS_POS_LEFT = 0;
constexpr int AXIS_POS_RIGHT = 1;
constexpr int AXIS_POS_TOP = 2;
constexpr int AXIS_POS_BOTTOM = 3;
constexpr int AXIS_POS_FREE = 4;

// Axis scales.
constexpr int AXIS_TYPE_LOG = 0;
constexpr int AXIS_TYPE_LIN = 1;

// Which end of the range an auto-scale value is for.
constexpr int AXIS_AUTO_UPPER = 0;
constexpr int AXIS_AUTO_LOWER = 1;

// The text-out option that clips the text to its rectangle, and the one that fills the rectangle
// with the background colour first.
constexpr unsigned AXIS_TEXT_CLIPPED = 4;
constexpr unsigned AXIS_TEXT_OPAQUE = 2;

// One tick label: the value, its text and where its top-left corner is drawn.
struct AxisLabel
{
    double value = 0;
    QString text;
    QPoint topLeft;
};

// One axis of a graph: maps the values of one dimension to pixels of its axis rectangle and draws
// its line, grid lines, tick labels and title. Rectangles are (left, top, right, bottom) as made by
// gdi::rect: the right and bottom edges lie just outside the covered pixels.
class CKAxis
{
public:
    // The extent of the data counts as unknown while both ends hold these values (finite, so
    // that arithmetic on an unset extent stays finite).
    static constexpr double kExtentUnsetMinimum = 1.7e307;
    static constexpr double kExtentUnsetMaximum = -1.7e307;

    // The range and the defaults become minimum…maximum; the extent is unset. The check box is
    // the axis's "Log" box, owned by the graph window.
    CKAxis(int position, int type, double minimum, double maximum, bool autoScale, const QString& title,
           QCheckBox* checkBox);
    virtual ~CKAxis();

    CKAxis(const CKAxis&) = delete;
    CKAxis& operator=(const CKAxis&) = delete;

    int GetPosition() const { return m_position; }
    void SetPosition(int position) { m_position = position; }
    int GetType() const { return m_type; }
    const QString& GetTitle() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    double GetDefaultMinimum() const { return m_defaultMinimum; }
    double GetDefaultMaximum() const { return m_defaultMaximum; }
    void SetDefaultMinimum(double value) { m_defaultMinimum = value; }
    void SetDefaultMaximum(double value) { m_defaultMaximum = value; }
    double GetExtentMinimum() const { return m_extentMinimum; }
    double GetExtentMaximum() const { return m_extentMaximum; }
    void SetExtentMinimum(double value) { m_extentMinimum = value; }
    void SetExtentMaximum(double value) { m_extentMaximum = value; }
    bool IsExtentUnset() const
    {
        return m_extentMinimum == kExtentUnsetMinimum && m_extentMaximum == kExtentUnsetMaximum;
    }
    bool GetAutoScale() const { return m_autoScale; }
    int GetBandOffset() const { return m_bandOffset; }
    void SetBandOffset(int offset) { m_bandOffset = offset; }
    bool GetRangeChanged() const { return m_rangeChanged; }
    void SetZeroLineEmphasis(bool emphasis) { m_zeroLineEmphasis = emphasis; }
    bool GetZeroLineEmphasis() const { return m_zeroLineEmphasis; }
    const QRect& GetGridRect() const { return m_gridRect; }
    void SetGridRect(const QRect& rect) { m_gridRect = rect; }
    const QRect& GetAxisRect() const { return m_axisRect; }
    void SetAxisRect(const QRect& rect) { m_axisRect = rect; }
    const QRect& GetTitleRect() const { return m_titleRect; }
    void SetTitleRect(const QRect& rect) { m_titleRect = rect; }
    const QFont& GetFont() const { return m_axisFont; }
    bool IsHorizontal() const { return m_position == AXIS_POS_TOP || m_position == AXIS_POS_BOTTOM; }
    bool IsVertical() const { return !IsHorizontal(); }

    // Stores the scale and checks the "Log" box for a logarithmic one.
    void SetType(int type);
    // Refuses (false) a logarithmic range that is not entirely above 0, a bound that is not a
    // number, and an empty range; notes a change of either bound even when the range is then
    // refused as empty.
    bool SetRange(double minimum, double maximum);
    // With auto scale on, the range follows the data extent at once and at every paint.
    void SetAutoScale(bool autoScale);
    void ApplyAutoScale();
    // The auto-scale value of the scale for one end (AXIS_AUTO_UPPER or AXIS_AUTO_LOWER).
    double CalcAutoValue(int type, int which) const;
    // The auto range of a scale whatever the current one; each maximum lies above its minimum.
    double GetLinAutoMinimum() const;
    double GetLinAutoMaximum() const;
    double GetLogAutoMinimum() const;
    double GetLogAutoMaximum() const;
    void SetFont(const QString& face, int height);

    // The pixel of a value along the axis rectangle. A value the scale cannot show (not a
    // number, or not above 0 on a logarithmic axis) gives the start pixel: the bottom of a
    // vertical axis, the left of a horizontal one. Pixels are held within ±1,000,000.
    int ValueToPixel(double value) const;
    double PixelToValue(int pixel) const;
    // The share of the axis between two values (0 on a logarithmic axis over a range that is not
    // entirely above 0).
    double GetSpanFraction(double a, double b) const;
    bool IsInRange(double value) const;
    // Whether [a, b] (a ≤ b) and the range share a point.
    bool Overlaps(double a, double b) const;

    // The thickness reserved for tick labels, in the axis font.
    int GetLabelBand(QPainter& dc) const;
    // The height of the title in the painter's current font.
    int GetTitleHeight(QPainter& dc) const;

    // The tick step that cuts the range into at most ten intervals of 1, 2 or 5 times a power of
    // ten; 0 for a range that is empty, reversed or not finite.
    static double CalcNiceStep(double minimum, double maximum);
    // A multiple of the step above the maximum, from which the ticks are found stepping down.
    static double CalcFirstTick(double minimum, double maximum);

    // The values that get a grid line, and the labels, as the drawing operations use them.
    std::vector<double> GridValues() const;
    std::vector<AxisLabel> Labels(QPainter& dc);

    // Draws the axis line and its arrow head with the painter's pen; clears the range-changed flag.
    void DrawAxisLine(QPainter& dc);
    // Draws the tick labels in the axis font, then the title, a few pixels clear of them. A
    // vertical logarithmic axis over a range not entirely above 0 turns itself linear here.
    void DrawLabels(QPainter& dc);
    // Draws the text rotated by the angle (degrees, counter-clockwise) in the axis face and height,
    // with a transparent background; options are AXIS_TEXT_CLIPPED and AXIS_TEXT_OPAQUE.
    void DrawTitleText(QPainter& dc, const QString& text, const QRect& rect, int angle, unsigned options);
    // Draws the dotted grid lines across the grid rectangle.
    void DrawGrid(QPainter& dc);
    // Moves the "Log" box to its place for this axis and gives it the axis font.
    void PlaceCheckBox(QCheckBox* checkBox) const;

    // The tick-label text: "0", plain numbers, "k", "M", "G" and "T" multiples, exponent form
    // below 0.001.
    static QString FormatLabel(double value);

private:
    // Takes a new range: its bounds and their logarithms.
    void StoreRange(double minimum, double maximum);

    // The axis fonts: the face at the pixel height, normal weight.
    static QFont MakeFont(const QString& face, int height);
    // The title rectangle, moved away from the tick numbers (left, or down for a bottom axis)
    // where a line of the title's font would not leave a few clear pixels before them.
    QRect TitleRectClearOfLabels(QPainter& dc) const;
    // The start pixel: the bottom of a vertical axis, the left of a horizontal one.
    int StartPixel() const;
    std::vector<double> LinearTickValues(bool includeMinimum) const;
    std::vector<double> HorizontalLogLabelValues() const;
    std::vector<double> VerticalLogLabelValues() const;

    QString m_title;
    QPointer<QCheckBox> m_checkBox;
    QFont m_axisFont;
    QString m_fontFace;
    int m_fontHeight = 13;
    QRect m_gridRect;
    QRect m_axisRect;
    QRect m_titleRect;
    int m_position = AXIS_POS_LEFT;
    int m_type = AXIS_TYPE_LIN;
    double m_defaultMinimum = 0;
    double m_defaultMaximum = 1;
    double m_minimum = 0;
    double m_maximum = 1;
    // The range's logarithms, kept with it: a logarithmic axis maps every point of every curve
    // through them.
    double m_logMinimum = -std::numeric_limits<double>::infinity();
    double m_logMaximum = 0;
    double m_extentMaximum = kExtentUnsetMaximum;
    double m_extentMinimum = kExtentUnsetMinimum;
    int m_bandOffset = 0;
    bool m_rangeChanged = false;
    bool m_autoScale = false;
    bool m_zeroLineEmphasis = false;
};

// The value as text: rounded to `decimals` places first unless that is -1; exponent form (when
// asked and the value is not a whole 32-bit number) with the exponent's "+" and leading zeros
// dropped (all of them for exponentDigits -1) and the exponent left out when it is 0; trim
// removes trailing zeros of the mantissa.
QString FormatNumber(double value, int exponentDigits, int decimals, bool exponentForm, bool trim);
