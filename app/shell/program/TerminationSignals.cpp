#include "app/shell/program/TerminationSignals.h"

#include "app/shell/main/MainDlg.h"
#include "platform/WindowMessage.h"

#include <QtCore/QEvent>
#include <QtCore/QSocketNotifier>
#include <QtWidgets/QWidget>

#include <csignal>
#include <fcntl.h>
#include <utility>
#include <unistd.h>

namespace {

// The write end of the pipe of the one active object; -1 without one.
volatile sig_atomic_t g_signalPipe = -1;
struct sigaction g_previousTerm {};
struct sigaction g_previousInt {};

void writeSignalByte(int)
{
    const int descriptor = g_signalPipe;
    if (descriptor < 0)
        return;
    const char byte = 1;
    // Nothing to do when the pipe is full: a close is on its way already.
    [[maybe_unused]] const ssize_t written = ::write(descriptor, &byte, 1);
}

} // namespace

CTerminationSignals::CTerminationSignals(QObject* window)
    : m_window(window)
{
    // A window that is not a widget has no start-up to wait for.
    const auto* widget = qobject_cast<const QWidget*>(window);
    m_windowStarted = widget == nullptr || widget->isVisible();
    if (!m_windowStarted)
        window->installEventFilter(this);
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CTerminationSignals::OnSignalled);
    g_signalPipe = m_pipe[1];
    struct sigaction action {};
    action.sa_handler = writeSignalByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &g_previousTerm);
    sigaction(SIGINT, &action, &g_previousInt);
}

CTerminationSignals::~CTerminationSignals()
{
    if (m_notifier == nullptr)
        return;
    sigaction(SIGTERM, &g_previousTerm, nullptr);
    sigaction(SIGINT, &g_previousInt, nullptr);
    g_signalPipe = -1;
    delete m_notifier;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void CTerminationSignals::OnSignalled()
{
    char bytes[16];
    while (::read(m_pipe[0], bytes, sizeof bytes) > 0) {
    }
    // The window's start-up opens files on workers and pumps messages while it waits for them;
    // a close run in the middle of that leaves a worker waiting on a window that no longer
    // answers. The request waits until the window has shown.
    if (!m_windowStarted) {
        m_closePending = true;
        return;
    }
    PostClose();
}

bool CTerminationSignals::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Show && !m_windowStarted) {
        m_windowStarted = true;
        watched->removeEventFilter(this);
        if (std::exchange(m_closePending, false))
            PostClose();
    }
    return false;
}

void CTerminationSignals::PostClose()
{
    if (m_window)
        platform::postWindowMessage(m_window, WM_COMMAND, kExitCommand, 0);
}
