/*
 * Holds the range of one graph axis and maps between data values and pixels on it, linearly or by
 * logarithm. The range enters through the constructor, SetRange or ApplyAutoScale, and all three
 * end in StoreRange, whose cached logarithms the logarithmic mapping reads. Auto scale derives the
 * range from the data extent, so the extent has to be set before it runs, and the pixel mappings
 * need the axis rectangle. The static helpers at the end choose tick steps and write label texts
 * without touching that state.
 */
#include "graph/axes/KAxis.h"

#include "common/text/ZEMINumbers.h"
#include "graph/axes/RectEdges.h"
#include "platform/Fonts.h"

#include <QtWidgets/QCheckBox>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// The single-precision constants of the auto-scale rules: the result must match the ranges the
// system has always shown, which were computed with these values.
constexpr double kLogUpperFactor = 2.0999999046325684;  // 2.1f
constexpr double kLinUpperFactorNegative = 0.949999988079071;  // 0.95f
constexpr double kLinUpperFactorPositive = 1.0499999523162842;  // 1.05f
constexpr double kLinMargin = 0.05000000074505806;  // 0.05f

// Pixels are held here so that a huge value cannot overflow an int.
constexpr double kPixelLimit = 1000000.0;

int heldPixel(double pixel)
{
    // The clamp lets NaN through, and casting NaN to int is undefined, so callers must sort it out
    // first.
    return static_cast<int>(std::clamp(pixel, -kPixelLimit, kPixelLimit));
}

// The rounding factor 10^n of the linear auto scale for bounds strictly between -1 and 1. A
// collapsed extent has no order of magnitude of its own, so it counts as width 1 here.
double roundingFactor(double span, double bound)
{
    const double width = span == 0 ? 1.0 : std::fabs(span);
    // Width 0.6 and bound 0.2 both truncate to 0, so n is 1 and rounding goes to tenths. Width
    // 0.05 and bound 0.02 give 1 + 1 + 1 = 3, thousandths. A wide span turns n negative: width
    // 2000 and bound 0.5 give -2, hundreds.
    const int n = 1 - static_cast<int>(std::trunc(std::log10(width))) - static_cast<int>(std::trunc(std::log10(std::fabs(bound))));
    return static_cast<double>(std::pow(10.0f, static_cast<float>(n)));
}

// Zero is excluded because roundingFactor takes the logarithm of the bound.
bool isSmallNonZero(double value)
{
    return value != 0 && value > -1 && value < 1;
}

} // namespace

CKAxis::CKAxis(int position, int type, double minimum, double maximum, bool autoScale, const QString& title,
               QCheckBox* checkBox)
    : m_title(title)
    , m_checkBox(checkBox)
    , m_position(position)
    , m_type(type)
    , m_defaultMinimum(minimum)
    , m_defaultMaximum(maximum)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_autoScale(autoScale)
{
    // The initializer list sets the bounds only; this also fills their logarithms.
    StoreRange(minimum, maximum);
    SetFont(QLatin1String(platform::kPictureFontFamily), 13);
}

// The only place that changes the range after construction starts, so bounds and logarithms stay
// in step. A bound of 0 or below leaves a logarithm that is not finite, which the logarithmic
// mappings have to catch.
void CKAxis::StoreRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_logMinimum = std::log10(minimum);
    m_logMaximum = std::log10(maximum);
}

CKAxis::~CKAxis() = default;

// Does not test whether the range suits the type; ChangeAxisType does that before it calls here.
void CKAxis::SetType(int type)
{
    m_type = type;
    if (m_checkBox)
        m_checkBox->setChecked(type == AXIS_TYPE_LOG);
}

// Every refusal leaves the stored range as it was. The check for positive bounds uses the current
// type, so a change of type belongs before the new range. A minimum above the maximum is accepted.
bool CKAxis::SetRange(double minimum, double maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return false;
    if (m_type == AXIS_TYPE_LOG && (minimum <= 0 || maximum <= 0))
        return false;
    if (minimum != m_minimum || maximum != m_maximum)
        m_rangeChanged = true;
    // Equal bounds would leave the mappings a width of 0 to divide by.
    if (minimum == maximum)
        return false;
    StoreRange(minimum, maximum);
    return true;
}

