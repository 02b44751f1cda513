// Sweeps over the serial link against the simulated instrument: band definitions and trigger,
// and the read-out of the measured points to the notify window.
#include "links/tests/LinkFixture.h"

#include "common/messages/MeasurementRecords.h"
#include "config/ZemiConfig.h"
#include "testing/SimulatedSweep.h"
#include "testing/TimeScale.h"
#include "testing/Workers.h"

#include <QtCore/QLocale>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <string>

using namespace link_tests;
using instrument_sim::Reply;
using testing_kit::sweepBand;

namespace {

QString defineBand(const char* from, const char* to, int pointsPerDecade, int linear, int index)
{
    return QStringLiteral("DEFPARAMS:STARTF=%1,STOPF=%2,DP=%3,MINITIME=0.100000,MINICYCLES=12.000000,"
                          "MINSKIPTIME=0.010000,MINSKIPCYCLES=1.000000,LIN=%4,BAND=%5")
        .arg(QLatin1String(from), QLatin1String(to))
        .arg(pointsPerDecade)
        .arg(linear)
        .arg(index);
}

// The message of the wait dialog that shows; null when none does.
QString shownWaitText()
{
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        const auto* message = window->findChild<const QLabel*>(QStringLiteral("ctl1006"));
        if (message != nullptr && window->isVisible())
            return message->text();
    }
    return {};
}

double frequencyOf(const QString& dataLine)
{
    return QLocale::c().toDouble(dataLine.section(QLatin1Char(','), 0, 0));
}

} // namespace

using LinkSweep = LinkTest;

TEST_F(LinkSweep, BandsAreDefinedInSweepOrderWithAGuardBand)
{
    struct Case
    {
        bool inverted;
        QStringList lines;
    } cases[] = {
        {false,
         {defineBand("20.000000", "1000.000000", 10, 0, 0), defineBand("1000.000000", "2000000.000000", 10, 0, 1),
          defineBand("2000000.000000", "2000001.000000", 1, 1, 2), "TRIG:STARTB=0,STOPB=2"}},
        {true,
         {defineBand("2000000.000000", "1000.000000", 10, 0, 0), defineBand("1000.000000", "20.000000", 10, 0, 1),
          defineBand("20.000000", "19.000000", 1, 1, 2), "TRIG:STARTB=0,STOPB=2"}},
    };
    LinkPtr link = connectLink();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inverted ? "inverted" : "not inverted");
        m_sim.clearReceivedLines();
        m_notify.clear();
        m_waitTexts->clear();
        CSweepBandList bands;
        bands.inverted = c.inverted;
        bands.AddTail(sweepBand(20, 1000, 10));
        bands.AddTail(sweepBand(1000, 2e6, 10));

        ASSERT_TRUE(link->Trig(&bands));

        EXPECT_EQ(m_sim.receivedLines(), c.lines);
        ASSERT_EQ(bands.GetCount(), 3);
        const tagSWEEPBAND_DATA& guard = c.inverted ? *bands.GetHead() : *bands.GetTail();
        EXPECT_EQ(guard.startFrequency, c.inverted ? 19 : 2e6);
        EXPECT_EQ(guard.stopFrequency, c.inverted ? 20 : 2e6 + 1);
        EXPECT_FALSE(guard.bandMode);
        EXPECT_FALSE(link->receiving());
        EXPECT_EQ(m_waitTexts->shown(), QStringList{"Sending TRIG command."});
        EXPECT_EQ(m_waitTexts->openDialogs(), 0);
        // Every acknowledgement during the definitions reaches the receiver, the trigger's too.
        flushLines(*link);
        EXPECT_EQ(m_notify.ackLines().size(), 4);
        EXPECT_EQ(m_notify.ackLines().constLast(), "#ACK#TRIG:STARTB=0,STOPB=2");
        EXPECT_EQ(m_notify.endsOfData(), 0);
    }
}

