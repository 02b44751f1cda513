#include "common/text/ZEMIDateTime.h"

#include "config/ZemiConfig.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <vector>

namespace {

// The decimal number in the text at the positions of the first run of the letter in the pattern.
void extractPart(const QString& text, const QString& pattern, QChar letter, int maxLetters, int* part)
{
    const qsizetype first = pattern.indexOf(letter);
    if (first < 0)
        return;
    qsizetype end = first + 1;
    while (end < pattern.size() && end - first < maxLetters && pattern[end] == letter)
        ++end;
    int value = 0;
    for (qsizetype i = first; i < end && i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10 + (text[i].unicode() - u'0');
    *part = value;
}

// The pattern while it is being filled in: segments still to be read as letters, and finished text.
class Layout
{
public:
    explicit Layout(const QString& pattern) { m_segments.push_back({pattern, true}); }

    // Replaces every occurrence of the letters, left to right, in the parts not yet filled in.
    void fill(const QString& letters, const QString& value)
    {
        std::vector<Segment> filled;
        for (const Segment& segment : m_segments) {
            if (!segment.isPattern) {
                filled.push_back(segment);
                continue;
            }
            qsizetype from = 0;
            for (qsizetype at; (at = segment.text.indexOf(letters, from)) >= 0; from = at + letters.size()) {
                filled.push_back({segment.text.mid(from, at - from), true});
                filled.push_back({value, false});
            }
            filled.push_back({segment.text.mid(from), true});
        }
        m_segments = std::move(filled);
    }

    QString text() const
    {
        QString result;
        for (const Segment& segment : m_segments)
            result += segment.text;
        return result;
    }

private:
    struct Segment
    {
        QString text;
        bool isPattern;
    };
    std::vector<Segment> m_segments;
};

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The user's short date; the C locale's names the month ("d MMM yyyy"), and names are not
// written here.
QString defaultDatePattern()
{
    const QString pattern = GetUserLocale().dateFormat(QLocale::ShortFormat);
    return pattern.contains(QLatin1String("MMM")) ? QStringLiteral("yyyy-MM-dd") : pattern;
}

} // namespace

void ZEMIExtractDateTime(const QString& text, const QString& pattern, int* year, int* month, int* day, int* hour,
                         int* minute, int* second)
{
    extractPart(text, pattern, u'y', 4, year);
    extractPart(text, pattern, u'M', 2, month);
    extractPart(text, pattern, u'd', 2, day);
    extractPart(text, pattern, u'h', 2, hour);
    extractPart(text, pattern, u'm', 2, minute);
    extractPart(text, pattern, u's', 2, second);
}

QString ZEMIFormatDateTime(const QString& pattern, int year, int month, int day, int hour, int minute, int second)
{
    const QString used = pattern.isEmpty() ? defaultDatePattern() : pattern;
    year = std::clamp(year, 0, 9999);
    month = std::clamp(month, 1, 12);
    day = std::clamp(day, 1, 31);
    hour = std::clamp(hour, 0, 23);
    minute = std::clamp(minute, 0, 59);
    second = std::clamp(second, 0, 59);

    Layout layout(used);
    // The run of y at the first y decides the year's form; a run of one or three stays as it is.
    const qsizetype firstY = used.indexOf(u'y');
    qsizetype yearLetters = 0;
    while (firstY >= 0 && firstY + yearLetters < used.size() && used[firstY + yearLetters] == u'y')
        ++yearLetters;
    if (yearLetters >= 4)
        layout.fill(QStringLiteral("yyyy"), QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')));
    else if (yearLetters == 2)
        layout.fill(QStringLiteral("yy"), twoDigits(year % 100));

    layout.fill(QStringLiteral("MM"), twoDigits(month));
    layout.fill(QStringLiteral("M"), QString::number(month));
    if (used.contains(QLatin1String("dd")))
        layout.fill(QStringLiteral("dd"), twoDigits(day));
    else
        layout.fill(QStringLiteral("d"), QString::number(day));
    if (used.contains(QLatin1String("hh")))
        layout.fill(QStringLiteral("hh"), twoDigits(hour));
    else
        layout.fill(QStringLiteral("h"), QString::number(hour));
    layout.fill(QStringLiteral("mm"), twoDigits(minute));
    layout.fill(QStringLiteral("ss"), twoDigits(second));
    return layout.text();
}
