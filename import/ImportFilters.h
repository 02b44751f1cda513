#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

class IBaseImport;

// The open dialog's filter list over a list of importers: the summary entry "All Supported
// Files" with every pattern, then one entry per format of every importer, in list order.
// Filter indexes count from 1 (the summary entry); the first format of the first importer is 2.
struct ImportFilterList
{
    // The summary entry and the formats' entries, joined: "All Supported Files|*.a;*.b|A (*.a)|*.a|...".
    QString text;
    // The summary entry first, then each entry as its importer gave it.
    QStringList entries;
    // Filter index -> the importer and its format number.
    QMap<int, IBaseImport*> importers;
    QMap<int, int> formats;
};

// Builds the list; null importers are skipped. Each importer's format count is asked again after
// each format, and the index stops at the last one the 16-bit filter index can name.
ImportFilterList BuildImportFilterList(const QList<IBaseImport*>& importers, const QString& summaryName);

// The patterns of an entry: everything after its first "|" with every "|" removed; an entry
// without a bar is its own pattern.
QString ImportFilterPattern(const QString& entry);

// Qt name filters, one per entry in order, so that Qt's filter index equals the list's: the
// entry's display name (without its parenthesised list) and its patterns separated by blanks,
// then the same patterns in upper case, since instrument files often carry upper-case
// extensions and names match with case here; "*.*" becomes "*".
QStringList ImportQtNameFilters(const QStringList& entries);
