// The command engine over the serial link, against the simulated instrument on a pty: the
// connect sequence, acknowledged commands and queries, the classification of received lines,
// the connection test and the reset.
#include "links/tests/LinkFixture.h"

#include "config/ZemiConfig.h"
#include "platform/Event.h"
#include "testing/TimeScale.h"

#include <chrono>
#include <string>
#include <thread>

using namespace link_tests;
using instrument_sim::Reply;

namespace {

const QString kConnectFailure =
    QStringLiteral("Could not connect to the ZEMI instrument.\nPlease verify your connections and settings.");

} // namespace

// --- connect ---------------------------------------------------------------------------------

using LinkConnect = LinkTest;

TEST_F(LinkConnect, ConnectSendsTheSequenceAndKeepsTheAnswers)
{
    LinkPtr link = newLink();
    tagCOMPORT_DATA params = openParams(m_sim.portPath());

    ASSERT_TRUE(link->OpenCommunication(&params, false));

    EXPECT_EQ(m_sim.receivedLines(),
              QStringList({"*RST", "gen:gainx=1.000000", "HANDSHAKE", "VER:HW?", "VER:SW?", "VER:FPGA?", "CAL:DATE?",
                           "SERIAL:READ?"}));
    EXPECT_EQ(link->GetHWVersion(), "H1");
    EXPECT_EQ(link->GetSWVersion(), "B02");
    EXPECT_EQ(link->GetFPGAVersion(), "F3");
    EXPECT_EQ(link->GetCalDate(), "2023-05-01");
    EXPECT_EQ(link->GetSerialNo(), "12345");
    EXPECT_EQ(link->GetState(), 2);
    EXPECT_EQ(link->GetComId(), 0u);
    EXPECT_DOUBLE_EQ(link->GetVoltageFactor(), 1.0);
    EXPECT_EQ(m_waitTexts->shown(), QStringList({"Connecting to host.", "Connecting...", "Resetting Hardware...",
                                                 "Handshaking...", "Getting system information..."}));
    EXPECT_EQ(m_waitTexts->openDialogs(), 0);
    EXPECT_TRUE(m_prompt->asked().isEmpty());
    // Not receiving: the reset's end of data is all the notify window saw.
    pumpFor(50);
    EXPECT_TRUE(m_notify.dataLines().isEmpty());
    EXPECT_TRUE(m_notify.ackLines().isEmpty());
}

TEST_F(LinkConnect, VoltageFactorIsTheConfirmedValueRoundedToSixDecimals)
{
    LinkPtr link = connectLink();

    SetOutputVoltageFactor(0.1234567);
    link->SendVoltageFactor();
    EXPECT_EQ(m_sim.receivedLines().value(0), "gen:gainx=0.123457");
    EXPECT_DOUBLE_EQ(link->GetVoltageFactor(), 0.123457);

    m_sim.setReply(QStringLiteral("gen:gainx"), dropped());
    SetOutputVoltageFactor(2.5);
    link->SendVoltageFactor();
    expectReceived(QStringLiteral("gen:gainx=2.500000"));
    EXPECT_DOUBLE_EQ(link->GetVoltageFactor(), 0.123457);
}

TEST_F(LinkConnect, FailuresAreReportedUnderTheirCaptions)
{
    struct Case
    {
        const char* name;
        bool missingPort;
        const char* caption;
        int state;
    } cases[] = {
        {"port missing", true, "Connection Error", 3},
        // A failed handshake leaves the open port's state.
        {"handshake not acknowledged", false, "Handshake Error", 2},
    };
    m_sim.setReply(QStringLiteral("HANDSHAKE"), dropped());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int asked = static_cast<int>(m_prompt->asked().size());
        LinkPtr link = newLink();
        tagCOMPORT_DATA params = openParams(c.missingPort ? m_appData.dataHome() + "/no-such-port" : m_sim.portPath());

        EXPECT_FALSE(link->OpenCommunication(&params, false));

        ASSERT_EQ(m_prompt->asked().size(), asked + 1);
        const auto prompt = m_prompt->asked().constLast();
        EXPECT_EQ(prompt.text, kConnectFailure);
        EXPECT_EQ(prompt.caption, c.caption);
        EXPECT_EQ(prompt.type & 0xF0u, 0x10u);
        EXPECT_EQ(link->GetState(), c.state);
        EXPECT_EQ(m_waitTexts->openDialogs(), 0);
    }
}

