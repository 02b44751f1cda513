#include "import/ImportPathCase.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

namespace {

// The entry of the folder whose name equals the name without regard to case; empty when none.
QString EntryIgnoringCase(const QString& folder, const QString& name)
{
    const QDir directory(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries =
        directory.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
}

} // namespace

QString ExistingPathIgnoringCase(const QString& path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    // A relative path is resolved from the working folder, its first component too.
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'));
    QString resolved = absolute ? QString() : QStringLiteral(".");
    for (qsizetype i = absolute ? 1 : 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const QString exact = resolved + QLatin1Char('/') + part;
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") || QFileInfo::exists(exact)) {
            resolved = exact;
            continue;
        }
        const QString entry = EntryIgnoringCase(resolved.isEmpty() ? QStringLiteral("/") : resolved, part);
        if (entry.isEmpty())
            return path;
        resolved += QLatin1Char('/') + entry;
    }
    return absolute ? resolved : resolved.mid(2);
}
