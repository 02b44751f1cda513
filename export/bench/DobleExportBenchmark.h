#pragma once

#include "testing/BenchTimes.h"

// The sfraData writer of a selected test of 100,000 points beside pugixml building and saving
// the same tree; prints the ratio.
void PrintDobleExportRatio(const testing_kit::TimesReporter& reporter);
