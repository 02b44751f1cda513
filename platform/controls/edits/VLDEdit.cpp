/*
 * Restricts line edits through behaviour objects that serve as their Qt validators. Each concrete
 * field owns its behaviour and installs it in its constructor; from then on typed and pasted text
 * goes through validate, and the field's GetText and SetText go through the behaviour. The numeric
 * behaviour turns its digit and sign rules into one pattern, rebuilt whenever a rule changes,
 * while the date behaviour checks the shape first and the calendar second. Losing the focus gives
 * the behaviour a last chance to correct the text.
 */
#include "platform/controls/edits/VLDEdit.h"

#include "platform/NumberText.h"

#include <QtCore/QDate>

#include <algorithm>
#include <cmath>
#include <limits>

// ---- CVLDEdit::Behavior ----

CVLDEdit::Behavior::Behavior(CVLDEdit& edit)
    : m_edit(edit)
{
}

void CVLDEdit::Behavior::AddBehaviorFlags(unsigned flags)
{
    m_flags |= flags;
}

void CVLDEdit::Behavior::RemoveBehaviorFlags(unsigned flags)
{
    m_flags &= ~flags;
}

unsigned CVLDEdit::Behavior::GetBehaviorFlags() const
{
    return m_flags;
}

QString CVLDEdit::Behavior::GetText() const
{
    return m_edit.text();
}

bool CVLDEdit::Behavior::SetText(const QString& text)
{
    QString candidate = text;
    int pos = static_cast<int>(candidate.size());
    // Only Invalid is refused. Unfinished text such as "" or "-" in a numeric field is
    // Intermediate and goes in.
    if (validate(candidate, pos) == Invalid)
        return false;
    m_edit.setText(candidate);
    return true;
}

void CVLDEdit::Behavior::recheckText()
{
    QString current = m_edit.text();
    int pos = static_cast<int>(current.size());
    if (validate(current, pos) == Invalid)
        m_edit.clear();
}

// ---- CVLDEdit ----

CVLDEdit::CVLDEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

CVLDEdit::~CVLDEdit() = default;

// Must run after the behaviour member is constructed, hence from the derived constructor's body.
// That member is destroyed before this base class, and the QPointer then turns null, so later
// calls here do not reach a dead behaviour.
void CVLDEdit::installBehavior(Behavior& behavior)
{
    m_behavior = &behavior;
    setValidator(&behavior);
}

QString CVLDEdit::GetText() const
{
    return m_behavior ? m_behavior->GetText() : text();
}

bool CVLDEdit::SetText(const QString& text)
{
    if (!m_behavior) {
        setText(text);
        return true;
    }
    return m_behavior->SetText(text);
}

CVLDEdit::NumericBehavior* CVLDEdit::GetNumericBehavior()
{
    return nullptr;
}

void CVLDEdit::focusOutEvent(QFocusEvent* event)
{
    // Comes before the base handler, which may emit editingFinished; its listeners then read the
    // corrected value.
    if (m_behavior)
        m_behavior->OnLeave();
    QLineEdit::focusOutEvent(event);
}

// ---- CVLDEdit::NumericBehavior ----

CVLDEdit::NumericBehavior::NumericBehavior(CVLDEdit& edit, int maxWholeDigits, int maxDecimalPlaces)
    : Behavior(edit)
    , m_wholeDigits(qMax(0, maxWholeDigits))
    , m_decimalPlaces(qMax(0, maxDecimalPlaces))
{
    rebuildPattern();
}

// Three whole digits, two decimals and negatives allowed give ^-?\d{0,3}(?:[.,]\d{0,2})?$, which
// takes "-12,5" but refuses "1234" and "1.234". Every part is optional so that a number can be
// typed one character at a time.
void CVLDEdit::NumericBehavior::rebuildPattern()
{
    QString pattern = QStringLiteral("^");
    if (m_negativeAllowed)
        pattern += QStringLiteral("-?");
    pattern += QStringLiteral("\\d{0,%1}").arg(m_wholeDigits);
    if (m_decimalPlaces > 0)
        pattern += QStringLiteral("(?:[.,]\\d{0,%1})?").arg(m_decimalPlaces);
    pattern += QStringLiteral("$");
    m_pattern.setPattern(pattern);
    recheckText();
}

