// Port search over pseudo-terminals: the probe, the scan, the connection dialog and the saved
// port.
#include "links/tests/LinkFixture.h"

#include "config/ZemiConfig.h"
#include "links/PortSearch.h"
#include "links/ZEMICommRS232Dialog.h"
#include "platform/controls/dialogs/ZmDialog.h"
#include "testing/Screenshots.h"
#include "testing/Workers.h"

#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtSerialPort/QSerialPort>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <optional>
#include <thread>

using namespace link_tests;

namespace {

const QString kCommunication = QStringLiteral("Communication");
const QString kPortEntry = QStringLiteral("RS232Port");

// The dialog tests compare these messages whole with label ctl1254, and kNote with label ctl1255,
// so a change of wording in the dialog has to be made here as well.
const QString kNoInstrument = QStringLiteral(
    "No ZEMI instruments can be found. Please make sure it is connected and that it is turned on. Press Refresh to "
    "refresh the list.");
const QString kOneSelected =
    QStringLiteral("There is one ZEMI instrument connected to this computer. The COM port has been pre-selected.");
const QString kOneNotSelected = QStringLiteral(
    "There is one ZEMI instrument connected to this computer. The port previously selected is not available. Please "
    "re-check your connections or select another COM port to continue.");
const QString kSeveralSelected = QStringLiteral(
    "More than one ZEMI instruments are connected to this computer. One of these instruments has been pre-selected "
    "in the list below.");
const QString kNote = QStringLiteral("NOTE: The previously used port is not available.");

// A port whose other end answers the first line it receives with fixed bytes (or never).
class ScriptedPort
{
public:
    explicit ScriptedPort(QByteArray reply = {})
        : m_reply(std::move(reply))
        , m_thread([this] { serve(); })
    {
    }
    ~ScriptedPort()
    {
        // The thread looks at the flag after each poll, which waits at most 10 ms. The join must
        // finish before the terminal and the reply are destroyed, since serve() uses both.
        m_stop = true;
        m_thread.join();
    }
    QString path() const { return m_terminal.path(); }

private:
    // Keeps reading for the whole life of the port, even after the answer or with no reply set, so
    // a silent port still takes in what is sent to it.
    void serve()
    {
        bool answered = false;
        while (!m_stop) {
            pollfd descriptor{m_terminal.master(), POLLIN, 0};
            // A timeout and a failed poll both lead back to the test of the stop flag.
            if (::poll(&descriptor, 1, 10) <= 0)
                continue;
            char block[256];
            const ssize_t count = ::read(m_terminal.master(), block, sizeof block);
            // The answer waits for a block that contains a line end, so a command arriving in
            // pieces is answered at its last piece. Later lines get no answer, and an empty reply
            // makes the port silent.
            if (!answered && count > 0 && QByteArray(block, count).contains('\n') && !m_reply.isEmpty()) {
                answered = true;
                [[maybe_unused]] const ssize_t written = ::write(m_terminal.master(), m_reply.constData(), m_reply.size());
            }
        }
    }

    instrument_sim::PseudoTerminal m_terminal;
    QByteArray m_reply;
    std::atomic<bool> m_stop{false};
    // Members are initialized in order of declaration. The thread starts serve() at once, so it
    // has to stay last, after the terminal, the reply and the flag it reads.
    std::thread m_thread;
};

// Acts on the connection dialog once it is shown, from the main thread's event loop.
class DialogAction
{
public:
    // Must be created before the call that opens the dialog, because that call returns only when
    // the dialog closes. The timer fires from the event loop that runs meanwhile.
    explicit DialogAction(std::function<void(CZEMICommRS232Dialog&)> act)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, act = std::move(act)] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                // Other top-level windows may exist, and a connection dialog may be built but not
                // shown yet. Both are passed over until a later tick.
                auto* dialog = dynamic_cast<CZEMICommRS232Dialog*>(widget);
                if (dialog != nullptr && dialog->isVisible()) {
                    // Stopped before the action runs, so an action that runs the event loop cannot
                    // be started a second time.
                    m_timer.stop();
                    ranOnMainThread = QThread::currentThread() == qApp->thread();
                    act(*dialog);
                    return;
                }
            }
        });
        m_timer.start();
    }
    bool ranOnMainThread = false;