void CKAxis::SetAutoScale(bool autoScale)
{
    m_autoScale = autoScale;
    if (autoScale)
        ApplyAutoScale();
}

void CKAxis::ApplyAutoScale()
{
    if (!m_autoScale)
        return;
    const double maximum = CalcAutoValue(m_type, AXIS_AUTO_UPPER);
    const double minimum = CalcAutoValue(m_type, AXIS_AUTO_LOWER);
    // The bounds come from separate rules and can cross: a horizontal linear axis over data from
    // -50 to -10 gets 0 and -9, and so shows 0 to 1.
    StoreRange(minimum, minimum >= maximum ? minimum + 1 : maximum);
}

// Answers one bound of the automatic range for the given type, which need not be the axis's own.
// An extent bound equal to its default is answered as that default, without any margin.
double CKAxis::CalcAutoValue(int type, int which) const
{
    double eMin = m_extentMinimum;
    double eMax = m_extentMaximum;
    // The span of the extent as stored; with no data the rules below answer the defaults before
    // the span is needed.
    const double span = eMax - eMin;
    // Putting the defaults in place of the extent makes the equality tests below succeed, so an
    // axis without data shows its default range.
    if (IsExtentUnset()) {
        eMin = m_defaultMinimum;
        eMax = m_defaultMaximum;
    }

    if (type == AXIS_TYPE_LOG) {
        if (which == AXIS_AUTO_LOWER) {
            if (eMin != m_defaultMinimum)
                return eMin * 0.5;
            // A logarithmic axis cannot start at 0, so a default of 0 becomes 0.001, and 1 for the
            // upper bound. With data from 2 to 300 the range is 1 to about 630.
            return m_defaultMinimum == 0 ? 0.001 : m_defaultMinimum;
        }
        if (eMax != m_defaultMaximum)
            return eMax * kLogUpperFactor;
        return m_defaultMaximum == 0 ? 1.0 : m_defaultMaximum;
    }

    if (type == AXIS_TYPE_LIN) {
        if (which == AXIS_AUTO_LOWER) {
            if (eMin == m_defaultMinimum)
                return m_defaultMinimum;
            if (IsHorizontal())
                return 0.0;
            // Rounding to whole numbers would swamp small bounds. An extent from 0.2 to 0.8 gives
            // the factor 10 and the range 0.1 to 0.9.
            if (isSmallNonZero(eMin)) {
                const double f = roundingFactor(span, eMin);
                return std::floor((eMin - kLinMargin * span) * f) / f;
            }
            // An extent from 10 to 100 has a margin of 4.5, so the lower bound is floor(5.5) = 5.
            return std::floor(eMin - kLinMargin * span);
        }
        if (eMax == m_defaultMaximum)
            return m_defaultMaximum;
        if (isSmallNonZero(eMax)) {
            const double f = roundingFactor(span, eMax);
            return std::ceil((eMax + kLinMargin * span) * f) / f;
        }
        // The margin here is a share of the bound itself, not of the span: 100 becomes 105. A
        // negative bound needs a factor below 1 to move up: -10 becomes -9.5, then -9.
        return std::ceil(eMax * (eMax < 0 ? kLinUpperFactorNegative : kLinUpperFactorPositive));
    }
    return 1.0;
}

double CKAxis::GetLinAutoMinimum() const
{
    return CalcAutoValue(AXIS_TYPE_LIN, AXIS_AUTO_LOWER);
}

// Repeats the rule of ApplyAutoScale for crossed bounds, so the answer matches the range auto
// scale would store for a linear axis.
double CKAxis::GetLinAutoMaximum() const
{
    const double lower = GetLinAutoMinimum();
    const double upper = CalcAutoValue(AXIS_TYPE_LIN, AXIS_AUTO_UPPER);
    return lower >= upper ? lower + 1 : upper;
}

double CKAxis::GetLogAutoMinimum() const
{
    return CalcAutoValue(AXIS_TYPE_LOG, AXIS_AUTO_LOWER);
}

double CKAxis::GetLogAutoMaximum() const
{
    const double lower = GetLogAutoMinimum();
    const double upper = CalcAutoValue(AXIS_TYPE_LOG, AXIS_AUTO_UPPER);
    return lower >= upper ? lower + 1 : upper;
}

