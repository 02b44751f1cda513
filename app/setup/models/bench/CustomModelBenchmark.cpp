// A custom model computes every point of every sweep it is applied to, for each of its curves:
// its own work around the formula library (the point into its slots, the sweep's properties as
// text variables, the lock, the checks of the result) must stay small beside the evaluation.
#include "app/setup/models/CustomModel.h"
#include "testing/BenchTimes.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <mpParser.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kBenchSweeps = 20;
constexpr int kBenchPoints = 2000;
// ch2 and ph2 are the third and sixth entries of BenchPoint::values; k is the constant defined
// from kBenchDegrees.
constexpr const char* kBenchMagnitude = "20*log10(ch2)";
constexpr const char* kBenchPhase = "ph2*k";
constexpr double kBenchDegrees = 57.29577951308232;

// One measured point. The values are in the order ch0, ch1, ch2, ph0, ph1, ph2, which both
// benchmarks rely on when they pass them by index.
struct BenchPoint
{
    double frequency;
    double values[6];
};

// Twenty sweeps of 2000 points each, every sweep with its three properties.
struct BenchSweeps
{
    BenchSweeps()
    {
        for (int s = 0; s < kBenchSweeps; ++s) {
            std::vector<BenchPoint> sweep;
            for (int i = 0; i < kBenchPoints; ++i) {
                // Spaces the frequencies evenly on a logarithmic scale over five decades: i = 0
                // gives 20, i = 1000 about 6325, and the last point stays just below 2000000.
                const double f = 20.0 * std::pow(10.0, 5.0 * i / kBenchPoints);
                // The squared sine keeps the ratio between 0.2 and 0.9, so log10 always has a
                // finite result. Adding s shifts the curve, so the sweeps differ from each other.
                const double ratio = 0.2 + 0.7 * std::sin(i * 0.01 + s) * std::sin(i * 0.01 + s);
                // ch0 is 1 and ph0 is 0, so the ratio ch2 equals ch1. The phase ph2 falls by
                // 0.0001 per point from the sweep's start of -0.1 × s.
                sweep.push_back({f, {1.0, ratio, ratio, 0.0, -0.1 * s, -0.1 * s - i * 1e-4}});
            }
            points.push_back(std::move(sweep));
            // In the order of propertyNames: sweep 7 gets the object "T7", the phase "A" and the
            // tap "2".
            propertyValues.append(QStringList{QStringLiteral("T%1").arg(s), QStringLiteral("A"),
                                              QString::number(s % 5)});
        }
    }

    std::vector<std::vector<BenchPoint>> points;
    QStringList propertyNames{QStringLiteral("Object"), QStringLiteral("Phase"), QStringLiteral("Tap")};
    QList<QStringList> propertyValues;
};

// Built on the first call and then shared, so both benchmarks read identical data. Each calls it
// ahead of its timed loop, which keeps the construction out of the measured time.
const BenchSweeps& benchSweeps()
{
    static const BenchSweeps sweeps;
    return sweeps;
}

// Lets unique_ptr end the model through its own Delete() instead of a delete expression.
struct BenchModelDeleter
{
    void operator()(IBaseModel* model) const { model->Delete(); }
};

// The model as a .model file gives it: type 0 the magnitude in dB, type 1 the phase in degrees.
std::unique_ptr<CCustomModel, BenchModelDeleter> makeBenchModel()
{
    // The folder and the file in it are removed when this function returns, so the model has to be
    // read before that.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bench.model"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("<ZemicoreModel version=\"1\"><Name>Bench</Name><Constants>"
                                  "<Const name=\"k\" value=\"%1\"/></Constants><Calculations>"
                                  "<Formula type=\"0\">%2</Formula><Formula type=\"1\">%3</Formula>"
                                  "</Calculations><Units/></ZemicoreModel>")
                       .arg(QString::number(kBenchDegrees, 'g', 17), QString::fromLatin1(kBenchMagnitude),
                            QString::fromLatin1(kBenchPhase))
                       .toUtf8());
    // Closing writes out the buffered text, so the model reads a complete file.
    file.close();
    std::unique_ptr<CCustomModel, BenchModelDeleter> model(new CCustomModel());
    model->ReadModelFile(path);
    return model;
}

