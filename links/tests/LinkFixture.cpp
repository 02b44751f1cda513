/*
 * Sets up the surroundings of a link test and records what the link does to them. Wait texts go to
 * a recorder behind a mutex, posted lines arrive as events at a notify window, and the test link
 * keeps a list of lines its reading thread has finished. The fixture installs these, connects
 * links to the simulated instrument and puts the global settings back afterwards. Posted lines
 * show up only once events are delivered, so a test calls flushLines, or otherwise runs the event
 * loop, before it looks at the notifications.
 */
#include "links/tests/LinkFixture.h"

#include "config/ZemiConfig.h"
#include "links/PortSearch.h"
#include "platform/Event.h"
#include "platform/WindowMessage.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <chrono>

namespace link_tests {

// --- WaitTextRecorder ------------------------------------------------------------------------

void WaitTextRecorder::waitShown(const void* dialog, const QString& text)
{
    std::lock_guard lock(m_mutex);
    m_shown.append(text);
    // A dialog that changes its text adds to the shown texts each time but counts as one open
    // dialog.
    if (!m_open.contains(dialog))
        m_open.append(dialog);
}

void WaitTextRecorder::waitClosed(const void* dialog)
{
    std::function<void()> beforeClose;
    {
        // The hook is copied under the lock and called without it. The mutex is not recursive, so
        // a hook that asks for shown() or openDialogs() would otherwise deadlock.
        std::lock_guard lock(m_mutex);
        beforeClose = m_beforeClose;
    }
    if (beforeClose)
        beforeClose();
    // The dialog is removed only after the hook has returned, so the hook still finds it counted
    // as open.
    std::lock_guard lock(m_mutex);
    m_open.removeAll(dialog);
}

void WaitTextRecorder::setBeforeClose(std::function<void()> hook)
{
    std::lock_guard lock(m_mutex);
    m_beforeClose = std::move(hook);
}

QStringList WaitTextRecorder::shown() const
{
    std::lock_guard lock(m_mutex);
    return m_shown;
}

int WaitTextRecorder::openDialogs() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_open.size());
}

void WaitTextRecorder::clear()
{
    std::lock_guard lock(m_mutex);
    // Only the texts are forgotten. A dialog that is still open stays counted, and a missing close
    // remains visible in openDialogs().
    m_shown.clear();
}

// --- NotifyWindow ----------------------------------------------------------------------------

bool NotifyWindow::event(QEvent* event)
{
    // Each of the three messages is stored with its number and text in order of arrival. Other
    // events go on to QObject.
    for (unsigned message : {WM_DATALINE, WM_ACKLINE, WM_LASTDATALINE}) {
        if (platform::WindowMessage* posted = platform::WindowMessage::match(event, message)) {
            notifications.append({message, posted->payload().toString()});
            return true;
        }
    }
    return QObject::event(event);
}

void NotifyWindow::clear()
{
    // Events still in the queue are delivered first. Without this they would arrive after the
    // clearing and look like results of the next step.
    QCoreApplication::sendPostedEvents(this);
    notifications.clear();
}

QStringList NotifyWindow::dataLines() const
{
    QStringList lines;
    for (const Notification& notification : notifications) {
        if (notification.message == WM_DATALINE)
            lines.append(notification.line);
    }
    return lines;
}

QStringList NotifyWindow::ackLines() const
{
    QStringList lines;
    for (const Notification& notification : notifications) {
        if (notification.message == WM_ACKLINE)
            lines.append(notification.line);
    }
    return lines;
}

int NotifyWindow::endsOfData() const
{
    return static_cast<int>(std::count_if(notifications.begin(), notifications.end(),
                                          [](const Notification& n) { return n.message == WM_LASTDATALINE; }));
}

// --- TestLink --------------------------------------------------------------------------------

void TestLink::HandleReceivedLine(int index)
{
    // PreprocessLine fills m_handling during the base call. The reset keeps a line from the
    // previous call from being recorded again when the base class returns without preprocessing
    // one.
    m_handling.reset();
    CZEMICommRS232::HandleReceivedLine(index);
    if (!m_handling)
        return;
    {
        std::lock_guard lock(m_handledMutex);
        m_handled.append(*m_handling);
    }
    m_lineHandled.notify_all();
}

