#pragma once

#include "common/bus/ZEMIDataClient.h"
#include "common/bus/ZEMISend.h"

#include <QtCore/QObject>

// Base of the helper managers: a hidden bus window that joins the bus on Create and follows
// the current instrument link. Each derived class declares its own subscription map.
class CZEMIBaseHelperManager : public DataClientWindow<QObject>, public IZEMIHelperManager
{
public:
    IZEMICom* SetComObject(IZEMICom* link) override;
    // Joins the bus; false when it has joined already or no data manager is published.
    bool Create() override;
    // Leaves the bus, leaves the data manager's registry and deletes the object.
    void Delete() override;

protected:
    CZEMIBaseHelperManager();
    ~CZEMIBaseHelperManager() override;

    IZEMICom* m_pComObject = nullptr;
    IDataMgrWrapper* m_pDataMgrWrapper = nullptr;

private:
    bool m_created = false;
};
