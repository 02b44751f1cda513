// Factories of the data manager library, bound by name by the main program.
#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "datamanager/upload/ZEMIFWUploadManager.h"
#include "datamanager/open/ZEMIOpenHlpManager.h"
#include "datamanager/recording/ZEMISaveMeasDataHlpManager.h"

#include <new>

extern "C" {

// The nothrow form gives null when the object's memory cannot be allocated, so the caller has to
// check. The constructor already publishes the new object through ZEMISetDataManager.
IZEMIComDataManager* CreateComDataManager()
{
    return new (std::nothrow) CZEMIComDataManager();
}

// Nothing here registers the helper or calls its Create; both are left to the caller.
IZEMIHelperManager* CreateDataHelperManager()
{
    return new (std::nothrow) CZEMIDataHlpManager();
}

IZEMIHelperManager* CreateSaveMeasDataHelperManager()
{
    return new (std::nothrow) CZEMISaveMeasDataHlpManager();
}

IZEMIHelperManager* CreateFWUploadHelperManager()
{
    return new (std::nothrow) CZEMIFWUploadManager();
}

IZEMIHelperManager* CreateOpenHelperManager()
{
    return new (std::nothrow) CZEMIOpenHlpManager();
}

} // extern "C"