void CVLDEdit::NumericBehavior::SetMaxWholeDigits(int digits)
{
    m_wholeDigits = qMax(0, digits);
    rebuildPattern();
}

int CVLDEdit::NumericBehavior::GetMaxWholeDigits() const
{
    return m_wholeDigits;
}

void CVLDEdit::NumericBehavior::SetMaxDecimalPlaces(int places)
{
    m_decimalPlaces = qMax(0, places);
    rebuildPattern();
}

int CVLDEdit::NumericBehavior::GetMaxDecimalPlaces() const
{
    return m_decimalPlaces;
}

bool CVLDEdit::NumericBehavior::SetMask(const QString& mask)
{
    static const QRegularExpression shape(QStringLiteral("^#*(?:\\.#*)?$"));
    if (mask.isEmpty() || !shape.match(mask).hasMatch())
        return false;
    const qsizetype point = mask.indexOf(QLatin1Char('.'));
    // For "###.##" the point is at 3, which gives three whole digits and 6 - 3 - 1 = 2 decimals.
    m_wholeDigits = static_cast<int>(point < 0 ? mask.size() : point);
    m_decimalPlaces = static_cast<int>(point < 0 ? 0 : mask.size() - point - 1);
    rebuildPattern();
    return true;
}

void CVLDEdit::NumericBehavior::AllowNegative(bool allow)
{
    m_negativeAllowed = allow;
    rebuildPattern();
}

bool CVLDEdit::NumericBehavior::IsNegativeAllowed() const
{
    return m_negativeAllowed;
}

void CVLDEdit::NumericBehavior::SetRange(double minimum, double maximum)
{
    // Bounds given in reverse are swapped. The present text is not checked against them; the range
    // acts only in OnLeave, and only with LeaveBringsIntoRange set.
    m_hasRange = true;
    m_minimum = qMin(minimum, maximum);
    m_maximum = qMax(minimum, maximum);
}

bool CVLDEdit::NumericBehavior::HasRange() const
{
    return m_hasRange;
}

double CVLDEdit::NumericBehavior::GetRangeMinimum() const
{
    return m_minimum;
}

double CVLDEdit::NumericBehavior::GetRangeMaximum() const
{
    return m_maximum;
}

double CVLDEdit::NumericBehavior::GetDouble() const
{
    return platform::readLeadingNumber(edit().text());
}

