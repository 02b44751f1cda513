// Measuring in the whole program against the simulated instrument: the road from the Measure
// button through the link, the recording and the legend to the file, the stop, and the starts
// that fail.
#include "app/shell/main/MainDlg.h"

#include "app/shell/program/LegendDlg.h"
#include "app/shell/program/SplitterDlg.h"
#include "common/bus/ZEMIBusGuard.h"
#include "common/bus/ZEMIDataClient.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/GraphControlMessages.h"
#include "common/messages/GraphRecords.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendCtrlRecords.h"
#include "common/messages/SweepEditRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/ui/KGraphCtrl.h"
#include "common/ui/ViewTabInterface.h"
#include "platform/WindowMessage.h"
#include "platform/controls/buttons/StateButton.h"
#include "platform/controls/tabs/TabCtrl.h"
#include "testing/ProgramRig.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/Screenshots.h"
#include "testing/TimeScale.h"
#include "testing/Workers.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

using testing_kit::ProgramRig;
using testing_kit::pumpUntil;

namespace {

constexpr int kRoadLimitMs = 30000;
// The longest the stop waits for the end of the data, and what ending it then may take on top.
constexpr int kStopWaitMs = 5000;
constexpr int kStopEndSlackMs = 1000;

const QString kDefParamsLow = QStringLiteral(
    "DEFPARAMS:STARTF=20.000000,STOPF=1000.000000,DP=10,MINITIME=0.100000,MINICYCLES=12.000000,"
    "MINSKIPTIME=0.010000,MINSKIPCYCLES=1.000000,LIN=0,BAND=0");

// Records each end of the measured data with its parameter, and counts the points.
class EndOfDataRecorder : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(EndOfDataRecorder)

public:
    QList<int> ends;
    int points = 0;

private:
    void OnEndCurveData(IZEMIDataItem* item) { ends.append(item->GetParam()); }
    void OnNewCurveData(IZEMIDataItem*) { ++points; }
};

ZEMI_BEGIN_SUBMAP(EndOfDataRecorder)
    ZEMI_ON_MESSAGE(message::kZemiEndCurveData, 0, OnEndCurveData)
    ZEMI_ON_MESSAGE(message::kZemiNewCurveData, 0, OnNewCurveData)
ZEMI_END_SUBMAP()

// The two bands of every check.
std::vector<testing_kit::SampleBand> roadBands()
{
    return testing_kit::SampleMeasurementFile::twoMeasuringBands();
}

// The road's bands at ten times the density: a paced sweep of several seconds, so that a test can
// act in the middle of it however slowly the machine runs.
std::vector<testing_kit::SampleBand> denseRoadBands()
{
    std::vector<testing_kit::SampleBand> bands = roadBands();
    for (testing_kit::SampleBand& band : bands)
        band.pointsPerDecade = 100;
    return bands;
}

QString writeUnmeasuredTest(const QString& path, std::vector<testing_kit::SampleBand> bands, bool inverted = false)
{
    testing_kit::SampleMeasurementFile sample;
    testing_kit::SampleSweep& sweep = sample.addSweep(QStringLiteral("Test 1"), QStringLiteral("T1S1"));
    sweep.bands = std::move(bands);
    sweep.inverted = inverted;
    // The first sweep colour of the shipped application data, as a new test gets it.
    sweep.color = 0x0000FF;
    return sample.write(path) ? path : QString();
}

QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The groups of the first "Data" element, each without its ";".
QStringList dataGroups(const QByteArray& text)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("<Data>([^<]*)</Data>")).match(QString::fromUtf8(text));
    if (!match.hasMatch())
        return {};
    return match.captured(1).trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The numbers of a data line or a stored group, in order.
QList<double> numbersOf(QString text)
{
    QList<double> numbers;
    for (const QString& field : text.remove(QLatin1Char(';')).split(QLatin1Char(','), Qt::SkipEmptyParts))
        numbers.append(field.trimmed().toDouble());
    return numbers;
}

QList<QList<double>> numberRows(const QStringList& lines)
{
    QList<QList<double>> rows;
    for (const QString& line : lines)
        rows.append(numbersOf(line));
    return rows;
}

// Two numbers that agree in their first six significant digits, as the instrument's lines give
// them.
bool sameToSixDigits(double a, double b)
{
    return std::abs(a - b) <= 6e-6 * std::max(std::abs(a), std::abs(b));
}

