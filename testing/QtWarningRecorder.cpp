/*
 * Swaps in a Qt message handler that stores warnings and worse and passes the rest on. The handler
 * is a plain function with no object to reach, so the list and the replaced handler are globals,
 * and the lives of two recorders must not overlap.
 */
#include "testing/QtWarningRecorder.h"

#include <QtCore/QtGlobal>

#include <mutex>

namespace testing_kit {

namespace {

std::mutex g_mutex;
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        std::lock_guard lock(g_mutex);
        g_warnings.append(text);
        return;
    }
    if (g_previous != nullptr)
        g_previous(type, context, text);
}

} // namespace

QtWarningRecorder::QtWarningRecorder()
{
    std::lock_guard lock(g_mutex);
    g_warnings.clear();
    g_previous = qInstallMessageHandler(&recordMessage);
}

QtWarningRecorder::~QtWarningRecorder()
{
    qInstallMessageHandler(g_previous);
}

QStringList QtWarningRecorder::warnings() const
{
    std::lock_guard lock(g_mutex);
    return g_warnings;
}

} // namespace testing_kit
