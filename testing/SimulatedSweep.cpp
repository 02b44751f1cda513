/*
 * Fills a sweep band record from the caller's range, density and mode, with the same fixed time
 * and cycle minimums for every band.
 */
#include "testing/SimulatedSweep.h"

namespace testing_kit {

tagSWEEPBAND_DATA sweepBand(double start, double stop, int pointsPerDecade, bool logarithmic)
{
    tagSWEEPBAND_DATA data;
    data.startFrequency = start;
    data.stopFrequency = stop;
    data.pointsPerDecade = pointsPerDecade;
    data.minTime = 0.1;
    data.minCycles = 12;
    data.minSkipTime = 0.01;
    data.minSkipCycles = 1;
    data.bandMode = logarithmic;
    return data;
}

} // namespace testing_kit