// A row of numbers equal to the instrument's line to six digits; the text says where they part.
::testing::AssertionResult matchesLine(const QList<double>& row, const QList<double>& line)
{
    if (row.size() != line.size())
        return ::testing::AssertionFailure() << row.size() << " numbers against the line's " << line.size();
    for (qsizetype k = 0; k < row.size(); ++k) {
        if (!sameToSixDigits(row[k], line[k]))
            return ::testing::AssertionFailure() << "number " << k << ": " << row[k] << " against " << line[k];
    }
    return ::testing::AssertionSuccess();
}

// The shown curves of each graph of the view, by graph type.
QMap<int, tagCURVEDATA_LIST> curvesByGraphType(IBaseTab& view)
{
    QMap<int, tagCURVEDATA_LIST> curves;
    for (int index = 0; index < view.GetGraphCount(); ++index) {
        IKGraphCtrl* graph = view.GetGraph(index);
        if (graph == nullptr || graph->GetHwnd() == nullptr)
            continue;
        tagCURVEDATA_LIST shown;
        ZEMISendSingleRequest(graph->GetHwnd(), message::kGraphReqCurveData, &shown);
        curves.insert(view.GetGraphType(index), shown);
    }
    return curves;
}

// The sweep's red as the smoothed line gives it: the full colour or close to it.
bool isSweepRed(const QColor& colour)
{
    return colour.red() >= 200 && colour.green() <= 80 && colour.blue() <= 80;
}

// Whether a descriptor of this process has the file open.
bool openInThisProcess(const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo& descriptor : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        if (descriptor.symLinkTarget() == target)
            return true;
    }
    return false;
}

QStringList temporaryFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.tmp")}, QDir::Files);
}

// The program on a file with one unmeasured test, connected to the simulator, the test selected.
class RoadProgram
{
public:
    ~RoadProgram()
    {
        if (m_ends.IsInitialized())
            m_ends.OnDestroyDataClient();
    }

    // False when any step failed. Answers the simulator gives to the connection's queries are
    // set on it before.
    bool startOnTest(std::vector<testing_kit::SampleBand> bands = roadBands(), bool inverted = false)
    {
        path = writeUnmeasuredTest(m_folder.filePath(QStringLiteral("T1.zemi")), std::move(bands), inverted);
        if (path.isEmpty() || !rig.start({path}) || !rig.connect())
            return false;
        QString newest;
        ZEMISendMessage(message::kGraphSelectSweep, &newest);
        if (!m_ends.AttachDataManager(&m_ends))
            return false;
        rig.sim().clearReceivedLines();
        return pumpUntil([&] { return measureState() == 0; }, 5000);
    }

    // Takes the selected test out of its file's document in the store, which saves the file
    // without it, where the legend does not see it go; false when the file still holds it.
    bool removeSelectedTestFromTheStoreOnly()
    {
        QString sweepId;
        ZEMISendMessage(message::kGraphGetSelectedSweep, &sweepId);
        ZEMISendMessage(message::kZemiSaveRemovedSweep, &sweepId);
        return !sweepId.isEmpty() && !fileText(path).contains("<Sweep>");
    }

    CMainDlg& dlg() { return *rig.mainDlg(); }
    int measureState() { return static_cast<CStateButton*>(rig.control(CMainDlg::IDC_MEASURE))->GetActiveState(); }
    bool measureShown() { return !rig.control(CMainDlg::IDC_MEASURE)->isHidden(); }
    bool stopShown() { return !rig.control(CMainDlg::IDC_STOP)->isHidden(); }
    bool idleAgain() { return measureShown() && !stopShown() && !dlg().IsMeasuring(); }
    const QList<int>& ends() const { return m_ends.ends; }
    int points() const { return m_ends.points; }
    QStringList linkLines()
    {
        QStringList lines = rig.sim().receivedLines();
        lines.removeAll(QStringLiteral("IS_ALIVE"));
        return lines;
    }
    int trigCount()
    {
        return static_cast<int>(linkLines().filter(QRegularExpression(QStringLiteral("^TRIG:"))).size());
    }
    QString folder() const { return m_folder.path(); }
    // Waits until the recording has left the file: no mark left in it.
    QByteArray settledFile()
    {
        QByteArray text;
        pumpUntil(
            [&] {
                text = fileText(path);
                return !text.contains("TempDataFile");
            },
            kRoadLimitMs);
        return text;
    }