TEST_F(LinkSweep, DataTimeoutGrowsWithTheSlowestBand)
{
    struct Case
    {
        double start;
        unsigned timeout;
        const char* trace;
    } cases[] = {
        // max(13 * 1000 / 20, 0.11 * 1000) = 650 ms stays under the 15 s floor.
        {20, 15000, "INFO: Data pump timeout: 15.000000s\n"},
        // 13 * 1000 / 0.1 = 130000 ms, plus 10 s.
        {0.1, 140000, "INFO: Data pump timeout: 140.000000s\n"},
        // An estimate beyond the longest time-out there is holds it, the 10 s more too.
        {1e-9, 4294967295u, "INFO: Data pump timeout: 4294967.295000s\n"},
    };
    LinkPtr link = connectLink();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        CSweepBandList bands;
        bands.AddTail(sweepBand(c.start, 1000, 10));

        testing::internal::CaptureStdout();
        const bool triggered = link->Trig(&bands);
        const std::string trace = testing::internal::GetCapturedStdout();

        EXPECT_TRUE(triggered);
        EXPECT_EQ(link->dataTimeout(), c.timeout);
        EXPECT_NE(trace.find(c.trace), std::string::npos);
    }
}

TEST_F(LinkSweep, RefusedBandDefinitionSendsNoTrigger)
{
    LinkPtr link = connectLink();
    testing_kit::ScopedTimeScale fast(0.1);
    m_sim.setReply(QStringLiteral("DEFPARAMS"), dropped(), 2);
    CSweepBandList bands;
    bands.AddTail(sweepBand(20, 1000, 10));
    bands.AddTail(sweepBand(1000, 2e6, 10));

    EXPECT_FALSE(link->Trig(&bands));

    const QStringList received = m_sim.receivedLines();
    EXPECT_EQ(received.size(), 2);
    EXPECT_FALSE(received.join('\n').contains("TRIG"));
    EXPECT_EQ(m_waitTexts->openDialogs(), 0);
    flushLines(*link);
    EXPECT_EQ(m_notify.endsOfData(), 1);
    EXPECT_FALSE(link->receiving());
}

TEST_F(LinkSweep, NoTriggerUnlessConnected)
{
    LinkPtr connected = connectLink();
    EXPECT_FALSE(connected->Trig(nullptr));

    LinkPtr closed = newLink();
    CSweepBandList bands;
    bands.AddTail(sweepBand(20, 1000, 10));
    EXPECT_FALSE(closed->Trig(&bands));
    EXPECT_EQ(bands.GetCount(), 1);
    EXPECT_FALSE(closed->receiving());
    EXPECT_TRUE(m_waitTexts->shown().isEmpty());
    EXPECT_TRUE(m_sim.receivedLines().isEmpty());
}

TEST_F(LinkSweep, TriggerTextShowsInTheProgramsWaitDialogUntilTheAcknowledgement)
{
    LinkPtr link = connectLink();
    Reply slow;
    slow.delayMs = 300;
    m_sim.setReply(QStringLiteral("TRIG"), slow);
    CSweepBandList bands;
    bands.AddTail(sweepBand(20, 1000, 10));
    bool triggered = false;
    // On a worker, as the data manager triggers, so that the main thread can look meanwhile.
    testing_kit::Worker worker([&] { triggered = link->Trig(&bands); });

    EXPECT_TRUE(pumpUntil([] { return shownWaitText() == "Sending TRIG command."; }));
    ASSERT_TRUE(worker.waitPumping());
    EXPECT_TRUE(triggered);
    EXPECT_TRUE(shownWaitText().isNull());
}

