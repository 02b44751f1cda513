// The recording helper against the real file store, the link and the simulated instrument.
#include "datamanager/tests/ConversationFixture.h"

#include "common/messages/DataFileRecords.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "datamanager/recording/ZEMISaveMeasDataHlpManager.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/DataMessages.h"
#include "common/messages/ZemiMessages.h"
#include "testing/BusStandIns.h"
#include "testing/RealLegend.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/TimeScale.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

using namespace conversation_tests;

namespace {

// A missing file and an empty one both give an empty array; where the difference matters, a test
// asks QFile::exists().
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Joins the file store, the recording helper, the legend and a recorder of control messages on one
// bus. The tests feed it lines, either from the simulated instrument or posted directly, and
// compare the recording file with what the legend received.
class RecordingTest : public ConversationTest
{
protected:
    void SetUp() override
    {
        ConversationTest::SetUp();
        ASSERT_TRUE(m_rig->addHelper(CreateDataHelperManager(), 4));
        ASSERT_TRUE(m_rig->addHelper(CreateSaveMeasDataHelperManager(), 1));
        ASSERT_TRUE(m_rig->attach(m_legend));
        ASSERT_TRUE(m_rig->attach(m_control));
        ASSERT_TRUE(m_legend.create());

        // The legend hands out the keys first. The sample is then written with the same sweep key
        // and opened in the store under the same file key, so that all three agree on them.
        m_fileId = m_legend.allocateFile(measurementFile());
        m_sweepId = m_legend.allocateSweep(m_fileId, QStringLiteral("S1"));
        // A sweep of the legend whose file the store does not hold.
        m_strayId = m_legend.allocateSweep(m_legend.allocateFile(strayFile()), QStringLiteral("S1"));
        testing_kit::SampleMeasurementFile sample;
        sample.addSweep(QStringLiteral("S1"), m_sweepId);
        ASSERT_TRUE(sample.write(measurementFile()));
        tagFILE_DATA file;
        file.path = measurementFile();
        file.fileId = m_fileId;
        // Opened in the store by its own message, because these tests run without the open helper.
        ASSERT_TRUE(ZEMISendMessage(message::kDataOpenFile, &file));
        ASSERT_TRUE(file.ok);
    }

    void TearDown() override
    {
        // The legend leaves while the bus of the base class still exists.
        m_legend.destroy();
        ConversationTest::TearDown();
    }

    // The legend starts measuring the sweep, as the main dialog asks it to.
    void startMeasure(const QString& sweepId)
    {
        // Starting takes the selected sweep, so the selection has to come first.
        m_legend.selectSweep(sweepId);
        m_legend.startMeasure();
    }
    // The measurement ends as the data manager ends it, and what it left is forgotten.
    void endMeasure()
    {
        // The parameter 0 makes the helper close its file and ask for a rescue. That message is
        // cleared with the rest, so the next part of a test sees only its own.
        dm->SendMessageW(QString::fromLatin1(message::kZemiEndCurveData), 0, nullptr, nullptr, -1);
        m_control.heard.clear();
        m_legend.endsOfData.clear();
    }


    QString measurementFile() const { return m_dir.filePath(QStringLiteral("t.zemi")); }
    // Must follow the helper's rule of appending ".tmp" to the complete name: t.zemi gives
    // t.zemi.tmp.
    QString recordingFile() const { return measurementFile() + QStringLiteral(".tmp"); }
    QString strayFile() const { return m_dir.filePath(QStringLiteral("u.zemi")); }

