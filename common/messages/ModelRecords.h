#pragma once

#include "common/messages/GraphControlMessages.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendCtrlRecords.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <vector>

class IBaseModel;

// Messages of the models window and the records they carry. Each carries the record or value
// named beside it; "none" means the data is null. The sender owns every record; arrays and lists
// that the models window fills become the sender's, who frees them.
namespace message {
inline constexpr char kGraphRegisterModel[] = "GRAPH_RegisterModel"; // IBaseModel*, text reply
inline constexpr char kGraphUnregisterModel[] = "GRAPH_UnregisterModel"; // QString, the model id; text reply
inline constexpr char kGraphRegisteredModels[] = "GRAPH_RegisteredModels"; // tagMODELLIST_DATA, newest first
inline constexpr char kGraphRegistredModels[] = "GRAPH_RegistredModels"; // tagREGISTEREDLIST_DATA
inline constexpr char kGraphAppliedModels[] = "GRAPH_AppliedModels"; // tagMODELLIST_DATA, no flags
inline constexpr char kGraphApplyModel[] = "GRAPH_ApplyModel"; // tagAPPLYMODEL_DATA
inline constexpr char kGraphRemoveModel[] = "GRAPH_RemoveModel"; // tagAPPLYMODEL_DATA
inline constexpr char kGraphReapplyModel[] = "GRAPH_ReapplyModel"; // IBaseModel*, an applied model
inline constexpr char kGraphReapplyModels[] = "GRAPH_ReapplyModels"; // none
inline constexpr char kGraphInitDefaultModel[] = "GRAPH_InitDefaultModel"; // none
inline constexpr char kGraphUpdateModels[] = "GRAPH_UpdateModels"; // none
inline constexpr char kGraphUpdateCurves[] = "GRAPH_UpdateCurves"; // none
inline constexpr char kGraphChangeModel[] = "GRAPH_ChangeModel"; // none
inline constexpr char kGraphReloadModels[] = "GRAPH_ReloadModels"; // none
inline constexpr char kGraphModifyModels[] = "GRAPH_ModifyModels"; // tagMODELLIST_DATA
inline constexpr char kGraphSetupModel[] = "GRAPH_SetupModel"; // IBaseModel*
inline constexpr char kGraphTypeRegister[] = "GRAPH_TypeRegister"; // QList<tagGRAPHTYPE_DATA*>*, empty
inline constexpr char kGraphSetDefaultWidth[] = "GRAPH_SetDefaultWidth"; // int*
inline constexpr char kGraphGetDefaultWidth[] = "GRAPH_GetDefaultWidth"; // int*, out
inline constexpr char kGraphGetSweepWidth[] = "GRAPH_GetSweepWidth"; // tagSWEEPWIDTH_DATA, width out
inline constexpr char kGraphCalculateModel[] = "GRAPH_CalculateModel"; // none
inline constexpr char kGraphSelectGraphType[] = "GRAPH_SelectGraphType"; // int*, -1: list the registered graph types
} // namespace message

// "GRAPH_ApplyModel", "GRAPH_RemoveModel": position -1 applies at the end, and for a removal asks
// for the removed model's position to be written back.
struct tagAPPLYMODEL_DATA
{
    int position = -1;
    int reserved = -1;
    IBaseModel* model = nullptr;
};

// "GRAPH_RegisteredModels", "GRAPH_AppliedModels", "GRAPH_ModifyModels": count models and, but
// for the applied list, an applied flag (1 or 0) per model. The record and its lists are the
// sender's; the models stay the models window's.
struct tagMODELLIST_DATA
{
    int count = 0;
    std::vector<int> applied;
    std::vector<IBaseModel*> models;
};

// "GRAPH_RegistredModels": the registered list itself, newest first, to read only.
struct tagREGISTEREDLIST_DATA
{
    int reserved = 0;
    const QList<IBaseModel*>* models = nullptr;
};

// "GRAPH_TypeRegister": per curve type, the names of the models and the unit texts of their
// curves of that type.
struct tagGRAPHTYPE_DATA
{
    quint16 type = 0;
    QStringList modelNames;
    QStringList units;
};

