// The library's load-time and unload entries: loading it makes the one import manager under the
// main window and joins it to the bus, unloading deletes it.
#include "import/ImportManager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

namespace {

CImportManager* g_importManager = nullptr;

// The manager needs an application object on the calling thread for its window; a program that
// links the library directly (a test) is loaded before it has one and makes its own manager.
bool CanMakeImportManager()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && application->thread() == QThread::currentThread();
}

__attribute__((constructor)) void ZemiImportLibraryLoaded()
{
    if (!CanMakeImportManager())
        return;
    g_importManager = new CImportManager();
    g_importManager->CreateManager(nullptr);
    g_importManager->CreateImporters();
    g_importManager->AttachToBus();
}

__attribute__((destructor)) void ZemiImportLibraryUnloaded()
{
    // A window the main window has destroyed already is not destroyed again.
    delete g_importManager;
    g_importManager = nullptr;
}

} // namespace
