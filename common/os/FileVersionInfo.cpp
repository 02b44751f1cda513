/*
 * Answers each Create with 0 after a Reset, without looking at the argument.
 */
#include "common/os/FileVersionInfo.h"

// --- CFileVersionInfo ----------------------------------------------------------------------------

int CFileVersionInfo::Create(const QString&)
{
    Reset();
    return 0;
}

int CFileVersionInfo::Create(quintptr)
{
    Reset();
    return 0;
}
