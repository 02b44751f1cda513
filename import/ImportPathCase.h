#pragma once

#include <QtCore/QString>

// The import manager hands importers the chosen path in lower case (identification compares
// extensions without regard to case). On a file system whose names keep their case that path
// may name no file: content tests open the file through this instead.

// The path itself when a file or folder of that path exists; otherwise the existing path whose
// components equal the path's without regard to case (an exact match preferred at each level);
// the path unchanged when there is none.
QString ExistingPathIgnoringCase(const QString& path);
