#pragma once

#include <QtCore/QStringList>

// The indexer plug-in's messages. When the plug-in is not loaded nobody answers: the title shows
// no indexer state and a viewer's list stays as sent.
namespace message {
inline constexpr char kIndexerPaused[] = "INDEXER_Paused"; // int*, 1 paused, 0 running
inline constexpr char kIndexerProgressReport[] = "INDEXER_ProgressReport"; // int*, the files waiting
inline constexpr char kIndexerShowViewer[] = "INDEXER_ShowViewer"; // tagSHOWVIEWER_DATA
} // namespace message

// "INDEXER_ShowViewer": the plug-in shows its search viewer and appends the full paths of the
// files that the user chose to the list, which stays the sender's.
struct tagSHOWVIEWER_DATA
{
    QStringList* files = nullptr;
    // 0: choose measurement files.
    int mode = 0;
};
