#pragma once

#include "common/messages/GraphControlMessages.h"

// The legend control's messages that the other message headers do not name. Each carries the
// record named beside it (common/messages/LegendCtrlRecords.h, LegendRecords.h,
// MeasurementRecords.h); "none" means the data is null. Lists are QStringList.
namespace message {

// Files and sweeps.
inline constexpr char kZemiRenameFile[] = "ZEMI_RenameFile"; // tagIDTEXT_DATA, the new display name
inline constexpr char kZemiRemoveSweep[] = "ZEMI_RemoveSweep"; // QString, the sweep id; error 1 measuring, 2 unknown
inline constexpr char kZemiGetMeasMeasured[] = "ZEMI_GetMeasMeasured"; // QString, emptied unless measured
inline constexpr char kGraphGetSweepName[] = "GRAPH_GetSweepName"; // tagIDTEXT_DATA, name out
inline constexpr char kGraphGetTranslatedSweepName[] = "GRAPH_GetTranslatedSweepName"; // QString, id in, display name out
inline constexpr char kGraphTranslateFileId[] = "GRAPH_TranslateFileId"; // tagIDTEXT_DATA, display name out
inline constexpr char kGraphGetSweepProperty[] = "GRAPH_GetSweepProperty"; // tagGETSWEEPPROPERTY_DATA
inline constexpr char kGraphGetSweepProperties[] = "GRAPH_GetSweepProperties"; // tagSWEEPPROPERTYLISTS_DATA, out
inline constexpr char kGraphSetSweepProperties[] = "GRAPH_SetSweepProperties"; // tagSWEEPPROPERTYLISTS_DATA
inline constexpr char kGraphAcquireRawData[] = "GRAPH_AcquireRawData"; // tagRAWVALUES_DATA
inline constexpr char kGraphSweepColor[] = "GRAPH_SweepColor"; // tagIDTEXT_DATA, "RRGGBB"
inline constexpr char kGraphGetReadOnly[] = "GRAPH_GetReadOnly"; // tagIDFLAG_DATA, out
inline constexpr char kGraphGetVisibleSweeps[] = "GRAPH_GetVisibleSweeps"; // QStringList, appended
inline constexpr char kGraphSetSweepVisible[] = "GRAPH_SetSweepVisible"; // tagIDFLAG_DATA
inline constexpr char kGraphGetSweepVisible[] = "GRAPH_GetSweepVisible"; // tagIDFLAG_DATA, out
inline constexpr char kGraphGetFileIdList[] = "GRAPH_GetFileIdList"; // QStringList, appended
inline constexpr char kGraphGetSweepIdList[] = "GRAPH_GetSweepIdList"; // tagIDLIST_DATA, appended
inline constexpr char kGraphGetMeasureFile[] = "GRAPH_GetMeasureFile"; // QString, out
inline constexpr char kGraphGetSelectedFile[] = "GRAPH_GetSelectedFile"; // QString, out
inline constexpr char kGraphGetSelectedSweep[] = "GRAPH_GetSelectedSweep"; // QString, out
inline constexpr char kGraphGetSelectedSweeps[] = "GRAPH_GetSelectedSweeps"; // QStringList, emptied first
inline constexpr char kGraphGetSweepList[] = "GRAPH_GetSweepList"; // QStringList, appended
inline constexpr char kGraphGetActiveSweepList[] = "GRAPH_GetActiveSweepList"; // QStringList, appended
inline constexpr char kGraphGetFileSweepList[] = "GRAPH_GetFileSweepList"; // tagIDLIST_DATA, appended
inline constexpr char kGraphGetShowInactives[] = "GRAPH_GetShowInactives"; // tagIDFLAG_DATA, out
inline constexpr char kGraphSetShowInactives[] = "GRAPH_SetShowInactives"; // tagIDFLAG_DATA
inline constexpr char kGraphMultiSelect[] = "GRAPH_MultiSelect"; // int, no effect
inline constexpr char kGraphGetSelectedSweepId[] = "GRAPH_GetSelectedSweepId"; // QString, out
inline constexpr char kGraphCloseFile[] = "GRAPH_CloseFile"; // none: the selected file
inline constexpr char kGraphSelectSweep[] = "GRAPH_SelectSweep"; // QString, the sweep id (empty: the newest)
inline constexpr char kGraphReqVisibleCurveCount[] = "GRAPH_ReqVisibleCurveCount"; // request, int out
inline constexpr char kGraphReqUniqueSweepName[] = "GRAPH_ReqUniqueSweepName"; // request, QString out
inline constexpr char kGraphReqFileCount[] = "GRAPH_ReqFileCount"; // request, int out
inline constexpr char kGraphReqSweepName[] = "GRAPH_ReqSweepName"; // request, QString out
inline constexpr char kGraphReqFileName[] = "GRAPH_ReqFileName"; // request, QString out

// The measurement.
inline constexpr char kGraphStartMeasure[] = "GRAPH_StartMeasure"; // none; parameter and sender passed on
inline constexpr char kGraphSweepValuesUpdated[] = "GRAPH_SweepValuesUpdated"; // QString, a sweep id

// Graphs and model curves.
inline constexpr char kGraphAddCurve[] = "GRAPH_AddCurve"; // tagADDCURVE_DATA; reply "" or "ERROR"
inline constexpr char kGraphNewCurvePtr[] = "GRAPH_NewCurvePtr"; // any, no effect
inline constexpr char kGraphNewCurvePos[] = "GRAPH_NewCurvePos"; // any, no effect
inline constexpr char kGraphCreateCurve[] = "GRAPH_CreateCurve"; // text request, QString the sweep id

// Model calculation.
inline constexpr char kGraphAcquireCalcFunc[] = "GRAPH_AcquireCalcFunc"; // none; answered by "GRAPH_AnnounceCalcFunc"
inline constexpr char kGraphAnnounceCalcFunc[] = "GRAPH_AnnounceCalcFunc"; // tagCALCFUNC_DATA
inline constexpr char kGraphRecalcModels[] = "GRAPH_RecalcModels"; // none
inline constexpr char kGraphRecalcSweep[] = "GRAPH_RecalcSweep"; // QString, the sweep id

} // namespace message
