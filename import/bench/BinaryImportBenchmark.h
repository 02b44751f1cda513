#pragma once

#include "testing/BenchTimes.h"

// Prints the binary importers' ratios of the cases that ran; the TDT 5 reference adds the time of
// the plain sends case ("PlainSends") to its own.
void PrintBinaryImportRatios(const testing_kit::TimesReporter& reporter);
