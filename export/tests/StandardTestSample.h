#pragma once

// The test that the standard writers' tests and benchmark export: one sweep "H1-X1 [short X2
// X3]" measured 2019-05-14 10:23:45 by the instrument 12345 at tap 5, with three points and a
// full nameplate.

#include "testing/SampleMeasurementFile.h"

#include <vector>

inline std::vector<testing_kit::SamplePoint> StandardSamplePoints()
{
    return {
        {20, {1, 1, 1, 0, 0, 0}},
        {1000, {0.9, 0.8, 0.5, 0.1, 0.2, -0.5}},
        {1e6, {0.3, 0.2, 0.1, 0, 0, 0.5}},
    };
}

inline QList<testing_kit::SampleNameplateEntry> StandardSampleNameplate()
{
    return {
        {"Company", "ACME"},       {"Location", "Sub:1"},   {"Object", "T1"},         {"Manufacturer", "Maker"},
        {"SerialNumber", "SN1"},   {"Year", "1998"},        {"WindingConfig", "YNd11"}, {"KV1", "110"},
        {"KV2", "10.5"},           {"MVA1", "40"},          {"Impedance", "12.5"},    {"ShellCore", "core"},
        {"Cooling", "ONAN"},       {"NLTCPos", "3"},        {"LTCPos", "9"},          {"AmbientTemp", "20"},
        {"RH", "50"},              {"Weather", "dry"},      {"TopOilTemp", "30"},     {"Tester", "QA-7"},
        {"Notes", "line1\nline2"},
    };
}

// The test with its points, nameplate and time as given.
inline testing_kit::SampleMeasurementFile StandardSample(std::vector<testing_kit::SamplePoint> points,
                                                         const QList<testing_kit::SampleNameplateEntry>& nameplate,
                                                         const QString& time = QStringLiteral("10:23:45"))
{
    testing_kit::SampleMeasurementFile sample;
    testing_kit::SampleSweep& sweep = sample.addSweep(QStringLiteral("H1-X1 [short X2 X3]"));
    sweep.date = QStringLiteral("2019-05-14");
    sweep.time = time;
    sweep.systemSerial = QStringLiteral("12345");
    sweep.properties = {{QStringLiteral("Tap"), QStringLiteral("5")}};
    sweep.points = std::move(points);
    sample.nameplate.assign(nameplate.begin(), nameplate.end());
    return sample;
}

inline testing_kit::SampleMeasurementFile StandardSample()
{
    return StandardSample(StandardSamplePoints(), StandardSampleNameplate());
}
