// Factories of the data manager library, bound by name by the main program.
#include "ZEMIComDataManager.h"
#include "ZEMIDataHlpManager.h"
#include "ZEMIFWUploadManager.h"
#include "ZEMIOpenHlpManager.h"
#include "ZEMISaveMeasDataHlpManager.h"

#include <new>

extern "C" {

IZEMIComDataManager* CreateComDataManager()
{
    return new (std::nothrow) CZEMIComDataManager();
}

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
