/*
 * All three functions return a fresh GUID, made and formatted in ZEMICreateGUID alone.
 */
#include "common/text/ZEMIGuid.h"

#include <QtCore/QUuid>

QString ZEMICreateGUID()
{
    const QUuid guid = QUuid::createUuid();
    return guid.isNull() ? QString() : guid.toString(QUuid::WithoutBraces).toUpper();
}

QString ZEMIGenerateGUID()
{
    return ZEMICreateGUID();
}

QString ZmGenerateGUID()
{
    return ZEMICreateGUID();
}
