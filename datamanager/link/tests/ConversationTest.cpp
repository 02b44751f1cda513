// The instrument's lines on the bus: the live parse, the warnings and a sweep end to end.
#include "datamanager/tests/ConversationFixture.h"

#include "datamanager/link/DataLine.h"

#include <array>

using namespace conversation_tests;

namespace {

const QString NullSweepId = QStringLiteral("{00000000-0000-0000-0000-000000000000}");
// Must equal the replacement value of the live parse, which keeps its own constant.
constexpr float Bad = 1e-10f;

using Values = std::array<float, 6>;


// Gives the six values a type that EXPECT_EQ can compare as a whole. The point must hold at least
// six.
Values valuesOf(const tagMEASVALUES_DATA& point)
{
    Values values{};
    std::copy_n(point.values.begin(), 6, values.begin());
    return values;
}

struct LineCase
{
    const char* line;
    // Null when the line yields no point.
    std::optional<float> frequency;
    // In the order of the line's fields after the frequency; not looked at when the line yields no
    // point.
    Values values;
};

// The comparison is exact, so each expected number is the float nearest to the decimal in the
// line. The rows cover both separators, a missing final separator, surplus and missing fields,
// refused values and lines without a point. In the row with "x" as value 2 the expected 0.5 is
// value 1 / value 0, not the replacement.
const LineCase lineCases[] = {
    {"1000.00,1.5e-05,0.001,2,90,-45.5,3;", 1000.0f, {1.5e-05f, 0.001f, 2, 90, -45.5f, 3}},
    {"2000,1.50,2,3,4,5,6,", 2000.0f, {1.5f, 2, 3, 4, 5, 6}},
    {"2000,1000000,2,3,4,5,6,", 2000.0f, {1e6f, 2, 3, 4, 5, 6}},
    {"2000,12.3456789,2,3,4,5,6,", 2000.0f, {Bad, 2, 3, 4, 5, 6}},
    {"2000,abc,2,3,4,5,6,", 2000.0f, {Bad, 2, 3, 4, 5, 6}},
    {"2000,,2,3,4,5,6,", 2000.0f, {Bad, 2, 3, 4, 5, 6}},
    {"2000,2,1,x,4,5,6,", 2000.0f, {2, 1, 0.5f, 4, 5, 6}},
    {"2000,1,2,3,4,5,6,7,8,", 2000.0f, {1, 2, 3, 4, 5, 6}},
    {"2000,1,2,3,4,5,6", 2000.0f, {1, 2, 3, 4, 5, 6}},
    // A "+" that a number follows is that number's own.
    {"1000,+1,2,3,4,5,6,", 1000.0f, {1, 2, 3, 4, 5, 6}},
    {"+1000,1,2,+3e-05,4,5,6,", 1000.0f, {1, 2, 3e-05f, 4, 5, 6}},
    {"2000,+-1,2,3,4,5,6,", 2000.0f, {Bad, 2, 3, 4, 5, 6}},
    {"2000,1,2,3,4,", 2000.0f, {1, 2, 3, 4, Bad, Bad}},
    {" 2000,1,2,3,4,5,6, ", 2000.0f, {1, 2, 3, 4, 5, 6}},
    {"#ACK#TRIG:STARTB=0,STOPB=2", std::nullopt, {}},
    {"", std::nullopt, {}},
    {"2000", std::nullopt, {}},
    {"x,1,2,3,4,5,6,", std::nullopt, {}},
};

} // namespace

