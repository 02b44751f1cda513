// The graph window's full paint must stay close to the bare cost of drawing its curves' pixels,
// new points must not cost a full paint, and a worker appending points must not stall the paint.
#include "common/bus/ZEMISend.h"
#include "common/messages/GraphControlMessages.h"
#include "common/messages/GraphRecords.h"
#include "graph/axes/KAxis.h"
#include "graph/control/KGraphControl.h"
#include "graph/paint/GdiPaint.h"
#include "graph/window/KGraph.h"
#include "testing/BenchTimes.h"
#include "testing/BusRig.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kCurves = 20;
constexpr int kPoints = 2000;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A graph of the size of a full-HD screen: 20 named sweeps of 2000 points from 20 Hz to 2 MHz on
// a logarithmic frequency axis, the legend on. Laid out once by a first paint.
class BenchGraph
{
public:
    BenchGraph()
    {
        graph.resize(kWidth, kHeight);
        graph.AddAxis(AXIS_POS_LEFT, AXIS_TYPE_LIN, -100, 1, QStringLiteral("Value"), true);
        graph.AddAxis(AXIS_POS_BOTTOM, AXIS_TYPE_LOG, 20, 2e6, QStringLiteral("Frequency"), true);
        graph.SetShowLegend(true);
        for (int c = 0; c < kCurves; ++c) {
            QString identifier;
            graph.AllocCurve(identifier);
            CKCurve* curve = graph.FindCurve(identifier);
            curve->SetName(QStringLiteral("Sweep %1").arg(c + 1));
            curve->SetColour(RGB(20 * c % 256, 100, 255 - 10 * c));
            for (int i = 0; i < kPoints; ++i) {
                const double frequency = 20 * std::pow(10.0, 5.0 * i / (kPoints - 1));
                curve->AddPoint(frequency, -50 + 30 * std::sin(i / (40.0 + c)) + c);
            }
            curves.push_back(curve);
        }
        graph.grab();
    }

    CKGraph graph;
    std::vector<CKCurve*> curves;
};

BenchGraph& Graph()
{
    static BenchGraph bench;
    return bench;
}

void PaintFullGraph(benchmark::State& state)
{
    BenchGraph& bench = Graph();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        bench.graph.PaintGraph(painter, true);
    }
}

// The floor: the picture filled white and one polyline per curve through the same pixels, with
// the same pens.
void PlainPolylines(benchmark::State& state)
{
    BenchGraph& bench = Graph();
    const CKAxis& horizontal = *bench.graph.GetAxis(1);
    const CKAxis& vertical = *bench.graph.GetAxis(0);
    std::vector<QPolygon> lines;
    for (const CKCurve* curve : bench.curves)
        lines.push_back(curve->GetLinePixels(horizontal, vertical));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        gdi::setPixelExact(painter);
        for (std::size_t c = 0; c < lines.size(); ++c) {
            painter.setPen(gdi::pen(bench.curves[c]->GetColour(), bench.curves[c]->GetWidth()));
            painter.drawPolyline(lines[c]);
        }
    }
}

// Ten new points per curve inside the shown ranges, drawn incrementally.
void IncrementalTenPoints(benchmark::State& state)
{
    BenchGraph bench;
    const int fullPaints = bench.graph.GetFullPaintCount();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (CKCurve* curve : bench.curves)
            for (int i = 0; i < 10; ++i)
                curve->AddPoint(1000 + (round * 10 + i) % 5000, -50);
        ++round;
        state.ResumeTiming();
        for (CKCurve* curve : bench.curves)
            bench.graph.DrawCurveIncremental(curve);
    }
    if (bench.graph.GetFullPaintCount() != fullPaints)
        state.SkipWithError("new points inside the ranges caused a full paint");
}

// The full paint while a worker keeps appending (and taking back) a point on every curve, so
// that the paint waits for the curves' locks.
void PaintWhileAppending(benchmark::State& state)
{
    BenchGraph& bench = Graph();
    std::atomic<bool> stop{false};
    std::thread worker([&bench, &stop] {
        while (!stop.load()) {
            for (CKCurve* curve : bench.curves) {
                curve->AddPoint(1000, -50);
                curve->RemovePoint(curve->GetPointCount() - 1);
            }
        }
    });
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        bench.graph.PaintGraph(painter, true);
    }
    stop = true;
    worker.join();
}

// The same ten points per curve arriving as measured points do: one "GRAPH_NewCurveData" each on
// the real bus to a graph control of the same size, then its repaint tick. Only the tick is
// timed; it must draw without a full paint.
void ControlTickTenPoints(benchmark::State& state)
{
    testing_kit::BusRig rig;
    QWidget parent;
    parent.resize(kWidth, kHeight);
    CKGraphCtrl* control = new CKGraphCtrl();
    const QRect rectangle(0, 0, kWidth, kHeight);
    if (!control->Create(&rectangle, &parent, 2000, KGRAPH_STYLE_CHILD | KGRAPH_STYLE_VISIBLE) || !rig.attach(*control)) {
        state.SkipWithError("no graph control on the bus");
        control->Destroy();
        return;
    }
    std::vector<std::unique_ptr<CKCurve>> curves;
    for (int c = 0; c < kCurves; ++c) {
        auto curve = std::make_unique<CKCurve>();
        curve->SetName(QStringLiteral("Sweep %1").arg(c + 1));
        curve->SetColour(RGB(20 * c % 256, 100, 255 - 10 * c));
        for (int i = 0; i < kPoints; ++i)
            curve->AddPoint(20 * std::pow(10.0, 5.0 * i / (kPoints - 1)), -50 + 30 * std::sin(i / (40.0 + c)) + c);
        tagADDCURVE_DATA record{0, QString(), curve.get()};
        ZEMISendSingleMessage(control, message::kGraphNewCurve, &record);
        curves.push_back(std::move(curve));
    }
    control->GetGraph()->grab();
    const int fullPaints = control->GetGraph()->GetFullPaintCount();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& curve : curves)
            for (int i = 0; i < 10; ++i) {
                tagNEWCURVEDATA_DATA point{curve.get(), static_cast<float>(1000 + (round * 10 + i) % 5000), -50};
                ZEMISendMessage(message::kGraphNewCurveData, &point);
            }
        ++round;
        state.ResumeTiming();
        control->OnRepaintTick();
    }
    if (control->GetGraph()->GetFullPaintCount() != fullPaints)
        state.SkipWithError("live points inside the ranges caused a full paint");
    control->Destroy();
}

BENCHMARK(PaintFullGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainPolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(IncrementalTenPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintWhileAppending)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ControlTickTenPoints)->Unit(benchmark::kMillisecond);

void PrintRatios(const testing_kit::TimesReporter& reporter)
{
    const auto* paint = reporter.find("PaintFullGraph");
    const auto* plain = reporter.find("PlainPolylines");
    const auto* contended = reporter.find("PaintWhileAppending");
    const auto* incremental = reporter.find("IncrementalTenPoints");
    const auto* tick = reporter.find("ControlTickTenPoints");
    if (paint && plain)
        std::printf("full paint / plain polylines: %.2f (goal: 1.5 or less)\n", paint->real / plain->real);
    if (paint && contended)
        std::printf("paint while a worker appends / quiet paint: %.2f (goal: 1.5 or less)\n",
                    contended->real / paint->real);
    if (incremental && tick)
        std::printf("graph control's tick / incremental draw of the same points: %.2f\n", tick->real / incremental->real);
}

} // namespace

int main(int argc, char** argv)
{
    return testing_kit::runWidgetBenchmarks(argc, argv, PrintRatios);
}
