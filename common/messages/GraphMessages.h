#pragma once

// The legend's messages. Each carries the record or value named beside it (records in
// common/messages/LegendRecords.h and SweepEditRecords.h); "none" means the data is null.
namespace message {

inline constexpr char kGraphRepaint[] = "GRAPH_Repaint"; // none
inline constexpr char kGraphSetSelectedFile[] = "GRAPH_SetSelectedFile"; // QString, the file key
inline constexpr char kGraphFileExists[] = "GRAPH_FileExists"; // QString, a path; emptied when that file is open
inline constexpr char kGraphGetMeasureSweep[] = "GRAPH_GetMeasureSweep"; // QString, out: the measured sweep's key
inline constexpr char kGraphSetReadOnly[] = "GRAPH_SetReadOnly"; // tagSETREADONLY_DATA
inline constexpr char kGraphTranslateSweepId[] = "GRAPH_TranslateSweepId"; // tagTRANSLATESWEEPID_DATA
inline constexpr char kGraphSetSweepColor[] = "GRAPH_SetSweepColor"; // tagSWEEPCOLOR_DATA
inline constexpr char kGraphGetSweepColor[] = "GRAPH_GetSweepColor"; // tagSWEEPCOLOR_DATA, the colour out
inline constexpr char kGraphGetNextColor[] = "GRAPH_GetNextColor"; // tagNEXTCOLOR_DATA
inline constexpr char kGraphSetSweepWidth[] = "GRAPH_SetSweepWidth"; // tagSWEEPWIDTH_DATA
inline constexpr char kGraphSetSweepProperty[] = "GRAPH_SetSweepProperty"; // tagSWEEPPROPERTY_DATA

} // namespace message
