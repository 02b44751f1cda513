#pragma once

// The graph control's messages. Each carries the record named beside it (records in
// common/messages/GraphRecords.h); "none" means the data is null. "GRAPH_Repaint" is in
// common/messages/GraphMessages.h, "GRAPH_ModifyLabels" in GraphWindowMessages.h,
// "ZEMI_ClosingFile" in LegendListMessages.h.
namespace message {
inline constexpr char kGraphAllocCurve[] = "GRAPH_AllocCurve"; // none; text reply: the new curve's identifier
inline constexpr char kGraphDeleteCurve[] = "GRAPH_DeleteCurve"; // QString, the curve identifier
inline constexpr char kGraphClearCurve[] = "GRAPH_ClearCurve"; // QString, the curve identifier
inline constexpr char kGraphAddXYCurve[] = "GRAPH_AddXYCurve"; // tagXYCURVE_DATA
inline constexpr char kGraphColorCurve[] = "GRAPH_ColorCurve"; // tagCOLORCURVE_DATA
inline constexpr char kGraphWidthCurve[] = "GRAPH_WidthCurve"; // tagWIDTHCURVE_DATA
inline constexpr char kGraphAddRange[] = "GRAPH_AddRange"; // tagRANGEMARKER_DATA
inline constexpr char kGraphDelRange[] = "GRAPH_DelRange"; // tagRANGEMARKER_DATA
inline constexpr char kGraphEditRange[] = "GRAPH_EditRange"; // tagRANGEMARKER_DATA
inline constexpr char kGraphGetAxisData[] = "GRAPH_GetAxisData"; // tagAXIS_SETTINGS, out
inline constexpr char kGraphSetAxisData[] = "GRAPH_SetAxisData"; // tagAXIS_SETTINGS
inline constexpr char kGraphReportMetaFile[] = "GRAPH_ReportMetaFile"; // tagREPORTMETAFILE_DATA
inline constexpr char kGraphShowDialogs[] = "GRAPH_ShowDialogs"; // int: 0 hide, 1 show again
inline constexpr char kGraphShowErrorCurve[] = "GRAPH_ShowErrorCurve"; // int: 1 show the difference
inline constexpr char kGraphSetCursorLabel[] = "GRAPH_SetCursorLabel"; // tagCURSORLABEL_DATA
inline constexpr char kGraphGetAxisLabel[] = "GRAPH_GetAxisLabel"; // tagAXISLABEL_DATA, titles out
inline constexpr char kGraphSetAxisLabel[] = "GRAPH_SetAxisLabel"; // tagAXISLABEL_DATA
inline constexpr char kGraphIndentBroadcast[] = "GRAPH_IndentBroadcast"; // int*
inline constexpr char kGraphGraphReport[] = "GRAPH_GraphReport"; // tagGRAPHREPORT_DATA; parameter -1
inline constexpr char kGraphNewCurve[] = "GRAPH_NewCurve"; // tagADDCURVE_DATA
inline constexpr char kGraphAddCurvePtr[] = "GRAPH_AddCurvePtr"; // tagADDCURVE_DATA
inline constexpr char kGraphDelCurve[] = "GRAPH_DelCurve"; // tagDELCURVE_DATA
inline constexpr char kGraphNewCurveData[] = "GRAPH_NewCurveData"; // tagNEWCURVEDATA_DATA
inline constexpr char kGraphFreeCurveData[] = "GRAPH_FreeCurveData"; // tagFREECURVE_DATA; parameter 0 queues
inline constexpr char kGraphMinMax[] = "GRAPH_MinMax"; // tagMINMAX_DATA
inline constexpr char kGraphRepaintCurve[] = "GRAPH_RepaintCurve"; // CKCurve*
inline constexpr char kGraphRepaintCurveId[] = "GRAPH_RepaintCurveId"; // QString, the curve identifier
inline constexpr char kGraphSetGraphType[] = "GRAPH_SetGraphType"; // int
inline constexpr char kGraphReqCurveData[] = "GRAPH_ReqCurveData"; // tagCURVEDATA_LIST, out (request)
inline constexpr char kGraphReqDiffCurveData[] = "GRAPH_ReqDiffCurveData"; // tagCURVEDATA_LIST, out (request)
} // namespace message