    QTemporaryDir m_folder;
    ProgramRig rig;
    QString path;

private:
    EndOfDataRecorder m_ends;
};

class Measuring : public ::testing::Test
{
protected:
    std::unique_ptr<RoadProgram> road = std::make_unique<RoadProgram>();
};

TEST_F(Measuring, TheMainRoadRecordsEveryPointIntoTheFile)
{
    ASSERT_TRUE(road->startOnTest());
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QStringList titles;
    QObject::connect(road->rig.window(), &QWidget::windowTitleChanged, [&](const QString& title) { titles.append(title); });
    // The title as its timer would show it at any moment of the measurement, the line at its own
    // speed.
    road->rig.sim().setPaced(true);
    QTimer titleProbe;
    QObject::connect(&titleProbe, &QTimer::timeout, [&] { road->rig.window()->UpdateTitle(); });
    titleProbe.start(5);

    ASSERT_TRUE(road->rig.click(CMainDlg::IDC_MEASURE));
    ASSERT_TRUE(pumpUntil([&] { return !road->ends().isEmpty() && road->idleAgain(); }, kRoadLimitMs));

    const QStringList expectedLines{
        QStringLiteral("gen:gainx=1.000000"),
        kDefParamsLow,
        QStringLiteral("DEFPARAMS:STARTF=1000.000000,STOPF=2000000.000000,DP=10,MINITIME=0.100000,MINICYCLES=12.000000,"
                       "MINSKIPTIME=0.010000,MINSKIPCYCLES=1.000000,LIN=0,BAND=1"),
    };
    const QStringList lines = road->linkLines();
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines.mid(0, 3), expectedLines);
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("DEFPARAMS:")) && lines.at(3).endsWith(QStringLiteral("BAND=2")))
        << lines.at(3).toStdString();
    EXPECT_EQ(lines.mid(4),
              (QStringList{"TRIG:STARTB=0,STOPB=2", "DATA:COUNT?",
                           "DATA:READ?CHANNEL0,CHANNEL1,CHANNEL2,PHASE0,PHASE1,PHASE2"}));
    EXPECT_EQ(road->ends(), QList<int>{0});
    titleProbe.stop();
    EXPECT_TRUE(titles.contains(QStringLiteral("ZEMI (Connected) (Measurement in progress...)")));
    ASSERT_TRUE(pumpUntil([&] { return road->rig.title() == QStringLiteral("ZEMI (Connected)"); }, 5000));
    EXPECT_EQ(road->measureState(), 1);

    const int points = road->rig.sim().pointCount();
    ASSERT_GT(points, 0);
    QByteArray text;
    ASSERT_TRUE(pumpUntil(
        [&] {
            text = fileText(road->path);
            return dataGroups(text).size() == points && !text.contains("TempDataFile");
        },
        kRoadLimitMs))
        << text.toStdString();
    for (const char* system : {"<Serial>12345</Serial>", "<CalibrateDate>2023-05-01</CalibrateDate>",
                               "<PCSW>2.7.3</PCSW>", "<SystemSW>B02</SystemSW>", "<SystemHW>H1</SystemHW>",
                               "<SystemFPGA>F3</SystemFPGA>"})
        EXPECT_TRUE(text.contains(system)) << system;
    EXPECT_TRUE(text.contains(("<Date>" + today + "</Date>").toUtf8()));
    EXPECT_TRUE(temporaryFiles(road->folder()).isEmpty());

    // Every point the instrument sent, to its six digits, in the file, in the legend and in each
    // graph's curve.
    const QList<QList<double>> sent = numberRows(road->rig.sim().dataLines());
    ASSERT_EQ(sent.size(), points);
    const QList<QList<double>> stored = numberRows(dataGroups(text));
    for (int i = 0; i < points; ++i)
        EXPECT_TRUE(matchesLine(stored.at(i), sent.at(i))) << "group " << i;

    tagRAWVALUES_DATA raw;
    ZEMISendMessage(message::kGraphGetSelectedSweep, &raw.sweepId);
    ASSERT_FALSE(raw.sweepId.isEmpty());
    ZEMISendMessage(message::kGraphAcquireRawData, &raw);
    ASSERT_EQ(raw.count, points);
    ASSERT_EQ(raw.points.size(), size_t(points));
    for (int i = 0; i < points; ++i) {
        QList<double> row{raw.points[size_t(i)].frequency};
        for (float value : raw.points[size_t(i)].values)
            row.append(value);
        EXPECT_TRUE(matchesLine(row, sent.at(i))) << "legend point " << i;
    }

    // The built-in model: the magnitude in dB of the third value on type 0, the sixth value in
    // degrees on type 1.
    IBaseTab* view = road->dlg().GetViewTab(0);
    ASSERT_NE(view, nullptr);
    const QMap<int, tagCURVEDATA_LIST> curves = curvesByGraphType(*view);
    ASSERT_EQ(curves.keys(), (QList<int>{0, 1}));
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        const tagCURVEDATA_LIST& shown = curves.value(type);
        ASSERT_EQ(shown.count, 1);
        ASSERT_EQ(shown.items.size(), 1u);
        const tagCURVE_DATA& curve = shown.items.front();
        EXPECT_EQ(curve.secondText, raw.sweepId);
        ASSERT_EQ(curve.x.size(), size_t(points));
        ASSERT_EQ(curve.y.size(), size_t(points));
        for (int i = 0; i < points; ++i) {
            const QList<double>& line = sent.at(i);
            const double expected = type == 0 ? 20.0 * std::log10(line.at(3)) : line.at(6) * 180.0 / std::numbers::pi;
            EXPECT_NEAR(curve.y[size_t(i)], expected, 1e-5 * std::max(1.0, std::abs(expected))) << "point " << i;
            EXPECT_TRUE(sameToSixDigits(curve.x[size_t(i)], line.at(0))) << "point " << i;
        }
    }

    // What a person sees on the first view: the sweep in the first sweep colour of the
    // application data in both graphs, Measure yellow.
    ASSERT_TRUE(road->dlg().GetTabCtrl()->ActivateSSLPage(1));
    QList<QWidget*> graphs;
    ASSERT_TRUE(pumpUntil(
        [&] {
            graphs.clear();
            // The graph windows of the view's page: its controls from the first graph id on,
            // the captions aside by their height.
            for (QWidget* widget : road->rig.window()->findChildren<QWidget*>()) {
                const QString name = widget->objectName();
                if (widget->isVisible() && name.startsWith(QStringLiteral("ctl"))
                    && name.mid(3).toInt() >= 235 && name.mid(3).toInt() < 260 && widget->height() > 100)
                    graphs.append(widget);
            }
            return graphs.size() == 2;
        },
        5000))
