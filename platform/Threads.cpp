/*
 * Names threads through the kernel's per-thread files, addressed by the id that currentThreadId
 * looks up once per thread and then keeps.
 */
#include "platform/Threads.h"

#include <QtCore/QFile>

#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

quint32 currentThreadId()
{
    thread_local const quint32 id = static_cast<quint32>(::syscall(SYS_gettid));
    return id;
}

bool setThreadName(quint32 threadId, const QByteArray& name)
{
    QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(threadId));
    if (!comm.open(QIODevice::WriteOnly))
        return false;
    return comm.write(name.left(15)) >= 0;
}

} // namespace platform
