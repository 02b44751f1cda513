/*
 * Maps a string id to a Qt resource path and decodes its content.
 */
#include "common/text/ResourceString.h"

#include <QtCore/QFile>

QString ZEMILoadResourceString(unsigned stringId)
{
    QFile file(QStringLiteral(":/string/%1").arg(stringId));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
