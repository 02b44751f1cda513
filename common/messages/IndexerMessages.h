#pragma once

// The indexer's state, which the main window shows in its title.
namespace message {
inline constexpr char kIndexerPaused[] = "INDEXER_Paused"; // int*, 1 paused, 0 running
inline constexpr char kIndexerProgressReport[] = "INDEXER_ProgressReport"; // int*, the files waiting
} // namespace message
