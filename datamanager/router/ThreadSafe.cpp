/*
 * Constructs the router's named lock and sets its retry interval.
 */
#include "datamanager/router/ThreadSafe.h"

CThreadSafe::CThreadSafe(const QString& name)
    : CZmThreadSafe(name)
{
    SetRetryInterval(1);
}
