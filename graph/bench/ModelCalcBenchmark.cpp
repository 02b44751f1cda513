// The calculation function runs for every measured point of every sweep the legend recalculates:
// one call per point must stay cheap with the built-in model's two curves per sweep, also while
// other sweeps hold many model curves.
#include "common/messages/ModelRecords.h"
#include "graph/modelswnd/KModelsCtrl.h"
#include "testing/BenchTimes.h"

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kModelCalcSweeps = 20;
constexpr int kModelCalcPoints = 2000;

// The models window off the bus with the built-in model over the given number of sweeps.
class BenchModels
{
public:
    explicit BenchModels(int sweeps)
    {
        const QRect area(0, 0, 400, 100);
        m_control = ZmCreateModelsCtrl(&area, nullptr, 1113, 0);
        auto* window = static_cast<CKModelsCtrl*>(m_control);
        // Sweeps the window knows get their curves when the model is applied.
        CKModelsRegistry& registry = CKModelsRegistry::Get();
        for (int i = 0; i < sweeps; ++i) {
            sweepIds.append(QStringLiteral("SWEEP-%1").arg(i));
            registry.sweepIds.append(sweepIds.last());
            registry.sweepNames.append(sweepIds.last());
            registry.sweepWidths.append(-1);
        }
        ApplyDefault(window);
    }
    ~BenchModels() { m_control->Destroy(); }

    QStringList sweepIds;

private:
    static void ApplyDefault(CKModelsCtrl* window);

    IKModelsCtrl* m_control;
};

// The built-in model applied as "GRAPH_InitDefaultModel" applies it; off the bus the window
// makes the curves of every learnt sweep itself.
void BenchModels::ApplyDefault(CKModelsCtrl* window)
{
    // Without a data manager the window's handlers are reached through its subscription map.
    const ZEMI_SUBMAP* map = window->GetSubscriptionMap();
    for (const ZEMI_SUBMAP_ENTRY* entry = map->entries; entry->kind != 0; ++entry) {
        if (qstrcmp(entry->name, message::kGraphInitDefaultModel) == 0) {
            QString reply;
            entry->handler(*window, nullptr, reply);
            return;
        }
    }
}

// One call of the calculation function for a sweep, with the given number of sweeps known.
void CalculatePoints(benchmark::State& state, int sweeps)
{
    BenchModels models(sweeps);
    tagCALCPOINT_DATA point;
    point.sweepId = models.sweepIds.first();
    point.values[2] = 0.5f;
    point.values[5] = 1.0f;
    int n = 0;
    for (auto _ : state) {
        point.frequency = static_cast<float>(20 + n % kModelCalcPoints);
        benchmark::DoNotOptimize(ZmCalculateModelPoint(&point));
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}

void CalculateWithOneSweep(benchmark::State& state)
{
    CalculatePoints(state, 1);
}

void CalculateWithManySweeps(benchmark::State& state)
{
    CalculatePoints(state, kModelCalcSweeps);
}

BENCHMARK(CalculateWithOneSweep)->Unit(benchmark::kMicrosecond);
BENCHMARK(CalculateWithManySweeps)->Unit(benchmark::kMicrosecond);

void PrintCallTimes(const testing_kit::TimesReporter& reporter)
{
    const auto* one = reporter.find("CalculateWithOneSweep");
    const auto* many = reporter.find("CalculateWithManySweeps");
    if (one)
        std::printf("calculation call, built-in model, one sweep: %.3f us\n", one->real);
    if (many)
        std::printf("calculation call, built-in model, %d sweeps known: %.3f us\n", kModelCalcSweeps, many->real);
}

} // namespace

int main(int argc, char** argv)
{
    // The models window is a widget: the cases run under a QApplication.
    return testing_kit::runWidgetBenchmarks(argc, argv, PrintCallTimes);
}
