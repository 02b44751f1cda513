#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QSocketNotifier;

// SIGTERM and SIGINT close the program as its close box does: the handler only writes a byte
// into a pipe (all a signal handler may safely do), and the pipe's notifier, on the main thread,
// posts the exit command 40150 to the window, once the window has shown. The handlers are
// restored when the object ends.
class CTerminationSignals : public QObject
{
public:
    static constexpr int kExitCommand = 40150;

    explicit CTerminationSignals(QObject* window);
    ~CTerminationSignals() override;
    CTerminationSignals(const CTerminationSignals&) = delete;
    CTerminationSignals& operator=(const CTerminationSignals&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSignalled();
    void PostClose();

    QPointer<QObject> m_window;
    // The window has shown once: its start-up is over.
    bool m_windowStarted = false;
    // A signal came while the window was still starting.
    bool m_closePending = false;
    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};
