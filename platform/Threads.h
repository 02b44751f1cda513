#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

namespace platform {

// The kernel's id of the calling thread: small, never 0, unique among live threads.
quint32 currentThreadId();

// Names a thread of this process for debuggers and tools (at most 15 bytes are kept).
bool setThreadName(quint32 threadId, const QByteArray& name);

} // namespace platform
