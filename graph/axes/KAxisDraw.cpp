// The drawing half of CKAxis: tick values, labels, the axis line, the title, the grid and the
// place of the "Log" box.
#include "graph/axes/KAxis.h"
#include "graph/axes/RectEdges.h"
#include "graph/paint/GdiPaint.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>

#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kGridColour = RGB(120, 120, 120);

// The clear pixels kept between an axis title and the tick numbers beside it.
constexpr int kTitleGap = 3;
// How far below the axis line the numbers of a horizontal axis start.
constexpr int kHorizontalLabelOffset = 6;

// More tick values above the maximum than this are skipped in one jump: the first tick can lie
// far above a range that is narrow for its magnitude, and stepping down to it one step at a
// time would take millions of steps.
constexpr double kStepsWorthWalking = 1000;

// Draws the line as a move-to/line-to pair does: its end point is left unpainted. The lines of
// an axis run along rows or columns only.
void lineToExcludingEnd(QPainter& dc, QPoint from, QPoint to)
{
    if (from == to)
        return;
    const QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
    const QPoint last = to - step;
    if (last == from)
        dc.drawPoint(from);
    else
        dc.drawLine(from, last);
}

// The dotted pen of grid lines: three pixels on, three off.
QPen dottedPen()
{
    QPen pen = gdi::pen(kGridColour, 1, Qt::CustomDashLine);
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern({3, 3});
    return pen;
}

// A value within 5 % of a step from zero is zero; the residue of repeated subtraction would
// otherwise be labelled "1.4e-17".
double snappedToZero(double value, double step)
{
    if (value < 0 && value > -step && value > -0.05 * step)
        return 0.0;
    if (value > 0 && value < step && value < 0.05 * step)
        return 0.0;
    return value;
}

// The decades of a logarithmic range as powers of ten: floor(log10 minimum) to
// ceil(log10 maximum), or 10^0 to 3 when the range is not entirely above 0.
struct Decades
{
    double start = 1;
    double end = 3;
    int first = 0;
    int last = 0;
    bool valid = false;
    // The end is exactly ten or a hundred times the start.
    bool oneDecade() const { return valid && last - first == 1; }
    bool twoDecades() const { return valid && last - first == 2; }
};

Decades decadesOf(double minimum, double maximum)
{
    Decades decades;
    if (!(minimum > 0) || !(maximum > 0) || !std::isfinite(minimum) || !std::isfinite(maximum))
        return decades;
    decades.first = static_cast<int>(std::floor(std::log10(minimum)));
    decades.last = static_cast<int>(std::ceil(std::log10(maximum)));
    decades.start = std::pow(10.0, decades.first);
    decades.end = std::pow(10.0, decades.last);
    decades.valid = true;
    return decades;
}

// The powers of ten from the start to the end of the decades, both included; for a range not
// entirely above 0 the one decade of 1.
std::vector<double> decadeValues(const Decades& decades)
{
    std::vector<double> values;
    if (!decades.valid) {
        values.push_back(1.0);
        return values;
    }
    for (int exponent = decades.first; exponent <= decades.last; ++exponent)
        values.push_back(std::pow(10.0, exponent));
    return values;
}

void appendOnce(std::vector<double>& values, double value)
{
    for (const double known : values) {
        if (known == value)
            return;
    }
    values.push_back(value);
}

} // namespace

int CKAxis::GetLabelBand(QPainter& dc) const
{
    const QFontMetrics metrics(m_axisFont, dc.device());
    if (IsVertical())
        return metrics.horizontalAdvance(QStringLiteral("1000000")) + 6;
    return 2 * metrics.height() + 6;
}

int CKAxis::GetTitleHeight(QPainter& dc) const
{
    return QFontMetrics(dc.font(), dc.device()).height();
}

std::vector<double> CKAxis::LinearTickValues(bool includeMinimum) const
{
    std::vector<double> values;
    const double step = CalcNiceStep(m_minimum, m_maximum);
    if (step == 0)
        return values;
    double value = CalcFirstTick(m_minimum, m_maximum);
    const double stepsAbove = std::floor((value - m_maximum) / step);
    if (stepsAbove > kStepsWorthWalking)
        value -= stepsAbove * step;

    // Every value is snapped as soon as it is computed, so that a residue just below a minimum of
    // 0 still counts as 0. Both orientations snap: a horizontal linear axis starts at 0 whenever
    // it auto-scales, and without the snap its origin would read "1.38778e-16" or lose its label.
    value = snappedToZero(value, step);
    while (includeMinimum ? value >= m_minimum : value > m_minimum) {
        if (IsInRange(value))
            values.push_back(value);
        const double next = snappedToZero(value - step, step);
        // A step below the resolution of the values makes no progress.
        if (!(next < value))
            break;
        value = next;
    }
    return values;
}

