#pragma once

#include "common/bus/ZEMIBusGuard.h"
#include "common/bus/IZEMIComDataManager.h"

#include <QtCore/QString>

class QObject;
class QWidget;

// The process-wide data manager and the plain send functions through which any component
// reaches the bus without holding the interface. None passes a sender window, so their
// deliveries cannot be answered with an error reply.

IZEMIComDataManager* ZEMISetDataManager(IZEMIComDataManager* dataManager);
IZEMIComDataManager* ZEMIGetDataManager();
// The published data manager's guard (null when none is published): a caller on another thread
// calls into the data manager only within a ZEMIBusUse of it.
std::shared_ptr<ZEMIBusGuard> ZEMIGetBusGuard();

bool ZEMISubscribe(QObject* window);
bool ZEMISendMessage(const char* name, void* data);
bool ZEMISendCmdMessage(const char* name, const QString& command, void* data);
bool ZEMISendSingleCmdMessage(QObject* window, const char* name, const QString& command, void* data);
bool ZEMISendSingleMessage(QObject* window, const char* name, void* data);
bool ZEMISendRequest(const char* name, void* data);
bool ZEMISendSingleRequest(QObject* window, const char* name, void* data);
QString ZEMISendMsg(const QString& name, void* data);
QString ZEMISendSingleMsg(QObject* window, const QString& name, void* data);

// The main window, asked over the bus with "ZEMI_GetMainDialog"; null when nobody answers.
QObject* ZEMIGetMainWnd();
// The child control with that id among the main window's windows ("ZEMI_GetSubDlgItem").
QWidget* ZEMIGetSubDlgItem(int controlId);

// What the helper managers send to allocate and announce files and sweeps.
class IDataMgrWrapper
{
public:
    virtual QString AllocateFile(const QString& fileName) = 0;
    virtual QString AllocateSweep(const QString& fileKey, const QString& sweepName) = 0;
    virtual void RenameSweep(const QString& sweepKey, const QString& newName) = 0;
    virtual void EndCurveData() = 0;
    virtual void OpeningFile(const QString& fileName) = 0;
    virtual void Release() = 0;

protected:
    ~IDataMgrWrapper() = default;
};

IDataMgrWrapper* ZEMICreateMgrWrapprt(IZEMIComDataManager* dataManager);