bool TestLink::waitHandled(const QString& line, int milliseconds)
{
    std::unique_lock lock(m_handledMutex);
    // The predicate is tested before waiting, so a line handled earlier is not missed. It removes
    // one entry, so a line received twice satisfies two waits.
    return m_lineHandled.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                  [&] { return m_handled.removeOne(line); });
}

// --- helpers ---------------------------------------------------------------------------------

void pumpFor(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    // The limit lies 1000 ms beyond the deadline, so it is the deadline that ends the pumping:
    // pumpFor(200) passes 1200.
    pumpUntil([&] { return deadline.hasExpired(); }, milliseconds + 1000);
}

int commandThreads()
{
    int count = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        // Linux keeps 15 characters of a thread name, and "CZEMICommBase::" is exactly that long,
        // so longer names with this start match too. A thread that ends between the listing and
        // the open is skipped.
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "CZEMICommBase::")
            ++count;
    }
    return count;
}

// --- LinkTest --------------------------------------------------------------------------------

void LinkTest::SetUp()
{
    SetSession(QStringLiteral("ZEMI"));
    ASSERT_TRUE(QDir().mkpath(m_appData.appDataDir()));
    links::installWaitTextSink(m_waitTexts);
    ASSERT_TRUE(m_sim.isRunning());
}

void LinkTest::TearDown()
{
    // Without an installed lister m_previousLister is null, and installing that would replace the
    // lister in use.
    if (m_listerInstalled)
        links::installSerialPortLister(m_previousLister);
    links::installWaitTextSink(nullptr);
    SetOutputVoltageFactor(1.0);
    UninitializeConfig();
    SetSession(QString());
}

tagCOMPORT_DATA LinkTest::openParams(const QString& portName)
{
    tagCOMPORT_DATA params;
    params.portName = portName;
    params.portNumber = links::portNumberOfName(portName);
    return params;
}

LinkPtr LinkTest::newLink()
{
    LinkPtr link(new TestLink);
    link->SetNotifyWindow(&m_notify);
    return link;
}

LinkPtr LinkTest::connectLink()
{
    LinkPtr link = newLink();
    tagCOMPORT_DATA params = openParams(m_sim.portPath());
    // EXPECT is used because ASSERT needs a function that returns void. After a failure the test
    // still gets its link and goes on.
    EXPECT_TRUE(link->OpenCommunication(&params, false));
    // Whatever opening produced is dropped here, so a test sees only the effects of its own steps.
    m_notify.clear();
    m_sim.clearReceivedLines();
    m_waitTexts->clear();
    return link;
}

void LinkTest::offerPorts(QStringList all, QStringList usbAdaptor)
{
    auto previous = links::installSerialPortLister(std::make_shared<FixedPortLister>(std::move(all), std::move(usbAdaptor)));
    // Only the first call keeps the previous lister. On a second call the previous one is the
    // fixture's own, and restoring that would leave it installed after the test.
    if (!m_listerInstalled)
        m_previousLister = previous;
    m_listerInstalled = true;
}

void LinkTest::expectReceived(const QString& line)
{
    EXPECT_TRUE(m_sim.waitForLine(line, 10000)) << line.toStdString();
}

void LinkTest::flushLines(TestLink& link)
{
    // The link handles lines in order, so once the marker is handled whole every earlier line
    // has been posted, and the marker can meet no later command; delivering the posted events
    // then shows them all.
    const QString marker = QStringLiteral("--marker--");
    m_sim.send(marker.toLatin1() + '\n');
    EXPECT_TRUE(link.waitHandled(marker, 10000));
    QCoreApplication::sendPostedEvents(&m_notify);
    // The marker may itself have been posted as a notification, so it is taken out before the test
    // counts or compares lines.
    m_notify.notifications.removeIf([&](const NotifyWindow::Notification& n) { return n.line == marker; });
}

} // namespace link_tests