;
    pumpUntil([] { return false; }, 500);
    const QImage picture = road->rig.window()->grab().toImage();
    testing_kit::saveScreenshot(picture, QStringLiteral("measured"));
    for (QWidget* graph : graphs) {
        const QRect area(graph->mapTo(road->rig.window(), QPoint(0, 0)), graph->size());
        int sweepPixels = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                sweepPixels += isSweepRed(picture.pixelColor(x, y)) ? 1 : 0;
        }
        EXPECT_GE(sweepPixels, 50) << graph->objectName().toStdString() << " " << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
    }
    QWidget* measure = road->rig.control(CMainDlg::IDC_MEASURE);
    EXPECT_EQ(picture.pixelColor(measure->mapTo(road->rig.window(), measure->rect().center())), QColor(255, 255, 0));
}

// Hears each removal of a test, and each copy of a test after the data manager has answered it.
// Told to, it empties the copy's reply, as a data manager that made no copy leaves it.
class CopyWatcher : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(CopyWatcher)

public:
    bool emptyReply = false;
    int copies = 0;
    QStringList removed;

private:
    void OnCopySweep(IZEMIDataItem* item)
    {
        ++copies;
        if (emptyReply) {
            auto* copy = static_cast<tagCOPYSWEEP_DATA*>(item->GetData());
            copy->name.clear();
            copy->newSweepId.clear();
        }
    }
    void OnRemoveSweep(IZEMIDataItem* item) { removed.append(*static_cast<const QString*>(item->GetData())); }
};

// Subscribed after the data manager, with its priority: the copy reaches it second.
ZEMI_BEGIN_SUBMAP(CopyWatcher)
    ZEMI_ON_MESSAGE(message::kZemiCopySweep, 0, OnCopySweep)
    ZEMI_ON_MESSAGE(message::kZemiRemoveSweep, 1, OnRemoveSweep)
ZEMI_END_SUBMAP()

