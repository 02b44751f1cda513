#include "app/shell/EditStreamBuf.h"

editstreambuf& LogStreamBuffer()
{
    // Left alive at exit on purpose: threads and static destructors may still write log lines.
    static editstreambuf* const buffer = new editstreambuf();
    return *buffer;
}
