// The properties dialog's cost to open: 200 declared pairs (100 text, 100 drop-downs of 10
// choices) from the dialog's construction until it is shown, beside a plain QTreeWidget filled
// with the same 200 name/value rows and shown.
#include "common/settings/ZEMIAppValues.h"
#include "plugins/properties/PropertiesDlg.h"
#include "plugins/properties/PropertyHost.h"
#include "testing/BenchTimes.h"
#include "testing/TempAppData.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Half of the pairs are drop-downs, so one dialog carries 100 times 10, that is 1000 choices. The
// texts printed by main spell out the 200 themselves and have to change with it.
constexpr int kPairs = 200;
constexpr int kChoices = 10;

// The three lists run in parallel: the same index in each belongs to one property.
struct Pairs
{
    QList<tagDECLARATION_DATA> declarations;
    QStringList names;
    QStringList values;
};

Pairs makePairs()
{
    Pairs pairs;
    for (int index = 0; index < kPairs; ++index) {
        // Even indexes are text, odd ones drop-downs: index 0 gives "Property 0" with the value
        // "Text 0", index 1 gives "Property 1" with "Choice 0" to "Choice 9" and the value "Choice
        // 3".
        const bool choice = index % 2 == 1;
        tagDECLARATION_DATA declaration;
        declaration.name = QStringLiteral("Property %1").arg(index);
        declaration.type = choice ? QStringLiteral("enum") : QStringLiteral("text");
        // The kind is part of the loop condition, so a text declaration gets no items.
        for (int item = 0; choice && item < kChoices; ++item)
            declaration.items.AddTail(QStringLiteral("Choice %1").arg(item));
        pairs.declarations.append(declaration);
        pairs.names.append(declaration.name);
        pairs.values.append(choice ? QStringLiteral("Choice 3") : QStringLiteral("Text %1").arg(index));
    }
    return pairs;
}

// Global declarations are read from a folder of the benchmark's own, without a Properties.xml.
class AppDataFolder
{
public:
    // The previous folder is read in the initialiser, before the body switches to the new one, so
    // that the destructor can put it back.
    AppDataFolder()
        : m_previous(GetZmAppDataDir())
    {
        QDir().mkpath(m_folder.appDataDir());
        SetZmAppDataDir(m_folder.appDataDir());
    }
    ~AppDataFolder() { SetZmAppDataDir(m_previous); }

private:
    testing_kit::TempAppData m_folder;
    QString m_previous;
};

void PropertiesDialogShown(benchmark::State& state)
{
    // Has to outlive the loop, since each dialog built there may read the global declarations.
    AppDataFolder folder;
    const Pairs pairs = makePairs();
    for (auto _ : state) {
        // The host has no owner and lives on the stack. It stands before the dialog so that the
        // dialog is destroyed first.
        CPropertyHost host(nullptr);
        host.AddCategory(QStringLiteral("Properties"));
        CPropertiesDlg dialog(&host, &pairs.declarations, pairs.names, pairs.values);
        dialog.show();
        // Showing a window only queues its first layout and painting; handling the events here
        // brings them into the measured time.
        QApplication::processEvents();
        state.PauseTiming();
        dialog.hide();
        state.ResumeTiming();
    }
    state.counters["pairs"] = kPairs;
}

void TreeWidgetShown(benchmark::State& state)
{
    const Pairs pairs = makePairs();
    for (auto _ : state) {
        QTreeWidget tree;
        tree.setColumnCount(2);
        // The tree takes ownership of its rows and deletes them with itself at the end of the
        // round.
        for (int index = 0; index < kPairs; ++index)
            tree.addTopLevelItem(new QTreeWidgetItem(QStringList{pairs.names.at(index), pairs.values.at(index)}));
        tree.resize(460, 420);
        tree.show();
        QApplication::processEvents();
        state.PauseTiming();
        tree.hide();
        state.ResumeTiming();
    }
    state.counters["pairs"] = kPairs;
}

// Wall time decides how many rounds are run, and milliseconds are the unit of the goals printed by
// main.
BENCHMARK(PropertiesDialogShown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TreeWidgetShown)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return testing_kit::runWidgetBenchmarks(argc, argv, [](const testing_kit::TimesReporter& reporter) {
        const testing_kit::TimesReporter::Times* dialog = reporter.find("PropertiesDialogShown");
        const testing_kit::TimesReporter::Times* tree = reporter.find("TreeWidgetShown");
        // The ratio needs both results; when a filter leaves one benchmark out, nothing is
        // printed.
        if (dialog && tree) {
            std::printf("properties dialog with 200 declared pairs, constructed until shown: %.3f ms (goal: under 300 ms)\n",
                        dialog->real);
            std::printf("a QTreeWidget of the same 200 rows, filled and shown: %.3f ms\n", tree->real);
            // For example, 50 ms for the dialog against 10 ms for the tree gives 5.00, which just
            // meets the goal.
            std::printf("ratio: %.2f (goal: 5 or less)\n", dialog->real / tree->real);
        }
    });
}
