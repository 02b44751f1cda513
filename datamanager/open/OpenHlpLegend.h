#pragma once

#include "common/messages/LegendRecords.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/GraphMessages.h"

#include <QtCore/QString>

// Marks a file or a sweep of the legend read-only.
inline void SetReadOnlyInLegend(const QString& key)
{
    tagSETREADONLY_DATA state{key, true};
    ZEMISendMessage(message::kGraphSetReadOnly, &state);
}
