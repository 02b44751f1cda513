#pragma once

#include "testing/BenchTimes.h"

// Prints the standard writers' ratios of the cases that ran.
void PrintStandardWriterRatios(const testing_kit::TimesReporter& reporter);
