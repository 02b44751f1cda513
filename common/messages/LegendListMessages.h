#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Messages that the legend list and its entries broadcast, and the messages of its navigation
// bar. Each carries the record or value named beside it; "none" means the data is null.
// "GRAPH_ChangeSweepColor" carries a tagSWEEPCOLOR_DATA (common/messages/SweepEditRecords.h),
// "GRAPH_SetSweepProperty" a tagSWEEPPROPERTY_DATA (common/messages/LegendRecords.h).
namespace message {

// The navigation bar; the legend control takes them.
inline constexpr char kGraphMoveNextFile[] = "GRAPH_MoveNextFile"; // none
inline constexpr char kGraphMoveNextSweep[] = "GRAPH_MoveNextSweep"; // none
inline constexpr char kGraphMovePrevSweep[] = "GRAPH_MovePrevSweep"; // none
inline constexpr char kGraphMovePrevFile[] = "GRAPH_MovePrevFile"; // none

// The selection.
inline constexpr char kGraphFileSelected[] = "GRAPH_FileSelected"; // tagFILESELECTED_DATA
// int*: 1 when a sweep is selected, else 0; the item parameter is 1 when that sweep is measured.
inline constexpr char kGraphSweepSelected[] = "GRAPH_SweepSelected";

// Edits the user asks for in the legend.
inline constexpr char kGraphChangeActive[] = "GRAPH_ChangeActive"; // QString, the file id
inline constexpr char kGraphChangeProperties[] = "GRAPH_ChangeProperties"; // tagCHANGEPROPERTIES_DATA
inline constexpr char kGraphChangeSweepColor[] = "GRAPH_ChangeSweepColor"; // tagSWEEPCOLOR_DATA
inline constexpr char kGraphChangeSweepVisible[] = "GRAPH_ChangeSweepVisible"; // tagSWEEPVISIBLE_DATA
inline constexpr char kZemiModSettings[] = "ZEMI_ModSettings"; // QString, the sweep id; parameter 1: it is measuring

// The list's layout.
inline constexpr char kGraphUpdateModelVis[] = "GRAPH_UpdateModelVis"; // none
inline constexpr char kGraphVisibleCurveCount[] = "GRAPH_VisibleCurveCount"; // int*, visible measured sweeps

// Closing.
inline constexpr char kGraphFailedCloseFile[] = "GRAPH_FailedCloseFile"; // QString, the path (empty: no such file)
inline constexpr char kZemiClosingFile[] = "ZEMI_ClosingFile"; // QString, the path; parameter -1
inline constexpr char kZemiCloseSweep[] = "ZEMI_CloseSweep"; // QString, the sweep id

} // namespace message

// "GRAPH_FileSelected": two empty texts when no file is selected.
struct tagFILESELECTED_DATA
{
    QString fileId;
    QString path;
};

// "GRAPH_ChangeSweepVisible"
struct tagSWEEPVISIBLE_DATA
{
    QString sweepId;
    bool visible = false;
};

// "GRAPH_ChangeProperties": the receiver edits both lists in place; the i-th value belongs to the
// i-th name.
struct tagCHANGEPROPERTIES_DATA
{
    QString sweepId;
    QStringList names;
    QStringList values;
};
