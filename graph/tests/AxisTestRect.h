#pragma once

#include "graph/paint/GdiPaint.h"

// The axis rectangle the mapping and tick cases use: 800 pixels wide, 400 high.
inline const QRect kAxisRect = gdi::rect(50, 20, 850, 420);