void CKAxis::SetFont(const QString& face, int height)
{
    m_fontFace = face;
    m_fontHeight = height;
    m_axisFont = MakeFont(face, height);
}

QFont CKAxis::MakeFont(const QString& face, int height)
{
    QFont font(face);
    // A height of 0 asks for the default size; a negative one names the character height, which
    // a pixel size stands for as well.
    font.setPixelSize(height == 0 ? 13 : std::abs(height));
    font.setWeight(QFont::Normal);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The pixel of the range's start: the bottom edge of a vertical axis, the left edge of a
// horizontal one. ValueToPixel also falls back to it for values that have no place on the axis.
int CKAxis::StartPixel() const
{
    return IsVertical() ? gdi::bottomEdge(m_axisRect) : m_axisRect.x();
}

int CKAxis::ValueToPixel(double value) const
{
    if (m_type != AXIS_TYPE_LOG && m_type != AXIS_TYPE_LIN)
        return 0;
    if (std::isnan(value))
        return StartPixel();

    const bool vertical = IsVertical();
    const double start = StartPixel();
    const double length = vertical ? m_axisRect.height() : m_axisRect.width();
    double offset = 0;
    if (m_type == AXIS_TYPE_LIN) {
        // On a range of 0 to 10 over 200 pixels, 2.5 lies trunc(2.5 * 20) = 50 pixels from the
        // start.
        offset = std::trunc((value - m_minimum) * (length / std::fabs(m_maximum - m_minimum)));
        // 0 × ∞ over an empty range: no pixel stands for the value.
        if (std::isnan(offset))
            return StartPixel();
    } else {
        if (value <= 0)
            return StartPixel();
        // On a range of 1 to 1000 over 300 pixels, 10 is one decade of three, so 100 pixels from
        // the start.
        offset = std::trunc(length * (std::log10(value) - m_logMinimum) / (m_logMaximum - m_logMinimum));
        // A range not entirely above 0, or an empty one, has no logarithmic mapping.
        if (!std::isfinite(offset))
            return StartPixel();
    }
    // Pixel rows count downwards, so larger values on a vertical axis get smaller pixels.
    return heldPixel(vertical ? start - offset : start + offset);
}

double CKAxis::PixelToValue(int pixel) const
{
    const bool vertical = IsVertical();
    const double length = vertical ? m_axisRect.height() : m_axisRect.width();
    if (m_type == AXIS_TYPE_LIN) {
        // An axis rectangle without length maps every pixel to the start of the range.
        if (length == 0)
            return m_minimum;
        const double perPixel = std::fabs(m_maximum - m_minimum) / length;
        // Measured from the top edge, where the maximum lies.
        if (vertical)
            return m_maximum - perPixel * (pixel - m_axisRect.y());
        return perPixel * (pixel - m_axisRect.x()) + m_minimum;
    }
    if (m_type == AXIS_TYPE_LOG) {
        if (m_minimum <= 0 || m_maximum <= 0)
            return 0.0;
        if (length == 0)
            return m_minimum;
        const double decades = m_logMaximum - m_logMinimum;
        // The share of the length counted from the range's start; a third of the way along 1 to
        // 1000 gives 10^1 = 10.
        const double share = vertical ? (gdi::bottomEdge(m_axisRect) - pixel) / length : (pixel - m_axisRect.x()) / length;
        return std::pow(10.0, decades * share + m_logMinimum);
    }
    return 0.0;
}

// The distance of two values as a share of the axis length, whatever their order. On a logarithmic
// axis it counts decades: 1 and 10 on a range of 1 to 100 give 0.5.
double CKAxis::GetSpanFraction(double a, double b) const
{
    if (m_type == AXIS_TYPE_LOG) {
        if (m_minimum <= 0 || m_maximum <= 0)
            return 0.0;
        return std::fabs(std::log10(a) - std::log10(b)) / (m_logMaximum - m_logMinimum);
    }
    return std::fabs(a - b) / (m_maximum - m_minimum);
}

// Both ends belong to the range, and NaN is never inside. The bounds are sorted because SetRange
// accepts them reversed.
bool CKAxis::IsInRange(double value) const
{
    const double low = std::min(m_minimum, m_maximum);
    const double high = std::max(m_minimum, m_maximum);
    return value >= low && value <= high;
}

// Expects a not above b; an interval that only touches an end of the range counts as overlapping.
bool CKAxis::Overlaps(double a, double b) const
{
    const double low = std::min(m_minimum, m_maximum);
    const double high = std::max(m_minimum, m_maximum);
    return a <= high && b >= low;
}

double CKAxis::CalcNiceStep(double minimum, double maximum)
{
    const double span = maximum - minimum;
    // Written as a negation so that a NaN span is refused too; callers get 0 when there is no
    // usable step.
    if (!(span > 0) || !std::isfinite(span))
        return 0.0;
    const double unit = std::pow(10.0, std::floor(std::log10(span / 10)));
    // Takes the smallest multiple that cuts the span into at most ten steps. A span of 30 has unit
    // 1 and gives 30, 15, then 6 steps, so the step is 5; a span of 70 still needs 14 steps of 5
    // and falls through to 10.
    for (const double multiple : {1.0, 2.0, 5.0}) {
        if (span / (multiple * unit) <= 10)
            return multiple * unit;
    }
    return 10 * unit;
}

double CKAxis::CalcFirstTick(double minimum, double maximum)
{
    const double x = maximum;
    const double width = std::fabs(maximum - minimum);
    const double d = width == 0 ? 0.0 : std::log10(width);
    const double n = std::ceil(std::fabs(d)) - std::fabs(d) > 0.5 ? std::floor(d) : std::ceil(d);
    const double e = x != 0 ? std::trunc(std::log10(std::fabs(x))) : 0.0;
    // When both exponents are negative the width decides, so a narrow range near 0 gets a fine
    // power of ten.
    const double p = (e < 0 && n < 0) ? n : std::max(e, n);
    const double f = std::pow(10.0, p);
    // The next multiple of f strictly above the magnitude of the maximum: 0 to 87 gives f = 100
    // and 100, while 0 to 20 gives f = 10 and 30, not 20.
    return (std::trunc(std::fabs(x) / f) + 1) * f;
}

QString CKAxis::FormatLabel(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    const double a = std::fabs(value);
    if (std::log10(a) < -3)
        return FormatNumber(value, -1, -1, true, true);
    if (a < 5)
        return FormatNumber(value, -1, -1, false, true);

    struct Multiple
    {
        double lower;
        double upper;
        const char* suffix;
    };
    static constexpr Multiple multiples[] = {
        {1e3, 1e6, " k"},
        {1e6, 1e9, " M"},
        {1e9, 1e12, " G"},
        {1e12, INFINITY, " T"},
    };
    double shown = a;
    const char* suffix = "";
    // Magnitudes from 5 to below 1000 match no entry and keep the empty suffix; 2500 is shown as
    // 2.5 with " k". The sign is put back afterwards because the search works on the magnitude.
    for (const Multiple& multiple : multiples) {
        if (a >= multiple.lower && a < multiple.upper) {
            shown = a / multiple.lower;
            suffix = multiple.suffix;
            break;
        }
    }
    char text[kNumberGChars];
    const char* end = WriteNumberG(text, shown);
    QString result = QString::fromLatin1(text, end - text) + QLatin1String(suffix);
    if (value < 0)
        result.prepend(u'-');
    return result;
}

QString FormatNumber(double value, int exponentDigits, int decimals, bool exponentForm, bool trim)
{
    // Rounding goes through the text of the value with that many decimals, read back by the
    // system's number reader, so that the shown digits are those of the rounded text.
    if (decimals >= 0) {
        // The largest double has 309 digits before the point; the 16 extra characters leave room
        // for the sign and the point, so the conversion always fits.
        std::string text(std::numeric_limits<double>::max_exponent10 + decimals + 16, '\0');
        const auto written =
            std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
        text.resize(written.ptr - text.data());
        value = strToFloat(QString::fromLatin1(text));
    }
    // The value is already rounded, so no fixed number of decimals is passed on.
    return ZEMIFormatValue2(value, exponentDigits, -1, exponentForm, trim, false, u'.');
}
