#pragma once

#include "common/messages/MeasurementRecords.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

// Messages of the properties plug-in.
namespace message {
inline constexpr char kPropertyChangeDefinedProperties[] = "PROPERTY_ChangeDefinedProperties"; // tagPROPERTYEDIT_DATA
inline constexpr char kPropertyChangeProperties[] = "PROPERTY_ChangeProperties";                 // no payload, no effect
inline constexpr char kPropertyChangeMultiProperties[] = "PROPERTY_ChangeMultiProperties";       // tagMULTIPROPERTIES_DATA
inline constexpr char kPropertyManageProperties[] = "PROPERTY_ManageProperties";                 // no payload
inline constexpr char kPropertyCreatePropertyHost[] = "PROPERTY_CreatePropertyHost";             // IPropertyHost*
inline constexpr char kPropertyDestroyPropertyHost[] = "PROPERTY_DestroyPropertyHost";           // IPropertyHost*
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

// "PROPERTY_ChangeMultiProperties": the names whose common properties the multi-properties dialog
// manages. The dialog only shows them.
struct tagMULTIPROPERTIES_DATA
{
    QStringList names;
};

// "PROPERTY_CreatePropertyHost" writes a new host (plugins/properties/PropertyInterfaces.h) into
// the IPropertyHost* the payload points to; "PROPERTY_DestroyPropertyHost" destroys the host the
// payload's pointer holds, when the plug-in made it and has not destroyed it yet.
