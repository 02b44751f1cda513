#pragma once

// The main window's menu: menu 360 and accelerator table 110 (common/ui/MenuResource.h), and the
// command ids the main window keeps for the items plug-ins add to it.
#include "common/ui/MenuResource.h"

// The command ids free for plug-in menus.
inline constexpr int kFirstDynamicMenuCommand = 40959;
inline constexpr int kLastDynamicMenuCommand = 45055;