std::vector<double> CKAxis::GridValues() const
{
    std::vector<double> candidates;
    if (m_type == AXIS_TYPE_LIN) {
        candidates = LinearTickValues(false);
    } else if (m_type == AXIS_TYPE_LOG) {
        const Decades decades = decadesOf(m_minimum, m_maximum);
        for (const double decade : decadeValues(decades)) {
            if (!(decade < decades.end))
                break;
            for (int multiple = 1; multiple <= 10; ++multiple) {
                const double value = multiple * decade;
                if (IsInRange(value))
                    candidates.push_back(value);
            }
        }
    }

    std::vector<double> values;
    const int startPixel = ValueToPixel(m_minimum);
    for (const double value : candidates) {
        if (value != m_minimum && ValueToPixel(value) != startPixel)
            values.push_back(value);
    }
    return values;
}

std::vector<double> CKAxis::HorizontalLogLabelValues() const
{
    std::vector<double> values;
    const Decades decades = decadesOf(m_minimum, m_maximum);
    for (const double decade : decadeValues(decades)) {
        if (!decades.oneDecade() && !IsInRange(decade))
            continue;
        if (IsInRange(decade))
            appendOnce(values, decade);
        if (decades.oneDecade() || decades.twoDecades()) {
            for (int multiple = 1; multiple <= 10; ++multiple) {
                const double value = multiple * decade;
                if (IsInRange(value))
                    appendOnce(values, value);
            }
        }
    }
    return values;
}

std::vector<double> CKAxis::VerticalLogLabelValues() const
{
    std::vector<double> values;
    const Decades decades = decadesOf(m_minimum, m_maximum);
    std::vector<double> downwards = decadeValues(decades);
    if (!decades.valid)
        downwards = {3.0};  // the decade loop runs from the end 3 down while at or above 1
    else
        std::reverse(downwards.begin(), downwards.end());

    for (const double decade : downwards) {
        if (!decades.oneDecade() && !IsInRange(decade))
            continue;
        if (IsInRange(decade))
            appendOnce(values, decade);
        if (decades.oneDecade() || decades.twoDecades()) {
            const double tenth = decade / 10;
            for (int k = 0;; ++k) {
                const double value = decade - k * tenth;
                if (!(value > tenth))
                    break;
                if (IsInRange(value))
                    appendOnce(values, value);
            }
        }
    }
    return values;
}

std::vector<AxisLabel> CKAxis::Labels(QPainter& dc)
{
    std::vector<double> values;
    if (m_type == AXIS_TYPE_LIN) {
        values = LinearTickValues(true);
    } else if (m_type == AXIS_TYPE_LOG) {
        if (IsHorizontal()) {
            values = HorizontalLogLabelValues();
        } else {
            values = VerticalLogLabelValues();
            // A logarithmic scale cannot show this range: the axis turns linear, and the labels
            // go where the linear scale puts them.
            if (!(m_minimum > 0) || !(m_maximum > 0))
                SetType(AXIS_TYPE_LIN);
        }
    }

    const QFontMetrics metrics(m_axisFont, dc.device());
    std::vector<AxisLabel> labels;
    labels.reserve(values.size());
    for (const double value : values) {
        AxisLabel label;
        label.value = value;
        label.text = FormatLabel(value);
        const int pixel = ValueToPixel(value);
        if (IsHorizontal())
            label.topLeft =
                QPoint(pixel - metrics.horizontalAdvance(label.text) / 2, m_axisRect.y() + kHorizontalLabelOffset);
        else
            label.topLeft = QPoint(m_axisRect.x(), pixel - metrics.height() / 2);
        labels.push_back(label);
    }
    return labels;
}

void CKAxis::DrawAxisLine(QPainter& dc)
{
    const QRect& a = m_axisRect;
    if (m_position == AXIS_POS_LEFT) {
        const int x = gdi::rightEdge(a) - 3;
        lineToExcludingEnd(dc, QPoint(x, a.y()), QPoint(x, gdi::bottomEdge(a)));
        for (int k = 0; k <= 5; ++k) {
            const int y = a.y() - 6 + k;
            lineToExcludingEnd(dc, QPoint(x - k, y), QPoint(x + k, y));
        }
    } else if (m_position == AXIS_POS_BOTTOM) {
        const int right = gdi::rightEdge(a);
        lineToExcludingEnd(dc, QPoint(a.x(), a.y()), QPoint(right, a.y()));
        for (int k = 0; k <= 5; ++k)
            lineToExcludingEnd(dc, QPoint(right + k, a.y() - 6 + k), QPoint(right + k, a.y() + 6 - k));
    }
    m_rangeChanged = false;
}