private:
    QTimer m_timer;
};

QStringList comboItems(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items.append(combo.itemText(i));
    return items;
}

// Reads the icon number of each row from the combo box's own data role, in the order of the rows.
QList<int> comboIcons(const QComboBox& combo)
{
    QList<int> icons;
    for (int i = 0; i < combo.count(); ++i)
        icons.append(combo.itemData(i, CRS232ComboBox::IconIdRole).toInt());
    return icons;
}

} // namespace

// A name without trailing digits gives -1, which keeps it apart from a real number 0:
// "/dev/ttyUSB0" gives 0, while "COM" and the empty name give -1.
TEST(PortNames, PortNumberIsTheNamesTrailingNumber)
{
    const struct
    {
        const char* name;
        int number;
    } cases[] = {
        {"COM12", 12}, {"COM3", 3}, {"/dev/ttyUSB0", 0}, {"/dev/pts/17", 17}, {"XYZ", -1}, {"COM", -1}, {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(links::portNumberOfName(QString::fromLatin1(c.name)), c.number) << c.name;
}

using PortSearch = LinkTest;

// The reply must fill its line but may differ in case: "#ack#*rst" counts as the instrument,
// "#ACK#*RST x" does not. Ports that are silent, held or missing each give their own kind of
// result, with silence and a wrong reply sharing NoReply.
TEST_F(PortSearch, ProbeTellsTheInstrumentFromOtherPorts)
{
    ScriptedPort lowerCase("#ack#*rst\r\n");
    ScriptedPort extraText("#ACK#*RST x\r\n");
    ScriptedPort silent;
    // A simulator is behind the held port, so it could answer if it were reached. The open holder
    // is what turns the result into InUse.
    instrument_sim::InstrumentSimulator held;
    QSerialPort holder(held.portPath());
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));

    const struct
    {
        const char* name;
        QString port;
        int result;
    } cases[] = {
        {"reply in another case", lowerCase.path(), CComFinder::Found},
        {"more on the reply's line", extraText.path(), CComFinder::NoReply},
        {"silence", silent.path(), CComFinder::NoReply},
        {"held by another port object", held.portPath(), CComFinder::InUse},
        {"no such port", m_appData.dataHome() + "/no-such-port", CComFinder::NotOpened},
        {"the simulated instrument", m_sim.portPath(), CComFinder::Found},
    };
    for (const auto& c : cases) {
        CComFinder finder;
        EXPECT_EQ(finder.Probe(c.port, "*RST", "#ACK#*RST"), c.result) << c.name;
    }
}

// The scan passes over a silent port and stops at the first one that answers. The third port also
// has an instrument, and its empty list of received lines shows that it was not probed.
TEST_F(PortSearch, ScanFindsTheFirstAnsweringPort)
{
    ScriptedPort silent;
    instrument_sim::InstrumentSimulator second;
    LinkPtr link = newLink();

    offerPorts({silent.path(), m_sim.portPath(), second.portPath()});
    tagCOMPORT_DATA found;
    EXPECT_TRUE(link->ScanPorts(&found));
    EXPECT_EQ(found.portName, m_sim.portPath());
    EXPECT_EQ(found.portNumber, links::portNumberOfName(m_sim.portPath()));
    // The probe adds its own line end to the command's.
    EXPECT_EQ(m_sim.receivedLines(), QStringList({"*RST", ""}));
    EXPECT_TRUE(second.receivedLines().isEmpty());

    offerPorts({silent.path()});
    tagCOMPORT_DATA untouched;
    // A recognizable value, so the checks below can tell that a failed scan leaves the caller's
    // structure as it was.
    untouched.portNumber = 77;
    EXPECT_FALSE(link->ScanPorts(&untouched));
    EXPECT_EQ(untouched.portNumber, 77);
    EXPECT_TRUE(untouched.portName.isEmpty());
}

