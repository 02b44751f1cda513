/*
 * Checks the value formatter in each style, its dependence on the default locale, and the template
 * functions. Because number and currency styles read the default QLocale at the time of the call,
 * tests whose result could vary set it through ScopedLocale, which puts the previous one back at
 * the end of its block. Expected texts are written out, except where they follow the locale data
 * of Qt.
 */
#include "common/text/ZmFormat.h"

#include <QtCore/QDir>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Makes the locale the default one for the life of the object.
class ScopedLocale
{
public:
    explicit ScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(m_previous); }

private:
    // Default construction copies the default locale in force, and members are built before the
    // constructor's body runs, so this holds the old locale and not the new one.
    QLocale m_previous;
};

struct Case
{
    double value;
    int style;
    int precision;
    int digits;
    const char* expected;
};

// The cases share one check, so the message carries the place and all arguments to tell which one
// failed.
void expectAll(std::initializer_list<Case> cases, const char* where)
{
    for (const Case& c : cases) {
        EXPECT_EQ(ZmFormatValue(c.value, c.style, c.precision, c.digits), QString::fromUtf8(c.expected))
            << where << ": " << c.value << " style " << c.style << " precision " << c.precision << " digits "
            << c.digits;
    }
}

TEST(ZmFormatValue, FormatsInEveryStyle)
{
    const ScopedLocale c(QLocale::c());
    // Precision applies before the decimals: 12.3456 with precision 4 is first 12.35 and then
    // filled to 12.3500. A precision of 1 is raised to 2, which gives 1.2e3, and the unknown style
    // 9 falls back to general.
    expectAll(
        {
            // general: the shortest form
            {1234.5678, 0, 6, 0, "1234.57"},
            {0.0001, 0, 6, 0, "0.0001"},
            {0.00001, 0, 6, 0, "1e-5"},
            {1e20, 0, 15, 0, "1e20"},
            {1234.5678, 0, 1, 0, "1.2e3"},
            {1200, 0, 4, 0, "1200"},
            {1200, 0, 3, 0, "1.2e3"},
            {0.05, 0, 4, 0, "0.05"},
            {-2.5e-7, 0, 4, 0, "-2.5e-7"},
            {0, 0, 6, 0, "0"},
            {1234.5678, 9, 6, 0, "1234.57"},
            // exponent: digits is the least number of exponent digits up to 3
            {1234.56, 1, 4, 2, "1.235e+03"},
            {1234.56, 1, 4, 0, "1.235e+3"},
            {1234.56, 1, 4, 3, "1.235e+003"},
            {1234.56, 1, 4, 5, "1.235e+3"},
            {0.00123, 1, 3, 2, "1.23e-03"},
            {0, 1, 3, 2, "0.00e+00"},
            {-5, 1, 2, 1, "-5.0e+0"},
            // fixed: exactly digits decimals; beyond precision the general form
            {0.98765, 2, 4, 2, "0.99"},
            {12.3456, 2, 4, 4, "12.3500"},
            {12345.6, 2, 4, 2, "1.235e4"},
            {-0.5, 2, 4, 2, "-0.50"},
            {9.996, 2, 6, 2, "10.00"},
            {0.004, 2, 4, 2, "0.00"},
            {0.006, 2, 4, 2, "0.01"},
            {7.5, 2, 4, 0, "8"},
        },
        "C locale");

    const double infinity = std::numeric_limits<double>::infinity();
    // Infinities and NaN skip the styles altogether, so not even currency puts a symbol around
    // them.
    for (int style : {0, 1, 2, 3, 4}) {
        EXPECT_EQ(ZmFormatValue(infinity, style, 4, 2), QStringLiteral("inf")) << style;
        EXPECT_EQ(ZmFormatValue(-infinity, style, 4, 2), QStringLiteral("-inf")) << style;
        EXPECT_EQ(ZmFormatValue(std::nan(""), style, 4, 2), QStringLiteral("nan")) << style;
    }
}

