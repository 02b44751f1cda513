#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "common/ui/FileChooser.h"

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

// The shared readings of filter entries (common/ui/FileChooser.h) under the names the import
// side has always used.
inline QString ImportFilterPattern(const QString& entry)
{
    return FilterEntryPattern(entry);
}

inline QStringList ImportQtNameFilters(const QStringList& entries)
{
    return QtNameFiltersOfEntries(entries);
}