TEST(FormatValue, WritesSixDigitsAndKeepsEveryExponentDigit)
{
    // The pairs to watch are 1.5e-05 with 2 and with -1, where only the second loses its leading
    // zero, and 1e-100 with 2, which must keep three exponent digits.
    const struct
    {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {1234567, 2, "1.23457e+06"}, {0.5, 2, "0.5"},      {1e-100, 2, "1e-100"}, {1.5e-05, 2, "1.5e-05"},
        {1.5e-05, -1, "1.5e-5"},     {1e+100, 2, "1e+100"}, {-45.5, 2, "-45.5"},   {0, 2, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CZEMIComDataManager::FormatValue(c.value, c.digits), c.text) << c.value;
}

TEST_F(ConversationTest, DataLinesBecomePointsAfterTheirRawBroadcast)
{
    connect();
    for (const LineCase& c : lineCases) {
        SCOPED_TRACE(c.line);
        // The checks below use fixed positions, 0 for the raw line and 1 for the point, so entries
        // from the previous case or from connecting must go first.
        m_listener.heard.clear();
        postLine(QString::fromLatin1(c.line));
        ASSERT_GE(m_listener.heard.size(), 1);
        EXPECT_EQ(m_listener.heard[0].name, "raw");
        EXPECT_EQ(m_listener.heard[0].raw, QString::fromLatin1(c.line).trimmed());
        // A line without a point must still be heard raw, and nothing may follow it.
        if (!c.frequency) {
            EXPECT_EQ(m_listener.heard.size(), 1);
            continue;
        }
        ASSERT_EQ(m_listener.names(), (QStringList{"raw", "point"}));
        const tagMEASVALUES_DATA& point = *m_listener.heard[1].point;
        EXPECT_EQ(point.sweepId, NullSweepId);
        ASSERT_EQ(point.valueCount(), 6);
        EXPECT_EQ(point.frequency, *c.frequency);
        EXPECT_EQ(valuesOf(point), c.values);
    }
}

TEST_F(ConversationTest, ParsingIgnoresTheUsersLocale)
{
    // Declared before connecting and alive to the end of the test, so the link's opening and every
    // parse run under the foreign number format.
    const ForeignNumberLocale foreign;
    connect();
    for (const LineCase& c : lineCases) {
        SCOPED_TRACE(c.line);
        m_listener.heard.clear();
        postLine(QString::fromLatin1(c.line));
        const QList<tagMEASVALUES_DATA> points = m_listener.points();
        // Stops the test before points[0] could be read from an empty list.
        ASSERT_EQ(points.size(), c.frequency ? 1 : 0);
        if (c.frequency) {
            EXPECT_EQ(valuesOf(points[0]), c.values);
        }
    }
}

TEST_F(ConversationTest, EachWarningAtMostOncePerSweep)
{
    connect();
    const QString lowVoltage = QStringLiteral(
        "Low output voltage! \nCheck that there is no contact between ZEMI cables and ground braids!");
    const QString invalidPoint =
        QStringLiteral("Invalid measure point found.\nOne or more measurement points are invalid!");
    // Collects every box since the start of the test, so the expected lists below grow from step
    // to step.
    auto texts = [&] {
        QStringList result;
        for (const auto& asked : m_prompt->asked()) {
            EXPECT_EQ(asked.type, 0x30u);
            result.append(asked.text);
        }
        return result;
    };

    // Warnings stay quiet at 3.0 V or from 2000 Hz on.
    postLine(QStringLiteral("1999,3,1,1,0,0,0,"));
    // Each of these two lines misses the low voltage warning by one condition alone: the first has
    // exactly 3.0 V below 2000 Hz, the second has 2.9 V at exactly 2000 Hz.
    postLine(QStringLiteral("2000,2.9,1,1,0,0,0,"));
    EXPECT_TRUE(texts().isEmpty());

    // Both lines qualify, but the first box disarms the warnings and the second line stays silent.
    postLine(QStringLiteral("1999,2.9,1,1,0,0,0,"));
    postLine(QStringLiteral("1999,2.9,1,1,0,0,0,"));
    EXPECT_EQ(texts(), QStringList{lowVoltage});

    // The end of the data arms the warnings again, so the same line may warn once more.
    postEndOfData();
    postLine(QStringLiteral("1999,2.9,1,1,0,0,0,"));
    EXPECT_EQ(texts(), (QStringList{lowVoltage, lowVoltage}));

    postEndOfData();
    // Value 1 is 0 and so fails the validity check, while 5000 Hz keeps the low voltage check out
    // of play. These two lines bring the points sent to 2 + 2 + 1 + 2 = 7.
    postLine(QStringLiteral("5000,5,0,1,0,0,0,"));
    postLine(QStringLiteral("5000,5,0,1,0,0,0,"));
    EXPECT_EQ(texts(), (QStringList{lowVoltage, lowVoltage, invalidPoint}));
    // Every point reached the bus, warned or not.
    EXPECT_EQ(m_listener.count(QStringLiteral("point")), 7);
}

TEST_F(ConversationTest, SweepAgainstTheInstrumentPutsEveryPointOnTheBus)
{
    connect();
    CSweepBandList bands;
    bands.AddTail(logBand(20, 1000, 10));
    bands.AddTail(logBand(1000, 2e6, 10));

    // Trig returns only after its worker has ended, so the band list can live on this stack.
    ASSERT_TRUE(dm->Trig(&bands));
    // Drops what was heard while connecting and triggering, leaving only the dump to be counted.
    m_listener.heard.clear();
    ASSERT_TRUE(dm->DumpData());
    // DumpData returning true does not mean that the lines have been handled; the end message
    // marks that.
    ASSERT_TRUE(pumpUntil([&] { return m_listener.count(QStringLiteral("end")) > 0; }));

    const int points = m_sim.pointCount();
    // Without this, a simulator that sends nothing would let the count comparison pass as 0 = 0.
    ASSERT_GT(points, 0);
    EXPECT_EQ(m_listener.count(QStringLiteral("point")), points);
    // Holds the raw line that each point is checked against, since a point follows the broadcast
    // of its own line.
    QString lastRaw;
    for (qsizetype i = 0; i < m_listener.heard.size(); ++i) {
        const LineListener::Heard& entry = m_listener.heard[i];
        if (entry.name == "raw") {
            lastRaw = entry.raw;
            continue;
        }
        if (entry.name != "point")
            continue;
        SCOPED_TRACE(lastRaw.toStdString());
        ASSERT_EQ(m_listener.heard[i - 1].name, "raw");
        EXPECT_EQ(entry.point->sweepId, NullSweepId);
        const QStringList fields = SplitDataLine(lastRaw);
        // The frequency and six values; the empty text after the final separator must not count as
        // a field.
        ASSERT_EQ(fields.size(), 7);
        ASSERT_EQ(entry.point->valueCount(), 6);
        for (int v = 0; v < 6; ++v) {
            // No value may have fallen back to the replacement, which would mean that the strict
            // reading refuses the instrument's own number format.
            EXPECT_NE(entry.point->values[size_t(v)], Bad);
            // A float keeps six significant decimal digits, so printing the stored value must give
            // back the very text that was sent.
            EXPECT_EQ(CZEMIComDataManager::FormatValue(entry.point->values[size_t(v)], 2), fields[v + 1]);
        }
    }
    EXPECT_EQ(m_listener.count(QStringLiteral("end")), 1);
    // The end must come after all points, or a listener would close the sweep too early.
    EXPECT_EQ(m_listener.heard.constLast().name, "end");
    EXPECT_EQ(m_listener.heard.constLast().param, 0);
    // A normal sweep raises no warning, so every simulated point has to pass both checks.
    EXPECT_TRUE(m_prompt->asked().isEmpty());
}
