#pragma once

#include <QtCore/QString>

// The manager asks the importers about a file by its path in lower case, as the extension tests
// want it; on a file system that tells letter cases apart that path may name no file. This is
// the path of the file the lower-case path stands for: the path itself when it names an entry,
// else the path whose every part, compared in lower case, matches an entry of its folder (an
// exact match first, then the first such entry in name order); the path unchanged when no file
// matches.
QString ImportPathOnDisk(const QString& path);
