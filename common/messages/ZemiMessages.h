#pragma once

// The program's own messages. Each carries the record or value named beside it (records in
// common/messages/) and names who answers or takes it; "none" means the data is null.
namespace message {

// The bus itself.
inline constexpr char kZemiInitialize[] = "ZEMI_Initialize"; // IZEMIComDataManager*, to a joining window
inline constexpr char kZemiUnInitialize[] = "ZEMI_UnInitialize"; // none, from a leaving window to itself

// The main window.
inline constexpr char kZemiGetMainDialog[] = "ZEMI_GetMainDialog"; // QObject*, set by the main window to itself
inline constexpr char kZemiGetSubDlgItem[] = "ZEMI_GetSubDlgItem"; // tagSUBDLGITEM_DATA, answered by the main window
inline constexpr char kZemiGetMenuResource[] = "ZEMI_GetMenuResource"; // unsigned*, the main menu's id, set by the main window
// QWidget**: a menu (a QMenuBar or a QMenu) for the menu manager to mirror in place of the main
// menu resource, left to its owner; nobody in the program answers it, so the pointer stays as the
// sender set it.
inline constexpr char kZemiGetMenuHandle[] = "ZEMI_GetMenuHandle";
// unsigned*: the first and the last command id free for plug-in menus, set by the main window.
inline constexpr char kZemiGetDynamicMenuStart[] = "ZEMI_GetDynamicMenuStart";
inline constexpr char kZemiGetDynamicMenuEnd[] = "ZEMI_GetDynamicMenuEnd";
inline constexpr char kAppFocusTab[] = "APP_FocusTab"; // int*, the index of the tab page to bring to the front
inline constexpr char kZemiStopMeasure[] = "ZEMI_StopMeasure"; // none, taken by the main window
inline constexpr char kZemiDisconnect[] = "ZEMI_Disconnect"; // none, taken by the main window
inline constexpr char kZemiConnect[] = "ZEMI_Connect"; // none, taken by the main window
inline constexpr char kZemiCloseApplication[] = "ZEMI_CloseApplication"; // tagCLOSEAPP_DATA, answered by the file store
// The active view tab: the main window writes it, or shows "Please select the tab you want to
// make a export from." and leaves it null when no view tab page is active.
inline constexpr char kZemiGetCustomTab[] = "ZEMI_GetCustomTab"; // tagGETCUSTOMTAB_DATA
inline constexpr char kZemiEditNameplate[] = "ZEMI_EditNameplate"; // tagEDITNAMEPLATE_DATA, taken by the main window
inline constexpr char kZemiWorking[] = "ZEMI_Working"; // bool, set by the file store while it is busy
// A view tab came to the front: the main window shows its pane. The flag is the data pointer
// itself, never read through: non-null shows (senders pass the address of an int 1), null hides.
inline constexpr char kZemiShowLegend[] = "ZEMI_ShowLegend";
inline constexpr char kZemiShowModels[] = "ZEMI_ShowModels";
inline constexpr char kZemiShowActions[] = "ZEMI_ShowActions";
inline constexpr char kZemiShowFilter[] = "ZEMI_ShowFilter";

// The measurement: the data manager's link sends the points, the legend and the recording
// helper take them.
inline constexpr char kZemiStartMeasure[] = "ZEMI_StartMeasure"; // tagSTARTMEASURE_DATA, taken by the recording helper
inline constexpr char kZemiNewCurveData[] = "ZEMI_NewCurveData"; // tagMEASVALUES_DATA
inline constexpr char kZemiEndCurveData[] = "ZEMI_EndCurveData"; // none
inline constexpr char kZemiRawCommunicationData[] = "ZEMI_RawCommunicationData"; // QString, one received line
inline constexpr char kZemiSystemInfo[] = "ZEMI_SystemInfo"; // taken by the recording helper, which reads none of it
inline constexpr char kZemiMeasMeasured[] = "ZEMI_MeasMeasured"; // QString, the sweep key, taken by the legend
inline constexpr char kZemiRescueTempFile[] = "ZEMI_RescueTempFile"; // QString, the file id, taken by the open helper

// Files and sweeps in the legend.
inline constexpr char kZemiOpeningFile[] = "ZEMI_OpeningFile"; // QString, the path, taken by the legend
inline constexpr char kZemiNewFile[] = "ZEMI_NewFile"; // QString, the path of a file made since the start
inline constexpr char kZemiOpenedFile[] = "ZEMI_OpenedFile"; // QString, the path, taken by the legend
inline constexpr char kZemiAllocateFile[] = "ZEMI_AllocateFile"; // QString, the path; the legend replies the file key
inline constexpr char kZemiAllocateSweep[] = "ZEMI_AllocateSweep"; // tagALLOCATESWEEP_DATA; the legend replies the key
inline constexpr char kZemiRenameSweep[] = "ZEMI_RenameSweep"; // tagSWEEPNAME_DATA, taken by the legend
inline constexpr char kZemiFullCurveData[] = "ZEMI_FullCurveData"; // tagFULLCURVE_DATA, taken by the legend
// QString: the sweep key in, the key of the file that holds it out.
inline constexpr char kZemiGetFileIdFromSweepId[] = "ZEMI_GetFileIdFromSweepId";

// Opening files and saving sweep edits: the open helper.
inline constexpr char kZemiOpenFile[] = "ZEMI_OpenFile"; // tagOPENFILE_DATA
inline constexpr char kZemiCloseFile[] = "ZEMI_CloseFile"; // QString, the file key; the legend takes it too
inline constexpr char kZemiGetNameplate[] = "ZEMI_GetNameplate"; // tagNAMEPLATETEXT_DATA
inline constexpr char kZemiCopySweep[] = "ZEMI_CopySweep"; // tagCOPYSWEEP_DATA
inline constexpr char kZemiGetUniqueSweepName[] = "ZEMI_GetUniqueSweepName"; // tagUNIQUENAME_DATA
inline constexpr char kZemiSaveNewSweep[] = "ZEMI_SaveNewSweep"; // QString, the sweep key
inline constexpr char kZemiSaveRenamedSweep[] = "ZEMI_SaveRenamedSweep"; // tagRENAMESWEEP_DATA
inline constexpr char kZemiSaveRemovedSweep[] = "ZEMI_SaveRemovedSweep"; // QString, the sweep key
inline constexpr char kZemiSaveSweepColor[] = "ZEMI_SaveSweepColor"; // tagSWEEPCOLOR_DATA
inline constexpr char kZemiSaveSweepWidth[] = "ZEMI_SaveSweepWidth"; // tagSWEEPWIDTH_DATA
inline constexpr char kZemiGetSweepBands[] = "ZEMI_GetSweepBands"; // tagSWEEPBANDS_DATA
inline constexpr char kZemiSetSweepBands[] = "ZEMI_SetSweepBands"; // tagSWEEPBANDS_DATA
inline constexpr char kZemiGetSweepProperties[] = "ZEMI_GetSweepProperties"; // the open helper reads none of it
inline constexpr char kZemiSetSweepProperties[] = "ZEMI_SetSweepProperties"; // tagSAVEPROPERTIES_DATA

// The firmware.
inline constexpr char kZemiUploadFW[] = "ZEMI_UploadFW"; // QString, the firmware file, taken by the upload helper

} // namespace message