TEST_F(PortSearch, DialogListsProbesAndPreselects)
{
    // The paths are known only at run time. These names let the table below describe its cases,
    // and the map turns them into paths.
    enum Port { Instrument, SecondInstrument, Silent, SecondSilent, Missing, Held, Absent };
    ScriptedPort silent;
    ScriptedPort secondSilent;
    instrument_sim::InstrumentSimulator second;
    instrument_sim::InstrumentSimulator held;
    QSerialPort holder(held.portPath());
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    const std::map<Port, QString> paths = {
        {Instrument, m_sim.portPath()},
        {SecondInstrument, second.portPath()},
        {Silent, silent.path()},
        {SecondSilent, secondSilent.path()},
        {Missing, m_appData.dataHome() + "/no-such-port"},
        {Held, held.portPath()},
        {Absent, m_appData.dataHome() + "/unplugged"},
    };
    const auto pathsOf = [&](const QList<Port>& ports) {
        QStringList list;
        for (Port port : ports)
            list.append(paths.at(port));
        return list;
    };

    // Each case gives the ports offered, the saved port, and then the rows, icons, selected row
    // and texts expected. A row has icon 201 when its port answered as an instrument and 200
    // otherwise. A port that does not exist gets no row: the second case offers three ports and
    // lists two. With a saved port that is gone, row 0 is selected even though the instrument is
    // in row 1; with nothing saved, the instrument's row is selected.
    const struct
    {
        const char* name;
        QList<Port> offered;
        std::optional<Port> saved;
        QList<Port> listed;
        QList<int> icons;
        int selected;
        QString message;
        QString note;
    } cases[] = {
        {"two instruments, the saved one among them", {Instrument, Silent, SecondInstrument}, SecondInstrument,
         {Instrument, Silent, SecondInstrument}, {201, 200, 201}, 2, kSeveralSelected, QString()},
        {"saved port gone: the first port and the note", {Silent, Instrument, Missing}, Absent, {Silent, Instrument},
         {200, 201}, 0, kOneNotSelected, kNote},
        {"nothing saved: the instrument", {Silent, Instrument}, std::nullopt, {Silent, Instrument}, {200, 201}, 1,
         kOneSelected, QString()},
        {"no instrument, the saved port listed", {Silent, SecondSilent}, SecondSilent, {Silent, SecondSilent},
         {200, 200}, 1, kNoInstrument, QString()},
        {"a port in use is listed without the instrument icon", {Held}, std::nullopt, {Held}, {200}, 0, kNoInstrument,
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        offerPorts(pathsOf(c.offered));
        // Written in every case, with an empty text for no saved port, because the value of the
        // case before would otherwise still apply.
        SetConfigString(kCommunication, kPortEntry, c.saved ? paths.at(*c.saved) : QString());
        m_waitTexts->clear();

        CZEMICommRS232Dialog dialog(0);
        // Called directly, without showing the dialog. The port search runs inside this call, so
        // the list, the selection and the messages can be checked as soon as it returns.
        dialog.OnInitDialog();

        auto* combo = dialog.findChild<CRS232ComboBox*>(QStringLiteral("ctl1004"));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(comboItems(*combo), pathsOf(c.listed));
        EXPECT_EQ(comboIcons(*combo), c.icons);
        EXPECT_EQ(combo->currentIndex(), c.selected);
        // value() gives an empty text for an index outside the list, so a wrong row in the table
        // fails the comparison instead of stopping the program.
        EXPECT_EQ(dialog.SelectedPortText(), pathsOf(c.listed).value(c.selected));
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("ctl1254"))->text(), c.message);
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("ctl1255"))->text(), c.note);
        EXPECT_EQ(m_waitTexts->shown(), QStringList{"Loading system connections."});
        EXPECT_EQ(m_waitTexts->openDialogs(), 0);
        // The loop variable is a reference into the table, so comparing addresses picks out the
        // first case. The picture and the layout are checked once only.
        if (&c == &cases[0]) {
            // As the user sees it: the list and the messages under the banner, inside the window.
            testing_kit::saveScreenshot(dialog, QStringLiteral("connection-dialog"));
            EXPECT_GE(combo->geometry().top(), CZmDialog::kBannerHeight);
            EXPECT_TRUE(dialog.rect().contains(combo->geometry()));
        }
    }
}

