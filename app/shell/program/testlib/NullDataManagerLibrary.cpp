// A data manager library whose factory makes nothing, as a broken installation's would: the
// application object's tests load it in place of libZemiData.so.
class IZEMIComDataManager;

extern "C" __attribute__((visibility("default"))) IZEMIComDataManager* CreateComDataManager()
{
    return nullptr;
}
