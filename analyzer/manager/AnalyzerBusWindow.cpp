/*
 * Unpacks the data item from wParam and hands it to the client with lParam; returns false for
 * other events, leaving them to the caller.
 */
#include "analyzer/manager/AnalyzerBusWindow.h"

#include "platform/WindowMessage.h"

bool ForwardAnalyzerDataItem(CZEMIDataClient& client, QEvent* event)
{
    platform::WindowMessage* message = platform::WindowMessage::match(event, WM_DATAITEM);
    if (message == nullptr)
        return false;
    message->setResult(client.OnDataItemMessage(reinterpret_cast<IZEMIDataItem*>(message->wParam()),
                                                static_cast<long>(message->lParam())));
    return true;
}
