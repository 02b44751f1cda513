// Live points per second through the bus into the measuring legend: "ZEMI_NewCurveData" under the
// measuring id, sent on the main thread, stored in the measured sweep and handed to the models
// window's calculation function, which appends to the sweep's curves of the built-in model; a
// graph control shows the magnitude curve. The legend's update ticks and the graph's repaint ticks
// run in between. Compared with the serial line's floor of about 75 lines/s.

#include "common/bus/ZEMISend.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/MeasurementRecords.h"
#include "common/messages/LegendRecords.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/ui/KGraphCtrl.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "common/messages/GraphControlMessages.h"
#include "common/messages/ModelRecords.h"
#include "graph/control/KGraphControl.h"
#include "graph/legendctrl/KLegendCtrl.h"
#include "graph/modelswnd/KModelsCtrl.h"
#include "testing/BusRig.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

extern "C" IKGraphCtrl* CreateKGraphObject(const QRect* rectangle, QWidget* parent, unsigned controlId,
                                           unsigned style);

namespace {

// The serial line's floor that the line-rate benchmark prints: 38400 baud, lines of about 50
// bytes.
constexpr double kFloorLinesPerSecond = 75;
constexpr double kGoalRatio = 100;
constexpr int kPointsPerBatch = 1000;

class LegendRig
{
public:
    LegendRig()
    {
        m_previousAppData = GetZmAppDataDir();
        SetZmAppDataDir(m_appData.path());
        const QRect rect(0, 0, 230, 400);
        m_control = dynamic_cast<CKLegendCtrl*>(CreateKLegendObject(&rect, nullptr, 4711, KGRAPH_STYLE_CHILD));
        m_rig.attach(*m_control);
        m_control->show();
        m_host.resize(800, 500);
        const QRect strip(0, 400, 800, 100);
        m_models = ZmCreateModelsCtrl(&strip, &m_host, 1113, KGRAPH_STYLE_VISIBLE);
        m_rig.attach(*m_host.findChild<CKModelsCtrl*>(QStringLiteral("ctl1113")));
        const QRect plot(0, 0, 800, 400);
        m_graph = static_cast<CKGraphCtrl*>(
            CreateKGraphObject(&plot, &m_host, 2000, KGRAPH_STYLE_CHILD | KGRAPH_STYLE_VISIBLE));
        m_rig.attach(*m_graph);
        int magnitude = 0;
        ZEMISendSingleMessage(m_graph, message::kGraphSetGraphType, &magnitude);
        m_host.show();
        ZEMISendMessage(message::kGraphInitDefaultModel, nullptr);
        QString path = QStringLiteral("/bench/T.zemi");
        const QString file = ZEMISendMsg(QString::fromLatin1(message::kZemiAllocateFile), &path);
        tagALLOCATESWEEP_DATA sweep;
        sweep.fileKey = file;
        sweep.sweepName = QStringLiteral("S1");
        m_sweepId = ZEMISendMsg(QString::fromLatin1(message::kZemiAllocateSweep), &sweep);
        QString select = m_sweepId;
        ZEMISendMessage(message::kGraphSelectSweep, &select);
        ZEMISendMessage(message::kGraphStartMeasure, nullptr);
    }

    ~LegendRig()
    {
        m_graph->Destroy();
        m_control->Destroy();
        m_models->Destroy();
        m_rig.tearDown();
        SetZmAppDataDir(m_previousAppData);
    }

    bool measuring() const { return m_control->IsMeasuring(); }
    // The points of the sweep's magnitude curve in the graph.
    int modelPoints() const
    {
        for (const CKCurve* curve : m_graph->GetCurves())
            if (curve->GetSecondText() == m_sweepId)
                return curve->GetPointCount();
        return 0;
    }

    void sendBatch()
    {
        tagMEASVALUES_DATA point;
        point.sweepId = QString::fromUtf16(kMeasuringSweepId);
        point.values.assign(6, 1.0f);
        for (int i = 0; i < kPointsPerBatch; ++i) {
            point.frequency = static_cast<float>(++m_sent);
            point.values[1] = 1.0f + static_cast<float>(i % 100);
            ZEMISendMessage(message::kZemiNewCurveData, &point);
            // The update ticks and repaints take their turn as they would between arriving points.
            if (i % 100 == 0)
                QCoreApplication::processEvents();
        }
    }

    long sent() const { return m_sent; }

private:
    QTemporaryDir m_appData;
    QString m_previousAppData;
    testing_kit::BusRig m_rig;
    QWidget m_host;
    IKModelsCtrl* m_models = nullptr;
    CKGraphCtrl* m_graph = nullptr;
    CKLegendCtrl* m_control = nullptr;
    QString m_sweepId;
    long m_sent = 0;
};

double g_pointsPerSecond = 0;
bool g_allCalculated = false;

void LivePoints(benchmark::State& state)
{
    LegendRig rig;
    if (!rig.measuring()) {
        state.SkipWithError("the legend did not start measuring");
        return;
    }
    for (auto _ : state)
        rig.sendBatch();
    state.SetItemsProcessed(state.iterations() * kPointsPerBatch);
    g_allCalculated = rig.modelPoints() == rig.sent();
}

class RateReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.iterations > 0 && run.real_accumulated_time > 0)
                g_pointsPerSecond = double(run.iterations) * kPointsPerBatch / run.real_accumulated_time;
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RegisterBenchmark("LivePoints", LivePoints)->Unit(benchmark::kMillisecond)->UseRealTime();
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("floor: %.0f lines/s; rate: %.0f points/s; ratio: %.0f (goal: %.0f or more); every point calculated "
                "into the model curve: %s\n",
                kFloorLinesPerSecond, g_pointsPerSecond, g_pointsPerSecond / kFloorLinesPerSecond, kGoalRatio,
                g_allCalculated ? "yes" : "no");
    benchmark::Shutdown();
    return g_allCalculated ? 0 : 1;
}
