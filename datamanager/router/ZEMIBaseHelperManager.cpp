#include "datamanager/router/ZEMIBaseHelperManager.h"

#include "datamanager/router/ZEMIComDataManager.h"

CZEMIBaseHelperManager::CZEMIBaseHelperManager() = default;

CZEMIBaseHelperManager::~CZEMIBaseHelperManager()
{
    // However the helper goes, the data manager (when it still stands) never calls it again.
    if (ZEMIBusUse use{ZEMIGetBusGuard()}) {
        if (auto* dataManager = dynamic_cast<CZEMIComDataManager*>(use.get()))
            dataManager->RemoveHelperManager(this);
    }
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
    if (!AttachDataManager(this))
        return false;
    m_created = true;
    if (ZEMIBusUse dataManager{GetBusGuard()})
        m_pDataMgrWrapper = ZEMICreateMgrWrapprt(dataManager.get());
    return true;
}

void CZEMIBaseHelperManager::Delete()
{
    // While the whole object still stands, so the derived class's OnUninitClient runs.
    OnDestroyDataClient();
    delete this;
}
