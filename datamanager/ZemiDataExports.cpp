// Factories of the data manager library, bound by name by the main program.
#include "ZEMIComDataManager.h"

#include <new>

extern "C" {

IZEMIComDataManager* CreateComDataManager()
{
    return new (std::nothrow) CZEMIComDataManager();
}

} // extern "C"
