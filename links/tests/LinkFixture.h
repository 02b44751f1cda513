#pragma once

#include "links/PortSearch.h"
#include "links/WaitText.h"
#include "links/ZEMICommRS232.h"
#include "testing/ScriptedPrompt.h"
#include "testing/TempAppData.h"
#include "testing/Workers.h"
#include "tools/instrument-sim/InstrumentSimulator.h"
#include "tools/instrument-sim/PseudoTerminal.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* stream)
{
    *stream << '"' << text.toStdString() << '"';
}

namespace link_tests {

// Records the texts of the link's wait dialogs in the order they were shown.
class WaitTextRecorder : public links::WaitTextSink
{
public:
    void waitShown(const void* dialog, const QString& text) override;
    void waitClosed(const void* dialog) override;
    // Runs on the closing thread before a dialog closes.
    void setBeforeClose(std::function<void()> hook);

    QStringList shown() const;
    // How many dialogs are open now.
    int openDialogs() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    QStringList m_shown;
    QList<const void*> m_open;
    std::function<void()> m_beforeClose;
};

// The data manager's side of a link: records what is posted to the notify window.
class NotifyWindow : public QObject
{
public:
    struct Notification
    {
        unsigned message = 0;
        QString line;
    };

    QList<Notification> notifications;

    QStringList dataLines() const;
    QStringList ackLines() const;
    int endsOfData() const;
    // Delivers what is still posted, then forgets everything.
    void clear();

protected:
    bool event(QEvent* event) override;
};

// The serial link with the read-out state in reach of a test.
class TestLink : public CZEMICommRS232
{
public:
    void setReceiving(bool receiving) { m_receiving = receiving; }
    // Runs on the reading thread between taking an acknowledgement and waking its sender. The test
    // thread sets the hooks while the link's threads may call them: they change under a lock.
    void setBeforeAckPosted(std::function<void(const QString&)> hook) { setHook(m_beforeAckPosted, std::move(hook)); }
    bool PostAckLine(const QString& line) override
    {
        if (const auto hook = hookOf(m_beforeAckPosted))
            hook(line);
        return CZEMICommRS232::PostAckLine(line);
    }
    // Runs on the command thread before it writes a line.
    void setBeforeLineWritten(std::function<void(const QString&)> hook) { setHook(m_beforeLineWritten, std::move(hook)); }
    int WriteLine(const QString& text, int milliseconds) override
    {
        if (const auto hook = hookOf(m_beforeLineWritten))
            hook(text);
        return CZEMICommRS232::WriteLine(text, milliseconds);
    }
    bool PreprocessLine(const QString& line) override
    {
        m_handling = line;
        return CZEMICommRS232::PreprocessLine(line);
    }
    void HandleReceivedLine(int index) override;
    // Waits until the reading thread has handled a line equal to `line` whole (classified it and
    // posted what it posts), and forgets that line; true when it has.
    bool waitHandled(const QString& line, int milliseconds);
    bool receiving() const { return m_receiving; }
    unsigned dataTimeout() const { return m_dataTimeout; }
    int expectedPoints() const { return m_expectedPoints; }

private:
    using Hook = std::function<void(const QString&)>;
    void setHook(Hook& slot, Hook hook)
    {
        const std::lock_guard lock(m_hookLock);
        slot = std::move(hook);
    }
    Hook hookOf(const Hook& slot) const
    {
        const std::lock_guard lock(m_hookLock);
        return slot;
    }

    mutable std::mutex m_hookLock;
    Hook m_beforeAckPosted;
    Hook m_beforeLineWritten;
    // Reading thread only.
    std::optional<QString> m_handling;
    std::mutex m_handledMutex;
    std::condition_variable m_lineHandled;
    QStringList m_handled;
};

struct DeleteLink
{
    void operator()(IZEMICom* link) const { link->Delete(); }
};
using LinkPtr = std::unique_ptr<TestLink, DeleteLink>;

using testing_kit::pumpUntil;

// The simulator answers nothing at all.
inline instrument_sim::Reply dropped()
{
    instrument_sim::Reply reply;
    reply.drop = true;
    return reply;
}
// Runs the main thread's messages for the time.
void pumpFor(int milliseconds);

// The threads of this process that run a link's command thread.
int commandThreads();

// A port lister that offers the given ports.
class FixedPortLister : public links::SerialPortLister
{
public:
    FixedPortLister(QStringList all, QStringList usbAdaptor = {})
        : m_all(std::move(all))
        , m_usbAdaptor(std::move(usbAdaptor))
    {
    }
    QStringList allPorts() const override { return m_all; }
    QStringList usbAdaptorPorts() const override { return m_usbAdaptor; }

private:
    QStringList m_all;
    QStringList m_usbAdaptor;
};

// A temporary user data folder with the configuration in it, the scripted prompt, the wait-text
// recorder, a notify window and a simulated instrument.
class LinkTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A link on the simulator, opened and connected.
    LinkPtr connectLink();
    // A link that is not open.
    LinkPtr newLink();
    static tagCOMPORT_DATA openParams(const QString& portName);

    // Installs a lister for the life of the test.
    void offerPorts(QStringList all, QStringList usbAdaptor = {});

    // Waits until the simulator has received the line.
    void expectReceived(const QString& line);
    // Lets every line the simulator sends before now reach the notify window.
    void flushLines(TestLink& link);

    testing_kit::TempAppData m_appData;
    testing_kit::ScriptedPrompt::Installation m_prompt = testing_kit::ScriptedPrompt::install();
    std::shared_ptr<WaitTextRecorder> m_waitTexts = std::make_shared<WaitTextRecorder>();
    NotifyWindow m_notify;
    instrument_sim::InstrumentSimulator m_sim;

private:
    std::shared_ptr<links::SerialPortLister> m_previousLister;
    bool m_listerInstalled = false;
};

} // namespace link_tests
