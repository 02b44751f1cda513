/*
 * Sends named messages through one process-wide data manager pointer, and offers a wrapper object
 * that does the same through a pointer handed to it. Each free send function loads the shared
 * pointer once and both tests and calls that local copy, so a change of the pointer in between
 * cannot turn a tested value into null. The pointer is not owned and loading it does not keep the
 * data manager alive. With none published, the functions return false, an empty string or null.
 */
#include "ZEMISend.h"

#include <QtWidgets/QWidget>

#include <atomic>
#include <new>

namespace {

// Written at start-up before any window subscribes and at exit after all are gone.
std::atomic<IZEMIComDataManager*> g_dataManager{nullptr};

QString messageName(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

// Returns the pointer just stored, not the one it replaces; passing null unpublishes.
IZEMIComDataManager* ZEMISetDataManager(IZEMIComDataManager* dataManager)
{
    g_dataManager.store(dataManager);
    return dataManager;
}

IZEMIComDataManager* ZEMIGetDataManager()
{
    return g_dataManager.load();
}

// True says only that a data manager was there to ask, as Subscribe itself reports nothing.
bool ZEMISubscribe(QObject* window)
{
    IZEMIComDataManager* dm = ZEMIGetDataManager();
    if (dm == nullptr)
        return false;
    dm->Subscribe(window);
    return true;
}

bool ZEMISendMessage(const char* name, void* data)
{
    IZEMIComDataManager* dm = ZEMIGetDataManager();
    return dm != nullptr && dm->SendMessageW(messageName(name), 0, data, nullptr, -1);
}

bool ZEMISendCmdMessage(const char* name, const QString& command, void* data)
{
    IZEMIComDataManager* dm = ZEMIGetDataManager();
    return dm != nullptr && dm->SendCmdMessage(messageName(name), command, data, nullptr);
}

bool ZEMISendSingleCmdMessage(QObject* window, const char* name, const QString& command, void* data)
{
    IZEMIComDataManager* dm = ZEMIGetDataManager();
    return dm != nullptr && dm->SendSingleCmdMessage(window, messageName(name), command, data, nullptr);
}

// Any nonzero result of the window counts as true.
bool ZEMISendSingleMessage(QObject* window, const char* name, void* data)
{
    IZEMIComDataManager* dm = ZEMIGetDataManager();
    return dm != nullptr && dm->SendSingleMessage(window, 1, messageName(name), 0, data, nullptr, -1, QString()) != 0;
}

// True means the request was made, not that a handler filled the record.
bool ZEMISendRequest(const char* name, void* data)
{
    IZEMIComDataManager* dm = ZEMIGetDataManager();
    if (dm == nullptr)
        return false;
    dm->RequestData(messageName(name), data);
    return true;
}

bool ZEMISendSingleRequest(QObject* window, const char* name, void* data)
{
    IZEMIComDataManager* dm = ZEMIGetDataManager();
    if (dm == nullptr)
        return false;
    dm->RequestSingleData(window, messageName(name), data);
    return true;
}

// An empty string can be an empty answer or the lack of a data manager; the caller cannot tell
// them apart.
QString ZEMISendMsg(const QString& name, void* data)
{
    IZEMIComDataManager* dm = ZEMIGetDataManager();
    return dm != nullptr ? dm->SendMsg(name, data, nullptr) : QString();
}

QString ZEMISendSingleMsg(QObject* window, const QString& name, void* data)
{
    IZEMIComDataManager* dm = ZEMIGetDataManager();
    return dm != nullptr ? dm->SendSingleMsg(window, name, data, nullptr) : QString();
}

QObject* ZEMIGetMainWnd()
{
    IZEMIComDataManager* dm = ZEMIGetDataManager();
    if (dm == nullptr)
        return nullptr;
    // The handler writes its answer through the address of this local, so the message must be
    // sent, not posted. Without an answer it stays null.
    QObject* mainWindow = nullptr;
    dm->SendMessageW(QStringLiteral("ZEMI_GetMainDialog"), 0, &mainWindow, nullptr, -1);
    return mainWindow;
}

QWidget* ZEMIGetSubDlgItem(int controlId)
{
    IZEMIComDataManager* dm = ZEMIGetDataManager();
    if (dm == nullptr)
        return nullptr;
    // The control id goes in and the window comes back in the same record, null if nobody fills
    // it.
    tagSUBDLGITEM_DATA request{controlId, nullptr};
    dm->SendMessageW(QStringLiteral("ZEMI_GetSubDlgItem"), 0, &request, nullptr, -1);
    return request.window;
}

namespace {

// Uses the data manager it was given, not the published one, and does not own it. With a null
// pointer the calls do nothing or return an empty string.
class CDataMgrWrapper final : public IDataMgrWrapper
{
public:
    explicit CDataMgrWrapper(IZEMIComDataManager* dataManager)
        : m_dataManager(dataManager)
    {
    }
    virtual ~CDataMgrWrapper() = default;

    QString AllocateFile(const QString& fileName) override
    {
        // The bus takes a non-const pointer, so a handler gets a copy and cannot change the
        // caller's string.
        QString name = fileName;
        return m_dataManager ? m_dataManager->SendMsg(QStringLiteral("ZEMI_AllocateFile"), &name, nullptr) : QString();
    }

    QString AllocateSweep(const QString& fileKey, const QString& sweepName) override
    {
        tagALLOCATESWEEP_DATA request{fileKey, sweepName, 0, QString()};
        return m_dataManager ? m_dataManager->SendMsg(QStringLiteral("ZEMI_AllocateSweep"), &request, nullptr)
                             : QString();
    }

    void RenameSweep(const QString& sweepKey, const QString& newName) override
    {
        tagSWEEPNAME_DATA request{sweepKey, newName};
        send("ZEMI_RenameSweep", &request);
    }

    void EndCurveData() override { send("ZEMI_EndCurveData", nullptr); }

    void OpeningFile(const QString& fileName) override
    {
        QString name = fileName;
        send("ZEMI_OpeningFile", &name);
    }

    // Valid only for an object made with new; the pointer is dead afterwards.
    void Release() override { delete this; }

private:
    void send(const char* name, void* data)
    {
        if (m_dataManager)
            m_dataManager->SendMessageW(QString::fromLatin1(name), 0, data, nullptr, -1);
    }

    IZEMIComDataManager* m_dataManager;
};

} // namespace

// Returns null when memory runs out. The caller ends the object with Release.
IDataMgrWrapper* ZEMICreateMgrWrapprt(IZEMIComDataManager* dataManager)
{
    return new (std::nothrow) CDataMgrWrapper(dataManager);
}
