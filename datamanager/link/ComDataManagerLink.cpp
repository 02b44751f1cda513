// The link side of the data manager: loading the link library, opening the link on a worker
// thread, handing it to the helper managers and forwarding the link's own operations.
#include "datamanager/router/ComDataManagerWnd.h"
#include "datamanager/router/ZEMIComDataManager.h"

#include "common/bus/ZEMIThreadedFunc.h"
#include "links/IZEMICom.h"
#include "platform/Library.h"
#include "platform/WindowMessage.h"

#include <memory>

namespace {

// The last index into the name table in FactoryName; the two must change together, because callers
// check the type only against this value.
constexpr unsigned HighestLinkType = 3;

// Indexes the table without a check of its own, so the type must already be known to be 3 or less.
// Type 1, for example, gives "CreateCommRS232".
const char* FactoryName(unsigned linkType)
{
    static const char* const names[] = {"CreateCommUSB", "CreateCommRS232", "CreateCommSimulator",
                                        "CreateCommEthernet"};
    return names[linkType];
}

// Loads the link library by absolute path and binds the factory of the type; null on failure.
ZEMI_CREATECOMM_FUNC BindFactory(unsigned linkType, std::unique_ptr<QLibrary>& library)
{
    // The caller owns the library object and must keep it at least until the factory has been
    // resolved. Assigning it here also replaces the handle the caller held before.
    library = platform::loadProgramLibrary(QStringLiteral("libZemiCom.so"));
    if (library == nullptr)
        return nullptr;
    // A library that loads but lacks the symbol resolves to null, so callers need only one null
    // check for both failures.
    return reinterpret_cast<ZEMI_CREATECOMM_FUNC>(library->resolve(FactoryName(linkType)));
}

// Bundles one call for the worker thread, whose entry point takes a plain pointer. It owns
// nothing: the pointers stay the caller's and must be valid until the worker ends.
struct WorkerContext
{
    IZEMIComDataManager* dataManager;
    CZEMIComDataManager::ThreadedFunc function;
    void* first;
    void* second;
};

void RunWorkerContext(void* context, void*, void*)
{
    CZEMIComDataManager::ThreadedFuncProc(context);
}
} // namespace

bool CZEMIComDataManager::CreateDataCommunication(unsigned linkType, void* reserved)
{
    // An open link is closed before the new type is even checked, so a call with type 4 returns
    // false and also leaves the manager without its former link.
    if (m_link != nullptr && !CloseDataCommunication())
        return false;
    if (linkType > HighestLinkType)
        return false;
    // The previous handle is let go without unloading: a Qt library may not be unloaded while
    // anything it registered can still be reached.
    const ZEMI_CREATECOMM_FUNC create = BindFactory(linkType, m_linkLibrary);
    if (create == nullptr)
        return false;
    // The helpers are told of the result before it is checked. When the factory gives null, they
    // receive null too and hold no pointer to an earlier link.
    m_link = create();
    SetHelperComObject(m_link);
    if (m_link == nullptr)
        return false;
    // Recorded as soon as a link object exists, before it is opened, and not reset on closing.
    // GetDataCommunication therefore names the last type created, not a link that is open now.
    m_linkType = linkType;
    bool opened = false;
    CreateThreadedFunc(&ThreadedOpenCommunication, reserved, &opened);
    // The link object stays in m_link and with the helpers after a failed or cancelled opening.
    // The caller lets go of it with CloseDataCommunication, or the next CreateDataCommunication
    // does.
    if (!opened)
        return false;
    return CreateManager();
}

bool CZEMIComDataManager::ConfigureDataCommunication(unsigned linkType)
{
    if (linkType > HighestLinkType)
        return false;
    // A local handle and a local link keep this configuration run apart from m_link and
    // m_linkLibrary, so a link that is open at the time is left as it is.
    std::unique_ptr<QLibrary> library;
    const ZEMI_CREATECOMM_FUNC create = BindFactory(linkType, library);
    if (create == nullptr)
        return false;
    IZEMICom* link = create();
    if (link == nullptr)
        return false;
    // The temporary link travels as the first argument because the worker function cannot find it
    // in m_link. No result is collected, hence the null second argument.
    CreateThreadedFunc(&ThreadedGetOpenParams, link, nullptr);
    link->CloseCommunication();
    link->Delete();
    return true;
}

bool CZEMIComDataManager::AutoConfigureDataCommunication(unsigned, void*)
{
    return false;
}

bool CZEMIComDataManager::CloseDataCommunication()
{
    if (m_link == nullptr)
        return false;
    // The link is released through its own Delete, not the delete operator. Afterwards m_link and
    // the helpers are set to null, which makes a second close return false and the forwarding
    // methods give their empty answers.
    m_link->Delete();
    m_link = nullptr;
    SetHelperComObject(nullptr);
    return true;
}

unsigned CZEMIComDataManager::GetDataCommunication()
{
    return m_linkType;
}

void* CZEMIComDataManager::GetReportHandle() const
{
    return m_reportHandle;
}

int CZEMIComDataManager::GetComStatus()
{
    return 0;
}

int CZEMIComDataManager::GetCount()
{
    return 0;
}

int CZEMIComDataManager::GetComId() const
{
    return m_link != nullptr ? static_cast<int>(m_link->GetComId()) : 0;
}

