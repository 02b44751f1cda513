#pragma once

#include "testing/BenchTimes.h"

// Prints the standard importers' ratios of the cases that ran; their references add the time of
// the plain sends case ("PlainSends") to their own.
void PrintStandardImportRatios(const testing_kit::TimesReporter& reporter);
