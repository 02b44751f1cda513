#pragma once

// The export library's messages.
namespace message {

inline constexpr char kZemiExport[] = "ZEMI_Export"; // none, from the main window's export commands

} // namespace message
