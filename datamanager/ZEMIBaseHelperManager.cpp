/*
 * Takes a helper manager through its life on the data manager: Create attaches it and then gets a
 * wrapper, the destructor releases that wrapper, and Delete unregisters the helper and destroys
 * it.
 */
#include "ZEMIBaseHelperManager.h"

#include "ZEMIComDataManager.h"

CZEMIBaseHelperManager::CZEMIBaseHelperManager() = default;

CZEMIBaseHelperManager::~CZEMIBaseHelperManager()
{
    if (m_pDataMgrWrapper != nullptr)
        m_pDataMgrWrapper->Release();
}

IZEMICom* CZEMIBaseHelperManager::SetComObject(IZEMICom* link)
{
    m_pComObject = link;
    return link;
}

bool CZEMIBaseHelperManager::Create()
{
    if (m_created)
        return false;
    // A failed attach leaves m_created false, so Create can be called again.
    if (!AttachDataManager(this))
        return false;
    m_created = true;
    m_pDataMgrWrapper = ZEMICreateMgrWrapprt(GetDataManager());
    return true;
}

void CZEMIBaseHelperManager::Delete()
{
    // While the whole object still stands, so the derived class's OnUninitClient runs.
    OnDestroyDataClient();
    if (auto* dataManager = dynamic_cast<CZEMIComDataManager*>(ZEMIGetDataManager()))
        dataManager->RemoveHelperManager(this);
    delete this;
}
