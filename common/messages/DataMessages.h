#pragma once

// The file store's messages (helper manager 4). Each carries the record named beside it
// (common/messages/DataFileRecords.h, MeasurementRecords.h); the store fills the record's result
// fields and never answers through the bus. The "transaction" of a record is the id that
// kDataBeginTransaction hands out.
namespace message {

// Files.
inline constexpr char kDataCreateFile[] = "DATA_CreateFile"; // tagFILE_DATA
inline constexpr char kDataOpenFile[] = "DATA_OpenFile"; // tagFILE_DATA
inline constexpr char kDataCloseFile[] = "DATA_CloseFile"; // tagFILE_DATA
inline constexpr char kDataCommitFile[] = "DATA_CommitFile"; // tagFILE_DATA
inline constexpr char kDataQueryFile[] = "DATA_QueryFile"; // tagFILE_DATA

// Transactions.
inline constexpr char kDataBeginTransaction[] = "DATA_BeginTransaction"; // tagTRANSACTION_DATA
inline constexpr char kDataEndTransaction[] = "DATA_EndTransaction"; // tagTRANSACTION_DATA, or the id's QString alone

// Nameplate and property declarations.
inline constexpr char kDataGetAllNameplateData[] = "DATA_GetAllNameplateData"; // tagNAMEPLATELIST_DATA
inline constexpr char kDataSetAllNameplateData[] = "DATA_SetAllNameplateData"; // tagNAMEPLATELIST_DATA
inline constexpr char kDataGetDeclareData[] = "DATA_GetDeclareData"; // tagDECLARELIST_DATA
inline constexpr char kDataSetDeclareData[] = "DATA_SetDeclareData"; // tagDECLARELIST_DATA

// Test records and custom entries.
inline constexpr char kDataZemiGetFirstRecord[] = "DATA_ZEMIGetFirstRecord"; // tagRECORD_DATA
inline constexpr char kDataZemiGetNextRecord[] = "DATA_ZEMIGetNextRecord"; // tagRECORD_DATA
inline constexpr char kDataZemiAddRecord[] = "DATA_ZEMIAddRecord"; // tagRECORD_DATA
inline constexpr char kDataZemiGetCustomData[] = "DATA_ZEMIGetCustomData"; // tagCUSTOM_DATA
inline constexpr char kDataZemiSetCustomData[] = "DATA_ZEMISetCustomData"; // tagCUSTOM_DATA

// Sweeps of the current test record.
inline constexpr char kDataZemiGetFirstSweep[] = "DATA_ZEMIGetFirstSweep"; // tagSWEEPIDENT_DATA
inline constexpr char kDataZemiGetNextSweep[] = "DATA_ZEMIGetNextSweep"; // tagSWEEPIDENT_DATA
inline constexpr char kDataZemiFindSweep[] = "DATA_ZEMIFindSweep"; // tagSWEEPIDENT_DATA
inline constexpr char kDataZemiFindSweepName[] = "DATA_ZEMIFindSweepName"; // tagSWEEPIDENT_DATA
inline constexpr char kDataZemiAddSweep[] = "DATA_ZEMIAddSweep"; // tagSWEEPIDENT_DATA
inline constexpr char kDataZemiRemoveSweep[] = "DATA_ZEMIRemoveSweep"; // tagSWEEPIDENT_DATA, its transaction only
inline constexpr char kDataZemiMoveBeforeSweep[] = "DATA_ZEMIMoveBeforeSweep"; // tagSWEEPMOVE_DATA
inline constexpr char kDataZemiMoveAfterSweep[] = "DATA_ZEMIMoveAfterSweep"; // tagSWEEPMOVE_DATA
inline constexpr char kDataZemiMoveHeadSweep[] = "DATA_ZEMIMoveHeadSweep"; // tagSWEEPMOVE_DATA
inline constexpr char kDataZemiMoveTailSweep[] = "DATA_ZEMIMoveTailSweep"; // tagSWEEPMOVE_DATA

// The current sweep's contents.
inline constexpr char kDataZemiGetSweepInfo[] = "DATA_ZEMIGetSweepInfo"; // tagSWEEPINFO_DATA
inline constexpr char kDataZemiSetSweepInfo[] = "DATA_ZEMISetSweepInfo"; // tagSWEEPINFO_DATA
inline constexpr char kDataZemiGetSweepProperties[] = "DATA_ZEMIGetSweepProperties"; // tagSWEEPPROPERTIES_DATA
inline constexpr char kDataZemiSetSweepProperties[] = "DATA_ZEMISetSweepProperties"; // tagSWEEPPROPERTIES_DATA
inline constexpr char kDataZemiGetSweepBands[] = "DATA_ZEMIGetSweepBands"; // CSweepBandList, its name the transaction
inline constexpr char kDataZemiSetSweepBands[] = "DATA_ZEMISetSweepBands"; // CSweepBandList, its name the transaction
inline constexpr char kDataZemiGetSweepData[] = "DATA_ZEMIGetSweepData"; // CSweepDataList, its name the transaction
inline constexpr char kDataZemiSetSweepData[] = "DATA_ZEMISetSweepData"; // CSweepDataList, its name the transaction
inline constexpr char kDataZemiAddSweepData[] = "DATA_ZEMIAddSweepData"; // tagSWEEPDATA_DATA, its text the transaction

} // namespace message
