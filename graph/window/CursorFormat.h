#pragma once

#include <QtCore/QString>

// The cursor read-out's text: the format with its first "%s" replaced by x, its second by y and
// each "%%" by "%", read left to right. Nothing else of the format is special, so texts taken
// from unit names ("Ratio (%)") pass through as they are.
QString FillCursorFormat(const QString& format, const QString& x, const QString& y);
