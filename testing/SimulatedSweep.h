#pragma once

#include "common/messages/MeasurementRecords.h"

namespace testing_kit {

// A band for a trigger on the simulated instrument: the range and density asked for, with the
// shortest measuring and settling times.
tagSWEEPBAND_DATA sweepBand(double start, double stop, int pointsPerDecade, bool logarithmic = true);

} // namespace testing_kit
