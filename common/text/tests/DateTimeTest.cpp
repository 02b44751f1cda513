/*
 * Checks date patterns in both directions and the form of generated GUIDs. Formatting replaces the
 * known runs of letters in a pattern and extraction reads numbers at the positions where those
 * runs stand, so both rest on the same pattern letters. An empty pattern stands for the user's
 * short date, which makes those results depend on the locale in force.
 */
#include "common/text/ZEMIDateTime.h"
#include "common/text/ZEMIGuid.h"

#include "testing/ScopedUserLocale.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <gtest/gtest.h>

// Replacement goes by runs: "yyyyy" uses up four letters and leaves one y standing. Clamping works
// on each part alone, so month 13 becomes 12 and day 0 becomes 1 without moving the year.
TEST(DateTime, FormatFillsInThePattern)
{
    const struct
    {
        const char* pattern;
        int year, month, day, hour, minute, second;
        const char* expected;
    } cases[] = {
        {"M/d/yyyy", 2021, 3, 5, 14, 7, 9, "3/5/2021"},
        {"yyyy-MM-dd hh.mm", 2021, 3, 5, 14, 7, 9, "2021-03-05 14.07"},
        {"dd.MM.yy hh:mm:ss", 2021, 3, 5, 4, 7, 9, "05.03.21 04:07:09"},
        // Parts out of range are clamped.
        {"dd.MM.yyyy", 2021, 13, 0, 0, 0, 0, "01.12.2021"},
        {"yyyy hh:mm:ss", -5, 1, 1, 24, -1, 60, "0000 23:00:59"},
        // A single m or s, a run of one or three y and "%" stay as they are.
        {"h:m 100%", 2021, 3, 5, 9, 5, 0, "9:m 100%"},
        {"d.M.yyy s", 2021, 3, 5, 9, 5, 0, "5.3.yyy s"},
        // With a dd present a single d stays; the same for hh and h.
        {"dd d hh h", 2021, 3, 5, 9, 5, 0, "05 d 09 h"},
        {"yyyyy", 2021, 3, 5, 9, 5, 0, "2021y"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZEMIFormatDateTime(QString::fromLatin1(c.pattern), c.year, c.month, c.day, c.hour, c.minute,
                                     c.second),
                  QString::fromLatin1(c.expected))
            << c.pattern;
    }
}

TEST(DateTime, EmptyPatternIsTheShortDateWithoutMonthNames)
{
    // The expected text is worked out from the machine's own locale, so the test holds wherever it
    // runs. A short format that names the month gives way to the year-first form.
    const QString shortFormat = QLocale::system().dateFormat(QLocale::ShortFormat);
    const QString expected = shortFormat.contains(QLatin1String("MMM"))
        ? QStringLiteral("2021-03-05")
        : ZEMIFormatDateTime(shortFormat, 2021, 3, 5, 14, 7, 9);
    EXPECT_EQ(ZEMIFormatDateTime(QString(), 2021, 3, 5, 14, 7, 9), expected);
}

TEST(DateTime, EmptyPatternFollowsTheUsersLocale)
{
    const struct
    {
        const char* locale;
        const char* expected;
    } cases[] = {{"en_GB", "05/03/2021"}, {"de_DE", "05.03.21"}, {"C", "2021-03-05"}};
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so each locale is in force for its own case only.
        const testing_kit::ScopedUserLocale chosen{QLocale(QString::fromLatin1(c.locale))};
        EXPECT_EQ(ZEMIFormatDateTime(QString(), 2021, 3, 5, 14, 7, 9), QString::fromLatin1(c.expected)) << c.locale;
    }
}

TEST(DateTime, ExtractReadsAtThePatternsPositions)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    ZEMIExtractDateTime(QStringLiteral("05.03.2021 14:07:09"), QStringLiteral("dd.MM.yyyy hh:mm:ss"), &year, &month,
                        &day, &hour, &minute, &second);
    EXPECT_EQ(year, 2021);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(day, 5);
    EXPECT_EQ(hour, 14);
    EXPECT_EQ(minute, 7);
    EXPECT_EQ(second, 9);
}

// Pattern and text are matched by position. The hh covers "9:" and reads 9, while mm begins past
// the end of the text and gives 0. A two-digit year stays 21, with no century added.
TEST(DateTime, ExtractLeavesMissingPartsAndStopsAtTheTextsEnd)
{
    // The starting values tell a written 0 from an untouched variable: the pattern has no seconds,
    // so 42 must survive.
    int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = 42;
    ZEMIExtractDateTime(QStringLiteral("3/5/21 9:"), QStringLiteral("M/d/yy hh:mm"), &year, &month, &day, &hour,
                        &minute, &second);
    EXPECT_EQ(year, 21);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(day, 5);
    EXPECT_EQ(hour, 9);
    EXPECT_EQ(minute, 0);
    EXPECT_EQ(second, 42);
}

TEST(Guid, TextsAreUpperCaseWithoutBracesAndNew)
{
    // The anchors at both ends rule out braces and anything else around the 36 characters.
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"));
    QSet<QString> seen;
    for (const QString& guid : {ZEMICreateGUID(), ZEMIGenerateGUID(), ZmGenerateGUID(), ZEMICreateGUID()}) {
        EXPECT_TRUE(form.match(guid).hasMatch()) << guid.toStdString();
        seen.insert(guid);
    }
    // One function is called twice, so a repeated result from it would shrink the set as well.
    EXPECT_EQ(seen.size(), 4);
}