namespace {

// The value as fixed-point text with the given decimals, independent of the locale.
QString fixedText(double value, int decimals, bool trimZeros)
{
    QString text = QString::number(value, 'f', decimals);
    // Without a point the zeros belong to the whole number: trimming "100" would leave "1".
    if (trimZeros && text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative value can round to zero and keep its sign: -0.001 with two decimals becomes
    // "-0.00", is trimmed to "-0" and ends as "0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

} // namespace

bool CVLDEdit::NumericBehavior::SetDouble(double value, bool trimZeros)
{
    if (!std::isfinite(value))
        return false;
    // Rounding comes before the digit check, so 99.996 in a field of two whole digits and two
    // decimals becomes "100" and is refused. The range is not consulted.
    return SetText(fixedText(value, m_decimalPlaces, trimZeros));
}

int CVLDEdit::NumericBehavior::GetInt() const
{
    // Cuts toward zero, so -2.7 gives -2. The limits are tested before the cast because converting
    // a double that int cannot hold is undefined behaviour.
    const double whole = std::trunc(GetDouble());
    if (whole >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (whole <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}

bool CVLDEdit::NumericBehavior::SetInt(int value)
{
    return SetText(QString::number(value));
}

QValidator::State CVLDEdit::NumericBehavior::validate(QString& input, int&) const
{
    if (!m_pattern.match(input).hasMatch())
        return Invalid;
    // Text without a digit, such as "", "-" or ".", fits the pattern but is no number yet, so it
    // is Intermediate and typing can go on.
    const bool hasDigit = std::any_of(input.cbegin(), input.cend(), [](QChar c) { return c.isDigit(); });
    return hasDigit ? Acceptable : Intermediate;
}

void CVLDEdit::NumericBehavior::OnLeave()
{
    if (!m_hasRange || !(GetBehaviorFlags() & LeaveBringsIntoRange))
        return;
    const double value = GetDouble();
    // Empty text is tested on its own because it reads as 0, which may lie inside the range: with
    // -5 to 5 an empty field becomes -5. Bounds go in through SetDouble, so they must fit the
    // digit and sign rules to take effect.
    if (edit().text().isEmpty() || value < m_minimum)
        SetDouble(m_minimum);
    else if (value > m_maximum)
        SetDouble(m_maximum);
}

// ---- CVLDEdit::DateBehavior ----

namespace {

const QString dateFormat = QStringLiteral("yyyy-MM-dd");

// Gives an invalid QDate for anything but a real date of full length, so isValid is the one test
// its callers need.
QDate dateOf(const QString& text)
{
    if (text.size() != dateFormat.size())
        return {};
    return QDate::fromString(text, dateFormat);
}

} // namespace

CVLDEdit::DateBehavior::DateBehavior(CVLDEdit& edit)
    : Behavior(edit)
{
}

QString CVLDEdit::DateBehavior::GetText() const
{
    const QString text = edit().text();
    return dateOf(text).isValid() ? text : QString();
}

bool CVLDEdit::DateBehavior::SetText(const QString& text)
{
    if (!dateOf(text).isValid()) {
        edit().clear();
        return false;
    }
    edit().setText(text);
    return true;
}

bool CVLDEdit::DateBehavior::SetDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    // QDate also holds years before 1 and after 9999, which the four-digit year of the format
    // cannot show.
    if (year < 1 || year > 9999 || !date.isValid()) {
        edit().clear();
        return false;
    }
    edit().setText(date.toString(dateFormat));
    return true;
}

bool CVLDEdit::DateBehavior::GetDate(int& year, int& month, int& day) const
{
    const QDate date = dateOf(edit().text());
    if (!date.isValid()) {
        year = month = day = -1;
        return false;
    }
    year = date.year();
    month = date.month();
    day = date.day();
    return true;
}

QValidator::State CVLDEdit::DateBehavior::validate(QString& input, int&) const
{
    // The day group sits inside the month group, so a day cannot come without a month part.
    // "2024-0" and "2024-02-30" both have the right shape and stay in the field as Intermediate,
    // but GetText answers "" for them.
    static const QRegularExpression shape(QStringLiteral("^\\d{0,4}(?:-\\d{0,2}(?:-\\d{0,2})?)?$"));
    if (!shape.match(input).hasMatch())
        return Invalid;
    return dateOf(input).isValid() ? Acceptable : Intermediate;
}

// ---- the fields ----

CVLDNumericEdit::CVLDNumericEdit(int maxWholeDigits, int maxDecimalPlaces, QWidget* parent)
    : CVLDEdit(parent)
    , m_numeric(*this, maxWholeDigits, maxDecimalPlaces)
{
    installBehavior(m_numeric);
}

CVLDNumericEdit::~CVLDNumericEdit() = default;

CVLDEdit::NumericBehavior* CVLDNumericEdit::GetNumericBehavior()
{
    return &m_numeric;
}

double CVLDNumericEdit::GetDouble() const
{
    return m_numeric.GetDouble();
}

bool CVLDNumericEdit::SetDouble(double value, bool trimZeros)
{
    return m_numeric.SetDouble(value, trimZeros);
}

int CVLDNumericEdit::GetInt() const
{
    return m_numeric.GetInt();
}

bool CVLDNumericEdit::SetInt(int value)
{
    return m_numeric.SetInt(value);
}

// Zero decimal places leave the decimal group out of the pattern, so "." and "," are refused as
// well.
CVLDIntegerEdit::CVLDIntegerEdit(int maxDigits, QWidget* parent)
    : CVLDNumericEdit(maxDigits, 0, parent)
{
}

CVLDIntegerEdit::~CVLDIntegerEdit() = default;

CVLDDateEdit::CVLDDateEdit(QWidget* parent)
    : CVLDEdit(parent)
    , m_date(*this)
{
    installBehavior(m_date);
}

CVLDDateEdit::~CVLDDateEdit() = default;

bool CVLDDateEdit::SetDate(int year, int month, int day)
{
    return m_date.SetDate(year, month, day);
}

bool CVLDDateEdit::GetDate(int& year, int& month, int& day) const
{
    return m_date.GetDate(year, month, day);
}
