#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

// The indexer plug-in's messages. When the plug-in is not loaded nobody answers: the title shows
// no indexer state and a viewer's list stays as sent. Every record belongs to its sender, which
// sends synchronously.
namespace message {
inline constexpr char kIndexerPaused[] = "INDEXER_Paused"; // int*, 1 paused, 0 running
inline constexpr char kIndexerProgressReport[] = "INDEXER_ProgressReport"; // int*, the files waiting
inline constexpr char kIndexerShowViewer[] = "INDEXER_ShowViewer"; // tagSHOWVIEWER_DATA
inline constexpr char kIndexerInitialize[] = "INDEXER_Initialize"; // no data
inline constexpr char kIndexerUninitialize[] = "INDEXER_Uninitialize"; // no data
inline constexpr char kIndexerAddDirectory[] = "INDEXER_AddDirectory"; // QString*, the folder
inline constexpr char kIndexerSearch[] = "INDEXER_Search"; // tagINDEXSEARCH_DATA
inline constexpr char kIndexerSearchEx[] = "INDEXER_SearchEx"; // tagINDEXQUERY_DATA
inline constexpr char kIndexerReindexDirectories[] = "INDEXER_ReindexDirectories"; // no data
inline constexpr char kIndexerPause[] = "INDEXER_Pause"; // no data
inline constexpr char kIndexerResume[] = "INDEXER_Resume"; // no data
} // namespace message

// "INDEXER_ShowViewer": the plug-in shows its search viewer and appends the full paths of the
// files that the user chose to the list, which stays the sender's.
struct tagSHOWVIEWER_DATA
{
    QStringList* files = nullptr;
    // 0: choose measurement files.
    int mode = 0;
};

// One match of a search: the indexed file and the entry's stored value.
struct tagFINDRESULT_DATA
{
    // The full path as the index stores it; "-1" for a value whose file row is gone.
    QString fileName;
    QString value;
    int reserved1 = 0;
    int reserved2 = 0;
};

// "INDEXER_Search": the files whose nameplate entry (its name in lower case) has a value that
// begins with the given text, in any ASCII letter case. One result per match is appended.
struct tagINDEXSEARCH_DATA
{
    QString entry;
    QString value;
    std::vector<tagFINDRESULT_DATA>* results = nullptr;
};

// "INDEXER_SearchEx": a query that only reads the index's tables. The column names are appended
// with the first row; every row appends its values as texts in column order.
struct tagINDEXQUERY_DATA
{
    QString query;
    QStringList columns;
    std::vector<QStringList> rows;
};
