// The menu manager's cost per item: 1,000 pairs of "MENU_InsertAfterMenuItem" and
// "MENU_DeleteMenuItem" through the real bus into menu 360 (the anchors spread over every popup),
// beside the same inserts and removals done on the menus directly with QMenu::insertAction and
// removeAction. Each insert writes its log line into standard output's stream, which keeps
// nothing here: the figure is the manager's own; a third case writes the lines on to /dev/null,
// a system call each, as a terminal or the log file takes them.
#include "common/bus/ZEMISend.h"
#include "common/messages/MenuMessages.h"
#include "plugins/menu/MenuManager.h"
#include "plugins/menu/tests/MenuHostWindow.h"
#include "testing/BenchTimes.h"
#include "testing/BusRig.h"

#include <QtCore/QSet>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <streambuf>

namespace {

constexpr int kPairs = 1000;

// The names of the popup's ordinary entries: no separator, no popup.
QStringList ordinaryEntries(const tagMENU_ITEM& popup)
{
    QStringList names;
    for (const auto& entry : popup.children) {
        if (entry->children.empty() && entry->name != QLatin1String("0"))
            names.append(entry->name);
    }
    return names;
}

// The anchors taken in turn from popup to popup, so that the pairs cover every popup evenly.
QStringList spreadAnchors(const tagMENU_ITEM& root)
{
    QList<QStringList> perPopup;
    for (const auto& popup : root.children)
        perPopup.append(ordinaryEntries(*popup));
    QStringList spread;
    for (int index = 0; spread.size() < kPairs; ++index) {
        for (const QStringList& names : perPopup) {
            if (!names.isEmpty() && spread.size() < kPairs)
                spread.append(names.at(index % names.size()));
        }
    }
    return spread;
}

// A stream buffer that takes every character and keeps none.
class DiscardingBuffer : public std::streambuf
{
protected:
    int overflow(int character) override { return traits_type::not_eof(character); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// Standard output's stream writes into the buffer while the object lives.
class StdoutInto
{
public:
    explicit StdoutInto(std::streambuf* buffer)
        : m_previous(std::cout.rdbuf(buffer))
    {
    }
    ~StdoutInto() { std::cout.rdbuf(m_previous); }
    StdoutInto(const StdoutInto&) = delete;
    StdoutInto& operator=(const StdoutInto&) = delete;

private:
    std::streambuf* m_previous;
};

class MenuBench
{
public:
    MenuBench()
    {
        rig.attach(window);
        manager = new CMenuManager;
        manager->Initialize(&window);
        anchors = spreadAnchors(*manager->GetRoot());
        for (int pair = 0; pair < kPairs; ++pair)
            names.append(QStringLiteral("BENCH_%1").arg(pair));
    }
    ~MenuBench()
    {
        manager->UnInitialize();
        delete manager;
    }

    testing_kit::BusRig rig;
    MenuHostWindow window;
    CMenuManager* manager = nullptr;
    QStringList anchors;
    QStringList names;
};

void insertAndDeleteThroughTheBus(benchmark::State& state)
{
    MenuBench bench;
    const QString menu = QString::fromLatin1(kMainMenuName);
    for (auto _ : state) {
        for (int pair = 0; pair < kPairs; ++pair) {
            tagMENU_REQUEST_DATA insert{menu, bench.anchors.at(pair), QStringLiteral("Bench item"), bench.names.at(pair),
                                        &bench.window};
            ZEMISendMessage(message::kMenuInsertAfterMenuItem, &insert);
            tagDELETEMENUITEM_DATA remove{menu, bench.names.at(pair)};
            ZEMISendMessage(message::kMenuDeleteMenuItem, &remove);
        }
    }
    state.counters["pairs"] = kPairs;
    state.counters["anchors"] = static_cast<double>(QSet<QString>(bench.anchors.begin(), bench.anchors.end()).size());
}

void BusInsertAndDelete(benchmark::State& state)
{
    DiscardingBuffer discarded;
    StdoutInto log(&discarded);
    insertAndDeleteThroughTheBus(state);
}

void BusInsertAndDeleteLoggedToDevNull(benchmark::State& state)
{
    std::filebuf devNull;
    devNull.open("/dev/null", std::ios::out);
    StdoutInto log(&devNull);
    insertAndDeleteThroughTheBus(state);
}

// The same pairs on the same menus: an action made, put after the anchor's entry, taken out and
// destroyed.
void DirectInsertAndRemove(benchmark::State& state)
{
    MenuBench bench;
    QList<QMenu*> menus;
    QList<QAction*> anchorEntries;
    for (const QString& name : bench.anchors) {
        const tagMENU_ITEM* anchor = bench.manager->FindItem(name);
        auto* menu = qobject_cast<QMenu*>(anchor->containingMenu.data());
        menus.append(menu);
        anchorEntries.append(menu->actions().at(anchor->position));
    }
    for (auto _ : state) {
        for (int pair = 0; pair < kPairs; ++pair) {
            QMenu* menu = menus.at(pair);
            const QList<QAction*> entries = menu->actions();
            auto* action = new QAction(QStringLiteral("Bench item"), menu);
            action->setData(40959);
            menu->insertAction(entries.value(entries.indexOf(anchorEntries.at(pair)) + 1), action);
            menu->removeAction(action);
            delete action;
        }
    }
    state.counters["pairs"] = kPairs;
}

BENCHMARK(BusInsertAndDelete)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DirectInsertAndRemove)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BusInsertAndDeleteLoggedToDevNull)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return testing_kit::runWidgetBenchmarks(argc, argv, [](const testing_kit::TimesReporter& reporter) {
        const testing_kit::TimesReporter::Times* bus = reporter.find("BusInsertAndDelete");
        const testing_kit::TimesReporter::Times* direct = reporter.find("DirectInsertAndRemove");
        const testing_kit::TimesReporter::Times* logged = reporter.find("BusInsertAndDeleteLoggedToDevNull");
        if (bus && direct) {
            std::printf("1,000 pairs through the bus into menu 360: %.3f ms\n", bus->real);
            std::printf("the same pairs with insertAction and removeAction: %.3f ms\n", direct->real);
            std::printf("ratio: %.2f (goal: 3 or less)\n", bus->real / direct->real);
        }
        if (logged && direct) {
            std::printf("with each insert's log line written to /dev/null: %.3f ms, ratio %.2f\n", logged->real,
                        logged->real / direct->real);
        }
    });
}
