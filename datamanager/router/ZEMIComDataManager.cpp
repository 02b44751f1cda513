#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/router/ComDataManagerWnd.h"

#include "common/bus/ZEMIBusGuard.h"
#include "common/bus/ZEMISend.h"

CZEMIComDataManager::CZEMIComDataManager()
    : m_busGuard(std::make_shared<ZEMIBusGuard>(this))
    , m_lock(QStringLiteral("ZEMIComDataManager"))
{
    // Every send function works from now on; the main program publishes the same pointer again.
    ZEMISetDataManager(this);
}

CZEMIComDataManager::~CZEMIComDataManager()
{
    // Never leave a dangling published pointer behind.
    if (ZEMIGetDataManager() == this)
        ZEMISetDataManager(nullptr);
    // Every window, helper and dialog still holding this data manager's address finds it gone
    // from here on; uses begun on other threads end first.
    m_busGuard->Retire();
    {
        CThreadSafeScope lock(m_lock);
        m_registry.clear();
    }
    CloseDataCommunication();
}

std::shared_ptr<ZEMIBusGuard> CZEMIComDataManager::GetBusGuard() const
{
    return m_busGuard;
}

void CZEMIComDataManager::AddHelperManager(IZEMIHelperManager* helper, quint16 id)
{
    m_helpers.insert(id, helper);
}

IZEMIHelperManager* CZEMIComDataManager::DeleteHelperManager(quint16 id)
{
    return m_helpers.take(id);
}

IZEMIHelperManager* CZEMIComDataManager::GetHelperManager(quint16 id) const
{
    return m_helpers.value(id, nullptr);
}

bool CZEMIComDataManager::InitHelperManager(quint16 id)
{
    IZEMIHelperManager* helper = GetHelperManager(id);
    return helper != nullptr && helper->Create();
}

void CZEMIComDataManager::RemoveHelperManager(IZEMIHelperManager* helper)
{
    for (auto it = m_helpers.begin(); it != m_helpers.end();) {
        if (it.value() == helper)
            it = m_helpers.erase(it);
        else
            ++it;
    }
}

void CZEMIComDataManager::SetHelperComObject(IZEMICom* link)
{
    for (IZEMIHelperManager* helper : std::as_const(m_helpers))
        helper->SetComObject(link);
}

void CZEMIComDataManager::Delete()
{
    delete this;
}
