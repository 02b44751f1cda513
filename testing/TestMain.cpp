// Every test program runs under a QApplication, so that windows, timers, message boxes and the
// main thread's event loop behave as in the program. Its default font is named, not left to the
// machine's font configuration: which font stands in for a generic name changes with the fonts a
// machine has, and with it the size of every control and text the tests measure or look at.
#include "platform/Fonts.h"
#include "platform/ThreadHandOver.h"

#include <QtGui/QFont>
#include <QtGui/QFontInfo>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <cstdio>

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

namespace {

// The size Qt gives its default font where no desktop chooses one, as in the offscreen tests.
constexpr int kDefaultFontPoints = 9;

// Makes the project's font the application's default; false, with the reason on standard error,
// when the machine lacks it and another font would stand in.
bool useTheProjectsFont()
{
    const QFont font(QLatin1String(platform::kPictureFontFamily), kDefaultFontPoints);
    const QString found = QFontInfo(font).family();
    if (found != QLatin1String(platform::kPictureFontFamily)) {
        std::fprintf(stderr,
                     "The font \"%s\" is not installed (\"%s\" would stand in for it), so the tests' pictures "
                     "and sizes would not be those they check. Install it with tools/install-deps.sh "
                     "(Debian package fonts-dejavu-core).\n",
                     platform::kPictureFontFamily, qPrintable(found));
        return false;
    }
    QApplication::setFont(font);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!useTheProjectsFont())
        return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
