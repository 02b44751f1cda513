#pragma once

#include "common/messages/MeasurementRecords.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

// Messages of the properties plug-in.
namespace message {
inline constexpr char kPropertyChangeDefinedProperties[] = "PROPERTY_ChangeDefinedProperties"; // tagPROPERTYEDIT_DATA
} // namespace message

// "PROPERTY_ChangeDefinedProperties": the plug-in shows the properties for editing; when the user
// confirms, names and values are replaced by every edited property (the i-th value belongs to
// the i-th name); on cancel they stay. The declarations stay the sender's.
struct tagPROPERTYEDIT_DATA
{
    QList<tagDECLARATION_DATA>* declarations = nullptr;
    QStringList names;
    QStringList values;
};
