// Every test program runs under a QApplication, so that windows, timers, message boxes and the
// main thread's event loop behave as in the program.
#include "platform/ThreadHandOver.h"

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#ifdef ZEMI_THREAD_SANITIZER
// The distribution's Qt is not built with ThreadSanitizer: what its own code reads, writes and
// frees is out of sight, and only its memory calls reach the sanitizer, without the locks that
// order them. Those calls are left out; our code's accesses are all checked, and the hand-overs
// through Qt's queues are announced (platform/ThreadHandOver.h).
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n";
}
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
