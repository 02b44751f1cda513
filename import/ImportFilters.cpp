#include "import/ImportFilters.h"

#include "import/IBaseImport.h"

#include <QtCore/QRegularExpression>

#include <limits>

namespace {

// The highest index a 16-bit filter index can name.
constexpr int kLastFilterIndex = std::numeric_limits<quint16>::max();

// "A2 (*.b, *.bb)" -> "A2"; a name without a closing parenthesised list stays as it is.
QString DisplayNameOfEntry(const QString& entry)
{
    const QString name = entry.section(QLatin1Char('|'), 0, 0);
    static const QRegularExpression parenthesised(QStringLiteral("^(.*?)\\s*\\([^()]*\\)\\s*$"));
    const QRegularExpressionMatch match = parenthesised.match(name);
    return (match.hasMatch() ? match.captured(1) : name).trimmed();
}

QStringList QtPatternsOfEntry(const QString& entry)
{
    QStringList patterns;
    for (QString pattern : ImportFilterPattern(entry).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        pattern = pattern.trimmed();
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
        if (!pattern.isEmpty() && !patterns.contains(pattern))
            patterns.append(pattern);
    }
    const QStringList lower = patterns;
    for (const QString& pattern : lower) {
        const QString upper = pattern.toUpper();
        if (!patterns.contains(upper))
            patterns.append(upper);
    }
    // An entry that names no pattern matches nothing particular; it still takes its place.
    if (patterns.isEmpty())
        patterns.append(QStringLiteral("*"));
    return patterns;
}

} // namespace

QString ImportFilterPattern(const QString& entry)
{
    const qsizetype bar = entry.indexOf(QLatin1Char('|'));
    QString pattern = bar < 0 ? entry : entry.mid(bar);
    pattern.remove(QLatin1Char('|'));
    return pattern;
}

ImportFilterList BuildImportFilterList(const QList<IBaseImport*>& importers, const QString& summaryName)
{
    ImportFilterList list;
    QString summary = summaryName;
    int index = 1;
    for (IBaseImport* importer : importers) {
        if (importer == nullptr)
            continue;
        for (int format = 0; format < importer->GetFormatCount() && index < kLastFilterIndex; ++format) {
            const QString entry = importer->GetFilter(format);
            if (index > 1)
                summary += QLatin1Char(';');
            summary += ImportFilterPattern(entry);
            list.entries.append(entry);
            ++index;
            list.importers.insert(index, importer);
            list.formats.insert(index, format);
        }
    }
    summary += QLatin1Char('|');
    list.entries.prepend(summary);
    list.text = list.entries.join(QString());
    return list;
}

QStringList ImportQtNameFilters(const QStringList& entries)
{
    QStringList filters;
    for (const QString& entry : entries)
        filters.append(QStringLiteral("%1 (%2)").arg(DisplayNameOfEntry(entry), QtPatternsOfEntry(entry).join(QLatin1Char(' '))));
    return filters;
}
