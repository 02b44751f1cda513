#include "import/ImportFilters.h"

#include "import/IBaseImport.h"

#include <QtCore/QRegularExpression>

#include <limits>

namespace {

// The highest index a 16-bit filter index can name.
constexpr int kLastFilterIndex = std::numeric_limits<quint16>::max();

// "A2 (*.b, *.bb)" -> "A2"; a name without a closing parenthesised list stays as it is.
QString DisplayNameOfPiece(const QString& piece)
{
    const QString name = piece.section(QLatin1Char('|'), 0, 0);
    static const QRegularExpression parenthesised(QStringLiteral("^(.*?)\\s*\\([^()]*\\)\\s*$"));
    const QRegularExpressionMatch match = parenthesised.match(name);
    return (match.hasMatch() ? match.captured(1) : name).trimmed();
}

QStringList QtPatternsOfPiece(const QString& piece)
{
    QStringList patterns;
    for (QString pattern : ImportFilterPattern(piece).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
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
    // A piece that names no pattern matches nothing particular; it still takes its place.
    if (patterns.isEmpty())
        patterns.append(QStringLiteral("*"));
    return patterns;
}

} // namespace

QString ImportFilterPattern(const QString& piece)
{
    const qsizetype bar = piece.indexOf(QLatin1Char('|'));
    QString pattern = bar < 0 ? piece : piece.mid(bar);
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
            const QString piece = importer->GetFilter(format);
            if (index > 1)
                summary += QLatin1Char(';');
            summary += ImportFilterPattern(piece);
            list.pieces.append(piece);
            ++index;
            list.importers.insert(index, importer);
            list.formats.insert(index, format);
        }
    }
    summary += QLatin1Char('|');
    list.pieces.prepend(summary);
    list.text = list.pieces.join(QString());
    return list;
}

QStringList ImportQtNameFilters(const QStringList& pieces)
{
    QStringList filters;
    for (const QString& piece : pieces)
        filters.append(QStringLiteral("%1 (%2)").arg(DisplayNameOfPiece(piece), QtPatternsOfPiece(piece).join(QLatin1Char(' '))));
    return filters;
}