    QTemporaryDir m_dir;
    testing_kit::RealLegend m_legend;
    testing_kit::MeasureControlRecorder m_control;
    QString m_fileId;
    QString m_sweepId;
    QString m_strayId;
};

// One line from the instrument and the exact bytes it adds to the recording file.
struct GroupCase
{
    const char* line;
    // Empty when the line writes nothing.
    const char* group;
};

// A group is the frequency and six values, shortened to plain numbers: "1.50" becomes "1.5" and
// values after the sixth are dropped. An unreadable value gets its channel's default, except in
// the third channel, where 2 and 1 before it give 0.5. A line without a readable frequency writes
// nothing.
const GroupCase groupCases[] = {
    {"1000.00,1.5e-05,0.001,2,90,-45.5,3;", "1000,1.5e-05,0.001,2,90,-45.5,3;"},
    {"2000,1.50,2,3,4,5,6,", "2000,1.5,2,3,4,5,6;"},
    {"2000,12.3456789,2,3,4,5,6,", "2000,1e-10,2,3,4,5,6;"},
    {"2000,abc,2,3,4,5,6,", "2000,1e-10,2,3,4,5,6;"},
    {"2000,2,1,x,4,5,6,", "2000,2,1,0.5,4,5,6;"},
    {"2000,1,2,3,4,12.3456789,6,", "2000,1,2,3,4,-3.5,6;"},
    {"2000,1,2,3,4,5,6,7,8,", "2000,1,2,3,4,5,6;"},
    {"1000,+1,2,3,4,5,6,", "1000,1,2,3,4,5,6;"},
    {"#ACK#TRIG:STARTB=0,STOPB=2", ""},
    {"", ""},
    {"2000", ""},
    {"x,1,2,3,4,5,6,", ""},
};

} // namespace

TEST_F(RecordingTest, SweepIsRecordedPointByPointBesideTheMeasurementFile)
{
    connect();
    startMeasure(m_sweepId);
    CSweepBandList bands;
    bands.AddTail(logBand(20, 1000, 10));
    bands.AddTail(logBand(1000, 2e6, 10));

    ASSERT_TRUE(dm->Trig(&bands));
    ASSERT_TRUE(dm->DumpData());
    // The points arrive through the event loop, so the test keeps it running until the legend has
    // been told of the end.
    ASSERT_TRUE(pumpUntil([&] { return !m_legend.endsOfData.isEmpty(); }));

    ASSERT_EQ(m_legend.points.size(), m_sim.pointCount());
    QByteArray groups;
    // The expected file content is built from the points the legend received over the bus. Both
    // sides come from the same lines, so any point lost or rounded differently on one way shows
    // up.
    for (const tagMEASVALUES_DATA& point : m_legend.points) {
        groups += CZEMIComDataManager::FormatValue(point.frequency, 2).toLatin1();
        for (float value : point.values)
            groups += ',' + CZEMIComDataManager::FormatValue(value, 2).toLatin1();
        groups += ';';
    }
    EXPECT_EQ(readFile(recordingFile()), groups);
    const QByteArray saved = readFile(measurementFile());
    EXPECT_TRUE(saved.contains("<TempDataFile sweep=\"" + m_sweepId.toUtf8() + "\">" + recordingFile().toUtf8() + "</TempDataFile>"))
        << saved.toStdString();
    // One entry only: the sweep is reported as measured at its first point and not again.
    EXPECT_EQ(m_legend.measured, QStringList{m_sweepId});
    EXPECT_TRUE(m_legend.isMeasured(m_sweepId));
    // The legend's sweep holds every point the recording file holds.
    QByteArray held;
    for (const tagRAWPOINT_DATA& point : m_legend.pointsOf(m_sweepId)) {
        held += CZEMIComDataManager::FormatValue(point.frequency, 2).toLatin1();
        for (float value : point.values)
            held += ',' + CZEMIComDataManager::FormatValue(value, 2).toLatin1();
        held += ';';
    }
    EXPECT_EQ(held, readFile(recordingFile()));
    EXPECT_EQ(m_legend.endsOfData, QList<int>{0});
    // The recorder notes the message and its text, so this checks both that one rescue was asked
    // for and that it names the measurement file's key.
    EXPECT_EQ(m_control.heard, QStringList{QString::fromLatin1(message::kZemiRescueTempFile) + u' ' + m_fileId});
    EXPECT_TRUE(m_prompt->asked().isEmpty());
}

