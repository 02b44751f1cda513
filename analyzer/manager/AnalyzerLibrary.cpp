// The library's load-time and unload entries: loading it makes the one analyzer manager under
// the main window and joins it to the bus, unloading deletes it. Nothing is exported: the program
// loads the library by path and reaches it through the ANALYZER_ messages only.
#include "analyzer/manager/AnalyzerManager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

namespace {

CAnalyzerManager* g_analyzerManager = nullptr;

// The manager's window needs an application object on the loading thread; a program that links
// the library directly (a test) is loaded before it has one and makes its own manager.
bool AnalyzerApplicationOnThisThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && application->thread() == QThread::currentThread();
}

__attribute__((constructor)) void ZemiAnalyzerLibraryLoaded()
{
    if (!AnalyzerApplicationOnThisThread())
        return;
    g_analyzerManager = new CAnalyzerManager();
    g_analyzerManager->CreateManager(nullptr);
    g_analyzerManager->AttachToBus();
}

__attribute__((destructor)) void ZemiAnalyzerLibraryUnloaded()
{
    // Widgets and analyzers can only be deleted while the application exists; after it the
    // process is ending and the memory goes with it.
    if (QCoreApplication::instance() != nullptr)
        delete g_analyzerManager;
    g_analyzerManager = nullptr;
}

} // namespace
