/*
 * Carries messages from any component to a data manager. A free function copies the published
 * guard under a mutex, opens a ZEMIBusUse on that copy for the length of its call, and reaches the
 * data manager only if the use tests true; otherwise it returns false, null or an empty string.
 * ZEMISetDataManager therefore has to run before a send can get through. The wrapper at the end
 * works the same way, but on the guard of the data manager it was created with, so publishing
 * another one later does not redirect it.
 */
#include "common/bus/ZEMISend.h"

#include <QtWidgets/QWidget>

#include "common/bus/ZEMIBusGuard.h"
#include "common/messages/BusRecords.h"
#include "common/messages/LegendRecords.h"
#include "common/messages/ZemiMessages.h"

#include <atomic>
#include <mutex>
#include <new>

namespace {

// The published data manager and its guard; every send goes through a use of the guard, so a
// send on another thread never reaches a data manager that is being destroyed.
std::atomic<IZEMIComDataManager*> g_dataManager{nullptr};
// Needed besides the atomic pointer: a shared_ptr object must not be assigned by one thread while
// another copies it.
std::mutex g_publishMutex;
std::shared_ptr<ZEMIBusGuard> g_publishedGuard;


QString messageName(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

IZEMIComDataManager* ZEMISetDataManager(IZEMIComDataManager* dataManager)
{
    // Hands back its argument, not the data manager published before. Null clears both values; a
    // send already under way still holds its own copy of the old guard.
    std::lock_guard lock(g_publishMutex);
    g_publishedGuard = dataManager != nullptr ? dataManager->GetBusGuard() : nullptr;
    g_dataManager.store(dataManager);
    return dataManager;
}

IZEMIComDataManager* ZEMIGetDataManager()
{
    // Gives no hold on the data manager's lifetime, unlike a ZEMIBusUse of the guard.
    return g_dataManager.load();
}

std::shared_ptr<ZEMIBusGuard> ZEMIGetBusGuard()
{
    std::lock_guard lock(g_publishMutex);
    // The copy is made before the lock is released, so the caller's guard stays alive even if
    // another is published right after.
    return g_publishedGuard;
}

bool ZEMISubscribe(QObject* window)
{
    ZEMIBusUse dm(ZEMIGetBusGuard());
    if (!dm)
        return false;
    dm->Subscribe(window);
    return true;
}

bool ZEMISendMessage(const char* name, void* data)
{
    ZEMIBusUse dm(ZEMIGetBusGuard());
    // False has two causes the caller cannot tell apart: no usable data manager, or a send that
    // itself returned false.
    return dm && dm->SendMessageW(messageName(name), 0, data, nullptr, -1);
}

bool ZEMISendCmdMessage(const char* name, const QString& command, void* data)
{
    ZEMIBusUse dm(ZEMIGetBusGuard());
    return dm && dm->SendCmdMessage(messageName(name), command, data, nullptr);
}

bool ZEMISendSingleCmdMessage(QObject* window, const char* name, const QString& command, void* data)
{
    ZEMIBusUse dm(ZEMIGetBusGuard());
    return dm && dm->SendSingleCmdMessage(window, messageName(name), command, data, nullptr);
}

bool ZEMISendSingleMessage(QObject* window, const char* name, void* data)
{
    ZEMIBusUse dm(ZEMIGetBusGuard());
    // The call's result is compared before `&&` applies, so any non-zero result, a negative one
    // included, counts as true.
    return dm && dm->SendSingleMessage(window, 1, messageName(name), 0, data, nullptr, -1, QString()) != 0;
}

bool ZEMISendRequest(const char* name, void* data)
{
    ZEMIBusUse dm(ZEMIGetBusGuard());
    if (!dm)
        return false;
    // True means only that the request was passed on; whether it was answered has to be read from
    // `data`.
    dm->RequestData(messageName(name), data);
    return true;
}

bool ZEMISendSingleRequest(QObject* window, const char* name, void* data)
{
    ZEMIBusUse dm(ZEMIGetBusGuard());
    if (!dm)
        return false;
    dm->RequestSingleData(window, messageName(name), data);
    return true;
}

QString ZEMISendMsg(const QString& name, void* data)
{
    ZEMIBusUse dm(ZEMIGetBusGuard());
    return dm ? dm->SendMsg(name, data, nullptr) : QString();
}

QString ZEMISendSingleMsg(QObject* window, const QString& name, void* data)
{
    ZEMIBusUse dm(ZEMIGetBusGuard());
    return dm ? dm->SendSingleMsg(window, name, data, nullptr) : QString();
}

QObject* ZEMIGetMainWnd()
{
    ZEMIBusUse dm(ZEMIGetBusGuard());
    if (!dm)
        return nullptr;
    QObject* mainWindow = nullptr;
    // The receiver answers by writing through this address. The send's own result is ignored, so a
    // pointer left null is the only sign of no answer.
    dm->SendMessageW(QString::fromLatin1(message::kZemiGetMainDialog), 0, &mainWindow, nullptr, -1);
    return mainWindow;
}

QWidget* ZEMIGetSubDlgItem(int controlId)
{
    ZEMIBusUse dm(ZEMIGetBusGuard());
    if (!dm)
        return nullptr;
    // Carries the question and the answer: the id goes in, and `window` stays null unless a
    // receiver fills it.
    tagSUBDLGITEM_DATA request{controlId, nullptr};
    dm->SendMessageW(QString::fromLatin1(message::kZemiGetSubDlgItem), 0, &request, nullptr, -1);
    return request.window;
}

namespace {

class CDataMgrWrapper final : public IDataMgrWrapper
{
public:
    explicit CDataMgrWrapper(IZEMIComDataManager* dataManager)
        : m_guard(dataManager != nullptr ? dataManager->GetBusGuard() : nullptr)
    {
    }
    virtual ~CDataMgrWrapper() = default;

    QString AllocateFile(const QString& fileName) override
    {
        // The message takes an untyped, writable pointer, so a copy is sent; a receiver that
        // changes it leaves the caller's string alone.
        QString name = fileName;
        ZEMIBusUse dm(m_guard);
        return dm ? dm->SendMsg(QString::fromLatin1(message::kZemiAllocateFile), &name, nullptr) : QString();
    }

    QString AllocateSweep(const QString& fileKey, const QString& sweepName) override
    {
        // Only the returned string reaches the caller; whatever a receiver writes into the request
        // is dropped with it.
        tagALLOCATESWEEP_DATA request{fileKey, sweepName, 0, QString()};
        ZEMIBusUse dm(m_guard);
        return dm ? dm->SendMsg(QString::fromLatin1(message::kZemiAllocateSweep), &request, nullptr) : QString();
    }

    void RenameSweep(const QString& sweepKey, const QString& newName) override
    {
        tagSWEEPNAME_DATA request{sweepKey, newName};
        send(message::kZemiRenameSweep, &request);
    }

    void EndCurveData() override { send(message::kZemiEndCurveData, nullptr); }

    void OpeningFile(const QString& fileName) override
    {
        QString name = fileName;
        send(message::kZemiOpeningFile, &name);
    }

    // Ends the object's life, so it must come from `new` and not be touched afterwards. The
    // interface's protected destructor keeps callers from deleting it directly.
    void Release() override { delete this; }

private:
    void send(const char* name, void* data)
    {
        if (ZEMIBusUse dm{m_guard})
            dm->SendMessageW(QString::fromLatin1(name), 0, data, nullptr, -1);
    }

    // The wrapper may outlive the data manager (a helper manager deleted after it).
    std::shared_ptr<ZEMIBusGuard> m_guard;
};

} // namespace

IDataMgrWrapper* ZEMICreateMgrWrapprt(IZEMIComDataManager* dataManager)
{
    // The caller owns the result and ends it with Release(). Null comes back when the object's
    // memory cannot be had; a null data manager still yields a wrapper, one without a guard.
    return new (std::nothrow) CDataMgrWrapper(dataManager);
}
