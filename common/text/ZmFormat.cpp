/*
 * Turns a double into display text by working on its decimal digits. ZmFormatValue splits off the
 * sign, rounds the magnitude into a Decimal, lets the fixed styles round that again to their
 * decimals, hands it to one of the text builders and then puts the sign or the currency form
 * around the result. The builders therefore see magnitudes only, and digitAt gives back the
 * trailing zeros that a Decimal drops. The printf and "%s" functions at the end are independent of
 * this.
 */
#include "common/text/ZmFormat.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <string>

namespace {

// A magnitude as its significant digits (no trailing zeros) and the number of digits before the
// point: 0.d1d2d3... x 10^exponent. Zero has no digits.
struct Decimal
{
    std::string digits;
    int exponent = 0;

    bool isZero() const { return digits.empty(); }
};

// Rounds by way of the scientific form, which already separates digits and power. With precision
// 6, 1234.5678 gives 1.23457e+03, so the digits are 123457 and the exponent is 4.
Decimal significant(double magnitude, int precision)
{
    Decimal result;
    if (magnitude == 0.0)
        return result;
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                   precision - 1).ptr;
    const char* e = std::find(buffer, end, 'e');
    for (const char* c = buffer; c != e; ++c) {
        if (*c != '.')
            result.digits.push_back(*c);
    }
    int power = 0;
    // from_chars accepts a minus but no plus sign, so a plus is stepped over.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, power);
    result.exponent = power + 1;
    result.digits.erase(result.digits.find_last_not_of('0') + 1);
    return result;
}

void roundToDecimals(Decimal& value, int decimals)
{
    // The number of leading digits that survive; negative when the value begins beyond the first
    // place after the last decimal, too small to round up.
    const int keep = value.exponent + decimals;
    if (value.isZero() || keep >= static_cast<int>(value.digits.size()))
        return;
    if (keep < 0) {
        value = Decimal();
        return;
    }
    const bool up = value.digits[static_cast<size_t>(keep)] >= '5';
    value.digits.resize(static_cast<size_t>(keep));
    if (up) {
        // The carry runs left over nines. If it passes the first digit, as in 9.996 to two
        // decimals, a new 1 goes in front and the exponent grows from 1 to 2, giving 10.00. With
        // keep at 0 the same branch turns 0.006 into 0.01.
        int i = keep - 1;
        for (; i >= 0 && value.digits[static_cast<size_t>(i)] == '9'; --i)
            value.digits[static_cast<size_t>(i)] = '0';
        if (i >= 0) {
            ++value.digits[static_cast<size_t>(i)];
        } else {
            value.digits.insert(value.digits.begin(), '1');
            ++value.exponent;
        }
    }
    value.digits.erase(value.digits.find_last_not_of('0') + 1);
}

// The digit at a place counted from the first significant one; zeros outside the digits.
char digitAt(const Decimal& value, int place)
{
    return place >= 0 && place < static_cast<int>(value.digits.size()) ? value.digits[static_cast<size_t>(place)]
                                                                       : '0';
}

std::string exponentText(int power, int leastDigits)
{
    std::string digits = std::to_string(power < 0 ? -power : power);
    if (static_cast<int>(digits.size()) < leastDigits)
        digits.insert(0, static_cast<size_t>(leastDigits) - digits.size(), '0');
    return digits;
}

std::string general(const Decimal& value, int precision)
{
    if (value.isZero())
        return "0";
    // With precision 3, 1200 has exponent 4 and becomes 1.2e3; with precision 4 it stays 1200. At
    // the small end 0.0001 has exponent -3 and stays, while 0.00001 becomes 1e-5.
    if (value.exponent > precision || value.exponent < -3) {
        std::string text(1, value.digits[0]);
        if (value.digits.size() > 1)
            text += '.' + value.digits.substr(1);
        const int power = value.exponent - 1;
        return text + 'e' + (power < 0 ? "-" : "") + exponentText(power, 0);
    }
    if (value.exponent <= 0)
        return "0." + std::string(static_cast<size_t>(-value.exponent), '0') + value.digits;
    std::string text;
    for (int place = 0; place < value.exponent; ++place)
        text += digitAt(value, place);
    if (static_cast<int>(value.digits.size()) > value.exponent)
        text += '.' + value.digits.substr(static_cast<size_t>(value.exponent));
    return text;
}

