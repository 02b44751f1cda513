#pragma once

#include <QtGui/QColor>

#include <cstdint>

// Colours as the system's dialogs and files hold them: 0x00BBGGRR, red in the low byte.
using COLORREF = std::uint32_t;

// "No colour of its own": a control given it goes back to its default look.
constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

constexpr COLORREF RGB(int red, int green, int blue)
{
    return static_cast<COLORREF>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

constexpr int GetRValue(COLORREF colour)
{
    return static_cast<int>(colour & 0xFF);
}

constexpr int GetGValue(COLORREF colour)
{
    return static_cast<int>((colour >> 8) & 0xFF);
}

constexpr int GetBValue(COLORREF colour)
{
    return static_cast<int>((colour >> 16) & 0xFF);
}

namespace controls {

// An invalid QColor for CLR_DEFAULT, so that a caller falls back to the palette.
QColor toQColor(COLORREF colour);
COLORREF fromQColor(const QColor& colour);

} // namespace controls
