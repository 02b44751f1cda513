#pragma once

#include "common/bus/ZEMIDataClient.h"

class QEvent;

// Every hidden window of the analyzer library is a bus client: a delivered named message
// (WM_DATAITEM) goes to the client's dispatch, whose result becomes the message's result. True
// when the event was such a message.
bool ForwardAnalyzerDataItem(CZEMIDataClient& client, QEvent* event);
