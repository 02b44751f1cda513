#include "testing/BusRig.h"

#include "common/bus/ZEMIDataClient.h"
#include "datamanager/router/ZEMIComDataManager.h"

namespace testing_kit {

BusRig::BusRig()
    : BusRig(new CZEMIComDataManager())
{
}

BusRig::BusRig(CZEMIComDataManager* dataManager)
    : m_dm(dataManager)
{
}

BusRig::~BusRig()
{
    tearDown();
}

bool BusRig::addHelper(IZEMIHelperManager* helper, quint16 id)
{
    if (m_dm == nullptr || helper == nullptr)
        return false;
    m_dm->AddHelperManager(helper, id);
    m_helperIds.append(id);
    return m_dm->InitHelperManager(id);
}

bool BusRig::attach(CZEMIDataClient& client, QObject* window)
{
    if (!client.AttachDataManager(window))
        return false;
    m_members.append(Member{window, &client});
    return true;
}

void BusRig::tearDown()
{
    if (m_dm == nullptr)
        return;
    // A window destroyed before now has left the bus on its own; the pointer says whether the
    // client part still stands.
    for (const Member& member : std::as_const(m_members)) {
        if (member.window)
            member.client->OnDestroyDataClient();
    }
    m_members.clear();
    for (auto id = m_helperIds.crbegin(); id != m_helperIds.crend(); ++id) {
        // Deleting a helper removes it from the registry, so a helper deleted already is not found.
        if (IZEMIHelperManager* helper = m_dm->GetHelperManager(*id))
            helper->Delete();
    }
    m_helperIds.clear();
    m_dm->Delete();
    m_dm = nullptr;
}

} // namespace testing_kit
