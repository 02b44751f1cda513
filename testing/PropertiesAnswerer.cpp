/*
 * Answers two property-edit requests in place of a dialog: each handler notes what was asked, then
 * lets the scripted callback change the lists in the sender's own record.
 */
#include "testing/PropertiesAnswerer.h"

#include "common/messages/LegendListMessages.h"
#include "common/messages/PropertyMessages.h"

namespace testing_kit {

ZEMI_BEGIN_SUBMAP(PropertiesAnswerer)
    ZEMI_ON_MESSAGE(message::kGraphChangeProperties, 0, OnChangeProperties)
    ZEMI_ON_MESSAGE(message::kPropertyChangeDefinedProperties, 0, OnChangeDefinedProperties)
ZEMI_END_SUBMAP()

void PropertiesAnswerer::OnChangeProperties(IZEMIDataItem* item)
{
    auto* request = static_cast<tagCHANGEPROPERTIES_DATA*>(item->GetData());
    if (request == nullptr)
        return;
    asked.append(request->sweepId);
    if (edit)
        edit(request->names, request->values);
}

void PropertiesAnswerer::OnChangeDefinedProperties(IZEMIDataItem* item)
{
    auto* request = static_cast<tagPROPERTYEDIT_DATA*>(item->GetData());
    if (request == nullptr)
        return;
    // Copied before the callback runs, so the journal keeps the lists as sent even when they are
    // then rewritten.
    definedAsked.append({request->names, request->values});
    if (edit)
        edit(request->names, request->values);
}

} // namespace testing_kit