std::string exponential(const Decimal& value, int precision, int digits)
{
    std::string text(1, value.isZero() ? '0' : value.digits[0]);
    text += '.';
    for (int place = 1; place < precision; ++place)
        text += digitAt(value, place);
    const int power = value.isZero() ? 0 : value.exponent - 1;
    // A count outside 0 to 3 means no padding; it is not clamped.
    const int leastDigits = digits >= 0 && digits <= 3 ? digits : 0;
    return text + 'e' + (power < 0 ? '-' : '+') + exponentText(power, leastDigits);
}

// The integer digits and the decimals of a value already rounded to them.
std::string fixed(const Decimal& value, int decimals, const QString& groupSeparator)
{
    std::string integer;
    for (int place = 0; place < value.exponent; ++place)
        integer += digitAt(value, place);
    if (integer.empty())
        integer = "0";
    if (!groupSeparator.isEmpty()) {
        const std::string separator = groupSeparator.toStdString();
        // Going from the right keeps the positions still to come valid, and stopping above 0 keeps
        // a separator from the front of 123.
        for (int at = static_cast<int>(integer.size()) - 3; at > 0; at -= 3)
            integer.insert(static_cast<size_t>(at), separator);
    }
    if (decimals <= 0)
        return integer;
    integer += '.';
    // Below 0.1 the places start negative and digitAt supplies the zeros: 0.05 has exponent -1, so
    // places -1 and 0 give "05".
    for (int place = 0; place < decimals; ++place)
        integer += digitAt(value, value.exponent + place);
    return integer;
}

// The locale's currency form of a positive or negative amount, with the amount's text in place
// of the locale's own number.
QString asCurrency(const QLocale& locale, const QString& amount, bool negative)
{
    // Formatting 1 without decimals leaves one known digit to swap out. In US English -1 gives
    // ($1), which becomes ($1,234.50). The form brings the sign, so the amount must have none.
    const QString form = locale.toCurrencyString(negative ? -1.0 : 1.0, QString(), 0);
    const QString one = locale.toString(1);
    const qsizetype at = form.indexOf(one);
    if (at < 0)
        return (negative ? QStringLiteral("-") : QString()) + amount;
    return form.left(at) + amount + form.mid(at + one.size());
}

} // namespace

QString ZmFormatValue(double value, int style, int precision, int digits)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    const bool negative = value < 0.0;
    if (std::isinf(value))
        return negative ? QStringLiteral("-inf") : QStringLiteral("inf");

    // The lower bound gives exponential() a digit after its point; the upper one keeps the text
    // within the buffer of significant().
    precision = std::clamp(precision, 2, 18);
    Decimal decimal = significant(std::fabs(value), precision);
    std::string text;
    switch (style) {
    case 1:
        text = exponential(decimal, precision, digits);
        break;
    case 2:
    case 3:
    case 4: {
        const int decimals = std::clamp(digits, 0, 18);
        roundToDecimals(decimal, decimals);
        // Fixed digits beyond precision would be mere filler: 12345.6 with precision 4 becomes
        // 1.235e4, not 12350.00. Style 4 still puts this text into the currency form.
        if (decimal.exponent > precision) {
            text = general(decimal, precision);
            break;
        }
        QString separator;
        if (style != 2) {
            // A full stop between groups would read as the decimal point.
            separator = QLocale().groupSeparator();
            if (separator == QLatin1String("."))
                separator.clear();
        }
        text = fixed(decimal, decimals, separator);
        break;
    }
    default:
        text = general(decimal, precision);
        break;
    }

    const QString number = QString::fromStdString(text);
    if (style == 4)
        return asCurrency(QLocale(), number, negative).toLower();
    return negative ? QLatin1Char('-') + number : number;
}

void ZmFormatCleanup()
{
}

QString ZmFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    QString text = QString::vasprintf(format, arguments);
    va_end(arguments);
    return text;
}

void ZmFormat(QString* out, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    QString text = QString::vasprintf(format, arguments);
    va_end(arguments);
    // The text is complete before *out changes, so an argument may point into the old *out. A null
    // out drops the text.
    if (out != nullptr)
        *out = text;
}

QString ZmFormatTexts(QString format, std::initializer_list<QString> texts)
{
    qsizetype from = 0;
    for (const QString& text : texts) {
        const qsizetype at = format.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        format.replace(at, 2, text);
        // The search goes on behind the inserted text, so neither a marker inside it nor one
        // formed by its last % and a following s is replaced.
        from = at + text.size();
    }
    return format;
}