TEST_F(Measuring, MeasuringAMeasuredTestAgainOffersACopyThatCancelRemoves)
{
    struct Case
    {
        const char* name;
        bool emptyReply;
        int settingsShown;
        int removals;
    };
    const Case cases[] = {
        // The copy is made, and cancelling its settings removes it again.
        {"the copy's settings are cancelled", false, 1, 1},
        // No copy: nothing to set up, and nothing to remove (an empty id would name the
        // measured test).
        {"the copy's reply names no new test", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One program at a time: the last one goes first.
        road.reset();
        road = std::make_unique<RoadProgram>();
        ASSERT_TRUE(road->startOnTest());
        ASSERT_TRUE(road->rig.click(CMainDlg::IDC_MEASURE));
        ASSERT_TRUE(pumpUntil([&] { return !road->ends().isEmpty() && road->idleAgain(); }, kRoadLimitMs));
        const QByteArray before = road->settledFile();
        const int groups = dataGroups(before).size();
        ASSERT_GT(groups, 0);
        QString measured;
        ZEMISendMessage(message::kGraphGetSelectedSweep, &measured);
        CopyWatcher watcher;
        watcher.emptyReply = c.emptyReply;
        ASSERT_TRUE(watcher.AttachDataManager(&watcher));

        // Yes to the copy; any dialog that follows is cancelled.
        road->rig.prompt().answer(platform::prompt::AnswerYes);
        int dialogs = 0;
        QTimer canceller;
        QObject::connect(&canceller, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++dialogs;
                dialog->reject();
            }
        });
        canceller.start(5);
        ASSERT_TRUE(pumpUntil([&] { return road->measureState() == 1; }, 5000));
        platform::sendWindowMessage(&road->dlg(), WM_COMMAND, 40032, 0);
        ASSERT_FALSE(road->rig.prompt().asked().isEmpty());
        QStringList asked;
        for (const auto& prompt : road->rig.prompt().asked())
            asked.append(prompt.text);
        EXPECT_EQ(asked.last(),
                  QStringLiteral("The test you have selected is already measured. Would you like to create a new test?"))
            << asked.join(QLatin1Char('|')).toStdString();
        pumpUntil([] { return QApplication::activeModalWidget() == nullptr; }, 5000);
        QApplication::processEvents();
        canceller.stop();
        EXPECT_EQ(watcher.copies, 1);
        EXPECT_EQ(dialogs, c.settingsShown);
        EXPECT_EQ(watcher.removed.size(), c.removals);
        EXPECT_FALSE(watcher.removed.contains(QString())) << "an empty id removes the selected test";
        EXPECT_FALSE(watcher.removed.contains(measured));
        // The measured test keeps its points, and nothing new was measured.
        const QByteArray after = road->settledFile();
        EXPECT_EQ(dataGroups(after).size(), groups);
        EXPECT_EQ(road->trigCount(), 1);
        // A cancelled copy is gone again; one the dialog never heard of is the data manager's.
        if (!c.emptyReply)
            EXPECT_EQ(after.count("<Sweep>"), before.count("<Sweep>"));
    }
}

TEST_F(Measuring, NoTestIsDeletedWhileTheSweepRuns)
{
    road->rig.sim().setPaced(true);
    ASSERT_TRUE(road->startOnTest(denseRoadBands()));
    QWidget* deleteTest = road->rig.control(CLegendDlg::IDC_DELETE_TEST);
    ASSERT_NE(deleteTest, nullptr);
    ASSERT_TRUE(deleteTest->isEnabled());
    CopyWatcher removals;
    ASSERT_TRUE(removals.AttachDataManager(&removals));

    ASSERT_TRUE(road->rig.click(CMainDlg::IDC_MEASURE));
    ASSERT_TRUE(pumpUntil([&] { return road->points() >= 3; }, kRoadLimitMs));
    EXPECT_FALSE(deleteTest->isEnabled());
    // Selecting the test again, as a click in the legend does, leaves the button off.
    QString measured;
    ZEMISendMessage(message::kGraphGetSelectedSweep, &measured);
    ZEMISendMessage(message::kGraphSelectSweep, &measured);
    EXPECT_FALSE(deleteTest->isEnabled());
    EXPECT_FALSE(road->rig.click(CLegendDlg::IDC_DELETE_TEST));

    // The button's command, the menu's and the key's: each refused with the reason, Yes ready
    // should anybody ask whether to delete.
    for (int command : {1181, 40044, 40051}) {
        SCOPED_TRACE(command);
        road->rig.prompt().answer(platform::prompt::AnswerYes);
        const qsizetype asked = road->rig.prompt().asked().size();
        platform::sendWindowMessage(&road->dlg(), WM_COMMAND, static_cast<quintptr>(command), 0);
        ASSERT_EQ(road->rig.prompt().asked().size(), asked + 1);
        EXPECT_EQ(road->rig.prompt().asked().last().text,
                  QStringLiteral("A test cannot be deleted while a measurement is running.\n"
                                 "Stop the measurement or wait until it has ended."));
    }
    EXPECT_TRUE(removals.removed.isEmpty());
    EXPECT_TRUE(road->dlg().IsMeasuring());

    // Once the sweep has ended the test may go again, and the file holds every point of it.
    ASSERT_TRUE(pumpUntil([&] { return !road->ends().isEmpty() && road->idleAgain(); }, kRoadLimitMs));
    EXPECT_TRUE(deleteTest->isEnabled());
    const QByteArray text = road->settledFile();
    EXPECT_EQ(text.count("<Sweep>"), 1);
    EXPECT_EQ(dataGroups(text).size(), road->rig.sim().pointCount());
}

