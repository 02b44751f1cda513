#pragma once

#include "common/messages/MeasurementRecords.h"

#include "platform/xml/ZemiXml.h"

#include <QtCore/QList>

// Property declarations are read from and written to the "Properties" element under the given
// element of an open document, or, for a null node, under "ZemicoreAppData/Declare" of the
// user's Properties.xml in the application-data folder. A Properties.xml that is missing, is no
// XML or lacks those elements is neither read nor written.

// Appends every declaration, in document order, to the list (which is not emptied first).
void ZEMIExtractPropertiesDeclarationsMS(QList<tagDECLARATION_DATA>& declarations, const ZemiXML::XmlNode& node);

// With replace the declarations replace those of the Properties element (created when missing);
// without it the element is only created. Properties.xml is saved; an open document is left to
// its caller to save.
void ZEMIInsertPropertiesDeclarationsMS(const QList<tagDECLARATION_DATA>& declarations, bool replace,
                                        const ZemiXML::XmlNode& node);
