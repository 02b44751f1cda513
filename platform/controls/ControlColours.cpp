/*
 * Converts between packed colours and QColor, pairing CLR_DEFAULT with the invalid QColor in both
 * directions; a QColor's alpha is dropped.
 */
#include "platform/controls/ControlColours.h"

namespace controls {

QColor toQColor(COLORREF colour)
{
    if (colour == CLR_DEFAULT)
        return QColor();
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

COLORREF fromQColor(const QColor& colour)
{
    if (!colour.isValid())
        return CLR_DEFAULT;
    return RGB(colour.red(), colour.green(), colour.blue());
}

} // namespace controls