// The second search has to replace the list, not add to it: the silent port appears once, and the
// new instrument in row 1 becomes the selection.
TEST_F(PortSearch, RefreshSearchesAgain)
{
    ScriptedPort silent;
    offerPorts({silent.path()});
    CZEMICommRS232Dialog dialog(0);
    dialog.OnInitDialog();
    auto* combo = dialog.findChild<CRS232ComboBox*>(QStringLiteral("ctl1004"));
    EXPECT_EQ(comboItems(*combo), QStringList{silent.path()});

    offerPorts({silent.path(), m_sim.portPath()});
    // Nothing runs the event loop between the click and the checks, so the whole search has to be
    // finished when click() returns.
    dialog.findChild<QPushButton*>(QStringLiteral("ctl1241"))->click();

    EXPECT_EQ(comboItems(*combo), QStringList({silent.path(), m_sim.portPath()}));
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("ctl1254"))->text(), kOneSelected);
}

// The setting is compared with its case: "true" leaves the one port of the adaptor, while "TRUE"
// lists both ports just as "false" does.
TEST_F(PortSearch, OnlyExactlyTrueRestrictsTheSearchToTheUsbAdaptor)
{
    ScriptedPort silent;
    offerPorts({silent.path(), m_sim.portPath()}, {m_sim.portPath()});
    const struct
    {
        const char* setting;
        int listed;
    } cases[] = {{"true", 1}, {"TRUE", 2}, {"false", 2}};
    for (const auto& c : cases) {
        SetConfigString(kCommunication, QStringLiteral("OnlyUseUSB"), QString::fromLatin1(c.setting));
        CZEMICommRS232Dialog dialog(0);
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.findChild<CRS232ComboBox*>(QStringLiteral("ctl1004"))->count(), c.listed) << c.setting;
    }
}

// The three blocks build on each other through the saved port: cancelling leaves "COM4" in place,
// picking the instrument overwrites it, and the last block relies on that new value.
TEST_F(PortSearch, OpenParamsComeFromTheDialog)
{
    ScriptedPort silent;
    offerPorts({silent.path(), m_sim.portPath()});
    LinkPtr link = newLink();
    SetConfigString(kCommunication, kPortEntry, QStringLiteral("COM4"));

    {
        DialogAction cancel([](CZEMICommRS232Dialog& dialog) { dialog.reject(); });
        // A cancelled dialog gives null, and the saved port must not change.
        EXPECT_EQ(link->GetOpenParams(1), nullptr);
        EXPECT_EQ(GetConfigString(kCommunication, kPortEntry, QString()), "COM4");
    }
    {
        // The saved port is gone, so the first port is preselected; the user picks the instrument.
        DialogAction pick([](CZEMICommRS232Dialog& dialog) {
            dialog.findChild<QComboBox*>(QStringLiteral("ctl1004"))->setCurrentIndex(1);
            dialog.accept();
        });
        // The caller owns the returned structure, so it goes straight into a unique_ptr.
        std::unique_ptr<tagCOMPORT_DATA> params(link->GetOpenParams(1));
        ASSERT_NE(params, nullptr);
        EXPECT_EQ(params->portName, m_sim.portPath());
        EXPECT_EQ(params->portNumber, links::portNumberOfName(m_sim.portPath()));
        // Parameters confirmed in the dialog carry 1 here, while those taken from the saved port
        // by AutoGetOpenParams carry 0.
        EXPECT_EQ(params->dialogResult, 1);
        EXPECT_EQ(GetConfigString(kCommunication, kPortEntry, QString()), m_sim.portPath());
    }
    {
        // From a worker the dialog still runs on the main thread.
        DialogAction confirm([](CZEMICommRS232Dialog& dialog) { dialog.accept(); });
        // Declared before the worker, which writes to it by reference, so it outlives the worker.
        std::unique_ptr<tagCOMPORT_DATA> params;
        testing_kit::Worker worker([&] { params.reset(link->GetOpenParams(1)); });
        // The main thread has to handle events while it waits, since the dialog is run there. A
        // plain join would leave both threads waiting for each other.
        ASSERT_TRUE(worker.waitPumping());
        EXPECT_TRUE(confirm.ranOnMainThread);
        ASSERT_NE(params, nullptr);
        // Nothing is picked in this block. The port saved by the block before is preselected, and
        // accepting the dialog returns it.
        EXPECT_EQ(params->portName, m_sim.portPath());
    }
}