TEST_F(Measuring, StopEndsTheDataOnceAndKeepsThePoints)
{
    struct Case
    {
        const char* name;
        bool dropResetAck;
        bool pullCable;
        bool closeLink;
    };
    const Case cases[] = {
        {"the instrument acknowledges the reset", false, false, false},
        {"the reset's acknowledgement is lost", true, false, false},
        {"the link is gone mid-sweep", false, true, false},
        {"the program's end of the link is closed mid-sweep", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One program at a time: the last one goes first.
        road.reset();
        road = std::make_unique<RoadProgram>();
        road->rig.sim().setPaced(true);
        ASSERT_TRUE(road->startOnTest(denseRoadBands()));
        ASSERT_TRUE(road->rig.click(CMainDlg::IDC_MEASURE));
        ASSERT_TRUE(pumpUntil([&] { return road->points() >= 5; }, kRoadLimitMs));
        if (c.dropResetAck) {
            instrument_sim::Reply dropped;
            dropped.drop = true;
            road->rig.sim().setReply(QStringLiteral("*RST"), dropped);
        }
        if (c.pullCable)
            road->rig.sim().pullCable();
        if (c.closeLink) {
            ZEMIBusUse use{road->dlg().GetBusGuard()};
            ASSERT_TRUE(use);
            ASSERT_TRUE(use->CloseDataCommunication());
        }
        road->rig.sim().clearReceivedLines();
        // The stop returns once the data has ended, whether or not the instrument answers; with
        // nothing left to end it, the stop ends it itself after its wait.
        QElapsedTimer stopping;
        stopping.start();
        ASSERT_TRUE(road->rig.click(CMainDlg::IDC_STOP));
        EXPECT_LT(stopping.elapsed(), kStopWaitMs + kStopEndSlackMs);
        EXPECT_EQ(road->ends(), QList<int>{0});
        EXPECT_TRUE(road->idleAgain());
        const QStringList groups = dataGroups(road->settledFile());
        EXPECT_GE(groups.size(), 5);
        if (c.pullCable || c.closeLink)
            continue;
        EXPECT_EQ(road->linkLines().value(0), QStringLiteral("*RST"));
        // An instrument that took the reset starts again and ends the read-out early.
        if (!c.dropResetAck) {
            EXPECT_EQ(road->linkLines().value(1), QStringLiteral("gen:gainx=1.000000"));
            EXPECT_LT(groups.size(), road->rig.sim().pointCount());
        }
    }
}

TEST_F(Measuring, DisconnectAnsweredNoKeepsTheMeasurementGoing)
{
    road->rig.sim().setPaced(true);
    ASSERT_TRUE(road->startOnTest(denseRoadBands()));
    ASSERT_TRUE(road->rig.click(CMainDlg::IDC_MEASURE));
    ASSERT_TRUE(pumpUntil([&] { return road->points() >= 3; }, kRoadLimitMs));
    road->rig.prompt().answer(platform::prompt::AnswerNo);
    ASSERT_TRUE(road->rig.click(CMainDlg::IDC_DISCONNECT));
    ASSERT_FALSE(road->rig.prompt().asked().isEmpty());
    EXPECT_EQ(road->rig.prompt().asked().last().text,
              QStringLiteral("Measurement in progress. Disconnecting will stop measurement.\nDisconnect anyway?"));
    const int pointsThen = road->points();
    ASSERT_TRUE(pumpUntil([&] { return road->points() > pointsThen + 3; }, kRoadLimitMs));
    EXPECT_TRUE(road->dlg().IsMeasuring());
    EXPECT_EQ(road->dlg().GetConnectionState(), 0);
    EXPECT_TRUE(road->ends().isEmpty());
}

TEST_F(Measuring, AFailedStartEndsTheDataOnceAndShowsMeasureAgain)
{
    struct Case
    {
        const char* name;
        std::function<void(RoadProgram&)> prepare;
        bool withBands;
        bool triggers;
    };
    const auto dropSecondBand = [](RoadProgram& program) {
        instrument_sim::Reply dropped;
        dropped.drop = true;
        program.rig.sim().setReply(QStringLiteral("DEFPARAMS"), dropped, 2);
    };
    const auto emptyCount = [](RoadProgram& program) {
        instrument_sim::Reply empty;
        empty.emptyAnswer = true;
        program.rig.sim().setReply(QStringLiteral("DATA:COUNT?"), empty);
    };
    // The legend still shows the test and starts measuring it; the store no longer knows it.
    const auto removeFromStore = [](RoadProgram& program) {
        ASSERT_TRUE(program.removeSelectedTestFromTheStoreOnly());
    };
    const Case cases[] = {
        {"the second band definition is not acknowledged", dropSecondBand, true, false},
        {"the count query answers an empty line", emptyCount, true, true},
        {"the test has no bands", nullptr, false, false},
        {"the test is gone from the store's document only", removeFromStore, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One program at a time: the last one goes first.
        road.reset();
        road = std::make_unique<RoadProgram>();
        ASSERT_TRUE(road->startOnTest(c.withBands ? roadBands() : std::vector<testing_kit::SampleBand>{}));
        if (c.prepare)
            c.prepare(*road);
        ASSERT_TRUE(road->rig.click(CMainDlg::IDC_MEASURE));
        ASSERT_TRUE(pumpUntil([&] { return !road->ends().isEmpty() && road->idleAgain(); }, kRoadLimitMs))
            << road->ends().size();
        // A moment for a second end, which must not come.
        pumpUntil([] { return false; }, 1500);
        EXPECT_EQ(road->ends(), QList<int>{0});
        EXPECT_TRUE(road->idleAgain());
        EXPECT_EQ(road->trigCount(), c.triggers ? 1 : 0);
        if (!c.withBands)
            EXPECT_TRUE(road->linkLines().filter(QStringLiteral("DEFPARAMS")).isEmpty());
        road->settledFile();
        // The recording's file is closed, whether or not it is still there.
        for (const QString& name : temporaryFiles(road->folder()))
            EXPECT_FALSE(openInThisProcess(QDir(road->folder()).filePath(name))) << name.toStdString();
        EXPECT_FALSE(road->dlg().GetStateManager().IsBusy());
    }
}

TEST_F(Measuring, AnInvertedSweepWarnsAboutFirmwareOlderThanB02AndMeasuresAnyway)
{
    struct Case
    {
        const char* version;
        bool warns;
    };
    const Case cases[] = {{"A99", true}, {"B01", true}, {"B", true}, {"", true}, {"B02", false}, {"C00", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // One program at a time: the last one goes first.
        road.reset();
        road = std::make_unique<RoadProgram>();
        road->rig.sim().setAnswer(QStringLiteral("VER:SW?"), QByteArray(c.version));
        ASSERT_TRUE(road->startOnTest(roadBands(), true));
        ASSERT_TRUE(road->rig.click(CMainDlg::IDC_MEASURE));
        ASSERT_TRUE(pumpUntil([&] { return !road->ends().isEmpty() && road->idleAgain(); }, kRoadLimitMs));
        const QString warning =
            QStringLiteral("Your firmware version is %1,\nbut you need at least B02.").arg(QLatin1String(c.version));
        int warnings = 0;
        for (const auto& asked : road->rig.prompt().asked())
            warnings += asked.text == warning ? 1 : 0;
        EXPECT_EQ(warnings, c.warns ? 1 : 0);
        EXPECT_EQ(road->trigCount(), 1);
        EXPECT_EQ(dataGroups(road->settledFile()).size(), road->rig.sim().pointCount());
    }
}

TEST_F(Measuring, MeasureWithoutAMeasurableTestAsksOrConnects)
{
    // Disconnected, Measure connects and measures nothing.
    ASSERT_TRUE(road->rig.start());
    ASSERT_TRUE(road->rig.click(CMainDlg::IDC_MEASURE));
    ASSERT_TRUE(pumpUntil([&] { return road->dlg().IsConnected(); }, kRoadLimitMs));
    EXPECT_EQ(road->trigCount(), 0);
    EXPECT_TRUE(road->rig.prompt().asked().isEmpty());

    // Connected with no file in the legend: the question that leads to a new file, answered No.
    ASSERT_TRUE(pumpUntil([&] { return road->measureState() == 1; }, 5000));
    road->rig.prompt().answer(platform::prompt::AnswerNo);
    ASSERT_TRUE(road->rig.click(CMainDlg::IDC_MEASURE));
    ASSERT_EQ(road->rig.prompt().asked().size(), 1);
    EXPECT_EQ(road->rig.prompt().asked().first().text,
              QStringLiteral("No file is selected in the legend. Would you like to create a new file?"));
    EXPECT_EQ(road->rig.prompt().asked().first().type & 0xF, static_cast<unsigned>(platform::prompt::YesNo));
    EXPECT_EQ(road->trigCount(), 0);
    EXPECT_TRUE(road->idleAgain());
}

} // namespace

TEST_F(Measuring, SweepsStartedAfterPausesLongerThanTheDataTimeoutAreRecordedWhole)
{
    // Pauses in scaled time: the data time-out of 15 s is 1.5 s here. A time-out counted from an
    // earlier read-out ended the new sweep at its first acknowledgement, and its points were lost.
    // The link's own test takes longer pauses; here the connection test runs meanwhile, and its
    // time-out cannot be scaled further on a loaded machine.
    testing_kit::ScopedTimeScale fast(0.1);
    const int pausesInSeconds[] = {60, 0, 20};
    const QString path = road->folder() + QStringLiteral("/Pauses.zemi");
    testing_kit::SampleMeasurementFile sample;
    for (int pause : pausesInSeconds) {
        testing_kit::SampleSweep& sweep = sample.addSweep(QStringLiteral("After %1 s").arg(pause));
        sweep.bands = roadBands();
        sweep.color = 0x0000FF;
    }
    ASSERT_TRUE(sample.write(path));
    ASSERT_TRUE(road->rig.start({path}));
    ASSERT_TRUE(road->rig.connect());
    tagIDLIST_DATA ids;
    ZEMISendMessage(message::kGraphGetSweepIdList, &ids);
    ASSERT_EQ(ids.list.size(), std::size(pausesInSeconds));

    for (qsizetype i = 0; i < ids.list.size(); ++i) {
        SCOPED_TRACE(pausesInSeconds[i]);
        pumpUntil([] { return false; }, pausesInSeconds[i] * 100);
        QString sweepId = ids.list.at(i);
        ZEMISendMessage(message::kGraphSelectSweep, &sweepId);
        ASSERT_TRUE(pumpUntil([&] { return road->measureState() == 0; }, 5000));
        ASSERT_TRUE(road->rig.click(CMainDlg::IDC_MEASURE));
        ASSERT_TRUE(pumpUntil([&] { return road->idleAgain() && road->measureState() == 1; }, kRoadLimitMs));

        const int points = road->rig.sim().pointCount();
        ASSERT_GT(points, 0);
        tagRAWVALUES_DATA raw;
        raw.sweepId = sweepId;
        ZEMISendMessage(message::kGraphAcquireRawData, &raw);
        EXPECT_EQ(raw.count, points) << "points in the legend";
        QByteArray text;
        EXPECT_TRUE(pumpUntil(
            [&] {
                text = fileText(path);
                return !text.contains("TempDataFile") && text.count("<Data>") == i + 1;
            },
            kRoadLimitMs));
        const qsizetype lastData = text.lastIndexOf("<Data>");
        ASSERT_GE(lastData, 0);
        EXPECT_EQ(dataGroups(text.mid(lastData)).size(), points) << "points in the file";
        EXPECT_TRUE(temporaryFiles(road->folder()).isEmpty());
    }
}
