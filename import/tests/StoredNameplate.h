#pragma once

#include "common/bus/ZEMISend.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/MeasurementRecords.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

// The nameplate entries the store holds for the file key, read through a transaction of their
// own, without the date and time stamps the store writes itself.
inline QList<QPair<QString, QString>> StoredImportNameplate(const QString& fileKey)
{
    tagTRANSACTION_DATA transaction;
    transaction.fileId = fileKey;
    ZEMISendMessage(message::kDataBeginTransaction, &transaction);
    tagNAMEPLATELIST_DATA read;
    read.transaction = transaction.transaction;
    ZEMISendMessage(message::kDataGetAllNameplateData, &read);
    ZEMISendMessage(message::kDataEndTransaction, &transaction.transaction);
    QList<QPair<QString, QString>> entries;
    for (const auto& item : read.list) {
        if (item->name != QLatin1String("Date") && item->name != QLatin1String("Time"))
            entries.append({item->name, item->value});
    }
    return entries;
}
