#pragma once

#include <QtCore/QStringList>

// The indexer plug-in's message. When the plug-in is not loaded nobody answers and the list
// stays as sent.
namespace message {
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
