/*
 * Times CDobleExport writing the selected sweep against pugixml building and saving a tree of the
 * same shape, and reports how many times longer the writer takes. One case works on a full
 * ExportBus with an open file and a selected sweep, the other starts from points already in
 * memory. The reporter keeps both results under their registered names and PrintDobleExportRatio
 * looks them up there, so it has something to print only after the benchmarks have run.
 */
#include "export/bench/DobleExportBenchmark.h"

#include "export/DobleExport.h"
#include "export/bench/ExportBenchBus.h"

#include "testing/ScriptedPrompt.h"

#include <pugixml.hpp>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kDoblePoints = 100000;

void DobleWriter(benchmark::State& state)
{
    // Made before the loop, so opening the file and selecting its sweep stay out of the measured
    // time.
    ExportBus bus(kDoblePoints);
    const testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    const QString path = bus.folder.filePath(QStringLiteral("bench.sfra"));
    CDobleExport writer;
    for (auto _ : state) {
        if (!writer.WriteFile(path))
            state.SkipWithError("the file was not written");
    }
}

// The same tree built and saved by pugixml alone, from points already in memory.
void PugixmlTree(benchmark::State& state)
{
    const std::vector<testing_kit::SamplePoint> points = testing_kit::SampleMeasurementFile::points(kDoblePoints);
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("bench.sfra")).toStdString();
    for (auto _ : state) {
        pugi::xml_document document;
        pugi::xml_node declaration = document.append_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        declaration.append_attribute("encoding") = "utf-8";
        pugi::xml_node root = document.append_child("sfraData");
        root.append_attribute("version") = "3";
        pugi::xml_node transformer = root.append_child("transformerNameplate");
        transformer.append_attribute("version") = "1";
        for (const char* name : {"manufacturer", "serialNumber", "manufactureYear", "notes", "specialId", "hv", "lv1",
                                 "lv2", "impedanceHV_LV1", "mva1", "mva2", "mva3"})
            transformer.append_child(name).text() = "0";
        pugi::xml_node setup = root.append_child("testSetup");
        setup.append_attribute("version") = "3";
        setup.append_child("traceName").text() = "H1-X1";
        pugi::xml_node data = root.append_child("data");
        char text[96];
        for (const testing_kit::SamplePoint& point : points) {
            // A linear magnitude becomes decibels and radians become degrees: 0.5 and 0.5 give
            // -6.0206 and 28.6479. Three %g numbers of at most 13 characters, two commas and the
            // end mark need 42 of the 96 bytes.
            std::snprintf(text, sizeof text, "%g,%g,%g", point.frequency, 20.0 * std::log10(point.values[2]),
                          point.values[5] * 57.29577951308232);
            data.append_child("d").text() = text;
        }
        document.save_file(path.c_str(), "   ");
    }
}

} // namespace

BENCHMARK(DobleWriter)->Name("Doble")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PugixmlTree)->Name("Doble: pugixml tree")->Unit(benchmark::kMillisecond)->UseRealTime();

void PrintDobleExportRatio(const testing_kit::TimesReporter& reporter)
{
    const auto* writer = reporter.find("Doble");
    const auto* tree = reporter.find("Doble: pugixml tree");
    // Either case may be absent from the run, and a ratio needs both; 12 ms against 4 ms prints
    // 3.00.
    if (writer && tree)
        std::printf("Doble writer of %d points / pugixml building and saving the same tree: %.2f (goal: 4 or less)\n",
                    kDoblePoints, writer->real / tree->real);
}