TEST_F(LinkSweep, ReadOutStreamsThePointsAndEndsOnce)
{
    LinkPtr link = connectLink();
    CSweepBandList bands;
    bands.AddTail(sweepBand(1000, 2000, 3, false));
    ASSERT_TRUE(link->Trig(&bands));
    m_notify.clear();
    m_waitTexts->clear();

    ASSERT_TRUE(link->DumpData());

    ASSERT_TRUE(pumpUntil([&] { return m_notify.endsOfData() > 0; }));
    const QStringList lines = m_notify.dataLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(frequencyOf(lines[0]), 1000);
    EXPECT_EQ(frequencyOf(lines[1]), 1500);
    EXPECT_EQ(frequencyOf(lines[2]), 2000);
    // Frequency and six values, each followed by ","; the last line's last by ";".
    EXPECT_TRUE(lines[0].startsWith("1000.00,10,"));
    EXPECT_EQ(lines[0].count(','), 7);
    EXPECT_TRUE(lines[2].endsWith(";"));
    EXPECT_EQ(m_notify.ackLines(),
              QStringList({"#ACK#DATA:COUNT?", "#ACK#DATA:READ?CHANNEL0,CHANNEL1,CHANNEL2,PHASE0,PHASE1,PHASE2"}));
    EXPECT_EQ(m_notify.notifications.constLast().message, WM_LASTDATALINE);
    EXPECT_EQ(link->expectedPoints(), 4);
    EXPECT_EQ(m_waitTexts->shown(), QStringList{"Preparing to receive data."});
    pumpFor(200);
    EXPECT_EQ(m_notify.endsOfData(), 1);

    // The next read-out of the same link gets no data: false, and again exactly one end.
    testing_kit::ScopedTimeScale fast(0.1);
    Reply silent;
    silent.dataLines = 0;
    m_sim.setReply(QStringLiteral("DATA:READ?"), silent);
    m_notify.clear();
    EXPECT_FALSE(link->DumpData());
    ASSERT_TRUE(pumpUntil([&] { return m_notify.endsOfData() > 0; }));
    pumpFor(300);
    EXPECT_EQ(m_notify.endsOfData(), 1);
    EXPECT_TRUE(m_notify.dataLines().isEmpty());
}

TEST_F(LinkSweep, ASweepAfterAPauseLongerThanTheDataTimeoutStreamsEveryPoint)
{
    // The data time-out of a sweep counts from that sweep's read-out only: neither the moment the
    // link connected nor the last read-out of an earlier sweep may end a new one. Pauses in the
    // scaled time of the test (15 s of time-out are 300 ms), which starts once the link is connected.
    // The short read-out arrives whole, last line and all, before its wait dialog has closed and
    // the wait for data begins, as it does when the program's threads are slow to wake.
    std::atomic<bool> readingOut = false;
    LinkPtr link = connectLink();
    testing_kit::ScopedTimeScale fast(0.02);
    m_waitTexts->setBeforeClose([&link, &readingOut] {
        if (readingOut)
            pumpUntil([&link] { return !link->receiving(); }, 2000);
    });
    for (const int pauseSeconds : {60, 0, 20, 60, 300}) {
        SCOPED_TRACE(pauseSeconds);
        pumpFor(pauseSeconds * 20);
        CSweepBandList bands;
        bands.AddTail(sweepBand(1000, 2000, 3, false));
        m_notify.clear();

        ASSERT_TRUE(link->Trig(&bands));
        flushLines(*link);
        EXPECT_EQ(m_notify.endsOfData(), 0) << "the trigger ended the read-out";
        readingOut = true;
        ASSERT_TRUE(link->DumpData());
        readingOut = false;

        // No line may follow the read-out: any other line would clear what it left behind.
        ASSERT_TRUE(pumpUntil([&] { return m_notify.endsOfData() > 0; }));
        EXPECT_EQ(m_notify.dataLines().size(), 3);
        EXPECT_EQ(m_notify.endsOfData(), 1);
        EXPECT_EQ(m_notify.notifications.constLast().message, WM_LASTDATALINE);
    }
}

TEST_F(LinkSweep, FailedReadOutEndsOnceWithoutReading)
{
    struct Case
    {
        const char* name;
        const char* command;
        Reply reply;
        bool readSent;
    } cases[] = {
        {"empty count", "DATA:COUNT?", [] { Reply r; r.emptyAnswer = true; return r; }(), false},
        {"read not acknowledged", "DATA:READ?", dropped(), true},
    };
    LinkPtr link = connectLink();
    testing_kit::ScopedTimeScale fast(0.1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_sim.clearReplies();
        m_sim.clearReceivedLines();
        m_sim.setReply(QString::fromLatin1(c.command), c.reply);
        m_notify.clear();

        EXPECT_FALSE(link->DumpData());

        EXPECT_EQ(m_sim.receivedLines().join('\n').contains("DATA:READ?"), c.readSent);
        EXPECT_EQ(m_waitTexts->openDialogs(), 0);
        // Stray lines after the failure are no data.
        m_sim.send("1,2,3,4,5,6,7,\n");
        flushLines(*link);
        EXPECT_EQ(m_notify.endsOfData(), 1);
        EXPECT_TRUE(m_notify.dataLines().isEmpty());
    }
}