TEST_F(LinkConnect, SecondConnectEndsTheFirstCommandThread)
{
    LinkPtr link = connectLink();
    ASSERT_EQ(commandThreads(), 1);
    tagCOMPORT_DATA params = openParams(m_sim.portPath());

    ASSERT_TRUE(link->OpenCommunication(&params, false));

    EXPECT_EQ(commandThreads(), 1);
    EXPECT_EQ(m_sim.receivedLines().value(0), "*RST");
    EXPECT_EQ(link->GetSerialNo(), "12345");
    EXPECT_TRUE(link->SendCommand(QStringLiteral("IS_ALIVE"), 1000));
    link.reset();
    EXPECT_EQ(commandThreads(), 0);
}

// --- received lines --------------------------------------------------------------------------

using LinkLines = LinkTest;

TEST_F(LinkLines, LinesAreCutAndCleanedWhileReceiving)
{
    struct Case
    {
        const char* name;
        QList<QByteArray> chunks;
        QStringList dataLines;
        int endsOfData;
    } cases[] = {
        {"a line in three chunks", {"1000.00,", "1,2,3,", "4,5,6,\n"}, {"1000.00,1,2,3,4,5,6,"}, 0},
        {"CR anywhere is dropped", {"ab\rc\r\n"}, {"abc"}, 0},
        {"control and high bytes become dots", {"a\x07" "b\xC3\xA9\n"}, {"a.b.."}, 0},
        {"LF after LF is an empty line", {"x\n\n"}, {"x", ""}, 0},
        {"a leading ; does not end the data", {";1,2\n"}, {";1,2"}, 0},
        {"a later ; ends the data", {"1,2;\n"}, {"1,2;"}, 1},
    };
    LinkPtr link = connectLink();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_notify.clear();
        link->setReceiving(true);
        for (const QByteArray& chunk : c.chunks)
            m_sim.send(chunk, 30);
        flushLines(*link);
        EXPECT_EQ(m_notify.dataLines(), c.dataLines);
        EXPECT_EQ(m_notify.endsOfData(), c.endsOfData);
        EXPECT_EQ(link->receiving(), c.endsOfData == 0);
    }
}

TEST_F(LinkLines, AcknowledgementsAndAnswersAreTakenByTheirSender)
{
    LinkPtr link = connectLink();

    // Extra text around the acknowledgement still acknowledges.
    Reply padded;
    padded.ackPadding = " extra";
    m_sim.setReply(QStringLiteral("*RST"), padded);
    EXPECT_TRUE(link->SendCommand(QStringLiteral("*RST"), 2000));

    // A line with "#ACK#" but not the pending command is the pending query's answer.
    m_sim.setAnswer(QStringLiteral("VER:HW?"), "#ACK#X");
    EXPECT_EQ(link->Query(QStringLiteral("VER:HW?"), 2000), "#ACK#X");

    // An acknowledgement and answer that arrive in chunks are joined at their line ends.
    Reply split;
    split.chunks = 4;
    m_sim.setReply(QStringLiteral("VER:SW?"), split);
    EXPECT_EQ(link->Query(QStringLiteral("VER:SW?"), 2000), "B02");

    // The acknowledgement is not the answer; the count line is.
    EXPECT_EQ(link->Query(QStringLiteral("DATA:COUNT?"), 2000), "0");

    // While receiving, acknowledgements are posted as such and never as data.
    link->setReceiving(true);
    EXPECT_TRUE(link->SendCommand(QStringLiteral("IS_ALIVE"), 2000));
    flushLines(*link);
    EXPECT_EQ(m_notify.ackLines(), QStringList{"#ACK#IS_ALIVE"});
    EXPECT_TRUE(m_notify.dataLines().isEmpty());

    // A corrupted acknowledgement acknowledges nothing and, while receiving, is data.
    Reply corrupt;
    corrupt.corrupt = true;
    m_sim.setReply(QStringLiteral("HANDSHAKE"), corrupt);
    EXPECT_FALSE(link->SendCommand(QStringLiteral("HANDSHAKE"), 300));
    flushLines(*link);
    EXPECT_EQ(m_notify.dataLines(), QStringList{"#.CK#HANDSHAKE"});
}

