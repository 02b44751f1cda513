#pragma once

// Adding a helper manager:
//   1. Derive from CZEMIBaseHelperManager in a folder of its own under datamanager/ (as
//      recording/ZEMISaveMeasDataHlpManager.h does).
//   2. Declare its subscription map with ZEMI_DECLARE_SUBMAP and list the messages it handles
//      between ZEMI_BEGIN_SUBMAP and ZEMI_END_SUBMAP (common/bus/ZEMIDataClient.h); override
//      Create or SetComObject only to add to what this base does.
//   3. Export its factory, an extern "C" Create...HelperManager, from
//      datamanager/router/ZemiDataExports.cpp.
//   4. Add its cases to the BusTest fixture of datamanager/tests/BusClients.h (the data manager
//      and the bus rig's helpers), in <its folder>/tests/.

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