TEST_F(RecordingTest, CommitsTheMeasurementFileAtTheFirstPointOnly)
{
    connect();
    startMeasure(m_sweepId);
    // Posted without the instrument, so the test decides exactly when the first and the second
    // point arrive.
    postLine(QStringLiteral("1000,1,2,3,4,5,6,"));
    const QByteArray afterFirst = readFile(measurementFile());
    ASSERT_TRUE(afterFirst.contains("TempDataFile"));
    // Edited in memory only: a second commit would write it.
    ASSERT_TRUE(QFile::remove(measurementFile()));
    postLine(QStringLiteral("2000,1,2,3,4,5,6,"));
    EXPECT_FALSE(QFile::exists(measurementFile()));
    // The recording itself goes on although the measurement file is gone.
    EXPECT_EQ(readFile(recordingFile()), "1000,1,2,3,4,5,6;2000,1,2,3,4,5,6;");
}

TEST_F(RecordingTest, EachLineGivesTheSameValuesToTheBusAndTheFile)
{
    connect();
    startMeasure(m_sweepId);
    // Runs the table once and returns everything it wrote, so that two runs can be compared as a
    // whole.
    auto recordTable = [&] {
        QByteArray all;
        for (const GroupCase& c : groupCases) {
            SCOPED_TRACE(c.line);
            // The recording only grows, so what lies behind the old length was written by this
            // line.
            const QByteArray before = readFile(recordingFile());
            m_legend.points.clear();
            postLine(QString::fromLatin1(c.line));
            const QByteArray written = readFile(recordingFile()).mid(before.size());
            all += written;
            EXPECT_EQ(written, QByteArray(c.group));
            EXPECT_EQ(m_legend.points.size(), written.isEmpty() ? 0 : 1);
            if (written.isEmpty() || m_legend.points.isEmpty())
                continue;
            // The magnitude channels, where both use the same replacement, agree.
            const QList<QByteArray> fields = written.chopped(1).split(',');
            for (int v = 0; v < 3; ++v)
                EXPECT_EQ(CZEMIComDataManager::FormatValue(m_legend.points[0].values[size_t(v)], 2).toLatin1(),
                          fields[v + 1]);
        }
        return all;
    };
    const QByteArray plain = recordTable();
    // In force until the end of the test. The second run must give the same bytes, so neither
    // reading nor writing may depend on the decimal sign of the locale.
    const ForeignNumberLocale foreign;
    EXPECT_EQ(recordTable(), plain);
}

TEST_F(RecordingTest, FailuresStopTheMeasurement)
{
    connect();
    // The directory is never created, so the recording file beside this path cannot be opened.
    const QString missing = m_dir.filePath(QStringLiteral("missing/t.zemi"));
    const QString missingFile = m_legend.allocateFile(missing);
    startMeasure(m_legend.allocateSweep(missingFile, QStringLiteral("S1")));
    // The measurement is stopped before the connection is given up.
    EXPECT_EQ(m_control.heard, (QStringList{message::kZemiStopMeasure, message::kZemiDisconnect}));
    ASSERT_EQ(m_prompt->asked().size(), 1);
    EXPECT_EQ(m_prompt->asked()[0].text, "Could not open temporary file\n" + missing + ".tmp\nfor writing.");
    EXPECT_EQ(m_prompt->asked()[0].type, 0x10u);

    // A sweep of a file the store does not hold: the path cannot be stored.
    endMeasure();
    startMeasure(m_strayId);
    // The directory exists, so the file opens and the point is written. Storing the path then
    // fails, which ends the recording; the second line must find it closed.
    postLine(QStringLiteral("5000,5,2,3,4,5,6,"));
    postLine(QStringLiteral("6000,5,2,3,4,5,6,"));
    // Unlike a failed opening, this failure stops the measurement without disconnecting.
    EXPECT_EQ(m_control.heard, QStringList{message::kZemiStopMeasure});
    // The prompts are not cleared by endMeasure(), so the one from the first part still counts.
    ASSERT_EQ(m_prompt->asked().size(), 2);
    EXPECT_EQ(m_prompt->asked()[1].text, "Could not save data to file.");
    // The first point stays in the file, because it was written before the path was stored.
    EXPECT_EQ(readFile(strayFile() + QStringLiteral(".tmp")), "5000,5,2,3,4,5,6;");

    // An end of data with a parameter keeps the file open and asks for no rescue.
    endMeasure();
    startMeasure(m_sweepId);
    int param = 1;
    dm->SendMessageW(QString::fromLatin1(message::kZemiEndCurveData), param, nullptr, nullptr, -1);
    EXPECT_TRUE(m_control.heard.isEmpty());
}

