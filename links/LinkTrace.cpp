/*
 * Passes each trace line unchanged to the platform's log writer.
 */
#include "links/LinkTrace.h"

#include "platform/LogLine.h"

void LinkTrace(const QByteArray& line)
{
    platform::writeLogLine(line);
}