TEST(ZmFormatValue, DecimalPointIsAlwaysAFullStopAndGroupsFollowTheLocale)
{
    {
        const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        // A full stop between groups would read as the decimal point: no groups then.
        expectAll({{0.5, 2, 4, 2, "0.50"}, {1234.5, 3, 6, 1, "1234.5"}, {1234567.25, 3, 9, 2, "1234567.25"}},
                  "German");
    }
    {
        // The negative currency form of this locale uses parentheses, so no minus sign may appear
        // beside them. Style 2 never groups, whatever the locale.
        const ScopedLocale us(QLocale(QLocale::English, QLocale::UnitedStates));
        expectAll({{1234.5, 3, 6, 1, "1,234.5"},
                   {-1234567.25, 3, 9, 2, "-1,234,567.25"},
                   {123.4, 3, 6, 1, "123.4"},
                   {1234.5, 2, 6, 1, "1234.5"},
                   {1234.5, 4, 6, 2, "$1,234.50"},
                   {-1234.5, 4, 6, 2, "($1,234.50)"}},
                  "US");
    }
    {
        // The currency form of the locale places the symbol; the text is in lower case.
        const ScopedLocale swiss(QLocale(QLocale::German, QLocale::Switzerland));
        // Takes up the default just set, the same locale that the formatter will use.
        const QLocale locale;
        const QString amount = QStringLiteral("1") + locale.groupSeparator() + QStringLiteral("234.50");
        // Built from Qt's own form and separator, so the test does not depend on how its locale
        // data write the Swiss amount.
        const QString expected = locale.toCurrencyString(1.0, QString(), 0).replace(locale.toString(1), amount);
        EXPECT_EQ(ZmFormatValue(1234.5, 4, 6, 2), expected.toLower());
        // Makes sure that the expected text holds capitals; otherwise the lower-case comparison
        // would show nothing.
        EXPECT_TRUE(expected.contains(QStringLiteral("CHF"))) << expected.toStdString();
    }
}

TEST(ZmFormatValue, WritesNothingToTheTemporaryFolder)
{
    QTemporaryDir temporary;
    // A null array means that the variable was not set, as opposed to set but empty; the end of
    // the test relies on the difference.
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporary.path().toLocal8Bit());
    // Without this the folder could be empty merely because the redirection had no effect.
    ASSERT_EQ(QDir::tempPath(), temporary.path());

    EXPECT_EQ(ZmFormatValue(0.98765, 2, 4, 2), QStringLiteral("0.99"));
    ZmFormatCleanup();
    // Formatting must go on working after the cleanup call.
    EXPECT_EQ(ZmFormatValue(0.98765, 2, 4, 2), QStringLiteral("0.99"));
    // Hidden entries count as well, since temporary files often have such names.
    EXPECT_TRUE(QDir(temporary.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    if (previous.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous);
}

TEST(ZmFormat, FormatsLikePrintfWithWideTexts)
{
    const QString name = QStringLiteral("Wicklung Ü");
    // "%ls" takes the UTF-16 text directly, so the umlaut arrives whole.
    EXPECT_EQ(ZmFormat("%ls: %d %.2f %g", qUtf16Printable(name), 7, 2.5, 1e-5),
              QStringLiteral("Wicklung Ü: 7 2.50 1e-05"));

    // German writes a decimal comma, yet printf-style output must keep the point.
    const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    QString out;
    ZmFormat(&out, "%s=%.3f", "x", 0.25);
    EXPECT_EQ(out, QStringLiteral("x=0.250"));
}

// Surplus texts are ignored and surplus markers stay, so a mismatch in number never fails.
TEST(ZmFormat, PutsTextsInPlaceOfTheMarkersInOrder)
{
    // Hides the outer Case within this test.
    struct Case
    {
        QString format;
        std::initializer_list<QString> texts;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("Unable to load file %s."), {QStringLiteral("/t/a.zemi")},
         QStringLiteral("Unable to load file /t/a.zemi.")},
        {QStringLiteral("%s to %s"), {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("a to b")},
        // A path that holds a marker itself is taken as it is.
        {QStringLiteral("%s / %s"), {QStringLiteral("/t/%s"), QStringLiteral("b")}, QStringLiteral("/t/%s / b")},
        {QStringLiteral("%s and %s"), {QStringLiteral("a")}, QStringLiteral("a and %s")},
        {QStringLiteral("none"), {QStringLiteral("a")}, QStringLiteral("none")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZmFormatTexts(c.format, c.texts), c.expected) << qPrintable(c.format);
}

} // namespace
