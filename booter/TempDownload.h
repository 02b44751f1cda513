#pragma once

#include <QtCore/QString>

// Moves the files of a pending update from `source` into `destination` (both folders ending
// with "/"), sub-folder by sub-folder into the sub-folders of the same names, and answers the
// number of files moved. Each file is copied over the destination's file of its name and then
// deleted from the source; what cannot be moved stays in the source for the next start.
//
// The update is taken only from a folder that nobody but the destination's owner can have
// written: the source and every entry moved are owned by that owner or by root and writable by
// neither group nor others. Symbolic links are neither followed nor moved; destination folders
// are not created; a file never replaces a folder nor a folder a file. Each destination file is
// replaced whole (written under a temporary name beside it, then renamed over it), keeping the
// source's permission bits, so a link there is replaced rather than written through and a failed
// copy leaves the old bytes. Every entry left behind is named with the reason in one line on
// standard error.
int MoveTempDownload(const QString& source, const QString& destination);

// The booter's first step: moves "TempDownload" of the folder (ending with "/") into the folder,
// then removes "TempDownload", which fails, harmlessly, while anything is left in it. Answers the
// number of files moved.
int ApplyPendingUpdate(const QString& folder);