// (a) The model's CalculateValue for every point and both curves, with the sweep's properties.
void CustomModelCalculate(benchmark::State& state)
{
    const BenchSweeps& sweeps = benchSweeps();
    auto model = makeBenchModel();
    double sum = 0;
    for (auto _ : state) {
        for (int s = 0; s < kBenchSweeps; ++s) {
            const QStringList& values = sweeps.propertyValues[s];
            for (const BenchPoint& p : sweeps.points[s]) {
                for (std::uint16_t type : {std::uint16_t(0), std::uint16_t(1)}) {
                    // Starts as true for each call, so the outcome of one point does not carry
                    // over to the next.
                    bool valid = true;
                    sum += model->CalculateValue(0, type, p.frequency, p.values[0], p.values[1], p.values[2],
                                                 p.values[3], p.values[4], p.values[5], -12.0, -23.0,
                                                 &sweeps.propertyNames, &values, &valid);
                }
            }
        }
    }
    // Marks the sum as used, so the compiler cannot drop the calculations that feed it.
    benchmark::DoNotOptimize(sum);
    // One iteration counts 20 × 2000 × 2 = 80000 values. The reference counts the same, so the two
    // rates compare directly.
    state.SetItemsProcessed(state.iterations() * kBenchSweeps * kBenchPoints * 2);
}

// (b) muparserx alone: the same two expressions over the same values and property strings,
// assigned straight into its variables.
void MuParserReference(benchmark::State& state)
{
    const BenchSweeps& sweeps = benchSweeps();
    // The parsers hold pointers to these slots and to the properties. Both arrays are declared
    // before the parsers and so are destroyed after them.
    mup::Value pointSlots[7] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    mup::Value properties[3] = {std::string(), std::string(), std::string()};
    const char* names[7] = {"freq", "ch0", "ch1", "ch2", "ph0", "ph1", "ph2"};
    const unsigned packages = mup::pckCOMMON | mup::pckNON_COMPLEX | mup::pckSTRING;
    mup::ParserX magnitude(packages);
    mup::ParserX phase(packages);
    for (mup::ParserX* parser : {&magnitude, &phase}) {
        // names[i] belongs to slot i: the frequency is in slot 0, and values[i] of a point goes to
        // slot i + 1, so ch2 is in slot 3.
        for (int i = 0; i < 7; ++i)
            parser->DefineVar(names[i], mup::Variable(&pointSlots[i]));
        for (int i = 0; i < 3; ++i)
            parser->DefineVar(sweeps.propertyNames[i].toStdString(), mup::Variable(&properties[i]));
        parser->DefineConst("k", mup::Value(kBenchDegrees));
    }
    magnitude.SetExpr(kBenchMagnitude);
    phase.SetExpr(kBenchPhase);
    double sum = 0;
    for (auto _ : state) {
        for (int s = 0; s < kBenchSweeps; ++s) {
            // The property strings change only between sweeps, so they are assigned once per sweep
            // and not for each point.
            for (int i = 0; i < 3; ++i)
                properties[i] = sweeps.propertyValues[s][i].toStdString();
            for (const BenchPoint& p : sweeps.points[s]) {
                // The slots are filled again for each expression, although the point is the same,
                // because CalculateValue also receives the whole point once per curve.
                for (mup::ParserX* parser : {&magnitude, &phase}) {
                    pointSlots[0] = p.frequency;
                    for (int i = 0; i < 6; ++i)
                        pointSlots[i + 1] = p.values[i];
                    sum += parser->Eval().GetFloat();
                }
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kBenchSweeps * kBenchPoints * 2);
}

// The function names become the benchmark names that PrintCustomModelRatio searches for, so a
// renamed function needs the new name there too.
BENCHMARK(CustomModelCalculate)->Unit(benchmark::kMillisecond);
BENCHMARK(MuParserReference)->Unit(benchmark::kMillisecond);

void PrintCustomModelRatio(const testing_kit::TimesReporter& reporter)
{
    const auto* model = reporter.find("CustomModelCalculate");
    const auto* reference = reporter.find("MuParserReference");
    // A benchmark filter on the command line can leave out either one, and then there is no ratio
    // to print.
    if (model == nullptr || reference == nullptr)
        return;
    std::printf("(a) custom model, %d sweeps x %d points, two curves: %.3f ms\n", kBenchSweeps, kBenchPoints,
                model->cpu);
    std::printf("(b) muparserx alone, the same expressions and values: %.3f ms\n", reference->cpu);
    // For example, 12 ms against 10 ms prints 1.200, which is within the goal: a fifth of extra
    // time for the model's own work.
    std::printf("(a)/(b): %.3f (goal: 1.3 or less)\n", model->cpu / reference->cpu);
}

} // namespace

int main(int argc, char** argv)
{
    return testing_kit::runBenchmarks(argc, argv, PrintCustomModelRatio);
}