bool CZEMIComDataManager::TestConnection()
{
    return m_link != nullptr && m_link->TestConnection();
}

QString CZEMIComDataManager::GetHWVersion()
{
    return m_link != nullptr ? m_link->GetHWVersion() : QString();
}

QString CZEMIComDataManager::GetSWVersion()
{
    return m_link != nullptr ? m_link->GetSWVersion() : QString();
}

QString CZEMIComDataManager::GetFPGAVersion()
{
    return m_link != nullptr ? m_link->GetFPGAVersion() : QString();
}

QString CZEMIComDataManager::GetCalDate()
{
    return m_link != nullptr ? m_link->GetCalDate() : QString();
}

QString CZEMIComDataManager::GetSerialNo()
{
    return m_link != nullptr ? m_link->GetSerialNo() : QString();
}

void CZEMIComDataManager::SendVoltageFactor()
{
    if (m_link != nullptr)
        m_link->SendVoltageFactor();
}

bool CZEMIComDataManager::Trig(void* bands)
{
    if (m_link == nullptr)
        return false;
    // The worker writes its answer through this pointer while the caller waits, so a local
    // variable is enough and needs no lock.
    bool result = false;
    CreateThreadedFunc(&ThreadedTrig, bands, &result);
    return result;
}

bool CZEMIComDataManager::DumpData()
{
    if (m_link == nullptr)
        return false;
    bool result = false;
    CreateThreadedFunc(&ThreadedDump, nullptr, &result);
    return result;
}

bool CZEMIComDataManager::Abort()
{
    // Reset runs directly on the calling thread, whereas Trig and DumpData go through a worker.
    return m_link != nullptr && m_link->Reset();
}

bool CZEMIComDataManager::CreateManager()
{
    if (m_link == nullptr)
        return false;
    // The window is made once and kept when the link closes, so a later link reports to the same
    // object.
    if (m_hiddenWindow == nullptr)
        m_hiddenWindow = std::make_unique<CZEMIComDataWnd>(this);
    // The window gets the manager before the link gets the window, so it is initialised by the
    // time the link can notify it. The inner cast matters: the number carries the interface
    // pointer's address, which may differ from the address of the whole object.
    platform::sendWindowMessage(m_hiddenWindow.get(), WM_ZEMI_INITIALIZE,
                                reinterpret_cast<quintptr>(static_cast<IZEMIComDataManager*>(this)), 1);
    m_link->SetNotifyWindow(m_hiddenWindow.get());
    // Also arms the warnings in ShowPointWarnings for the first sweep.
    m_connected = true;
    return true;
}

QObject* CZEMIComDataManager::GetHiddenWindow() const
{
    // The manager keeps ownership. The result is null until a link has been opened for the first
    // time.
    return m_hiddenWindow.get();
}

void CZEMIComDataManager::CreateThreadedFunc(ThreadedFunc function, void* first, void* second)
{
    // The caller waits for the worker's end, so the context can live on its stack.
    WorkerContext context{this, function, first, second};
    ZEMICreateThreadedFunc(&RunWorkerContext, &context, nullptr, nullptr);
}

unsigned CZEMIComDataManager::ThreadedFuncProc(void* context)
{
    const auto* worker = static_cast<const WorkerContext*>(context);
    // Worker functions take the data manager as the middle argument, between the two pointers that
    // were given to CreateThreadedFunc.
    worker->function(worker->first, worker->dataManager, worker->second);
    return 0;
}

void CZEMIComDataManager::ThreadedGetOpenParams(void* link, IZEMIComDataManager*, void*)
{
    // The port dialog stores the chosen port in the configuration itself.
    delete static_cast<IZEMICom*>(link)->GetOpenParams(0);
}

void CZEMIComDataManager::ThreadedOpenCommunication(void* reserved, IZEMIComDataManager* dataManager, void* result)
{
    // The downcast holds because CreateThreadedFunc puts its own object into the context.
    IZEMICom* link = static_cast<CZEMIComDataManager*>(dataManager)->m_link;
    std::unique_ptr<tagCOMPORT_DATA> params(link->AutoGetOpenParams());
    // The automatically found parameters are tried first. If opening fails, the link is closed and
    // the parameters dropped, so that with a null `reserved` the next round asks for new ones;
    // getting none, as when the dialog is cancelled, ends the loop with false.
    for (;;) {
        if (reserved == nullptr && params == nullptr) {
            params.reset(link->GetOpenParams(1));
            if (params == nullptr) {
                *static_cast<bool*>(result) = false;
                return;
            }
        }
        if (link->OpenCommunication(params.get(), false))
            break;
        link->CloseCommunication();
        params.reset();
    }
    *static_cast<bool*>(result) = true;
}

void CZEMIComDataManager::ThreadedTrig(void* bands, IZEMIComDataManager* dataManager, void* result)
{
    IZEMICom* link = static_cast<CZEMIComDataManager*>(dataManager)->m_link;
    *static_cast<bool*>(result) = link->Trig(static_cast<CSweepBandList*>(bands));
}

void CZEMIComDataManager::ThreadedDump(void*, IZEMIComDataManager* dataManager, void* result)
{
    IZEMICom* link = static_cast<CZEMIComDataManager*>(dataManager)->m_link;
    *static_cast<bool*>(result) = link->DumpData();
}
