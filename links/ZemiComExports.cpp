// The factories by which the data manager makes a link, one per link type. Only the serial link
// exists; "USB" in the user interface is the serial link on the USB adaptor's port.
#include "links/ZEMICommRS232.h"

extern "C" {

IZEMICom* CreateCommUSB()
{
    return nullptr;
}

IZEMICom* CreateCommRS232()
{
    return new CZEMICommRS232;
}

IZEMICom* CreateCommSimulator()
{
    return nullptr;
}

IZEMICom* CreateCommEthernet()
{
    return nullptr;
}

} // extern "C"
