#pragma once

// The graph window's messages. Each carries the record named beside it (records in
// common/messages/GraphRecords.h); "none" means the data is null. "GRAPH_Repaint" is in
// common/messages/GraphMessages.h.
namespace message {
inline constexpr char kGraphModifyLabels[] = "GRAPH_ModifyLabels"; // none, to the parent only
inline constexpr char kGraphAxisLogLin[] = "GRAPH_AxisLogLin"; // tagAXISLOGLIN_DATA
} // namespace message