// Null parameters make OpenCommunication show the dialog itself. Cancelling makes it return false
// with the port closed, and confirming connects to the selected port.
TEST_F(PortSearch, OpenWithoutParametersAsksForThePort)
{
    offerPorts({m_sim.portPath()});
    LinkPtr link = newLink();
    {
        DialogAction cancel([](CZEMICommRS232Dialog& dialog) { dialog.reject(); });
        EXPECT_FALSE(link->OpenCommunication(nullptr, false));
        EXPECT_FALSE(link->IsPortOpen());
        // The search text is the last one shown, so after the cancel the link did not go on to
        // show any text for connecting.
        EXPECT_TRUE(m_waitTexts->shown().endsWith("Loading system connections."));
    }
    DialogAction confirm([](CZEMICommRS232Dialog& dialog) { dialog.accept(); });
    EXPECT_TRUE(link->OpenCommunication(nullptr, false));
    // The serial number is compared as well, so the test covers data obtained over the opened link
    // and not just the return value.
    EXPECT_EQ(link->GetSerialNo(), "12345");
}

// The saved name is taken as it stands, whether or not such a port exists. "XYZ" still gives
// parameters, with number -1, so callers cannot take a non-null result as proof of a usable port.
TEST_F(PortSearch, SavedPortIsTakenWithoutProbing)
{
    LinkPtr link = newLink();
    offerPorts({m_sim.portPath()});
    const struct
    {
        const char* saved;
        int number;
    } cases[] = {{"COM12", 12}, {"/dev/ttyUSB3", 3}, {"XYZ", -1}};

    SetConfigString(kCommunication, kPortEntry, QString());
    // Null is returned only for the empty entry in this test, which is how a caller learns that no
    // port has been saved.
    EXPECT_EQ(link->AutoGetOpenParams(), nullptr);
    for (const auto& c : cases) {
        SetConfigString(kCommunication, kPortEntry, QString::fromLatin1(c.saved));
        std::unique_ptr<tagCOMPORT_DATA> params(link->AutoGetOpenParams());
        ASSERT_NE(params, nullptr) << c.saved;
        EXPECT_EQ(params->portName, c.saved);
        EXPECT_EQ(params->portNumber, c.number) << c.saved;
        EXPECT_EQ(params->dialogResult, 0);
    }
    // The simulator is on offer the whole time, so a search would have left a command in its list
    // and a text in the recorder. Both being empty shows that neither a probe nor a wait dialog
    // took place.
    EXPECT_TRUE(m_sim.receivedLines().isEmpty());
    EXPECT_TRUE(m_waitTexts->shown().isEmpty());
}