TEST_F(RecordingTest, AbortDuringTheReadOutEndsTheSweep)
{
    connect();
    // Pacing spreads the points over time, so the abort can fall between the first and the last.
    m_sim.setPaced(true);
    startMeasure(m_sweepId);
    CSweepBandList bands;
    bands.AddTail(logBand(20, 2e6, 10));
    ASSERT_TRUE(dm->Trig(&bands));
    // Stops as soon as the first point is in.
    bool aborted = false;
    // Runs from the event loop once the read-out is under way, and waits there for the first
    // point.
    QTimer::singleShot(0, [&] {
        pumpUntil([&] { return !m_legend.points.isEmpty(); });
        // Cleared just before the abort, so the first two lines checked below are the ones it
        // sent.
        m_sim.clearReceivedLines();
        aborted = dm->Abort();
    });
    dm->DumpData();
    ASSERT_TRUE(pumpUntil([&] { return !m_legend.endsOfData.isEmpty(); }));
    EXPECT_TRUE(aborted);
    EXPECT_EQ(m_sim.receivedLines().mid(0, 2), (QStringList{"*RST", "gen:gainx=1.000000"}));
    // The abort and the interrupted read-out may not both report an end.
    EXPECT_EQ(m_legend.endsOfData.size(), 1);
    EXPECT_EQ(m_control.heard, QStringList{QString::fromLatin1(message::kZemiRescueTempFile) + u' ' + m_fileId});
    // Closed: a later line writes nothing.
    const QByteArray recorded = readFile(recordingFile());
    postLine(QStringLiteral("1000,1,2,3,4,5,6,"));
    EXPECT_EQ(readFile(recordingFile()), recorded);
}

TEST_F(RecordingTest, RefusedBandDefinitionEndsTheSweep)
{
    connect();
    // Shortens the waiting time for the answer that never comes.
    testing_kit::ScopedTimeScale fast(0.1);
    instrument_sim::Reply dropped;
    // The instrument stays silent on the band definition, so Trig() has to give up and return
    // false.
    dropped.drop = true;
    m_sim.setReply(QStringLiteral("DEFPARAMS"), dropped, 2);
    startMeasure(m_sweepId);
    CSweepBandList bands;
    bands.AddTail(logBand(20, 1000, 10));
    bands.AddTail(logBand(1000, 2e6, 10));

    EXPECT_FALSE(dm->Trig(&bands));
    ASSERT_TRUE(pumpUntil([&] { return !m_legend.endsOfData.isEmpty(); }));
    // Lets events that are still queued run, so that a second end of data would be noticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_legend.endsOfData, QList<int>{0});
    EXPECT_EQ(m_control.heard, QStringList{QString::fromLatin1(message::kZemiRescueTempFile) + u' ' + m_fileId});
    postLine(QStringLiteral("5000,5,2,3,4,5,6,"));
    // Opened and truncated at the start, closed at the end: the late line must leave the recording
    // empty.
    EXPECT_EQ(readFile(recordingFile()), QByteArray());
}
