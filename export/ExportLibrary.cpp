// The library's entry points, which the main window resolves by name after loading it:
// Initialize makes the one export manager under the main window and joins it to the bus,
// UnInitialize takes it down again. Loading the library does nothing of its own.
#include "export/ExportManager.h"

#include <new>

namespace {

CExportManager* g_exportManager = nullptr;

} // namespace

extern "C" Q_DECL_EXPORT bool Initialize()
{
    // A second call keeps the one manager instead of leaving the first on the bus unowned.
    if (g_exportManager != nullptr)
        return g_exportManager->IsInitialized();
    g_exportManager = new (std::nothrow) CExportManager();
    if (g_exportManager == nullptr)
        return false;
    g_exportManager->CreateManager(nullptr);
    g_exportManager->CreateExporters();
    return g_exportManager->AttachToBus();
}

extern "C" Q_DECL_EXPORT void UnInitialize()
{
    if (g_exportManager == nullptr)
        return;
    // A window the main window has destroyed already is not destroyed again.
    g_exportManager->DestroyManager();
    delete g_exportManager;
    g_exportManager = nullptr;
}