void CKAxis::DrawLabels(QPainter& dc)
{
    dc.save();
    dc.setFont(m_axisFont);
    const QFontMetrics metrics(m_axisFont, dc.device());
    for (const AxisLabel& label : Labels(dc))
        dc.drawText(label.topLeft + QPoint(0, metrics.ascent()), label.text);
    dc.restore();

    DrawTitleText(dc, m_title, TitleRectClearOfLabels(dc), IsHorizontal() ? 0 : 90, 0);
}

QRect CKAxis::TitleRectClearOfLabels(QPainter& dc) const
{
    // The title's band is as wide as a line of the painter's font, which need not be the font the
    // title is drawn in; and the numbers start right where the band ends. The title moves away
    // from the numbers until a line of its own font leaves a gap before them.
    const int titleLine = QFontMetrics(MakeFont(m_fontFace, m_fontHeight), dc.device()).height();
    const int labelLine = QFontMetrics(m_axisFont, dc.device()).height();
    if (m_position == AXIS_POS_LEFT) {
        // Drawn turned, the title's line runs from the band's left edge to the right; the numbers
        // start at the axis rectangle's left edge.
        const int overlap = m_titleRect.x() + titleLine + kTitleGap - m_axisRect.x();
        return overlap > 0 ? m_titleRect.translated(-overlap, 0) : m_titleRect;
    }
    if (m_position == AXIS_POS_BOTTOM) {
        // The title's top edge is the band's bottom edge; the numbers' line lies above it.
        const int numbersBottom = m_axisRect.y() + kHorizontalLabelOffset + labelLine;
        const int overlap = numbersBottom + kTitleGap - gdi::bottomEdge(m_titleRect);
        return overlap > 0 ? m_titleRect.translated(0, overlap) : m_titleRect;
    }
    return m_titleRect;
}

void CKAxis::DrawTitleText(QPainter& dc, const QString& text, const QRect& rect, int angle, unsigned options)
{
    const QFont font = MakeFont(m_fontFace, m_fontHeight);
    const QFontMetrics metrics(font, dc.device());
    const int cx = metrics.horizontalAdvance(text);
    const int cy = metrics.height();
    const int hx = cx / 2;
    const int hy = cy / 2;

    int x = 0;
    int y = 0;
    if (m_position == AXIS_POS_LEFT) {
        // Rotated by 90° the text reads upwards from (x, y), centred on the band.
        x = rect.x();
        y = rect.y() + rect.height() / 2 + hx;
    } else if (m_position == AXIS_POS_BOTTOM) {
        x = rect.x() + (rect.width() - cx) / 2;
        y = gdi::bottomEdge(rect);
    } else {
        const double radians = angle * M_PI / 180.0;
        x = static_cast<int>(std::trunc(hx * std::cos(radians) - hy * std::sin(radians)));
        y = static_cast<int>(std::trunc(hx * std::sin(radians) + hy * std::cos(radians)));
    }

    dc.save();
    if (options & AXIS_TEXT_OPAQUE)
        dc.fillRect(rect, dc.background());
    if (options & AXIS_TEXT_CLIPPED)
        dc.setClipRect(rect, Qt::IntersectClip);
    dc.setBackgroundMode(Qt::TransparentMode);
    dc.setFont(font);
    dc.translate(x, y);
    // The system turns text counter-clockwise; the painter turns clockwise.
    dc.rotate(-angle);
    dc.drawText(QPoint(0, metrics.ascent()), text);
    dc.restore();
}

void CKAxis::DrawGrid(QPainter& dc)
{
    const QPen dotted = dottedPen();
    const bool linearVertical = m_type == AXIS_TYPE_LIN && IsVertical();
    const QPen zero = m_zeroLineEmphasis ? gdi::pen(kGridColour, 2) : dotted;

    dc.save();
    for (const double value : GridValues()) {
        dc.setPen(linearVertical && value == 0 ? zero : dotted);
        const int pixel = ValueToPixel(value);
        if (IsHorizontal()) {
            lineToExcludingEnd(dc, QPoint(pixel, m_gridRect.y()), QPoint(pixel, m_axisRect.y()));
        } else {
            const int from = gdi::rightEdge(m_axisRect) - (m_type == AXIS_TYPE_LIN ? 3 : 0);
            lineToExcludingEnd(dc, QPoint(from, pixel), QPoint(gdi::rightEdge(m_gridRect), pixel));
        }
    }
    dc.restore();
}

void CKAxis::PlaceCheckBox(QCheckBox* checkBox) const
{
    if (!checkBox)
        return;
    QSize size = checkBox->size();
    if (size.isEmpty()) {
        size = QSize(50, 20);
        checkBox->resize(size);
    }
    checkBox->setFont(m_axisFont);
    if (IsVertical())
        checkBox->move(0, 0);
    else
        checkBox->move(gdi::rightEdge(m_axisRect) - size.width(), gdi::bottomEdge(m_axisRect) - 10);
}
