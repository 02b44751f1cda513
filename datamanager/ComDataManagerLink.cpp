// The link side of the data manager as it stands while no instrument-link library is built:
// every operation answers the way it does when no link exists.
#include "ZEMIComDataManager.h"

// A link still held is dropped before the refusal, so a caller that gets false back is also left
// with m_link null.
bool CZEMIComDataManager::CreateDataCommunication(unsigned, void*)
{
    if (m_link != nullptr)
        CloseDataCommunication();
    return false;
}

bool CZEMIComDataManager::ConfigureDataCommunication(unsigned)
{
    return false;
}

bool CZEMIComDataManager::AutoConfigureDataCommunication(unsigned, void*)
{
    return false;
}

bool CZEMIComDataManager::CloseDataCommunication()
{
    // Closing twice is harmless: the second call returns false and skips the reset, so true means
    // that this very call dropped a link.
    if (m_link == nullptr)
        return false;
    m_link = nullptr;
    // Runs after m_link is cleared, so whatever this call reaches already finds the manager
    // without a link.
    SetHelperComObject(nullptr);
    return true;
}

unsigned CZEMIComDataManager::GetDataCommunication()
{
    // CloseDataCommunication leaves this value as it was, so it does not tell whether a link is
    // held.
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
    return 0;
}

bool CZEMIComDataManager::TestConnection()
{
    return false;
}

bool CZEMIComDataManager::Trig(void*)
{
    return false;
}

bool CZEMIComDataManager::Abort()
{
    return false;
}

bool CZEMIComDataManager::DumpData()
{
    return false;
}

QString CZEMIComDataManager::GetHWVersion()
{
    return QString();
}

QString CZEMIComDataManager::GetSWVersion()
{
    return QString();
}

QString CZEMIComDataManager::GetFPGAVersion()
{
    return QString();
}

QString CZEMIComDataManager::GetCalDate()
{
    return QString();
}

QString CZEMIComDataManager::GetSerialNo()
{
    return QString();
}

void CZEMIComDataManager::SendVoltageFactor()
{
}
