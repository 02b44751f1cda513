/*
 * Walks a path part by part from the root or the current folder, keeping a part that exists as
 * written and otherwise taking the folder's first entry with the same lower-case name.
 */
#include "import/ImportPathCase.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

namespace {

// The entry of the folder whose name in lower case is the part's; empty when none is.
QString EntryMatchingLowerCase(const QString& folder, const QString& part)
{
    const QString lowerPart = part.toLower();
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.toLower() == lowerPart)
            return entry;
    }
    return QString();
}

} // namespace

QString ImportPathOnDisk(const QString& path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    // Ends with "/" after every part taken.
    QString resolved = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    // With only "/data/Test.CSV" on disk, "/data/test.csv" keeps "data" as it stands, and the
    // listing of "/data/" supplies "Test.CSV".
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QString candidate = resolved + part;
        if (!QFileInfo::exists(candidate)) {
            const QString entry = EntryMatchingLowerCase(resolved.isEmpty() ? QStringLiteral(".") : resolved, part);
            if (entry.isEmpty())
                return path;
            candidate = resolved + entry;
        }
        resolved = candidate + QLatin1Char('/');
    }
    // Takes off the "/" added after the last part, which would make a file's path read as a
    // folder's.
    resolved.chop(1);
    return resolved;
}
