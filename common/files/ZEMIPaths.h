#pragma once

#include <QtCore/QString>

// Folders, files and path texts. No state, no messages: failures give an empty text, false or no
// change. Splitting accepts both "/" and "\\" as separators; paths made here are joined with "/".

// The folder of the running program's executable (not of a library), without a trailing "/".
QString ZEMIGetModulePath();
QString ZmGetModulePath();

// The user's data folder (the system's own folder is "ZEMI" inside it); empty when unknown.
QString ZmGetAppDataPath();
// The user's documents folder; empty when unknown.
QString ZmGetMyDocumentsPath();
// The documents folder followed by "/ZEMI/"; that one level is created when missing.
QString ZmGetZemiDocumentsPath();
// The temporary folder with a trailing "/".
QString ZmGetTempPath();

// Copies the files matching `mask` ("*" when empty) and the whole folder tree below `source`
// into `target`. Files already in the target are left as they are; failures are not reported.
void ZEMICopyDirectory(const QString& source, const QString& target, const QString& mask);
// Copies the file whole (written to a temporary name, then renamed) unless something of the
// target's name exists already; failures are not reported.
void ZEMICopyFileIfAbsent(const QString& source, const QString& target);
// Creates the folder and its missing parents; true when it exists as a folder afterwards.
bool ZEMICreateDirectory(const QString& folder);
// Deletes the files of the folder (and of its subfolders when `recurse`); folders stay. Stops at
// the first file that cannot be deleted and then answers false.
bool ZEMIDeleteDirectory(const QString& folder, bool recurse);
// False when the file does not exist or cannot be deleted.
bool ZEMIDeleteFile(const QString& file);
// Whether a whole save may replace the file, asked without opening it (opening for writing would
// empty it): an existing file must be writable and carry a write permission bit (a file marked
// read-only stays untouched even for the superuser); a new one needs a writable folder.
bool ZmMayWriteFile(const QString& path);
// True for an existing file or folder.
bool ZEMIFileExists(const QString& path);
// True when the path, trailing separators ignored, is an existing folder.
bool ZEMIIsDirectory(const QString& path);

// From the last full stop of the whole path to the end; the whole path when it has none.
QString ZEMIExtractFileExt(const QString& path);
// After the last separator; the whole path when it has none.
QString ZEMIExtractFileName(const QString& path);
// The file name without its extension; empty when the name has no full stop.
QString ZEMIExtractFilePart(const QString& path);
// Before the last separator; empty when it has none.
QString ZEMIExtractFilePath(const QString& path);
// The path itself when nothing of that name exists, else "<base> (<n>)<ext>" with the first free
// n; a base already ending in "(<number>)" counts on from that number.
QString ZEMIGetUniqueFileName(const QString& path);

// The path with every component spelled as it is stored on disk, found without regard to case.
// A component that is not found becomes empty.
QString ZmTransformPath(const QString& path);

enum class DriveType
{
    Unknown = 0,
    NoRootDir = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

// The kind of file system the path lies on; a path that does not exist yet is answered for its
// nearest existing parent.
DriveType getDriveType(const QString& path);