TEST_F(LinkLines, WaitEventsAreSetByLinesThatContainTheirText)
{
    LinkPtr link = connectLink();
    platform::Event* alpha = link->CreateWaitEvent(QStringLiteral("alpha"));
    platform::Event* beta = link->CreateWaitEvent(QStringLiteral("beta"));
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(link->CreateWaitEvent(QStringLiteral("alpha")), nullptr);

    // One line holding both texts serves one waiter, and is still data while receiving.
    link->setReceiving(true);
    m_sim.send("alpha and beta\n");
    flushLines(*link);
    EXPECT_EQ(int(alpha->isSet()) + int(beta->isSet()), 1);
    EXPECT_EQ(m_notify.dataLines(), QStringList{"alpha and beta"});

    // Case matters; the first registration stayed in place.
    alpha->reset();
    beta->reset();
    m_sim.send("ALPHA\n");
    m_sim.send("alpha\n");
    flushLines(*link);
    EXPECT_TRUE(alpha->isSet());
    EXPECT_FALSE(beta->isSet());

    platform::Event stranger;
    EXPECT_FALSE(link->DeleteWaitEvent(&stranger));
    EXPECT_TRUE(link->DeleteWaitEvent(alpha));
    EXPECT_TRUE(link->DeleteWaitEvent(beta));
    EXPECT_NE(link->CreateWaitEvent(QStringLiteral("alpha")), nullptr);
}