TEST_F(LinkSweep, TheLargestPointCountTheInstrumentCanAnswerIsExpectedWhole)
{
    LinkPtr link = connectLink();
    testing_kit::ScopedTimeScale fast(0.1);
    m_sim.setAnswer(QStringLiteral("DATA:COUNT?"), QByteArrayLiteral("2147483647"));
    Reply silent;
    silent.dataLines = 0;
    m_sim.setReply(QStringLiteral("DATA:READ?"), silent);

    EXPECT_FALSE(link->DumpData());
    // One more than the count, as for every read-out, held at the largest count there is.
    EXPECT_EQ(link->expectedPoints(), std::numeric_limits<int>::max());
}

TEST_F(LinkSweep, TenThousandLinesArriveOnceInOrder)
{
    LinkPtr link = connectLink();
    CSweepBandList bands;
    bands.AddTail(sweepBand(1000, 11000, 10000, false));
    ASSERT_TRUE(link->Trig(&bands));
    ASSERT_EQ(m_sim.pointCount(), 10000);
    m_notify.clear();

    testing::internal::CaptureStdout();
    const bool dumped = link->DumpData();
    const bool ended = pumpUntil([&] { return m_notify.endsOfData() > 0; }, 60000);
    testing::internal::GetCapturedStdout();

    ASSERT_TRUE(dumped);
    ASSERT_TRUE(ended);
    const QStringList lines = m_notify.dataLines();
    ASSERT_EQ(lines.size(), 10000);
    for (qsizetype i = 1; i < lines.size(); ++i)
        ASSERT_LT(frequencyOf(lines[i - 1]), frequencyOf(lines[i])) << "line " << i;
    EXPECT_TRUE(lines.constLast().endsWith(";"));
    EXPECT_EQ(m_notify.endsOfData(), 1);
}

TEST_F(LinkSweep, ResetStopsAPacedReadOut)
{
    LinkPtr link = connectLink();
    CSweepBandList bands;
    bands.AddTail(sweepBand(1000, 2000, 200, false));
    ASSERT_TRUE(link->Trig(&bands));
    m_sim.setPaced(true);
    m_notify.clear();

    ASSERT_TRUE(link->DumpData());
    ASSERT_TRUE(link->Reset());

    ASSERT_TRUE(pumpUntil([&] { return m_notify.endsOfData() > 0; }));
    flushLines(*link);
    EXPECT_EQ(m_notify.endsOfData(), 1);
    EXPECT_LT(m_notify.dataLines().size(), 200);
    EXPECT_FALSE(link->receiving());
}

TEST_F(LinkSweep, SimulatedPointsFollowTheBandsAndTheOutputVoltage)
{
    LinkPtr link = connectLink();
    SetOutputVoltageFactor(0.5);
    link->SendVoltageFactor();
    Reply lowered;
    lowered.v0Factor = 0.5;
    m_sim.setReply(QStringLiteral("DATA:READ?"), lowered);
    CSweepBandList bands;
    bands.inverted = true;
    bands.AddTail(sweepBand(20, 2000, 2));
    ASSERT_TRUE(link->Trig(&bands));
    m_notify.clear();

    ASSERT_TRUE(link->DumpData());
    ASSERT_TRUE(pumpUntil([&] { return m_notify.endsOfData() > 0; }));

    // Two points per decade from the start of the sweep towards its stop.
    const QStringList lines = m_notify.dataLines();
    QStringList frequencies;
    for (const QString& line : lines)
        frequencies.append(line.section(QLatin1Char(','), 0, 0));
    EXPECT_EQ(frequencies, QStringList({"2000.00", "632.46", "200.00", "63.25", "20.00"}));
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        const QStringList fields = line.chopped(1).split(QLatin1Char(','));
        ASSERT_EQ(fields.size(), 7);
        // 10 V times the voltage factor, lowered by half; v1 = v0 |H|, v2 = |H|, v3 = 0, v4 = v5 = arg H.
        EXPECT_EQ(fields[1], "2.5");
        EXPECT_NEAR(fields[2].toDouble(), 2.5 * fields[3].toDouble(), 1e-4);
        EXPECT_EQ(fields[4], "0");
        EXPECT_EQ(fields[5], fields[6]);
    }
}