TEST_F(LinkLines, AnAcknowledgementThatCameTooLateSatisfiesNoLaterCommand)
{
    LinkPtr link = connectLink();

    // Taken by the reading thread, but its sender gives up before it is woken.
    link->setBeforeAckPosted([](const QString& line) {
        if (line.contains(QStringLiteral("EDGE")))
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    m_sim.setReply(QStringLiteral("LATE"), dropped());
    link->SendCommand(QStringLiteral("EDGE"), 20);
    EXPECT_FALSE(link->SendCommand(QStringLiteral("LATE"), 500));
    link->setBeforeAckPosted(nullptr);

    // Acknowledgements at the edge of their time-out, on both sides of it.
    constexpr int timeout = 15;
    int lateAcks = 0;
    for (int i = 0; i < 200; ++i) {
        m_sim.clearReplies();
        Reply edge;
        edge.delayMs = timeout - 5 + i % 11;
        m_sim.setReply(QStringLiteral("EDGE"), edge);
        m_sim.setReply(QStringLiteral("LATE"), dropped());

        lateAcks += link->SendCommand(QStringLiteral("EDGE"), timeout) ? 0 : 1;
        ASSERT_FALSE(link->SendCommand(QStringLiteral("LATE"), timeout)) << "round " << i;
    }
    // Some acknowledgements must have missed their sender for the rounds to mean anything.
    EXPECT_GT(lateAcks, 0);
}

TEST_F(LinkLines, AQueryIsAnsweredOnlyByTheLineAfterItsAcknowledgement)
{
    LinkPtr link = connectLink();
    // A line that comes in while the query goes out (a stray line, the late answer of a query
    // that gave up) is handled whole before the instrument has the query.
    const auto lineBefore = [&](const char* query, const QString& stray) {
        link->setBeforeLineWritten([&, query, stray](const QString& text) {
            if (!text.startsWith(QLatin1String(query)))
                return;
            m_sim.send(stray.toLatin1() + '\n');
            EXPECT_TRUE(link->waitHandled(stray, 10000));
        });
    };

    lineBefore("VER:HW?", QStringLiteral("late"));
    EXPECT_EQ(link->Query(QStringLiteral("VER:HW?"), 2000), "H1");

    // While receiving, such a line is data, and the count still comes from its own line.
    link->setReceiving(true);
    lineBefore("DATA:COUNT?", QStringLiteral("1,2,3,4,5,6,7,"));
    EXPECT_EQ(link->Query(QStringLiteral("DATA:COUNT?"), 2000), "0");
    link->setBeforeLineWritten(nullptr);
    flushLines(*link);
    EXPECT_EQ(m_notify.dataLines(), QStringList{"1,2,3,4,5,6,7,"});
    EXPECT_EQ(m_notify.ackLines(), QStringList{"#ACK#DATA:COUNT?"});
}

TEST_F(LinkLines, RawLinesAndBytesReachThePortAsTheyAre)
{
    LinkPtr link = connectLink();

    testing::internal::CaptureStdout();
    link->SendRawLine(QStringLiteral("S00600004844521B\r\n"));
    const int written = link->SendBinary("\xFEZ\n", 3);
    const std::string trace = testing::internal::GetCapturedStdout();

    // The raw line goes out twice, directly and through the command thread; the firmware
    // loader works with that.
    expectReceived(QString::fromLatin1("\xFEZ"));
    EXPECT_EQ(m_sim.receivedLines(), QStringList({"S00600004844521B", "S00600004844521B", QString::fromLatin1("\xFEZ")}));
    EXPECT_EQ(written, 3);
    EXPECT_NE(trace.find("SENDING BIN:| [-2][90][10]\n"), std::string::npos);
}

// --- connection test and reset ---------------------------------------------------------------

using LinkHealth = LinkTest;

TEST_F(LinkHealth, ConnectionTestResendsOnceBeforeItGivesUp)
{
    struct Case
    {
        const char* name;
        int droppedOccurrence;
        bool alive;
        int state;
    } cases[] = {
        {"first unanswered", 1, true, 2},
        {"both unanswered", 0, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkPtr link = connectLink();
        m_sim.clearReplies();
        m_sim.setReply(QStringLiteral("IS_ALIVE"), dropped(), c.droppedOccurrence);

        testing::internal::CaptureStdout();
        const bool alive = link->TestConnection();
        const std::string trace = testing::internal::GetCapturedStdout();

        EXPECT_EQ(alive, c.alive);
        EXPECT_EQ(link->GetState(), c.state);
        EXPECT_EQ(m_sim.receivedLines(), QStringList({"IS_ALIVE", "IS_ALIVE"}));
        EXPECT_NE(trace.find("IS_ALIVE timeout... Resending command...\n"), std::string::npos);
        EXPECT_NE(trace.find("SENDING:   | IS_ALIVE\n"), std::string::npos);
    }
}

TEST_F(LinkHealth, APulledCableIsReportedOnceAndThePortClosed)
{
    LinkPtr link = connectLink();
    const std::string error = "ERROR: An internal error occurred.\n";
    const auto errorsIn = [&error](const std::string& text) {
        int count = 0;
        for (auto at = text.find(error); at != std::string::npos; at = text.find(error, at + 1))
            ++count;
        return count;
    };

    testing::internal::CaptureStdout();
    m_sim.pullCable();
    // The port reads the error at once and would read it again at every turn of the pump for as
    // long as it stayed open; a quarter of a second shows thousands of turns.
    pumpFor(250);
    const std::string trace = testing::internal::GetCapturedStdout();

    EXPECT_EQ(errorsIn(trace), 1) << trace.substr(0, 400);
}

TEST_F(LinkHealth, ConnectionTestWithoutPumpChangesNothing)
{
    LinkPtr link = connectLink();
    EXPECT_TRUE(link->TestConnection());
    ASSERT_TRUE(link->CloseCommunication());
    EXPECT_FALSE(link->IsPortOpen());

    EXPECT_FALSE(link->TestConnection());
    EXPECT_EQ(link->GetState(), 2);
    EXPECT_TRUE(m_sim.receivedLines() == QStringList{"IS_ALIVE"});
}

TEST_F(LinkHealth, ResetEndsARunningReadOut)
{
    LinkPtr link = connectLink();

    link->setReceiving(true);
    EXPECT_TRUE(link->Reset());
    EXPECT_EQ(m_sim.receivedLines(), QStringList({"*RST", "gen:gainx=1.000000"}));
    EXPECT_TRUE(pumpUntil([&] { return m_notify.endsOfData() == 1; }));
    // The receiver relies on an end of data after every reset, receiving or not.
    EXPECT_TRUE(link->Reset());
    EXPECT_TRUE(pumpUntil([&] { return m_notify.endsOfData() == 2; }));
    EXPECT_FALSE(link->receiving());

    // Unacknowledged: false and no voltage factor, but the read-out still ends, once.
    testing_kit::ScopedTimeScale fast(0.25);
    m_sim.clearReceivedLines();
    m_sim.setReply(QStringLiteral("*RST"), dropped());
    m_notify.clear();
    link->setReceiving(true);
    EXPECT_FALSE(link->Reset());
    EXPECT_FALSE(link->Reset());
    flushLines(*link);
    EXPECT_EQ(m_sim.receivedLines(), QStringList({"*RST", "*RST"}));
    EXPECT_EQ(m_notify.endsOfData(), 1);
}
